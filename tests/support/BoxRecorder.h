#pragma once

// Records every message and input box in order and answers each from a queue of
// scripted answers. Unscripted boxes get the default button (input boxes: OK with "").
// Installed for the recorder's lifetime; the previous responder comes back after.

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

#include "core/MessageBox.h"

namespace testsupport {

class BoxRecorder {
 public:
  BoxRecorder();
  ~BoxRecorder();
  BoxRecorder(const BoxRecorder&) = delete;
  BoxRecorder& operator=(const BoxRecorder&) = delete;

  // Scripts the next unanswered box: a button (vbYes, ...), or an input's text.
  void Answer(int button);
  void AnswerText(const QString& text, int button = MessageBox::vbOK);

  const QList<MessageBox::BoxRecord>& Boxes() const { return boxes_; }
  QStringList Prompts() const;
  QStringList Titles() const;   // as passed by the caller
  QList<int> Returned() const { return returned_; }  // the button each box was answered with
  int Count() const { return static_cast<int>(boxes_.size()); }
  int PendingAnswers() const { return static_cast<int>(answers_.size()); }

  // Forgets the recorded boxes and the answers not yet used.
  void Clear();

 private:
  MessageBox::BoxAnswer Respond(const MessageBox::BoxRecord& record);

  QList<MessageBox::BoxRecord> boxes_;
  QList<int> returned_;
  QQueue<MessageBox::BoxAnswer> answers_;
  MessageBox::Responder previous_;
};

}  // namespace testsupport
