/*
 * Shows message, input and password boxes, or hands them to an installed responder instead. MsgBox
 * and AskText both warn about an open transaction, pack the request into a BoxRecord and then pass
 * it either to the responder or to a real Qt dialog. The record's style bits determine the
 * buttons, the icon and the default answer, so both routes work from the same data. The one piece
 * of shared state is the responder held by CurrentResponder.
 */
#include "core/MessageBox.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <utility>

#include "database/Connection.h"

namespace MessageBox {

namespace {

// A box waits for the user; a transaction left open meanwhile holds every other
// station's writes. Callers end their transaction before they ask.
void WarnIfTransactionOpen(const QString& prompt) {
  // Only a log warning; the box is shown all the same. The prompt is cut to 80 characters.
  if (db::AnyTransactionOpen()) qWarning("message box shown while a transaction is open: %s", qPrintable(prompt.left(80)));
}

Responder& CurrentResponder() {
  // Returned by reference so that SetResponder can replace it in place; it starts empty, which
  // means real dialogs.
  static Responder responder;
  return responder;
}

QMessageBox::StandardButton ToStandardButton(int answer) {
  switch (answer) {
    case vbOK: return QMessageBox::Ok;
    case vbCancel: return QMessageBox::Cancel;
    case vbAbort: return QMessageBox::Abort;
    case vbRetry: return QMessageBox::Retry;
    case vbIgnore: return QMessageBox::Ignore;
    case vbYes: return QMessageBox::Yes;
    case vbNo: return QMessageBox::No;
    default: return QMessageBox::NoButton;
  }
}

QMessageBox::Icon ToIcon(int icon) {
  // Compares the whole masked value, not single bits: vbExclamation (48) is vbCritical (16) plus
  // vbQuestion (32).
  switch (icon) {
    case vbCritical: return QMessageBox::Critical;
    case vbQuestion: return QMessageBox::Question;
    case vbExclamation: return QMessageBox::Warning;
    case vbInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

// Line ends as the label wants them; the trailing one would only add a blank line.
QString DisplayText(QString text) {
  // The pair must go first; replacing single CRs before it would turn one CR LF into two line
  // feeds.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  while (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  return text;
}

QWidget* DialogParent() {
  // A modal window comes first, so a box raised from within a dialog belongs to that dialog.
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return QApplication::activeWindow();
}

BoxRecord MakeRecord(BoxKind kind, const QString& prompt, const QString& title, int style,
                     const QString& defaultText) {
  BoxRecord record;
  record.kind = kind;
  record.prompt = prompt;
  record.title = title;
  record.shownTitle = title.isEmpty() ? DefaultTitle() : title;
  record.style = style;
  record.defaultText = defaultText;
  return record;
}

int ShowMessageBox(const BoxRecord& record) {
  QMessageBox box(DialogParent());
  box.setLayoutDirection(Qt::RightToLeft);
  box.setWindowTitle(record.shownTitle);
  box.setTextFormat(Qt::PlainText);
  box.setText(DisplayText(record.prompt));
  box.setIcon(ToIcon(record.Icon()));
  const QList<int> answers = record.ButtonAnswers();
  for (int answer : answers) box.addButton(ToStandardButton(answer));
  box.setDefaultButton(ToStandardButton(record.DefaultAnswer()));
  // Escape and the window's close button then answer vbCancel, or the sole button where there is
  // just one.
  if (answers.contains(vbCancel)) {
    box.setEscapeButton(ToStandardButton(vbCancel));
  } else if (answers.size() == 1) {
    box.setEscapeButton(ToStandardButton(answers.front()));
  }
  box.exec();
  if (QAbstractButton* clicked = box.clickedButton()) {
    const QMessageBox::StandardButton button = box.standardButton(clicked);
    for (int answer : answers)
      if (ToStandardButton(answer) == button) return answer;
  }
  // Reached when no button of the list was reported: vbCancel if offered, otherwise the last one,
  // such as vbNo for vbYesNo.
  return answers.contains(vbCancel) ? vbCancel : answers.back();
}

QString ShowInputBox(const BoxRecord& record) {
  QInputDialog dialog(DialogParent());
  dialog.setLayoutDirection(Qt::RightToLeft);
  dialog.setWindowTitle(record.shownTitle);
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setLabelText(DisplayText(record.prompt));
  dialog.setTextEchoMode(record.kind == BoxKind::Password ? QLineEdit::Password : QLineEdit::Normal);
  dialog.setTextValue(record.defaultText);
  // Cancelling gives an empty text, so callers testing for emptiness cannot tell it from OK on an
  // empty field.
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.textValue();
}

QString AskText(BoxKind kind, const QString& prompt, const QString& title, const QString& defaultText) {
  WarnIfTransactionOpen(prompt);
  const BoxRecord record = MakeRecord(kind, prompt, title, vbOKCancel, defaultText);
  // Works on a copy, so a responder may call SetResponder while it runs without destroying itself.
  if (const Responder responder = CurrentResponder()) {
    const BoxAnswer answer = responder(record);
    return answer.button == vbCancel ? QString() : answer.text;
  }
  return ShowInputBox(record);
}

}  // namespace

QList<int> BoxRecord::ButtonAnswers() const {
  if (kind != BoxKind::Message) return {vbOK, vbCancel};
  switch (Buttons()) {
    case vbOKCancel: return {vbOK, vbCancel};
    case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
    case vbYesNo: return {vbYes, vbNo};
    case vbRetryCancel: return {vbRetry, vbCancel};
    // vbOKOnly and undefined button values such as 6 end up here, so the list is never empty and
    // front() and back() are valid.
    default: return {vbOK};
  }
}

int BoxRecord::DefaultAnswer() const {
  const QList<int> answers = ButtonAnswers();
  // The mask and shift turn the default-button bits into an index: vbYesNo + vbDefaultButton2 is
  // 260, which gives 1 and so vbNo. An index past the last button falls back to the first.
  const int index = kind == BoxKind::Message ? (style & kDefaultButtonMask) >> 8 : 0;
  return index < answers.size() ? answers.at(index) : answers.front();
}

Responder SetResponder(Responder responder) {
  // Hands back the old responder so the caller can reinstall it afterwards.
  return std::exchange(CurrentResponder(), std::move(responder));
}

QString DefaultTitle() {
  const QString name = QGuiApplication::applicationDisplayName();
  return name.isEmpty() ? QStringLiteral("Dovrin") : name;
}

int MsgBox(const QString& prompt, int style, const QString& title) {
  WarnIfTransactionOpen(prompt);
  const BoxRecord record = MakeRecord(BoxKind::Message, prompt, title, style, {});
  if (const Responder responder = CurrentResponder()) {
    const BoxAnswer answer = responder(record);
    return answer.button == 0 ? record.DefaultAnswer() : answer.button;
  }
  return ShowMessageBox(record);
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText) {
  return AskText(BoxKind::Input, prompt, title, defaultText);
}

QString PasswordBox(const QString& prompt, const QString& title, const QString& defaultText) {
  return AskText(BoxKind::Password, prompt, title, defaultText);
}

}  // namespace MessageBox
