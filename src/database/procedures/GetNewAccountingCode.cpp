#include "database/procedures/GetNewAccountingCode.h"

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
  qint64 code = next > 1 ? next : parentCode * scale + 1;
  // A code another branch of the chart already holds is skipped.
  while (code / scale == parentCode &&
         connection.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblAccountingGroup WHERE Code = ?"), {code}).toLongLong() > 0)
    ++code;
  if (code / scale != parentCode || code > std::numeric_limits<qint32>::max()) NoCodeLeft(parentCode);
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
