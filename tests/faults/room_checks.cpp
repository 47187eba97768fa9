/*
 * Puts room checks, each a header with two readings behind it, into the packhouse file of each
 * coolstore. Work makes one per store when its interval has passed and then arms the store; the
 * next call that carries that store's headers makes ChangeOnTheLine add another and disarm it, so
 * a timed check is followed by at most one on the line. The constructor must have rebuilt the
 * header table first, or the UPDATE to NULL would be refused. All entry points after it share one
 * mutex, and after KnockOff none of them writes.
 */
#include "faults/room_checks.h"

#include <fmt/format.h>

#include <regex>

#include "faults/line_watch.h"

namespace tandrel {
namespace {

// Several checks a minute at each coolstore.
constexpr std::chrono::seconds kBetweenChecks{3};

// The readings name their header, which stands in this table.
constexpr std::string_view kHeaders = "CSROOMTEMP";

// As an upgrade of the packhouse product may leave the table: the same, but that RepBatch may hold a NULL.
void AllowNullBatches(const std::string& file) {
  Database store = OpenForTest(file);
  const auto schema = [&](std::string_view type) {
    return store.Query("SELECT sql FROM sqlite_schema WHERE type = ? AND tbl_name = ? AND sql IS NOT NULL", type,
                       kHeaders);
  };
  const std::string table = schema("table")[0].Text("sql");
  // "RepBatch INTEGER NOT NULL" becomes "RepBatch INTEGER", with its spacing kept by $1. Unchanged
  // text means that nothing matched, and the throw comes before the file is touched.
  const std::string allowing =
      std::regex_replace(table, std::regex(R"(RepBatch(\s+)INTEGER NOT NULL)"), "RepBatch$1INTEGER");
  if (allowing == table) throw std::runtime_error(fmt::format("{} has no RepBatch that refuses a NULL", kHeaders));
  // Asked for before the rename, which carries the indexes to the _BEFORE table, with which they
  // are dropped.
  const Cursor indexes = schema("index");
  Transaction transaction(store);
  store.Execute(fmt::format("ALTER TABLE {0} RENAME TO {0}_BEFORE", kHeaders));
  store.ExecuteScript(allowing);
  store.Execute(fmt::format("INSERT INTO {0} SELECT * FROM {0}_BEFORE", kHeaders));
  store.Execute(fmt::format("DROP TABLE {}_BEFORE", kHeaders));
  // Only after the drop are the names of the indexes free again.
  for (const Row& index : indexes) store.ExecuteScript(index.Text("sql"));
  transaction.Commit();
}

}  // namespace

RoomChecks::RoomChecks(Business& business) {
  for (Place& place : business.places) {
    if (!place.IsCoolstore()) continue;
    AllowNullBatches(PackhouseFile(place.packhouse.folder()));
    stores_.push_back({place, place.packhouse.OtherUser()});
  }
}

void RoomChecks::Work() {
  const std::scoped_lock lock(mutex_);
  const auto now = std::chrono::steady_clock::now();
  for (Store& store : stores_) {
    if (knocked_off_ || now < store.next_check) continue;
    store.next_check = now + kBetweenChecks;
    // The count includes checks made on the line: at 0 the RepBatch stays as it was added, at 1 it
    // becomes NULL.
    Check(store, store.checks % 2 == 1);
    store.waits_for_a_call = true;
    ++tally_["room checks"];
  }
}

void RoomChecks::ChangeOnTheLine(std::string_view request) {
  if (SetupValue(request, "TYPE") != "REPDATA" || SetupValue(request, "REPTABLE") != kHeaders) return;
  const std::scoped_lock lock(mutex_);
  for (Store& store : stores_) {
    if (knocked_off_ || !store.waits_for_a_call || SetupValue(request, "SITEID") != store.place.link.SiteID) continue;
    store.waits_for_a_call = false;
    Check(store, true);
    ++tally_["room checks made as the headers went, without a RepBatch"];
  }
}

void RoomChecks::KnockOff() {
  const std::scoped_lock lock(mutex_);
  knocked_off_ = true;
}

void RoomChecks::Check(Store& store, bool batch_left_null) {
  TestPackhouse& user = store.user;
  Transaction transaction(user.database());
  const Row header =
      user.Add(kHeaders, {{"Site", store.place.code()}, {"RoomID", fmt::format("ROOM{}", ++store.checks % 4)}});
  if (batch_left_null) {
    user.database().Execute(fmt::format("UPDATE {} SET RepBatch = NULL WHERE rowid = ?", kHeaders), header.rowid());
  }
  // The UPDATE leaves these keys alone, so the row read before it still serves.
  const Fields behind{{"RepTransIDHdr", header.Text("RepTransID")}, {"TransNoHdr", header["TransNo"]}};
  user.Add("CSROOMTEMPAIR", Fields(behind).Set("Temperature", 0.5));
  user.Add("CSROOMTEMPPALLET", Fields(behind).Set({{"Pallet", "RUN0"}, {"Temperature", -0.5}}));
  transaction.Commit();
}

}  // namespace tandrel
