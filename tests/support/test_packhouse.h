// A packhouse database, with the packhouse's users played by the test.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/packhouse.h"
#include "platform/table.h"

namespace tandrel {

// A connection of the test's own. It waits for a lock in real time, because a real process may be holding it.
Database OpenForTest(const std::string& file);

class TestPackhouse {
 public:
  // Makes an empty Varo.dbc in the folder.
  TestPackhouse(std::string folder, std::string system_id, Clock& clock);
  // Another user of the same file, with a connection of their own, for a thread of their own.
  TestPackhouse OtherUser() const { return TestPackhouse(folder_, system_id_, clock_, Existing()); }

  const std::string& folder() const { return folder_; }
  const std::string& system_id() const { return system_id_; }
  // The test's own connection, opened on first use.
  Database& database();
  void Close() { database_.reset(); }

  // Adds a waiting row and returns it as stored. What the table has and `fields` leaves out is filled in: the change
  // stamps, TransNo from the table's counter, and a RepTransID such as "CS01-1".
  Row Add(std::string_view table, const Fields& fields = {});
  // The same for many rows, in one transaction. `fields` is given 1, 2, ... `count`.
  void AddMany(std::string_view table, int count, const std::function<Fields(int)>& fields);
  // Changes rows as a user would: they are stamped and wait again. Returns their number.
  int64_t Change(std::string_view table, const Fields& fields, std::string_view condition, const auto&... parameters) {
    const Table target = Open(table);
    return target.UpdateWhere(ChangeStamps(clock_).SharedWith(target.layout()).Set(fields), condition, parameters...);
  }
  // Deletes a row as a user would, leaving its entry in DelTrans. `site` is for a row that does not name its own.
  void Delete(std::string_view table, const Row& row, std::string_view site = {});
  // Such as SetSystem({{"SysLock", true}}).
  void SetSystem(const Fields& fields) { Open("System").UpdateWhere(fields, "1"); }

  // As Table::Select.
  Cursor Rows(std::string_view table, std::string_view clauses = {}, const auto&... parameters) {
    return Open(table).Select(clauses, parameters...);
  }
  // The first of those rows. Throws when there is none.
  Row Get(std::string_view table, std::string_view clauses = {}, const auto&... parameters) {
    return Rows(table, clauses, parameters...).First().value();
  }
  // One column of those rows, as texts.
  std::vector<std::string> Texts(std::string_view table, std::string_view column, std::string_view clauses = {},
                                 const auto&... parameters) {
    std::vector<std::string> texts;
    for (const Row& row : Rows(table, clauses, parameters...)) texts.push_back(row.Text(column));
    return texts;
  }
  int64_t Count(std::string_view table, std::string_view clauses = {}, const auto&... parameters) {
    return database().QueryInteger("SELECT count(*) FROM " + Quoted(table) + " " + std::string(clauses), parameters...);
  }
  int64_t CountWaiting(std::string_view table) { return Count(table, "WHERE RepBatch = 0"); }

 private:
  struct Existing {};
  TestPackhouse(std::string folder, std::string system_id, Clock& clock, Existing)
      : folder_(std::move(folder)), system_id_(std::move(system_id)), clock_(clock) {}

  Table Open(std::string_view table) { return Table(database(), table); }
  int64_t AddRow(const Table& table, const Fields& fields);

  std::string folder_;
  std::string system_id_;
  Clock& clock_;
  std::optional<Database> database_;
};

}  // namespace tandrel
