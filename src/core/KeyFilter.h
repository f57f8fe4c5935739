#pragma once

// The shared key filter of input boxes. A window gives each box its kind once:
//
//   KeyFilter::Attach(txtQty, FieldKind::Numeric, FieldOption::SelectAllOnFocus |
//                                                FieldOption::ThousandsWhileTyping);
//   KeyFilter::Attach(txtName, FieldKind::Text, FieldOption::PersianKeyboard);
//   KeyFilter::Attach(txtBarcode, FieldKind::Text, FieldOption::EnglishKeyboard);
//
// Every key that carries a character code goes through FilterKeyAscii: a numeric box
// keeps digits, "." and Backspace; a text box keeps every key; a read-only box keeps
// none (nor Delete). In all three, Enter is dropped and a Tab keystroke moves the
// focus to the next box in tab order; Ctrl+M, which carries Enter's code, is only
// dropped. Keys without a character code (arrows, Home,
// End, function keys, Tab) are never filtered; Delete only in read-only boxes. A
// dropped Escape still reaches the window, so a dialog's cancel works.
//
// The focus options act when the box gets the focus, also as the first box of a
// window that opens, but not when the focus comes back from another window or a popup.
// A numeric box always selects its whole text on focus (also after a click), so that
// typing replaces the amount; Ctrl+A selects the text in every box but a read-only one.
//
// A window that handles Enter itself either sets an Enter handler or installs its
// own event filter after Attach (the newest filter sees the key first).
//
// A line box (or a combo box's line) keeps its text as MainModule::CleanOutsideText
// leaves it, however the text came (a paste, a device's setText): the box shows, and
// every routine reads, the text the database will see.

#include <QFlags>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QKeyEvent;
class QLineEdit;
class QWidget;

enum class FieldKind { Numeric, Text, ReadOnly };

enum class FieldOption : unsigned {
  None = 0,
  SelectAllOnFocus = 0x01,      // the whole text is selected when the box gets the focus
  PersianKeyboard = 0x02,       // the Persian layout is made active on focus
  EnglishKeyboard = 0x04,       // the English layout is made active on focus
  ThousandsWhileTyping = 0x08,  // FormatNumberBox after every edit, the caret kept in place
  ThousandsOnLeave = 0x10,      // FormatNumberBox when the box loses the focus
};
Q_DECLARE_FLAGS(FieldOptions, FieldOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(FieldOptions)

class KeyFilter : public QObject {
  Q_OBJECT

 public:
  // Attaches the filter to the box (a child of it, gone with it). Attaching again
  // changes the kind and options of the filter already there and returns it.
  static KeyFilter* Attach(QWidget* field, FieldKind kind, FieldOptions options = {});
  // The filter of the box, or nullptr.
  static KeyFilter* Of(const QWidget* field);
  static void Detach(QWidget* field);

  QWidget* Field() const;
  FieldKind Kind() const { return kind_; }
  void SetKind(FieldKind kind) { kind_ = kind; }
  FieldOptions Options() const { return options_; }
  void SetOptions(FieldOptions options);

  // Runs when Enter is pressed in the box, before anything else; returning true
  // takes the key (no move to the next box), false lets Enter move on.
  void SetEnterHandler(std::function<bool()> handler) { enterHandler_ = std::move(handler); }

  // The kind text FilterKeyAscii takes: "" numeric, "S" text, "R" read-only.
  static QString KindText(FieldKind kind);

  // The character code a key press carries: Enter 13
  // (Ctrl+Enter 10), Backspace 8, Escape 27, Ctrl+A..Ctrl+Z 1..26 (also Shift+Insert
  // as Ctrl+V, Shift+Delete as Ctrl+X, Ctrl+Insert as Ctrl+C), else the Unicode code
  // of the typed character. None for keys that type nothing and for Alt combinations.
  static std::optional<int> KeyAsciiOf(const QKeyEvent& event);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit KeyFilter(QWidget* field);
  QLineEdit* LineEdit() const;
  void ConnectAmountBox();
  void OnTextEdited();
  bool OnKeyPress(QKeyEvent* event);
  void OnFocusIn(Qt::FocusReason reason);

  FieldKind kind_ = FieldKind::Text;
  FieldOptions options_;
  std::function<bool()> enterHandler_;
  bool connected_ = false;
  bool leftWindow_ = false;  // the focus went to another window or a popup
  bool reformatting_ = false;
};

namespace MainModule {

// The key code to keep for a box of the kind; 0 drops the key. Kinds, compared
// without regard to case: "" numeric (keeps 8, 46, 48-57 and codes below 0), "S"
// text (keeps all), "C", "T", "R" read-only (keeps none). In these five kinds Enter
// (13) is dropped and a Tab keystroke is sent to the focused box. Any other kind
// drops every key, Enter included, without the Tab.
int FilterKeyAscii(const QString& kind, int keyAscii);

// A Tab keystroke to the focused widget (when the application has none: to the
// focus widget of from's window, or from itself), which moves the focus on.
void SendTabKeystroke(QWidget* from = nullptr);

}  // namespace MainModule
