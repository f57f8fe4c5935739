#pragma once

// The one check of a price or an amount before a line, a document or a good takes it:
// an amount both backends store exactly (db::IsStorableAmount), else the system's word
// for a wrong price.

#include <initializer_list>

#include <QString>

#include "platform/ErrObject.h"

class QLineEdit;

namespace MainModule {

// True when the amount may be stored. Else shows "قيمت وارد شده صحيح نمي باشد"
// (exclamation, right to left) and, given the box it came from, puts the focus there
// with its text selected.
bool PriceAccepted(double amount, QLineEdit* box = nullptr);
// The same over several amounts (a price, the line total, the document's new total):
// one message when any of them cannot be stored.
bool AmountsAccepted(std::initializer_list<double> amounts, QLineEdit* box = nullptr);
// The refusal itself, as those two show it.
void SayPriceWrong(QLineEdit* box = nullptr);

// Inside a save: raises the refusal when an amount cannot be stored, before any of them
// is written, so the save rolls back whole. The error reporters tell it as PriceAccepted
// does and log nothing: it is the clerk's input, not a fault.
void RequireStorable(std::initializer_list<double> amounts, const QString& routine);
bool IsUnstorableAmount(const platform::ErrObject& err);

}  // namespace MainModule
