#pragma once

// The lines another saved document of this catalogue hands to a new purchase: a
// warehouse document, an invoice or a return (kinds 1 to 8 of DocumentKinds) or a
// pre-invoice (kind 9).

#include <QString>
#include <QVector>

#include "database/Connection.h"

namespace purchase {

struct ImportLine {
  QString barcode;
  QString name;
  double qty = 0;
  double fee = 0;              // the gross unit price (MFee; a pre-invoice line's Price)
  double discountPercent = 0;  // the line's own discount (0 for a pre-invoice)
  double taxPercent = 0;       // 0 for a pre-invoice
  // The header of the document the line belongs to.
  double discount = 0;
  double docSum = 0;
  QString base;
  QString note;
};

// True for the kinds a purchase can take lines from (1 to 9).
bool CanImportKind(int kind);

// The lines of every document of the kind with the number, in the order of their line
// IDs; lines whose good is no longer in Goods are left out. Raises for another kind.
QVector<ImportLine> ReadImportLines(db::Connection& connection, int kind, double number);

}  // namespace purchase
