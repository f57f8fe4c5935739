#pragma once

// Typing a line into a document window's entry row, box by box.

#include <initializer_list>

class QWidget;

namespace testsupport {

// A box of the entry row (by name), the text typed into it, and what the line total box
// shows once the box is left (null: not looked at).
struct LineStep {
  const char* box;
  const char* typed;
  const char* price;
};

// Types each step's text over its box, leaves the box with Tab and checks the line total.
void ExpectLinePrices(QWidget* window, std::initializer_list<LineStep> steps, const char* priceBox = "txtPRICE");

}  // namespace testsupport
