#pragma once

// A window's slots never run once its destructor has begun.
//
// QWidget's destructor takes the focus from the control that has it and then deletes
// the controls; a line edit losing the focus emits editingFinished, and the
// application emits focusChanged. A slot of the window connected to them would run
// on an object whose own part is already destroyed. A window that connects its
// controls' signals to itself calls DetachControls first thing in its destructor.

class QWidget;

namespace WindowTeardown {

// Cuts every connection from the window's controls (at any depth) and from the
// application object to the window.
void DetachControls(QWidget* window);

}  // namespace WindowTeardown
