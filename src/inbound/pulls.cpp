#include "inbound/pulls.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <iterator>
#include <limits>
#include <set>

#include "inbound/answers.h"
#include "inbound/posting.h"
#include "model/network.h"
#include "platform/shared_table.h"
#include "platform/text.h"

namespace tandrel {
namespace {

// The requests of one link for one table.
struct Pages {
  Pages(Replication& replication, const Link& link, std::string_view table, int64_t message_number)
      : source(replication.ClientFor(link.route)), request(OrStop(StopSite("Invalid Setup XML PSR"), [&] {
          return MakePageRequestSetup(replication.installation, link.route, message_number);
        })) {
    if (const auto listed = FindRepTable(replication.program, table)) {
      size = listed->RecordsPerGroup > 0 ? listed->RecordsPerGroup : 50;
    }
    request.Set("REPTABLE", table);
    request.Set("REQPSRRECS", AST(size));
  }

  TransportClient& source;
  SetupRecords request;
  int64_t size = 100;
};

// A source that answers a full page of what the site has had already would be asked for ever.
Stop NoProgress(std::string_view table) { return StopSite(fmt::format("No Progress Pulling {}", table)); }

// A table whose rows the destination numbers as they arrive.
struct LoggedTable {
  std::string_view name;
  std::string_view log_number;
  bool own_rows_count = false;  // elsewhere the number on a row that the site made says nothing about what it has
  bool needs_cap = false;
};

constexpr LoggedTable kLoggedTables[] = {
    {.name = "PSRSTATUS", .log_number = "SvrLogNum"},
    {.name = "PSRHOLDS", .log_number = "SvrLogNum"},
    {.name = "CENTRALAPPLY", .log_number = "ApplyLogID", .own_rows_count = true, .needs_cap = true},
};

int64_t LastLogNumber(Database& packhouse, const LoggedTable& table, const Link& link) {
  const std::string query =
      fmt::format("SELECT {0} FROM {1} WHERE ? OR rtrim(substr(RepTransID, 1, 4)) IS NOT ? ORDER BY {0} DESC LIMIT 1",
                  table.log_number, table.name);
  return OrStop(StopSite("Unable Get PSR Last LogNum"), [&] {
    const SharedTable open(packhouse, table.name);
    return packhouse.QueryInteger(query, table.own_rows_count, link.site.SystemID);
  });
}

// Nobody would hear otherwise of the rows that a posting passed over.
void Tell(Replication& replication, const Link& link, PassedOver& passed_over, std::string_view table, size_t count) {
  if (passed_over.Add(table, count)) {
    replication.ShowNotice(fmt::format("Pull for {}: {}", link.site.SiteID, passed_over.Text()));
  }
}

int64_t LogNumberOf(const LoggedTable& table, const Row& row) { return row[table.log_number].AsInteger().value_or(0); }

// A row that was passed over leaves no number at the site, but the next page begins after it all the same.
int64_t NextLogNumber(Database& packhouse, const LoggedTable& table, const Link& link, const Cursor& page,
                      const std::vector<size_t>& passed_over) {
  int64_t last = LastLogNumber(packhouse, table, link);
  for (const size_t i : passed_over) last = std::max(last, LogNumberOf(table, page[i]));
  return last;
}

// The pull of one logged table for one link.
//
// The head office mends a blank key where the row is, and gives the row no new log number. Once a later row has come,
// the site's last log number is past it for good. So the numbers of the rows passed over are remembered, and each pull
// first asks for those rows again before it goes on from where the site stands. They are remembered before the page
// that passed them over is kept, and forgotten only after the page that brought them, so that no stop between the
// two files loses one; a row that is asked for again although it came is not posted twice.
class LoggedTablePull {
 public:
  LoggedTablePull(Replication& replication, const Link& link, Database& packhouse, const LoggedTable& table,
                  Pages pages, PassedOver& passed_over)
      : replication_(replication),
        link_(link),
        packhouse_(packhouse),
        table_(table),
        pages_(std::move(pages)),
        passed_over_(passed_over),
        stored_(Askable(FindPassedOver(replication.program, link.site.SiteID, table.name, 0))),
        again_(stored_) {}

  void Run() {
    const int64_t last = LastLogNumber(packhouse_, table_, link_);
    try {
      AskAgain(last);
      PullNewRows(last);
    } catch (const std::exception&) {
      Store();
      throw;
    }
    Store();
  }

 private:
  // A row that an operator is naming in the table browser is stored before its log number is typed. Asked for, it would
  // not be found, and be forgotten under the operator's hands.
  static RowsPassedOver Askable(RowsPassedOver rows) {
    std::erase_if(rows, [](const auto& row) { return row.first <= 0; });
    return rows;
  }

