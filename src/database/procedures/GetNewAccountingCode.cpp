#include "database/procedures/GetNewAccountingCode.h"

#include <algorithm>
#include <limits>

#include "database/Numbering.h"
#include "platform/ErrObject.h"

namespace db::procedures {

namespace {

qint64 PowerOfTen(int exponent) {
  qint64 value = 1;
  for (int i = 0; i < exponent; ++i) value *= 10;
  return value;
}

int Digits(qint64 value) { return static_cast<int>(QString::number(value < 0 ? -value : value).size()); }

[[noreturn]] void NoCodeLeft(qint32 parentCode) {
  throw platform::RuntimeError(6, QStringLiteral("Overflow: no free account code is left under %1.").arg(parentCode),
                               QStringLiteral("SP_GetNewAccountingCode"));
}

bool CodeHeld(Connection& connection, qint64 code) {
  return connection.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblAccountingGroup WHERE Code = ?"), {code}).toLongLong() > 0;
}

// The lowest code from first to last that no account holds (of any parent); 0 when none.
qint64 LowestFreeCode(Connection& connection, qint64 first, qint64 last) {
  if (!CodeHeld(connection, first)) return first;
  // A held code whose successor no account holds: the first gap is after the lowest one.
  const QVariant gap = connection.Scalar(
      QStringLiteral("SELECT MIN(A.Code) + 1 FROM tblAccountingGroup A WHERE A.Code >= ? AND A.Code < ? "
                     "AND NOT EXISTS (SELECT 1 FROM tblAccountingGroup B WHERE B.Code = A.Code + 1)"),
      {first, last});
  return gap.isNull() ? 0 : gap.toLongLong();
}

}  // namespace

qint32 TakeNewAccountingCode(Connection& connection, qint32 parentCode) {
  if (parentCode <= 0)
    throw platform::RuntimeError(platform::errnum::kInvalidArgument,
                                 QStringLiteral("Invalid parent account code %1.").arg(parentCode),
                                 QStringLiteral("SP_GetNewAccountingCode"));
  const qint64 next = TakeNextNumber(connection, QStringLiteral("tblAccountingGroup"), QStringLiteral("Code"),
                                     QStringLiteral("ParentCode = ?"), {parentCode});
  const int width = next > 1 ? Digits(next - 1) - Digits(parentCode) : (Digits(parentCode) == 1 ? 1 : 6);
  if (width <= 0) NoCodeLeft(parentCode);
  const qint64 scale = PowerOfTen(width);
  const qint64 first = parentCode * scale + 1;
  const qint64 last = std::min<qint64>(parentCode * scale + scale - 1, std::numeric_limits<qint32>::max());
  if (first > last) NoCodeLeft(parentCode);
  // The code after the highest child, so that codes follow in the order accounts are
  // made; a code another branch of the chart already holds is skipped.
  qint64 code = next > 1 ? std::max(next, first) : first;
  while (code <= last && CodeHeld(connection, code)) ++code;
  // Past the last serial number of the width: the lowest one left free.
  if (code > last) code = LowestFreeCode(connection, first, last);
  if (code == 0) NoCodeLeft(parentCode);
  return static_cast<qint32>(code);
}

RecordsetPtr SP_GetNewAccountingCode(Connection& connection, Parameters& parameters) {
  const QVariant parent = parameters.Has(QStringLiteral("@ParentCode")) ? parameters.Item(QStringLiteral("@ParentCode")).Value
                                                                         : parameters.Item(0).Value;
  const qint32 code = TakeNewAccountingCode(connection, parent.toInt());
  auto rs = std::make_shared<Recordset>();
  rs->Assign({QStringLiteral("NewCode")}, {{QVariant(code)}});
  return rs;
}

}  // namespace db::procedures
