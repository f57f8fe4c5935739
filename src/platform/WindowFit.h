#pragma once

// Windows that fit where they are shown. A window whose controls may need more room
// than the main window's inner area (or the screen) has to give moves its content into
// a scroll area (ScrollContent); the places that show windows keep their frames inside
// the room there is (KeepSubWindowsInside for the MDI area, FitIntoScreen for a
// top-level window).

#include <QRect>
#include <initializer_list>

class QMdiArea;
class QMdiSubWindow;
class QScrollArea;
class QWidget;

namespace platform {

// Moves the window's layout, with every control in it, into a frameless scroll area
// that fills the window (and takes no focus: the window's first control does). The content stretches to the room the window has and
// scrolls where that is less than the controls need; the window's size hint stays
// the content's, so it still opens as large as its content asks. A top-level window
// with scrolling content is kept inside its screen's available geometry when shown.
// Call once, after the window's layout is built.
QScrollArea* ScrollContent(QWidget* window);

// One place for pages shown one at a time (the frames a tab strip or mode buttons
// show and hide): it keeps the room of the largest page, shown or not, so the window
// fits with every page and choosing another one moves nothing. Returns the place,
// to be laid out where the pages go; the pages become its children.
QWidget* OnePlaceForPages(QWidget* parent, std::initializer_list<QWidget*> pages);

// Keeps a top-level window inside the available geometry of its screen each time it is
// shown: a dialog opens as large as its content asks, bounded by the screen, the frame
// the window manager adds included (ScrollContent does this for its window).
void KeepInsideScreen(QWidget* window);

// The frame moved and, where it is larger, shrunk as little as needed to lie inside bounds.
QRect FittedInto(const QRect& frame, const QRect& bounds);

// Moves and shrinks a top-level window so its frame lies inside the available
// geometry of its screen.
void FitIntoScreen(QWidget* window);

// Every sub-window of the area, each time it is shown and each time the area changes
// size, is moved and shrunk so its frame lies inside the area's viewport.
void KeepSubWindowsInside(QMdiArea* area);

// A window shown in an MDI area takes the area's whole inner room (a document window
// whose lines take the height left); returns its sub-window, nullptr when it has none.
QMdiSubWindow* FillMdiArea(QWidget* window);

// The window takes the inner room of an area kept by KeepSubWindowsInside each time its
// sub-window is shown, also when it keeps its sub-window between showings and the
// room changed meanwhile, and again whenever the room changes while it fills it (a bar
// shown or hidden, the main window resized). Call once, when the window is built.
void FillMdiAreaAtEachShowing(QWidget* window);

}  // namespace platform
