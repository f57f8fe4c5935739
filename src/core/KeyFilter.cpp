#include "core/KeyFilter.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>

#include "core/KeyboardLayout.h"
#include "core/TextRoutines.h"

namespace {

constexpr int kEnter = 13;
constexpr int kBackspace = 8;
constexpr int kEscape = 27;

enum class KindClass { Numeric, Text, ReadOnly, Other };

KindClass ClassOf(const QString& kind) {
  if (kind.isEmpty()) return KindClass::Numeric;
  if (kind.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0) return KindClass::Text;
  for (const char* readOnly : {"C", "T", "R"})
    if (kind.compare(QLatin1String(readOnly), Qt::CaseInsensitive) == 0) return KindClass::ReadOnly;
  return KindClass::Other;
}

// The code a box of the kind keeps, without the Tab of Enter.
int KeptCode(KindClass kind, int code) {
  switch (kind) {
    case KindClass::Numeric:
      return (code == kBackspace || code == '.' || (code >= '0' && code <= '9') || code < 0) ? code : 0;
    case KindClass::Text:
      return code == kEnter ? 0 : code;
    case KindClass::ReadOnly:
    case KindClass::Other:
      return 0;
  }
  return 0;
}

bool IsWindowSwitch(Qt::FocusReason reason) {
  return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

bool NumericChar(QChar c) { return c == QLatin1Char('.') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')); }

// Characters of a number text that place the caret: commas and leading zeros do
// not, since reformatting adds or removes them.
int SignificantCount(const QString& prefix) {
  int count = 0;
  bool leading = true;
  for (QChar c : prefix) {
    if (c == QLatin1Char(',')) continue;
    if (c == QLatin1Char('-') && leading) {
      ++count;
      continue;
    }
    if (leading && c == QLatin1Char('0')) continue;
    leading = false;
    ++count;
  }
  return count;
}

int PositionAfterSignificant(const QString& text, int count) {
  if (count <= 0) return 0;
  for (qsizetype i = 0; i < text.size(); ++i)
    if (SignificantCount(text.left(i + 1)) >= count) return static_cast<int>(i + 1);
  return static_cast<int>(text.size());
}

void SelectAll(QWidget* field) {
  if (auto* line = qobject_cast<QLineEdit*>(field)) line->selectAll();
  else if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit()) combo->lineEdit()->selectAll();
  else if (auto* spin = qobject_cast<QAbstractSpinBox*>(field)) spin->selectAll();
  else if (auto* text = qobject_cast<QTextEdit*>(field)) text->selectAll();
  else if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) plain->selectAll();
}

}  // namespace

namespace MainModule {

void SendTabKeystroke(QWidget* from) {
  QWidget* target = QApplication::focusWidget();
  if (target == nullptr && from != nullptr) target = from->window()->focusWidget() ? from->window()->focusWidget() : from;
  if (target == nullptr) return;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
  QCoreApplication::sendEvent(target, &press);
  // The press may have moved the focus: the release goes where the focus is now.
  QWidget* releaseTarget = QApplication::focusWidget() ? QApplication::focusWidget() : target->window()->focusWidget();
  if (releaseTarget != nullptr) {
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QCoreApplication::sendEvent(releaseTarget, &release);
  }
}

int FilterKeyAscii(const QString& kind, int keyAscii) {
  const KindClass kindClass = ClassOf(kind);
  if (keyAscii == kEnter && kindClass != KindClass::Other) {
    SendTabKeystroke();
    return 0;
  }
  return KeptCode(kindClass, keyAscii);
}

}  // namespace MainModule

KeyFilter::KeyFilter(QWidget* field) : QObject(field) { setObjectName(QStringLiteral("KeyFilter")); }

