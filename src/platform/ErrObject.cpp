/*
 * Composes a runtime error's message once, at construction, so that what() can hand out a pointer
 * that stays valid.
 */
#include "platform/ErrObject.h"

namespace platform {

RuntimeError::RuntimeError(ErrObject err) : err_(std::move(err)) {
  what_ = QStringLiteral("%1: %2 (%3)").arg(err_.Number).arg(err_.Description, err_.Source).toStdString();
}

RuntimeError::RuntimeError(int number, const QString& description, const QString& source)
    : RuntimeError(ErrObject{number, description, source}) {}

}  // namespace platform
