// The answer to a message: facts by name, or the rows that a request asked for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/cursor.h"

namespace tandrel {

// The notes of the record "STATUS".
inline constexpr std::string_view kSuccess = "SUCCESS";
inline constexpr std::string_view kFail = "FAIL";
inline constexpr std::string_view kZeroRecords = "0 RECORDS";
inline constexpr std::string_view kZeroServerRecords = "0 SERVER RECORDS";

class ReturnRecords {
 public:
  struct Record {
    std::string type;  // 10 characters
    std::string id;    // 16 characters: the key of a rejected row
    std::string note;  // 30 characters
    bool operator==(const Record&) const = default;
  };

  // A row's key as a record "RECORD" holds it. Several rows can share one.
  static std::string CutKey(std::string_view key);

  // What a transport answers for a failure of its own: "WEBCAL" or "WEBSVR" with the note, then "STATUS" "FAIL".
  static std::string FailureXml(std::string_view type, std::string_view note);

  // Each value is cut to its width.
  void Write(std::string_view type, std::string_view id, std::string_view note);
  std::string ToXml() const;

  // Each reads the first record of that type.
  std::string Note(std::string_view type) const;  // trimmed; empty when it is missing
  int64_t Count(std::string_view type) const;     // 0 when it is missing or no number
  std::string Status() const { return Note("STATUS"); }

  const std::vector<Record>& records() const { return records_; }

 private:
  std::vector<Record> records_;
};

struct Reply {
  enum class Kind {
    kEmpty,       // no text at all
    kUnreadable,  // not a cursor, or one without rows
    kRecords,
    kRows,
  };

  Kind kind = Kind::kEmpty;
  ReturnRecords records;  // none unless kRecords
  Cursor rows;            // none unless kRows
};

// Tells the two kinds of answer apart by their layout. It does not throw.
Reply ReadReply(std::string_view xml);

}  // namespace tandrel
