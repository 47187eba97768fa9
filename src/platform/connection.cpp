#include "platform/connection.h"

#include <fmt/format.h>

namespace tandrel::detail {
namespace {

ErrorNumber NumberFor(int code, std::string_view message) {
  if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) return ErrorNumber::kCorruptFile;
  if (code == SQLITE_FULL || code == SQLITE_IOERR || code == SQLITE_CANTOPEN || code == SQLITE_READONLY) {
    return ErrorNumber::kFileAccess;
  }
  if (message.starts_with("no such table")) return ErrorNumber::kTableMissing;
  if (message.starts_with("no such column")) return ErrorNumber::kColumnMissing;
  return ErrorNumber::kStoreFailed;
}

}  // namespace

Error Connection::Failure(int code) const {
  if (code == SQLITE_BUSY) return Error(ErrorNumber::kRecordInUse, "Record is in use by another user: " + file + ".");
  const std::string_view message = sqlite3_errmsg(handle.get());
  return Error(NumberFor(code, message), fmt::format("{}: {}.", message, file));
}

}  // namespace tandrel::detail