  // A page at a time, from the lowest number not yet asked for, and of each page only those rows. A row that is not
  // where it was has gone from the head office, and is forgotten. One that the site holds at its number or a later
  // one came meanwhile, and is left as the site has it. Those above the site's last log number come with the new rows,
  // in their order: posted here, they would carry the site past the rows below them.
  void AskAgain(int64_t last) {
    RowsPassedOver asked;
    std::ranges::copy_if(again_, std::inserter(asked, asked.end()), [&](const auto& row) { return row.first <= last; });
    for (auto next = asked.begin(); next != asked.end();) {
      const Cursor page = Fetch(next->first - 1);
      const bool last_page = std::ssize(page) < pages_.size;
      const int64_t reached = page.empty() ? 0 : LogNumberOf(table_, page[page.size() - 1]);
      if (!last_page && reached < next->first) throw NoProgress(table_.name);

      Cursor remembered = page.EmptyCopy();
      for (const Row& row : page) {
        if (asked.contains(LogNumberOf(table_, row))) remembered.Append(row);
      }
      const auto keyless = Post(remembered, table_.log_number);
      for (; next != asked.end() && (last_page || next->first <= reached); ++next) again_.erase(next->first);
      for (const size_t i : keyless) again_.emplace(LogNumberOf(table_, remembered[i]), Remembered{});
      // A row that came is forgotten at once: deleted at the site meanwhile, it would come again.
      Store();
    }
  }

  void PullNewRows(int64_t last) {
    for (;;) {
      const Cursor page = Fetch(last);
      const auto keyless = Post(page);
      const bool last_page = std::ssize(page) < pages_.size;
      ForgetWhatCame(last, last_page ? std::numeric_limits<int64_t>::max() : LogNumberOf(table_, page[page.size() - 1]),
                     page, keyless);
      if (last_page) return;
      const int64_t before = std::exchange(last, NextLogNumber(packhouse_, table_, link_, page, keyless));
      if (last <= before) throw NoProgress(table_.name);
    }
  }

  // A remembered row above the site's last log number came in the page that reached its number, with its key, or has
  // gone from the head office. One that came without its key again is still remembered, and nothing is written.
  void ForgetWhatCame(int64_t after, int64_t reached, const Cursor& page, const std::vector<size_t>& keyless) {
    std::set<int64_t> still_keyless;
    for (const size_t i : keyless) still_keyless.insert(LogNumberOf(table_, page[i]));
    std::erase_if(again_, [&](const auto& row) {
      return row.first > after && row.first <= reached && !still_keyless.contains(row.first);
    });
    Store();
  }

  // Empty when the head office has none above `after`.
  Cursor Fetch(int64_t after) {
    pages_.request.Set("REQPSRLOGN", AST(after));
    Reply reply = Ask(pages_.source, pages_.request);
    if (reply.kind == Reply::Kind::kRows) return std::move(reply.rows);
    ExpectZeroRecords(reply.records, "Request PSR Fail" + reply.records.Note("SETUP"));
    return {};
  }

  // Returns the places of the rows passed over, which are remembered before any row is written. A failure leaves the
  // rows that the site has not reached to the next pull, which asks from there. New rows carry higher numbers than
  // any that the site holds, so only rows asked for again are posted `newer_by` their log number.
  std::vector<size_t> Post(const Cursor& rows, std::string_view newer_by = {}) {
    if (rows.empty()) return {};
    const auto keyless = PostReverseRep(
        replication_.installation, packhouse_, table_.name, rows, {},
        {.newer_by = newer_by, .before_writing = [&](const auto& passed_over) { Remember(rows, passed_over); }});
    Tell(replication_, link_, passed_over_, table_.name, keyless.size());
    return keyless;
  }

  void Remember(const Cursor& rows, const std::vector<size_t>& keyless) {
    for (const size_t i : keyless) again_.emplace(LogNumberOf(table_, rows[i]), Remembered{});
    if (!std::ranges::includes(stored_, again_)) Store();
  }

  void Store() {
    if (again_ == stored_) return;
    ChangePassedOver(replication_.program, link_.site.SiteID, table_.name, 0, stored_, again_);
    stored_ = again_;
  }

  Replication& replication_;
  const Link& link_;
  Database& packhouse_;
  const LoggedTable& table_;
  Pages pages_;
  PassedOver& passed_over_;
  RowsPassedOver stored_;  // as the program database holds them
  RowsPassedOver again_;   // those that the next pull is to ask for again
};

constexpr std::string_view kMasterTable = "PRUNMASTER";

// In a confirmation ActiveStatus says whether the row was posted, whether or not the pack run is active.
std::string ConfirmationXml(const Cursor& rows, const std::vector<size_t>& passed_over, size_t first, size_t count) {
  const size_t active = rows.layout().IndexOf("ActiveStatus");
  Cursor posted = rows.EmptyCopy();
  for (size_t i = first; i < first + count; ++i) {
    const Row row = rows[i];
    std::vector<Value> values(row.cells().begin(), row.cells().end());
    values[active] = !std::ranges::binary_search(passed_over, i);
    posted.Append(values);
  }
  return CursorToXml(posted, "csrRevRepReturn");
}

class MasterPackRunPull {
 public:
  MasterPackRunPull(Replication& replication, const Link& link, Database& packhouse)
      : replication_(replication), link_(link), packhouse_(packhouse) {}

