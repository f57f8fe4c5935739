#pragma once

// The values all open sale windows share. Only what no second window can interleave
// with stays here; the item being entered, the kind of invoice and its lines belong
// to each window (frmSale members).

#include <QtGlobal>

namespace sale {

inline qint16 gSaleWindowCount = 0;       // further windows opened since start; only grows
inline qint16 gUserSelectRow = 0;         // grid row last picked in frmUserSelect

}  // namespace sale
