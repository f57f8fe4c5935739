#include "platform/PrintForm.h"

#include <QLayout>
#include <QPainter>
#include <QPicture>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>
#include <algorithm>

namespace platform {

namespace {

PrinterTarget& Target() {
  static PrinterTarget target;
  return target;
}

bool UseDefaultPrinter(QPrinter& printer) {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return false;
  printer.setPrinterName(info.printerName());
  return printer.isValid();
}

// The window recorded as drawing commands, so that its texts stay texts, and played
// at its size on paper (the recording keeps the window's resolution), shrunk to the
// printable area when larger, from the area's top-left corner.
void DrawWindow(QPainter& painter, QPrinter& printer, QWidget* window) {
  window->ensurePolished();
  if (QLayout* layout = window->layout()) layout->activate();
  if (window->size().isEmpty()) return;
  QPicture picture;
  window->render(&picture, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
  const double inchesWide = window->width() / static_cast<double>(picture.logicalDpiX());
  const double inchesHigh = window->height() / static_cast<double>(picture.logicalDpiY());
  const double shrink = std::min({1.0, printer.width() / static_cast<double>(printer.logicalDpiX()) / inchesWide,
                                  printer.height() / static_cast<double>(printer.logicalDpiY()) / inchesHigh});
  painter.save();
  painter.scale(shrink, shrink);
  painter.drawPicture(0, 0, picture);
  painter.restore();
}

}  // namespace

void SetPrinterTarget(PrinterTarget target) { Target() = std::move(target); }

PrintResult PrintForm(QWidget* window, int copies, const std::function<void()>& betweenCopies) {
  QPrinter printer(QPrinter::HighResolution);
  if (!(Target() ? Target()(printer) : UseDefaultPrinter(printer))) return PrintResult::NoPrinter;
  if (window) printer.setDocName(window->window()->windowTitle());
  QPainter painter;
  if (!window || !painter.begin(&printer)) return PrintResult::Failed;
  const QPointer<QWidget> guard(window);
  for (int copy = 0; copy < copies; ++copy) {
    if (copy > 0) {
      if (betweenCopies) betweenCopies();
      // The window may be gone after the event loop ran; the job is then given up.
      if (!guard || !printer.newPage()) {
        printer.abort();
        painter.end();
        return PrintResult::Failed;
      }
    }
    DrawWindow(painter, printer, window);
  }
  const bool ended = painter.end();
  return ended && printer.printerState() != QPrinter::Error ? PrintResult::Printed : PrintResult::Failed;
}

}  // namespace platform
