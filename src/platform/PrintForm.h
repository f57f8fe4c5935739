#pragma once

// Printing a window as it is shown (the forms runtime's print of a window's client
// area) on the default printer. The window is drawn, not photographed: its texts stay
// texts on the page. It keeps its size on paper and is shrunk only when it does not
// fit the printable area. Each copy is a page of one job, the window drawn afresh.

#include <functional>

class QPrinter;
class QWidget;

namespace platform {

enum class PrintResult { Printed, NoPrinter, Failed };

// Prints copies pages of the window; betweenCopies runs after each page but the last.
// NoPrinter: no default printer (nothing is printed); Failed: the job could not be
// started or finished.
PrintResult PrintForm(QWidget* window, int copies, const std::function<void()>& betweenCopies = {});

// Where printouts go: sets the printer up and says whether there is one. Empty (the
// default) is the system's default printer; tests choose a PDF file.
using PrinterTarget = std::function<bool(QPrinter& printer)>;
void SetPrinterTarget(PrinterTarget target);

}  // namespace platform
