#pragma once

// The one check of a price before a line, a document or a good takes it: an amount
// both backends store exactly (db::IsStorableAmount), else the system's word for a
// wrong price.

class QLineEdit;

namespace MainModule {

// True when the amount may be stored. Else shows "قيمت وارد شده صحيح نمي باشد"
// (exclamation, right to left) and, given the box it came from, puts the focus there
// with its text selected.
bool PriceAccepted(double amount, QLineEdit* box = nullptr);

}  // namespace MainModule
