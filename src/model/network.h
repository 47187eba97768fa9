// The replication network as one installation sees it: systems, endpoints, sites, links, and what travels when.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/database.h"
#include "platform/date_time.h"
#include "platform/record.h"

namespace tandrel {

// In each of these enums a stored text that is not listed reads as the first.

enum class SendMethod { kNone, kLan, kWebService };
constexpr auto StoredTexts(SendMethod) { return std::array{"", "LAN", "WEBSERVICE"}; }

enum class SiteType { kNone, kCoolstore, kPackhouse };
constexpr auto StoredTexts(SiteType) { return std::array{"", "C", "P"}; }

// Only an active link is served.
enum class LinkStatus { kUnset, kActive, kUnused };
constexpr auto StoredTexts(LinkStatus) { return std::array{"", "ACTIVE", "UNUSED"}; }

// When a link's hold-change (CMA) transactions travel. kUnset acts as kAlways.
enum class RepCMA { kUnset, kNever, kWithTransfers, kAlways };
constexpr auto StoredTexts(RepCMA) { return std::array{"", "NONE", "TRFR", "ALL"}; }

// A packhouse database that this installation reads from or sends to.
struct SystemIDsRow {
  TANDREL_TABLE(SystemIDsRow, "SystemIDs");
  TANDREL_FIELD(std::string, SystemID);
  TANDREL_FIELD(std::string, Description);
  TANDREL_FIELD(tandrel::SendMethod, SendMethod);  // how it is reached as a destination
  TANDREL_FIELD(std::string, WebServiceID);
  TANDREL_FIELD(std::string, Path);    // folder of its Varo.dbc
  TANDREL_FIELD(std::string, WSPath);  // the same folder as the web service sees it
  TANDREL_FIELD(bool, Source);
  TANDREL_FIELD(bool, Destination);  // links may send to it
};

// A SOAP endpoint through which a destination is reached.
struct WebServiceRow {
  TANDREL_TABLE(WebServiceRow, "WebService");
  TANDREL_FIELD(std::string, WebService);
  TANDREL_FIELD(std::string, Description);
  TANDREL_FIELD(std::string, WsdlAddress);
  TANDREL_FIELD(std::string, DestSystemIDsPassword);  // sealed
  TANDREL_FIELD(bool, UseAuthentication);
  TANDREL_FIELD(int64_t, WinHttpAuthScheme);  // 1 is Basic
  TANDREL_FIELD(std::string, AuthUser);
  TANDREL_FIELD(std::string, AuthPassword);  // sealed
  TANDREL_FIELD(bool, UseProxy);
  TANDREL_FIELD(std::string, ProxyServer);
  TANDREL_FIELD(std::string, ProxyPort);
  TANDREL_FIELD(std::string, ProxyUser);
  TANDREL_FIELD(std::string, ProxyPassword);  // sealed
  TANDREL_FIELD(bool, ZipData);
  TANDREL_FIELD(std::string, SOAPPort);  // this and the next two are normally blank
  TANDREL_FIELD(std::string, Service);
  TANDREL_FIELD(std::string, WsName);
};

// An installation that keeps action messages for sites.
struct QZSystemsRow {
  TANDREL_TABLE(QZSystemsRow, "QZSystems");
  TANDREL_FIELD(std::string, QZSystems);
  TANDREL_FIELD(std::string, Description);
};

// A packhouse or coolstore, and where the action messages addressed to it go. The C2 fields are for messages that do
// not concern its ZIL database.
struct SiteRow {
  TANDREL_TABLE(SiteRow, "Site");
  TANDREL_FIELD(std::string, Site);
  TANDREL_FIELD(std::string, Description);
  TANDREL_FIELD(tandrel::SiteType, SiteType);
  TANDREL_FIELD(std::string, QZSystemID);  // the installation that fetches them
  TANDREL_FIELD(std::string, QZSystemIDC2);
  TANDREL_FIELD(std::string, TfrInVaroSystemID);  // the system that takes its transfers in
  TANDREL_FIELD(std::string, TfrInVaroSystemIDC2);
};

// A replication link: one site of one packhouse system, sent to one destination.
struct SitesRow {
  TANDREL_TABLE(SitesRow, "Sites");
  TANDREL_FIELD(std::string, SiteID);  // see MakeSiteID
  TANDREL_FIELD(std::string, Description);
  TANDREL_FIELD(std::string, SystemID);
  TANDREL_FIELD(std::string, Site);
  TANDREL_FIELD(tandrel::SiteType, SiteType);
  TANDREL_FIELD(std::string, Destination);
  TANDREL_FIELD(LinkStatus, Status);
  TANDREL_FIELD(int64_t, MinTimeDelay);  // seconds between visits
  TANDREL_FIELD(tandrel::RepCMA, RepCMA);

