/*
 * Finds, shows and changes the rows of one table, whichever it is, for a screen that edits tables.
 * Adding, deleting and updating go through Logged, which writes the change and its entry in the
 * change log in one transaction, so that neither stands without the other. Field values go through
 * Shown before they enter that log, which keeps secrets masked there too. An Error during a change
 * becomes a message to the person and an empty or false result.
 */
#include "admin/browsed_table.h"

#include <fmt/format.h>

#include <algorithm>

#include "framework/data_row.h"
#include "framework/shown_text.h"
#include "model/catalogue.h"
#include "model/logs.h"
#include "model/secret_columns.h"
#include "platform/error.h"
#include "platform/text.h"

namespace tandrel {
namespace {

constexpr size_t kFieldsLoggedOfADelete = 4;

// These lists replace the index tag for the tables named. A column that the table lacks does no
// harm here, since SortChoices drops it.
constexpr std::pair<std::string_view, std::string_view> kOwnSortChoices[] = {
    {"TRANS", "TransNo,PalletID,Pallet,Reference,ISO,RepTransID,KNZBatch,RepBatch,RecordType,Grower"},
    {"PCS", "TransNo,PalletID,Pallet,RepTransID,RepBatch,RecordType,Grower"},
    {"BLOCKQTY", "RepTransID,Block"},
};

}  // namespace

BrowsedTable::BrowsedTable(const Installation& installation, Database& program, std::string name)
    : installation_(installation),
      name_(std::move(name)),
      table_(program, name_),
      open_(program.UseTable(table_.name(), Use::kShared)) {}

bool BrowsedTable::IsNamed(std::string_view name) const { return UAT(name_) == UAT(name); }

std::vector<std::string> BrowsedTable::SortChoices(std::string_view index_tag) const {
  const auto* own = std::ranges::find_if(kOwnSortChoices, [&](const auto& entry) { return IsNamed(entry.first); });
  std::vector<std::string> choices = Split(own == std::end(kOwnSortChoices) ? index_tag : own->second, ',');
  // Seeking in a column of secrets would tell whether a guess is right.
  std::erase_if(choices, [&](const std::string& tag) { return !table_.Has(tag) || IsSecretColumn(name_, tag); });
  return choices;
}

bool BrowsedTable::IsEditedInPlace() const { return !IsNamed("TRANS") && !IsNamed("PCS"); }

// The change log is only ever appended to.
bool BrowsedTable::MayEdit(const Column& column) const {
  return !IsNamed(ChangLogRow::kTable) && !column.numbers_itself && !IsSecretColumn(name_, column.name);
}

// In capitals, a path would name another folder.
bool BrowsedTable::TakesUpperCase(const Column& column) const {
  return !IsNamed("RAFORMAT") && !UAT(column.name).ends_with("PATH");
}

std::string BrowsedTable::Shown(const Column& column, Cell value) const { return ShownOrMasked(name_, column, value); }

// A text column is searched for the key as typed; for others the key is first read as that
// column's shown text, and a number column falls back on the leading integer. Nothing is returned
// when the key cannot be read or no row has that value.
std::optional<int64_t> BrowsedTable::Seek(std::string_view column_name, std::string_view key) const {
  const Column& column = table_.layout()[table_.layout().IndexOf(column_name)];
  std::optional<Value> sought = column.IsText() ? Value(key) : ParseShownText(column, key);
  if (!sought && column.IsNumber()) sought = LeadingInteger(key);
  if (!sought) return std::nullopt;
  // The match is exact, and among equal values the lowest rowid wins.
  const auto row = table_.Find("WHERE " + Quoted(column.name) + " = ? ORDER BY rowid", *sought);
  return row ? std::optional(row->rowid()) : std::nullopt;
}

// `rowid` is set inside the lambda, while Logged runs it, and is passed on only after the commit.
// A table whose unique key already has a blank row refuses the insert, hence the wording of the
// message.
std::optional<int64_t> BrowsedTable::AppendBlank() const {
  int64_t rowid = 0;
  const auto append = [&] {
    rowid = table_.Insert(DataRow(table_.layout()).Values());
    return "New record appended to " + name_;
  };
  return Logged(append, "Unable to add a blank record.  One may already exist.") ? std::optional(rowid) : std::nullopt;
}

bool BrowsedTable::Delete(int64_t rowid) const {
  const auto remove = [&] {
    // The row is read again, because the grid may show it as it was long ago.
    const auto row = table_.Find("WHERE rowid = ?", rowid);
    table_.Delete(rowid);
    std::string entry = fmt::format("***** Record Deleted from Table {} *****", name_);
    // A table with fewer than four columns logs them all.
    for (size_t i = 0; i < std::min(table_.layout().size(), kFieldsLoggedOfADelete); ++i) {
      entry += fmt::format("\n{}: {}", table_.layout()[i].name, Shown(table_.layout()[i], row.value()[i]));
    }
    return entry;
  };
  return Logged(remove, "Unable to delete this record.");
}

// `stored` is the row before editing. Without a difference it returns true, asks nothing and logs
// nothing. False means that the person declined or that the update failed.
bool BrowsedTable::UpdateAndLogChanges(const Row& stored, const Fields& edited) const {
  const Fields changes = edited.ChangedFrom(Fields(stored));
  if (changes.empty()) return true;

  // The entry names the row by RepTransID, or by its first column in a table without one.
  const Cell key = stored.Has("RepTransID") ? stored["RepTransID"] : stored.cells().front();
  std::string entry = fmt::format("***** TABLE {} {} *****", name_, key.AsText());
  // Walking the layout puts the changes in the table's column order. Each gives a line such as
  // "Grower From 1001 To 1002".
  for (const Column& column : table_.layout().columns()) {
    const Value* now = changes.Find(column.name);
    if (!now) continue;
    entry +=
        fmt::format("\n{} From {} To {}", column.name, Shown(column, stored[column.name]), Shown(column, now->cell()));
  }
  const std::string question = "Are you sure that you want to save changes?\n" + entry;
  // The person sees the very text that will be logged, and nothing has been written yet if the
  // answer is no.
  if (installation_.person.Msg(question, MB_YN_N, "Save Changes") != IDYES) return false;

  const auto update = [&] {
    table_.Update(stored.rowid(), changes);
    return entry;
  };
  return Logged(update, "Unable To update Changes", MB_EXCL);
}

// `change` must do its work on this table's database and return the text to log.
bool BrowsedTable::Logged(const std::function<std::string()>& change, std::string_view failure, int icon) const {
  try {
    Transaction transaction(table_.database());
    Insert(table_.database(), ChangLogRow{.When = installation_.clock.Now(),
                                          .Who = installation_.login ? installation_.login->UserName : "",
                                          .Changes = change()});
    transaction.Commit();
    return true;
  } catch (const Error&) {
    installation_.person.Msg(failure, icon, MB_NOTE);
    return false;
  }
}

}  // namespace tandrel