KeyFilter* KeyFilter::Attach(QWidget* field, FieldKind kind, FieldOptions options) {
  Q_ASSERT(field != nullptr);
  KeyFilter* filter = Of(field);
  if (filter == nullptr) {
    filter = new KeyFilter(field);
    field->installEventFilter(filter);
    // No key types a control character, but a paste or a device can put one in: the
    // box shows, and hands on, the text as the outside-text rule leaves it, so every
    // routine decides on the text the database will see. A user's edit is signalled
    // before the change itself: the box is cleaned first, before the handlers of the
    // edit connected after the filter (a search list's) read it.
    if (QLineEdit* edit = filter->LineEdit()) {
      const auto clean = [edit] {
        const QString text = edit->text();
        if (MainModule::IsCleanOutsideText(text)) return;
        const int caret = static_cast<int>(MainModule::CleanOutsideText(text.left(edit->cursorPosition())).size());
        edit->setText(MainModule::CleanOutsideText(text));
        edit->setCursorPosition(caret);
      };
      QObject::connect(edit, &QLineEdit::textEdited, filter, clean);
      QObject::connect(edit, &QLineEdit::textChanged, filter, clean);
    }
  }
  filter->kind_ = kind;
  filter->SetOptions(options);
  return filter;
}

KeyFilter* KeyFilter::Of(const QWidget* field) {
  return field ? field->findChild<KeyFilter*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void KeyFilter::Detach(QWidget* field) { delete Of(field); }

QWidget* KeyFilter::Field() const { return static_cast<QWidget*>(parent()); }

void KeyFilter::SetOptions(FieldOptions options) {
  options_ = options;
  if (options_ & (FieldOption::ThousandsWhileTyping | FieldOption::ThousandsOnLeave)) ConnectAmountBox();
}

QString KeyFilter::KindText(FieldKind kind) {
  switch (kind) {
    case FieldKind::Numeric:
      return {};
    case FieldKind::Text:
      return QStringLiteral("S");
    case FieldKind::ReadOnly:
      return QStringLiteral("R");
  }
  return {};
}

std::optional<int> KeyFilter::KeyAsciiOf(const QKeyEvent& event) {
  const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
  const bool control = modifiers & Qt::ControlModifier;
  const bool alt = modifiers & Qt::AltModifier;
  switch (event.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return std::nullopt;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return control ? 10 : kEnter;
    case Qt::Key_Backspace:
      return control ? 127 : kBackspace;
    case Qt::Key_Escape:
      return kEscape;
    default:
      break;
  }
  if (event.matches(QKeySequence::Paste)) return 22;
  if (event.matches(QKeySequence::Cut)) return 24;
  if (event.matches(QKeySequence::Copy)) return 3;
  if (alt && !control) return std::nullopt;
  if (control && !alt) {
    if (event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z) return event.key() - Qt::Key_A + 1;
    return std::nullopt;
  }
  const QString text = event.text();
  if (text.isEmpty()) return std::nullopt;
  if (text.at(0).isHighSurrogate() && text.size() > 1) return static_cast<int>(QChar::surrogateToUcs4(text.at(0), text.at(1)));
  return text.at(0).unicode();
}

QLineEdit* KeyFilter::LineEdit() const {
  if (auto* line = qobject_cast<QLineEdit*>(Field())) return line;
  if (auto* combo = qobject_cast<QComboBox*>(Field())) return combo->lineEdit();
  return nullptr;
}

void KeyFilter::ConnectAmountBox() {
  QLineEdit* box = LineEdit();
  if (connected_ || box == nullptr) return;
  connected_ = true;
  connect(box, &QLineEdit::textEdited, this, &KeyFilter::OnTextEdited);
}

void KeyFilter::OnTextEdited() {
  QLineEdit* box = LineEdit();
  if (!(options_ & FieldOption::ThousandsWhileTyping) || box == nullptr || reformatting_) return;
  reformatting_ = true;
  int caret = box->cursorPosition();
  QString before = box->text();
  const int significant = SignificantCount(before.left(caret));
  // Removing the first digit leaves a leading separator, which would read as 0.
  qsizetype leading = 0;
  while (leading < before.size() && before.at(leading) == QLatin1Char(',')) ++leading;
  if (leading > 0) {
    before.remove(0, leading);
    caret = std::max(0, caret - static_cast<int>(leading));
    box->setText(before);
    box->setCursorPosition(caret);
  }
  MainModule::FormatNumberBox(box);
  if (box->text() == before) box->setCursorPosition(caret);
  else box->setCursorPosition(PositionAfterSignificant(box->text(), significant));
  reformatting_ = false;
}

bool KeyFilter::OnKeyPress(QKeyEvent* event) {
  const std::optional<int> code = KeyAsciiOf(*event);
  QLineEdit* box = LineEdit();
  const bool amount = (options_ & FieldOption::ThousandsWhileTyping) && box != nullptr;

  // Selecting the whole text changes nothing: every box but a read-only one allows it.
  if (event->matches(QKeySequence::SelectAll)) {
    if (kind_ == FieldKind::ReadOnly) return true;
    return false;
  }
  if (!code) {
    if (event->key() != Qt::Key_Delete) return false;
    if (kind_ == FieldKind::ReadOnly) return true;
    // Delete just before a separator removes the digit after it.
    if (amount && !box->hasSelectedText() && box->text().mid(box->cursorPosition(), 1) == QLatin1String(","))
      box->setCursorPosition(box->cursorPosition() + 1);
    return false;
  }

  // Only the Enter key itself moves on; Ctrl+M carries the same code but is a
  // window's shortcut, and the box simply drops it.
  const bool enterKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (*code == kEnter && enterKey) {
    if (!enterHandler_ || !enterHandler_()) MainModule::SendTabKeystroke(Field());
    return true;
  }
  if (KeptCode(ClassOf(KindText(kind_)), *code) == 0) {
    // The box does not take it; an Escape goes on to the window (a dialog's cancel).
    if (*code == kEscape) {
      event->ignore();
      return true;
    }
    event->accept();
    return true;
  }
  // Backspace just after a separator removes the digit before it.
  if (*code == kBackspace && amount && !box->hasSelectedText() && box->cursorPosition() > 0 &&
      box->text().at(box->cursorPosition() - 1) == QLatin1Char(','))
    box->setCursorPosition(box->cursorPosition() - 1);
  return false;
}

void KeyFilter::OnFocusIn(Qt::FocusReason reason) {
  if (options_ & FieldOption::PersianKeyboard) MainModule::SetKeyboardLanguage(QStringLiteral("1"));
  else if (options_ & FieldOption::EnglishKeyboard) MainModule::SetKeyboardLanguage(QStringLiteral("2"));
  // An amount box always selects its text, so that typing replaces the amount.
  if (!(options_ & FieldOption::SelectAllOnFocus) && kind_ != FieldKind::Numeric) return;
  SelectAll(Field());
  // A click places the caret after the focus came: select again once it is handled.
  if (reason == Qt::MouseFocusReason) {
    QWidget* field = Field();
    QTimer::singleShot(0, field, [field] {
      if (field->hasFocus()) SelectAll(field);
    });
  }
}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (watched != Field()) return false;
  switch (event->type()) {
    case QEvent::KeyPress:
      return OnKeyPress(static_cast<QKeyEvent*>(event));
    case QEvent::InputMethod: {
      // Text composed by an input method obeys the same kind.
      auto* input = static_cast<QInputMethodEvent*>(event);
      if (input->commitString().isEmpty() || kind_ == FieldKind::Text) return false;
      if (kind_ == FieldKind::ReadOnly) return true;
      QString kept;
      for (QChar c : input->commitString())
        if (NumericChar(c)) kept += c;
      if (kept != input->commitString()) input->setCommitString(kept, input->replacementStart(), input->replacementLength());
      return false;
    }
    case QEvent::FocusIn: {
      // Coming back from another window or a popup is no new visit of the box; the
      // first focus of a window that opens is.
      const bool comingBack = leftWindow_ && IsWindowSwitch(static_cast<QFocusEvent*>(event)->reason());
      leftWindow_ = false;
      if (!comingBack) OnFocusIn(static_cast<QFocusEvent*>(event)->reason());
      return false;
    }
    case QEvent::FocusOut: {
      leftWindow_ = IsWindowSwitch(static_cast<QFocusEvent*>(event)->reason());
      if ((options_ & FieldOption::ThousandsOnLeave) && LineEdit() && !leftWindow_) MainModule::FormatNumberBox(LineEdit());
      return false;
    }
    default:
      return false;
  }
}
