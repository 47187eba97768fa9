/*
 * Builds the ordered setup records for each kind of message from the installation, a route and,
 * for some kinds, a task or job row. Small helpers each yield a run of records, and Joined strings
 * the runs together, so the order of its arguments is the order on the wire. Records that change
 * from call to call go in with a starting value, because SetupRecords::Set can replace a record
 * but not add one. A send or confirmation setup can thus be made once and restamped by
 * DataGroupSetupXml or OwnRowsSetupXml for each call.
 */
#include "protocol/setup_kinds.h"

#include "platform/text.h"

namespace tandrel {
namespace {

using Records = std::vector<SetupRecords::Record>;

constexpr char kSendCursor[] = "csrQZSetupSend";
constexpr char kRequestCursor[] = "csrQZSetupRequest";

// Keeps the runs in the order given and does not look for duplicates. Readers take the first
// record of a name, so a repeated one in a later run would have no effect.
SetupRecords Joined(std::string cursor, std::initializer_list<Records> runs) {
  Records all;
  for (const Records& run : runs) all.insert(all.end(), run.begin(), run.end());
  return SetupRecords(std::move(cursor), all);
}

Records Type(std::string type) { return {{"TYPE", std::move(type)}}; }

// An empty password is sent as it is and never reaches Unseal. A stored one is unsealed anew for
// each setup, and a failure there leaves the Make function that asked for it.
Records Credentials(const Installation& installation, const Route& route) {
  const std::string& password = route.endpoint.DestSystemIDsPassword;
  return {{"SENDMETHOD", std::string(ToText(route.method))},
          {"QZVERSION", installation.licensee.Version},
          {"QZPASSWORD", password.empty() ? "" : installation.Key().Unseal(password)}};
}

// The system and the site are parameters because they do not always come from the route: a
// confirmation passes the destination as the system, and a transfer request passes the task's
// SystemID and MsgFrom.
Records Parties(const std::string& system_id, const Route& route, const std::string& site) {
  return {{"SYSTEMID", system_id}, {"DESTSYSID", route.Destination}, {"SITEID", route.SiteID}, {"SITE", site}};
}

// How every message about a link's own packhouse database begins.
Records LinkHeader(const Installation& installation, const Route& route) {
  // The cursor name is left empty because only the records are wanted. They are copied into the
  // result before the temporary that owns them is destroyed.
  return Joined({}, {Credentials(installation, route),
                     Parties(route.SystemID, route, route.Site),
                     {{"DATAVER", route.DataVersion}}})
      .records();
}

Records ErrorLogging(const Settings& licensee) {
  return {{"SAVESETERR", licensee.LogErrorSetup ? "T" : "F"}, {"SAVERECERR", licensee.LogErrorRecords ? "T" : "F"}};
}

// Must be "ON" only where the transport really zips: WebServiceClient reads this record back to
// decide whether to zip the data. A route by any other method gets "OFF", whatever its endpoint
// says.
Records Archive(const Route& route) {
  return {{"ARCHIVE", route.method == SendMethod::kWebService && route.endpoint.ZipData ? "ON" : "OFF"}};
}

// Puts both group records in place so that StampGroup can overwrite them later. A setup built
// without this run makes StampGroup throw.
Records FirstGroup(const Installation& installation) {
  return {{"GROUPNO", "1"}, {"GROUPTIME", installation.clock.Now().Shown()}};
}

// The site named is the one that sent the transfer: its rows are the ones asked for.
SetupRecords TransferRequest(std::string type, const Installation& installation, const Route& route,
                             const ActionMsgRow& task, const Records& extra) {
  // The order differs from that of LinkHeader: ARCHIVE comes before the parties here. What is
  // peculiar to one request goes in after REQCSREFID.
  return Joined(kRequestCursor, {Type(std::move(type)),
                                 Credentials(installation, route),
                                 Archive(route),
                                 Parties(task.SystemID, route, task.MsgFrom),
                                 {{"DATAVER", task.DataVersion},
                                  {"REPTABLE", ""},
                                  {"REQREFERENCE", task.Reference},
                                  {"REQCSREFID", task.CSRefID}},
                                 extra,
                                 ErrorLogging(installation.licensee)});
}

// Changes the setup itself, so the new number and time stay in it until the next stamp.
void StampGroup(SetupRecords& setup, int64_t group_number, DateTime now) {
  setup.Set("GROUPNO", AST(group_number));
  setup.Set("GROUPTIME", now.Shown());
}

}  // namespace

// TYPE, REPTABLE and REPDEL hold starting values that can be replaced with Set between calls,
// while MSGNO ties the calls to one message.
SetupRecords MakeSendSetup(const Installation& installation, const Route& route, int64_t message_number) {
  return Joined(kSendCursor, {Type("REPDATA"),
                              LinkHeader(installation, route),
                              {{"REPTABLE", ""}, {"REPDEL", "NO"}, {"MSGNO", AST(message_number)}},
                              FirstGroup(installation),
                              ErrorLogging(installation.licensee),
                              Archive(route)});
}

SetupRecords MakeConfirmationSetup(const Installation& installation, const Route& route) {
  return Joined(kSendCursor, {Type("MSG"),
                              Credentials(installation, route),
                              Archive(route),
                              Parties(route.Destination, route, route.Site),
                              {{"REPDEL", "NO"}},
                              FirstGroup(installation),
                              {{"REPTABLE", ""}},
                              ErrorLogging(installation.licensee)});
}

// Leaves TYPE alone. Once OwnRowsSetupXml has changed the type of a setup, a data group made from
// it would carry that type and not REPDATA, so the data groups come first.
std::string DataGroupSetupXml(SetupRecords& setup, int64_t group_number, DateTime now) {
  StampGroup(setup, group_number, now);
  return setup.ToXml(Schema::kInline);
}

// Goes without schema, unlike a data group, and as group 1 even when data groups with higher
// numbers went before it.
std::string OwnRowsSetupXml(SetupRecords& setup, std::string_view message_type, DateTime now) {
  setup.Set("TYPE", message_type);
  StampGroup(setup, 1, now);
  return setup.ToXml(Schema::kWithout);
}

// The job's RecordNum travels as the message number and its MsgSubType as the kind of
// reconciliation. There are no group records, so this setup cannot be stamped.
SetupRecords MakeReconSetup(const Installation& installation, const Route& route, const ActionMsgRow& job) {
  return Joined("csrReconSetup", {{{"TYPE", "RECON"}, {"RECONTYPE", job.MsgSubType}},
                                  LinkHeader(installation, route),
                                  {{"MSGNO", AST(job.RecordNum)},
                                   {"MSGREPID", job.RepTransID},
                                   {"RECONGR", job.ReconGrower},
                                   {"RECONMTL", job.ReconMaterial},
                                   {"RECONDIM1", job.ReconDim1},
                                   {"RECONDIM2", job.ReconDim2},
                                   {"RECONDIM3", job.ReconDim3}},
                                  ErrorLogging(installation.licensee),
                                  Archive(route)});
}

// Names the polling installation in REQQZSYS in place of the usual parties and data version, so
// the receiver reads an empty system, destination and site. REQMSGFROM is the last message already
// held, not the next one wanted.
SetupRecords MakePollSetup(const Installation& installation, const Route& route, int64_t last_message_held) {
  const Settings& licensee = installation.licensee;
  return Joined(kRequestCursor, {Type("REQMSG"),
                                 Credentials(installation, route),
                                 Archive(route),
                                 {{"REQQZSYS", licensee.SystemID},
                                  {"REQMSGFROM", AST(last_message_held)},
                                  {"ZILTYPE", std::string(Trim(licensee.PollHOZIL))}},
                                 ErrorLogging(licensee)});
}

// REQPALLET starts empty and is there so that Set can name a pallet. A bin request has no such
// record, and setting it there would throw.
SetupRecords MakePalletRequestSetup(const Installation& installation, const Route& route, const ActionMsgRow& task) {
  return TransferRequest("REQTFR", installation, route, task, {{"REQPALLET", ""}});
}

SetupRecords MakeBinRequestSetup(const Installation& installation, const Route& route, const ActionMsgRow& task) {
  return TransferRequest("REQBIN", installation, route, task, {});
}

// Both paging records start at "0"; the receiver reads them as the page size and the last log
// number. The parties are the route's own, not those of a task.
SetupRecords MakePageRequestSetup(const Installation& installation, const Route& route, int64_t message_number) {
  return Joined(kRequestCursor,
                {Type("REQPSR"),
                 LinkHeader(installation, route),
                 {{"REPTABLE", ""}, {"MSGNO", AST(message_number)}, {"REQPSRRECS", "0"}, {"REQPSRLOGN", "0"}},
                 ErrorLogging(installation.licensee),
                 Archive(route)});
}

}  // namespace tandrel
