#pragma once

// The parametric report kinds: a fixed list of eleven reports broken down by the
// goods grouping code; confirming one starts DovrinAcc with its command, and the
// window stays open for the next.

#include <QList>
#include <QString>
#include <QWidget>

class QListWidget;
class QPushButton;

class frmListView : public QWidget {
  Q_OBJECT

 public:
  explicit frmListView(QWidget* parent = nullptr);

  struct ReportKind {
    const char* key;
    const char16_t* text;
    const char* icon;     // "Prn" or "Rpt"
    const char* command;  // sent to DovrinAcc with no fields
  };
  // The eleven kinds in list order.
  static const QList<ReportKind>& Kinds();
  // The command of a key (compared without regard to case); empty for an unknown key.
  static QString CommandOf(const QString& key);

  Q_INVOKABLE void frmListViewSetup();
  void cmdOk_Click();
  void cmdExit_Click();

  QListWidget* lvwDB = nullptr;
  QPushButton* cmdOk = nullptr;
  QPushButton* cmdExit = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
};
