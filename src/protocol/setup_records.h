// The named parameters that say what a message is. Names are cut to 10 characters and values to 20.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/cursor_xml.h"

namespace tandrel {

class SetupRecords {
 public:
  struct Record {
    std::string name;
    std::string value;
    bool operator==(const Record&) const = default;
  };

  // `cursor` names the row elements of the XML.
  SetupRecords(std::string cursor, const std::vector<Record>& records);

  // Throws kBadXml for a document that cannot be read or has no rows, and kColumnMissing for rows of another layout.
  static SetupRecords FromXml(std::string_view xml);
  std::string ToXml(Schema schema) const;

  // Each reads the first record of that name.
  std::string Text(std::string_view name) const;  // trimmed; empty when it is missing
  int64_t Number(std::string_view name) const;    // 0 when it is missing or no number
  bool Switch(std::string_view name) const;       // "T", or missing

  // Throws when this kind of setup has no such record.
  void Set(std::string_view name, std::string_view value);

  const std::vector<Record>& records() const { return records_; }

 private:
  size_t IndexOf(std::string_view name) const;  // the number of records when it is missing

  std::string cursor_;
  std::vector<Record> records_;
};

}  // namespace tandrel
