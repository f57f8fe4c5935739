#pragma once

// Barcode labels of a document's lines, printed through DovrinAcc.

namespace platform {
class Grid;
}

namespace BarcodeLabels {

// One barcode label command per line of the grid with a barcode (columns of the
// barcode, the name and the quantity), the good's price and levels looked up.
// Raises platform::RuntimeError when a look-up fails; the lines before it are sent.
void Print(const platform::Grid* grid, int barcodeCol, int nameCol, int qtyCol);

}  // namespace BarcodeLabels
