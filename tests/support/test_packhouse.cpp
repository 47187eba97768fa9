#include "support/test_packhouse.h"

#include <fmt/format.h>

#include "apps/installer/install.h"
#include "model/counters.h"
#include "platform/files.h"
#include "platform/text.h"

namespace tandrel {

Database OpenForTest(const std::string& file) {
  static SystemClock real_time;
  return Database(file, real_time, {.period = std::chrono::seconds(60), .interval = std::chrono::milliseconds(5)});
}

TestPackhouse::TestPackhouse(std::string folder, std::string system_id, Clock& clock)
    : folder_(FolderPath(folder)), system_id_(std::move(system_id)), clock_(clock) {
  CreatePackhouse(folder_, system_id_);
}

Database& TestPackhouse::database() {
  if (!database_) database_ = OpenForTest(PackhouseFile(folder_));
  return *database_;
}

Row TestPackhouse::Add(std::string_view table, const Fields& fields) {
  Transaction transaction(database());
  const int64_t rowid = AddRow(Open(table), fields);
  transaction.Commit();
  return Get(table, "WHERE rowid = ?", rowid);
}

void TestPackhouse::AddMany(std::string_view table, int count, const std::function<Fields(int)>& fields) {
  Transaction transaction(database());
  const Table target = Open(table);
  for (int number = 1; number <= count; ++number) AddRow(target, fields(number));
  transaction.Commit();
}

int64_t TestPackhouse::AddRow(const Table& table, const Fields& fields) {
  Fields row = ChangeStamps(clock_).SharedWith(table.layout());
  const auto trans_no = table.layout().Find("TransNo");
  if (trans_no && !table.layout()[*trans_no].numbers_itself && !fields.Find("TransNo")) {
    row.Set("TransNo", NextTrans(database(), table.name()));
  }
  const int64_t rowid = table.Insert(row.Set(fields));
  if (table.Has("RepTransID") && !fields.Find("RepTransID")) {
    const std::string number = row.Find("TransNo") ? row.Find("TransNo")->cell().AsText() : AST(rowid);
    table.Update(rowid, {{"RepTransID", fmt::format("{}-{}", system_id_, number)}});
  }
  return rowid;
}

void TestPackhouse::Delete(std::string_view table, const Row& row, std::string_view site) {
  Transaction transaction(database());
  const Table deletes = Open("DelTrans");
  Fields entry = Fields{{"Site", site}, {"Packhouse", row.Has("BinPH") ? row.Text("BinPH") : std::string(site)}};
  entry.Set(Fields(row).SharedWith(deletes.layout())).Set(ChangeStamps(clock_));
  deletes.Insert(entry.Set("Table", Upper(table)).Set("DelTransNo", NextTrans(database(), "DELTRANS")));
  Open(table).Delete(row.rowid());
  transaction.Commit();
}

}  // namespace tandrel
