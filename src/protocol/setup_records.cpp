/*
 * Holds a message's parameters as an ordered list of name and value pairs and moves them to and
 * from XML. Names and values are cut on the way in, by the constructor and by Set, and lookups cut
 * the name they are given in the same way. Order and duplicates are kept.
 */
#include "protocol/setup_records.h"

#include <algorithm>

#include "platform/error.h"
#include "platform/text.h"

namespace tandrel {
namespace {

constexpr size_t kNameWidth = 10;
constexpr size_t kValueWidth = 20;

}  // namespace

SetupRecords::SetupRecords(std::string cursor, const std::vector<Record>& records) : cursor_(std::move(cursor)) {
  for (const auto& [name, value] : records) records_.push_back({Cut(name, kNameWidth), Cut(value, kValueWidth)});
}

SetupRecords SetupRecords::FromXml(std::string_view xml) {
  const Cursor rows = XmlToCursor(xml);
  // A setup without rows says nothing about its message, so it is refused here and not read as all
  // defaults.
  if (rows.empty()) throw Error(ErrorNumber::kBadXml, "The setup XML has no records.");
  std::vector<Record> records;
  for (const Row& row : rows) records.push_back({row.Text("RecordType"), row.Text("RecordValue")});
  return SetupRecords("csrQZSvrSetup", records);
}

std::string SetupRecords::ToXml(Schema schema) const {
  Cursor rows(cursor_, {{.name = "RecordType", .width = kNameWidth}, {.name = "RecordValue", .width = kValueWidth}});
  for (const auto& [name, value] : records_) rows.Append({name, value});
  return CursorToXml(rows, cursor_, schema);
}

std::string SetupRecords::Text(std::string_view name) const {
  const size_t index = IndexOf(name);
  return index < records_.size() ? std::string(Trim(records_[index].value)) : "";
}

int64_t SetupRecords::Number(std::string_view name) const { return LeadingInteger(Text(name)); }

// A missing record counts as on, whereas one that is present but blank counts as off.
bool SetupRecords::Switch(std::string_view name) const { return IndexOf(name) == records_.size() || Text(name) == "T"; }

void SetupRecords::Set(std::string_view name, std::string_view value) {
  const size_t index = IndexOf(name);
  if (index == records_.size()) {
    throw Error(ErrorNumber::kInvalidArgument, "The setup has no record " + std::string(name) + ".");
  }
  records_[index].value = Cut(value, kValueWidth);
}

size_t SetupRecords::IndexOf(std::string_view name) const {
  // Long names match only because both sides are cut: "REQREFERENCE" is stored and sought as
  // "REQREFEREN". Names that share their first 10 characters would be taken for one.
  return std::ranges::find(records_, Cut(name, kNameWidth), &Record::name) - records_.begin();
}

}  // namespace tandrel
