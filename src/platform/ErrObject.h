#pragma once

#include <QString>
#include <exception>

namespace platform {

// The error a handler catches and hands to a reporter: number, description, source.
struct ErrObject {
  int Number = 0;
  QString Description;
  QString Source;
};

// Raised by the data layer and the platform stand-ins; carries an ErrObject.
class RuntimeError : public std::exception {
 public:
  explicit RuntimeError(ErrObject err);
  RuntimeError(int number, const QString& description, const QString& source);

  const ErrObject& Err() const noexcept { return err_; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  ErrObject err_;
  std::string what_;
};

// Error numbers raised by the stand-ins.
namespace errnum {
constexpr int kFileNotFound = 53;
constexpr int kInputPastEnd = 62;
constexpr int kPathNotFound = 76;
constexpr int kInvalidArgument = 5;
constexpr int kNoCurrentRecord = 3021;
constexpr int kIllegalOperation = 3219;
constexpr int kItemNotFound = 3265;
constexpr int kObjectClosed = 3704;
constexpr int kObjectOpen = 3705;
constexpr int kConnectionUnusable = 3709;
constexpr int kConnectionFailed = -2147467259;  // provider: cannot open the connection
constexpr int kProviderError = -2147217900;     // provider: the statement failed
constexpr int kProcedureNotFound = -2147217865;
}  // namespace errnum

}  // namespace platform
