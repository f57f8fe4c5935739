/*
 * Sends one mnuPrintBarcode command for each grid row that has a barcode. The good is looked up
 * first, then the shared MainModule variables are read, while the name and quantity come from the
 * grid itself.
 */
#include "core/BarcodeLabels.h"

#include <QCoreApplication>
#include <QStringList>

#include "core/SharedState.h"
#include "core/mduPublicMethod_lookups.h"
#include "core/mduShellCommand.h"
#include "platform/Grid.h"

namespace BarcodeLabels {

void Print(const platform::Grid* grid, int barcodeCol, int nameCol, int qtyCol) {
  using namespace MainModule;
  for (int row = grid->FixedRows(); row < grid->Rows(); ++row) {
    const QString barcode = grid->TextMatrix(row, barcodeCol).trimmed();
    if (barcode.isEmpty()) continue;
    // Must run before fields is built: the price and level names are read from shared variables,
    // which the next row's look-up replaces.
    mduPublicMethod::GetName(barcode);
    const QStringList fields{gCompanyName,
                             barcode,
                             grid->TextMatrix(row, nameCol).trimmed(),
                             mduShellCommand::Number(gCost),
                             grid->TextMatrix(row, qtyCol).trimmed(),
                             gLevel1Name.trimmed(),
                             gLevel2Name.trimmed(),
                             gLevel3Name.trimmed(),
                             gLevel4Name.trimmed(),
                             gLevel5Name.trimmed(),
                             mduShellCommand::Number(gArticlePrice)};
    // Commands follow each other; no DovrinAcc process is ended here.
    mduShellCommand::SendCommand(QStringLiteral("mnuPrintBarcode"), fields);
    // Lets waiting events run between two commands, so the window can repaint during a long grid.
    for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
  }
}

}  // namespace BarcodeLabels
