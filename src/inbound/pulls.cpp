#include "inbound/pulls.h"

#include <fmt/format.h>

#include <set>

#include "inbound/answers.h"
#include "inbound/posting.h"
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

void PullNewRows(Replication& replication, const Link& link, Database& packhouse, const LoggedTable& table,
                 Pages pages) {
  for (int64_t last = LastLogNumber(packhouse, table, link);;) {
    pages.request.Set("REQPSRLOGN", AST(last));
    const Reply reply = Ask(pages.source, pages.request);
    if (reply.kind == Reply::Kind::kRecords) {
      return ExpectZeroRecords(reply.records, "Request PSR Fail" + reply.records.Note("SETUP"));
    }
    PostReverseRep(replication.installation, packhouse, table.name, reply.rows);
    if (std::ssize(reply.rows) < pages.size) return;
    const int64_t before = std::exchange(last, LastLogNumber(packhouse, table, link));
    if (last <= before) throw NoProgress(table.name);
  }
}

constexpr std::string_view kMasterTable = "PRUNMASTER";

// In a confirmation ActiveStatus says that the row was posted, whether or not the pack run is active.
std::string ConfirmationXml(const Cursor& rows, size_t first, size_t count) {
  const size_t active = rows.layout().IndexOf("ActiveStatus");
  Cursor posted = rows.EmptyCopy();
  for (size_t i = first; i < first + count; ++i) {
    const Row row = rows[i];
    std::vector<Value> values(row.cells().begin(), row.cells().end());
    values[active] = true;
    posted.Append(values);
  }
  return CursorToXml(posted, "csrRevRepReturn");
}

class MasterPackRunPull {
 public:
  MasterPackRunPull(Replication& replication, Database& packhouse) : replication_(replication), packhouse_(packhouse) {}

  void Run(const Link& link, int64_t message_number) {
    Show("Create Setup cursor");
    Pages pages(replication_, link, kMasterTable, message_number);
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
    PostReverseRep(replication_.installation, packhouse_, kMasterTable, rows);
    Show("Test the PostReverserep return cursor");
    Confirm(pages, rows, 0, rows.size());

    Show(fmt::format("Records processed: {}/{}", rows.size(), pages.size));
    if (std::ssize(rows) < pages.size) {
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
  void Confirm(Pages& pages, const Cursor& rows, size_t first, size_t count) {
    const std::string data = ConfirmationXml(rows, first, count);
    if (data.size() < kMaxXmlBytes / 2 || count == 1) return SendConfirmation(pages, data);
    Confirm(pages, rows, first, count / 2);
    Confirm(pages, rows, first + count / 2, count - count / 2);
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
  Database& packhouse_;
  std::set<std::string> confirmed_;
};

}  // namespace

void ReplicateReqPSR(Replication& replication, const Link& link, Database& packhouse, int64_t message_number) {
  replication.SetStatus("Checking for PSR Data...");
  for (const LoggedTable& table : kLoggedTables) {
    if (table.needs_cap && !replication.installation.licensee.UseCAP) continue;
    PullNewRows(replication, link, packhouse, table, Pages(replication, link, table.name, message_number));
  }
}

void ReplicatePrm(Replication& replication, const Link& link, Database& packhouse, int64_t message_number) {
  replication.SetStatus("Checking for Master Packrun Data...");
  MasterPackRunPull(replication, packhouse).Run(link, message_number);
}

}  // namespace tandrel
