// The exception that every failing step throws, numbered as the error log shows it.
#pragma once

#include <source_location>
#include <stdexcept>
#include <string>

namespace tandrel {

enum class ErrorNumber {
  kOther = 0,
  kFileMissing = 1,
  kFileInUse = 3,  // someone has it open, or has exclusive use of it
  kWrongType = 9,
  kInvalidArgument = 11,
  kColumnMissing = 12,
  kTableMissing = 13,
  kCorruptFile = 15,
  kRecordInUse = 109,  // the database stayed locked for the whole retry period
  kFileAccess = 1105,
  kCallFailed = 1429,
  kStoreFailed = 1526,
  kBadXml = 1999,
  kThrownText = 2071,  // a text meant for the operator as it stands
};

class Error : public std::runtime_error {
 public:
  Error(ErrorNumber number, const std::string& message, std::source_location where = std::source_location::current())
      : std::runtime_error(message), number_(number), where_(where) {}

  ErrorNumber number() const { return number_; }
  const std::source_location& where() const { return where_; }

 private:
  ErrorNumber number_;
  std::source_location where_;
};

// kOther for an exception that is not ours.
inline ErrorNumber NumberOf(const std::exception& exception) {
  const auto* error = dynamic_cast<const Error*>(&exception);
  return error ? error->number() : ErrorNumber::kOther;
}

}  // namespace tandrel
