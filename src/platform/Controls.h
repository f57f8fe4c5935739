#pragma once
// The boxes and buttons the windows build their forms from, named for the code that
// finds them by name.

#include <QString>
#include <initializer_list>

class QBoxLayout;
class QGridLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace platform {

// A text box; a maxLength above 0 limits what it takes.
QLineEdit* NewBox(QWidget* parent, const char* name, int maxLength = 0);

// A button that Enter in another control never presses (not a dialog's auto-default).
QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption, const QString& toolTip = {});

// A caption; named when a name is given.
QLabel* NewLabel(QWidget* parent, const QString& caption, const QString& name = {});

// The focus order of the controls, one after the other.
void TabChain(std::initializer_list<QWidget*> controls);

// A caption and its control side by side at the end of a box layout.
void AddCaptioned(QBoxLayout* layout, const QString& caption, QWidget* control);

// A form laid out in a grid a row at a time: a caption at a column, its control after it.
class FormGrid {
 public:
  FormGrid(QWidget* parent, QGridLayout* layout) : parent_(parent), layout_(layout) {}

  QGridLayout* layout() const { return layout_; }
  int row() const { return row_; }
  void SetRow(int row) { row_ = row; }
  void NextRow() { ++row_; }

  // The caption at col, the control after it over span columns.
  void Labelled(const QString& caption, QWidget* control, int col, int span = 1);
  void Labelled(const QString& caption, QLayout* control, int col, int span = 1);
  void Add(QWidget* control, int col, int span = 1);

  // One control of a row: its caption (none: the control alone; no control either: a gap)
  // and its columns.
  struct Field {
    Field(QWidget* control, int span = 1) : control(control), span(span) {}
    Field(const QString& caption, QWidget* control, int span = 1) : caption(caption), control(control), span(span) {}
    Field(const QString& caption, QLayout* inner, int span = 1) : caption(caption), inner(inner), span(span) {}
    QString caption;
    QWidget* control = nullptr;
    QLayout* inner = nullptr;
    int span = 1;
  };
  // The fields side by side from column 0, each caption before its control; then the next row.
  void Row(std::initializer_list<Field> fields);
  // The fields side by side from column 0, each caption above its control (a field
  // without one in the lower row); then the row after the two.
  void Stacked(std::initializer_list<Field> fields);

 private:
  QLabel* Caption(const Field& field);
  void Place(const Field& field, int row, int col);

  QWidget* parent_;
  QGridLayout* layout_;
  int row_ = 0;
};

}  // namespace platform