  void Run(int64_t message_number) {
    Show("Create Setup cursor");
    Pages pages(replication_, link_, kMasterTable, message_number);
    Show("Open Packrun Master table");
    const SharedTable masters =
        OrStop(StopSite("Unable open Master PRun table"), [&] { return SharedTable(packhouse_, kMasterTable); });
    while (PullPage(pages)) continue;
    Show({});
  }

 private:
  // False when it was the last.
  bool PullPage(Pages& pages) {
    const Cursor rows = Fetch(pages);
    if (rows.empty()) return false;
    Show("Set Data to Varo database");
    Show("Start the PostReverRep");
    const auto keyless = PostReverseRep(replication_.installation, packhouse_, kMasterTable, rows);
    // Each answer holds every row that is still unconfirmed, so it counts those passed over afresh.
    PassedOver passed_over;
    Tell(replication_, link_, passed_over, kMasterTable, keyless.size());
    Show("Test the PostReverserep return cursor");
    Confirm(pages, rows, keyless, 0, rows.size());

    Show(fmt::format("Records processed: {}/{}", rows.size(), pages.size));
    // Rows that were passed over stay unconfirmed and come with every answer, so they do not make a page full.
    if (std::ssize(rows) - std::ssize(keyless) < pages.size) {
      Show(fmt::format("Exit after processing: {}/{}", rows.size(), pages.size));
      return false;
    }
    const size_t before = confirmed_.size();
    for (const Row& row : rows) confirmed_.insert(row.Text("RepTransID"));
    if (confirmed_.size() == before) throw NoProgress(kMasterTable);
    return true;
  }

  Cursor Fetch(Pages& pages) {
    pages.request.Set("TYPE", "REQPSR");
    Show("Before Check web service call");
    Reply reply;
    ShowingStop("Status: ", [&] { reply = Ask(pages.source, pages.request); });
    Show("Testing return Check data");
    if (reply.kind == Reply::Kind::kRows) return std::move(reply.rows);

    const std::string status = reply.records.Status();
    Show("Status web service call: " + status);
    if (status == kSuccess) return {};
    ShowingStop(status == kFail ? "Error web service call-Fail: " : "Error web service call: ",
                [&] { ExpectZeroRecords(reply.records, "Request PRM Fail"); });
    Show("Status: " + status);
    return {};
  }

  // The destination answers with every unconfirmed row at once, which for a new site can be more than it takes back
  // in one message.
  void Confirm(Pages& pages, const Cursor& rows, const std::vector<size_t>& passed_over, size_t first, size_t count) {
    const std::string data = ConfirmationXml(rows, passed_over, first, count);
    if (data.size() < kMaxXmlBytes / 2 || count == 1) return SendConfirmation(pages, data);
    Confirm(pages, rows, passed_over, first, count / 2);
    Confirm(pages, rows, passed_over, first + count / 2, count - count / 2);
  }

  void SendConfirmation(Pages& pages, std::string_view data) {
    pages.request.Set("TYPE", "CONFPRM");
    Show("Start the PrunMaster confirmation");
    Reply reply;
    ShowingStop("Error return cursor: ",
                [&] { reply = Ask(pages.source, pages.request, data, "Invalid Return CONFPRM XML"); });
    Show(fmt::format("Test the Conf return cursor:{}", reply.rows.size() + reply.records.records().size()));
    if (reply.kind == Reply::Kind::kRows || reply.records.Status() == kSuccess) return;
    ShowingStop("Status return cursor: ", [] { throw StopSite("Invalid CONFPRM Status Return"); });
  }

  void ShowingStop(const std::string& caption, const std::function<void()>& step) {
    try {
      step();
    } catch (const Stop& stop) {
      Show(caption + stop.what());
      throw;
    }
  }

  void Show(std::string step) {
    replication_.progress.master_pack_runs = std::move(step);
    replication_.Refresh();
  }

  Replication& replication_;
  const Link& link_;
  Database& packhouse_;
  std::set<std::string> confirmed_;
};

}  // namespace

void ReplicateReqPSR(Replication& replication, const Link& link, Database& packhouse, int64_t message_number) {
  replication.SetStatus("Checking for PSR Data...");
  PassedOver passed_over;
  for (const LoggedTable& table : kLoggedTables) {
    if (table.needs_cap && !replication.installation.licensee.UseCAP) continue;
    LoggedTablePull(replication, link, packhouse, table, Pages(replication, link, table.name, message_number),
                    passed_over)
        .Run();
  }
}

void ReplicatePrm(Replication& replication, const Link& link, Database& packhouse, int64_t message_number) {
  replication.SetStatus("Checking for Master Packrun Data...");
  MasterPackRunPull(replication, link, packhouse).Run(message_number);
}

}  // namespace tandrel
