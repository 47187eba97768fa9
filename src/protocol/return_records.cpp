/*
 * Builds and reads answers made of three-column records. Write collects records cut to fixed
 * widths, ToXml turns them into XML, and Note and Count look one up by its type. ReadReply goes
 * the other way: it sorts an incoming text into nothing, unreadable, records or plain rows, and
 * fills the part of the Reply that goes with that kind.
 */
#include "protocol/return_records.h"

#include <algorithm>

#include "platform/cursor_xml.h"
#include "platform/error.h"
#include "platform/text.h"

namespace tandrel {
namespace {

// The same widths cut the values in Write and declare the columns in ToXml, so a stored value
// cannot outgrow its column.
constexpr size_t kTypeWidth = 10;
constexpr size_t kIdWidth = 16;
constexpr size_t kNoteWidth = 30;

// The rows of a packhouse table may well have a RecordType and a Note, and even a RecordID among many other columns.
bool HoldsReturnRecords(const Layout& layout) {
  return layout.size() == 3 && layout.Has("RecordType") && layout.Has("RecordID") && layout.Has("Note");
}

}  // namespace

std::string ReturnRecords::CutKey(std::string_view key) { return Cut(key, kIdWidth); }

std::string ReturnRecords::FailureXml(std::string_view type, std::string_view note) {
  ReturnRecords failure;
  failure.Write(type, "", note);
  failure.Write("STATUS", "", kFail);
  return failure.ToXml();
}

void ReturnRecords::Write(std::string_view type, std::string_view id, std::string_view note) {
  records_.push_back({Cut(type, kTypeWidth), CutKey(id), Cut(note, kNoteWidth)});
}

std::string ReturnRecords::ToXml() const {
  Cursor rows("csrReturn", {{.name = "RecordType", .width = kTypeWidth},
                            {.name = "RecordID", .width = kIdWidth},
                            {.name = "Note", .width = kNoteWidth}});
  for (const auto& [type, id, note] : records_) rows.Append({type, id, note});
  return CursorToXml(rows, "csrReturn");
}

std::string ReturnRecords::Note(std::string_view type) const {
  // The comparison is exact and meets types already cut to ten characters, so a longer name finds
  // nothing.
  const auto record = std::ranges::find(records_, type, &Record::type);
  return record == records_.end() ? "" : std::string(Trim(record->note));
}

int64_t ReturnRecords::Count(std::string_view type) const { return LeadingInteger(Note(type)); }

Reply ReadReply(std::string_view xml) {
  if (Trim(xml).empty()) return {};
  Cursor rows;
  try {
    rows = XmlToCursor(xml);
  } catch (const Error&) {
    return {.kind = Reply::Kind::kUnreadable};
  }
  // Tested before the layout, so a record cursor without rows counts as unreadable, not as an
  // empty set of records.
  if (rows.empty()) return {.kind = Reply::Kind::kUnreadable};
  if (!HoldsReturnRecords(rows.layout())) return {.kind = Reply::Kind::kRows, .rows = std::move(rows)};

  Reply reply{.kind = Reply::Kind::kRecords};
  // Going through Write cuts the sender's values too, so received records keep to the same widths
  // as those made here.
  for (const Row& row : rows) reply.records.Write(row.Text("RecordType"), row.Text("RecordID"), row.Text("Note"));
  return reply;
}

}  // namespace tandrel
