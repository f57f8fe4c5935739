#pragma once

// Message boxes and input boxes of the system, right to left, with the classic
// style bits. A test installs a responder: every box then goes to it instead of
// the screen.

#include <QList>
#include <QString>
#include <functional>

#include "core/ErrorReport.h"

namespace MessageBox {

// Buttons.
constexpr int vbOKOnly = 0;
constexpr int vbOKCancel = 1;
constexpr int vbAbortRetryIgnore = 2;
constexpr int vbYesNoCancel = 3;
constexpr int vbYesNo = 4;
constexpr int vbRetryCancel = 5;
// Icons.
constexpr int vbCritical = 16;
constexpr int vbQuestion = 32;
constexpr int vbExclamation = 48;
constexpr int vbInformation = 64;
// Default button.
constexpr int vbDefaultButton1 = 0;
constexpr int vbDefaultButton2 = 256;
constexpr int vbDefaultButton3 = 512;
// Layout. Our boxes are always right to left and right-aligned; the flags are kept
// in the record of the box only.
constexpr int vbMsgBoxRight = 524288;
constexpr int vbMsgBoxRtlReading = 1048576;

constexpr int kButtonsMask = 0x0F;
constexpr int kIconMask = 0xF0;
constexpr int kDefaultButtonMask = 0xF00;

// Answers.
constexpr int vbOK = 1;
constexpr int vbCancel = 2;
constexpr int vbAbort = 3;
constexpr int vbRetry = 4;
constexpr int vbIgnore = 5;
constexpr int vbYes = 6;
constexpr int vbNo = 7;

enum class BoxKind { Message, Input, Password };

// One box as the program asked for it.
struct BoxRecord {
  BoxKind kind = BoxKind::Message;
  QString prompt;
  QString title;        // as the caller passed it (may be empty)
  QString shownTitle;   // the window title: title, or the default title when empty
  int style = 0;        // the full style value; input boxes: vbOKCancel
  QString defaultText;  // input boxes: the text the field starts with

  int Buttons() const { return style & kButtonsMask; }
  int Icon() const { return style & kIconMask; }
  // The answers of the box's buttons in their order, e.g. {vbYes, vbNo}.
  QList<int> ButtonAnswers() const;
  // The answer of the default button (Enter).
  int DefaultAnswer() const;
};

// A responder's answer. Message boxes: button 0 means the default button.
// Input boxes: button vbCancel makes the box return ""; any other returns text.
struct BoxAnswer {
  int button = 0;
  QString text;
};

using Responder = std::function<BoxAnswer(const BoxRecord&)>;

// Installs a responder (an empty one restores real dialogs); returns the previous one.
Responder SetResponder(Responder responder);

// The title of a box asked with an empty title: the application's display name.
QString DefaultTitle();

// A modal message box; returns vbOK ... vbNo.
int MsgBox(const QString& prompt, int style = vbOKOnly, const QString& title = {});

// A modal input box; returns the typed text, or "" when cancelled.
QString InputBox(const QString& prompt, const QString& title = {}, const QString& defaultText = {});

// As InputBox, the typed characters hidden.
QString PasswordBox(const QString& prompt, const QString& title = {}, const QString& defaultText = {});

}  // namespace MessageBox