  // For coolstores.
  TANDREL_FIELD(bool, RepLocTrans);
  TANDREL_FIELD(bool, RepBinInv);
  TANDREL_FIELD(bool, RepPSR);  // pull pallet status, holds and master pack runs
  TANDREL_FIELD(DateTime, PollPSRLastTime);
  TANDREL_FIELD(bool, AutoRecon);  // reconcile daily, after ReconAtHrs:ReconAtMins
  TANDREL_FIELD(int64_t, ReconAtHrs);
  TANDREL_FIELD(int64_t, ReconAtMins);
  TANDREL_FIELD(DateTime, AutoReconLast);

  // For packhouses.
  TANDREL_FIELD(bool, RepPackRunQty);
  TANDREL_FIELD(bool, RepBins);
  TANDREL_FIELD(bool, RepBinsNSS);
  TANDREL_FIELD(bool, RepRejAnal);
  TANDREL_FIELD(bool, RepPackInvty);
};

// A packhouse table that travels. Tables are sent in the stored order of these rows; Sequence is only shown.
struct RepTablesRow {
  TANDREL_TABLE(RepTablesRow, "RepTables");
  TANDREL_FIELD(std::string, RepTable);
  TANDREL_FIELD(std::string, Description);
  TANDREL_FIELD(int64_t, RecordsPerGroup);  // 0 keeps the table out of scheduled sends
  TANDREL_FIELD(std::string, Sequence);
  TANDREL_FIELD(std::string, SiteTypes);  // the letters of the site types that send it
};

// A row that a link's pull of a table passed over for want of a key, and asks for again.
struct PassedOverRow {
  TANDREL_TABLE(PassedOverRow, "PassedOver");
  TANDREL_FIELD(std::string, SiteID);
  TANDREL_FIELD(std::string, RepTable);
  TANDREL_FIELD(int64_t, ActionMsgNo);  // the transfer's task; 0 for pallet status, holds and instructions
  TANDREL_FIELD(int64_t, LogNum);       // SvrLogNum or ApplyLogID; in a transfer, the row's TransNo at the head office
  TANDREL_FIELD(std::string, Pallet);   // in a transfer's pack IDs, the pallet among whose rows it came; else blank
  TANDREL_FIELD(bool, Taken);           // in a transfer, a row that came rather than one passed over
  TANDREL_FIELD(bool, Unsure);          // one that came in a posting that may not have been kept
};

// Kept for its screen; replication does not consult it.
struct ErrorTypeRow {
  TANDREL_TABLE(ErrorTypeRow, "ErrorType");
  TANDREL_FIELD(std::string, ErrorType);
  TANDREL_FIELD(std::string, Description);
  TANDREL_FIELD(int64_t, QtyForError);
  TANDREL_FIELD(int64_t, DelayOnError);  // seconds
  TANDREL_FIELD(std::string, cTreatment);
};

// A break in replication, in minutes after midnight. Both ends belong to it.
struct ScheduleRow {
  TANDREL_TABLE(ScheduleRow, "Schedule");
  TANDREL_FIELD(int64_t, ID);
  TANDREL_FIELD(std::string, Description);
  TANDREL_FIELD(int64_t, Start);
  TANDREL_FIELD(int64_t, Stop);
};

// The key of a link: the system ID padded to four characters, "-" and the site code. Like every stored text it has no
// trailing blanks.
std::string MakeSiteID(std::string_view system_id, std::string_view site);

// Each finds a row of the program database by its key.
std::optional<SitesRow> FindLink(Database& program, std::string_view site_id);
std::optional<SystemIDsRow> FindSystem(Database& program, std::string_view system_id);
std::optional<WebServiceRow> FindEndpoint(Database& program, std::string_view web_service_id);
std::optional<SiteRow> FindSite(Database& program, std::string_view site);
std::optional<RepTablesRow> FindRepTable(Database& program, std::string_view table);

// What a pull remembers of one row, as PassedOverRow holds it.
struct Remembered {
  std::string pallet;
  bool taken = false;
  bool unsure = false;
  auto operator<=>(const Remembered&) const = default;
};

// The rows of one table that a pull remembers, by PassedOverRow::LogNum: of a link's pull (`action_msg_no` 0), or of a
// transfer's task.
using RowsPassedOver = std::map<int64_t, Remembered>;
RowsPassedOver FindPassedOver(Database& program, std::string_view site_id, std::string_view table,
                              int64_t action_msg_no);
// Writes, in one transaction, what changed from `before`, as FindPassedOver read them, to `after`. The other rows stay
// as they are, such as one that an operator adds in the table browser meanwhile.
void ChangePassedOver(Database& program, std::string_view site_id, std::string_view table, int64_t action_msg_no,
                      const RowsPassedOver& before, const RowsPassedOver& after);

// Forgets what the transfers that have no open task remember, for they are never pulled again: each of their tasks
// completed by the pull or by hand, closed or deleted. A transfer announced twice has two tasks, and while one of them
// is open it needs what the other took. It writes only when there is anything to forget.
void ForgetPassedOverOfClosedTransfers(Database& program);

}  // namespace tandrel
