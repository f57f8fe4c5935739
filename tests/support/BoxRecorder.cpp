/*
 * Puts itself in as the responder for message boxes, so each box raised ends in Respond instead of
 * on screen. Respond stores the record, takes the oldest queued answer and stores the button
 * given, which keeps boxes_ and returned_ in step, index for index. The installed lambda holds
 * this, so the recorder must stay where it was built, and nested recorders must end in reverse
 * order.
 */
#include "support/BoxRecorder.h"

namespace testsupport {

BoxRecorder::BoxRecorder()
    : previous_(MessageBox::SetResponder([this](const MessageBox::BoxRecord& record) { return Respond(record); })) {}

BoxRecorder::~BoxRecorder() { MessageBox::SetResponder(std::move(previous_)); }

void BoxRecorder::Answer(int button) { answers_.enqueue({button, {}}); }

void BoxRecorder::AnswerText(const QString& text, int button) { answers_.enqueue({button, text}); }

QStringList BoxRecorder::Prompts() const {
  QStringList prompts;
  for (const auto& box : boxes_) prompts << box.prompt;
  return prompts;
}

QStringList BoxRecorder::Titles() const {
  QStringList titles;
  for (const auto& box : boxes_) titles << box.title;
  return titles;
}

void BoxRecorder::Clear() {
  boxes_.clear();
  returned_.clear();
  answers_.clear();
}

MessageBox::BoxAnswer BoxRecorder::Respond(const MessageBox::BoxRecord& record) {
  boxes_.append(record);
  MessageBox::BoxAnswer answer = answers_.isEmpty() ? MessageBox::BoxAnswer{} : answers_.dequeue();
  // Button 0 means none was chosen; a text queued with it is still returned, along with the button
  // filled in here.
  if (answer.button == 0)
    answer.button = record.kind == MessageBox::BoxKind::Message ? record.DefaultAnswer() : MessageBox::vbOK;
  returned_.append(answer.button);
  return answer;
}

}  // namespace testsupport
