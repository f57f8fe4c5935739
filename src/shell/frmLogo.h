#pragma once

// The splash window: the program's first window. Shows Program/Intro.png shaped by
// its own alpha, checks the configuration and hands over to the next window.

#include <QImage>
#include <QSplashScreen>
#include <QTimer>
#include <functional>

class frmLogo : public QSplashScreen {
  Q_OBJECT

 public:
  static constexpr int kWidth = 564;
  static constexpr int kHeight = 514;

  frmLogo();

  // The load step, then shows the splash. False when the program has to end
  // (the configuration could not be read, or the load step failed); the caller
  // then returns from main.
  bool Start();

  // The picture the window shows: kWidth x kHeight, transparent where not covered.
  const QImage& Picture() const { return picture_; }

  // Called once, after the splash has closed.
  std::function<void()> onFinished;
  // The blocking pause of the first tick.
  int pauseMs = 2000;

  QTimer* Timer1 = nullptr;

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void DrawSplash(const QString& picturePath);
  bool Form_Load();
  void Timer1_Timer();

  QImage picture_;
};
