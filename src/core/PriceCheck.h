#pragma once

// The one check of a price or an amount before a line, a document or a good takes it:
// an amount both backends store exactly (db::IsStorableAmount), else the system's word
// for a wrong price; and of a line's quantity (db::IsStorableQuantity), else its word
// for a wrong quantity.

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

// True when the quantity may be stored. Else shows "تعداد وارده غير مجاز مي باشد"
// (information, right to left) and, given the box it came from, puts the focus there
// with its text selected.
bool QuantityAccepted(double quantity, QLineEdit* box = nullptr);
void SayQuantityWrong(QLineEdit* box = nullptr);
// Inside a save: raises the quantity's refusal, as RequireStorable does an amount's.
void RequireStorableQuantity(double quantity, const QString& routine);
bool IsUnstorableQuantity(const platform::ErrObject& err);

// The error reporters' side: when the error is one of these refusals, shows it as the
// windows do and answers true; nothing is logged.
bool TellUnstorable(const platform::ErrObject& err, bool showMessage = true);

}  // namespace MainModule
