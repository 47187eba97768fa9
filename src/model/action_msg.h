// The action-message queue, which Tandrel shares with the packhouse's users and, through the head office, with the
// other installations; and the rows that its transfers and reconciliation jobs leave behind.
#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "model/network.h"
#include "platform/date_time.h"
#include "platform/record.h"

namespace tandrel {

// The values of MsgType that we write. The packhouse's users give their messages types of their own.
inline constexpr std::string_view kMsgTypeError = "ERROR";
inline constexpr std::string_view kMsgTypeRecon = "RECON";
inline constexpr std::string_view kMsgTypeAutoJob = "AUTOJOB";

// Values of MsgSubType. The head office stores each "out" message as the matching "in" for the other site.
inline constexpr std::string_view kPalletTransferOut = "REPTFROUT";
inline constexpr std::string_view kPalletTransferIn = "REPTFRIN";
inline constexpr std::string_view kPalletConfirmationOut = "REPTFRCFO";
inline constexpr std::string_view kPalletConfirmationIn = "REPTFRCFI";
inline constexpr std::string_view kBinTransferOut = "REPBTOUT";
inline constexpr std::string_view kBinTransferIn = "REPBTIN";
inline constexpr std::string_view kBinConfirmationOut = "REPBTCFO";
inline constexpr std::string_view kBinConfirmationIn = "REPBTCFI";
inline constexpr std::string_view kMasterDataNotice = "MDATOUT";
inline constexpr std::string_view kReconByMaterial = "AUTOMTL";
inline constexpr std::string_view kReconByGrower = "AUTOGR";
inline constexpr std::string_view kReconMaterialsPerGrower = "MTLPERGR";
inline constexpr std::string_view kReconGrowersPerMaterial = "GRPERMTL";
inline constexpr std::string_view kLoggedError = "LOGERROR";

// SQL conditions on ActionMsg. Each has a partial index, which SQLite uses only for a query that spells the condition
// out: with them a cycle costs the same however long the queue has grown.
inline constexpr std::string_view kIsOpenMessage =
    "MsgType <> 'ERROR' AND ActionComplete = '' AND RecDest = 0 AND RevRepComplete = 0";
// Open, and neither a master-data notice nor the head office's copy of another installation's reconciliation job.
inline constexpr std::string_view kIsTask =
    "MsgType <> 'ERROR' AND ActionComplete = '' AND RecDest = 0 AND RevRepComplete = 0 AND MsgSubType <> 'MDATOUT' "
    "AND NOT (MsgType = '' AND MsgSubType IN ('AUTOMTL', 'AUTOGR', 'MTLPERGR', 'GRPERMTL'))";

struct ActionMsgRow {
  TANDREL_TABLE(ActionMsgRow, "ActionMsg");
  TANDREL_FIELD(int64_t, RecordNum);
  TANDREL_FIELD(std::string, MsgType);
  TANDREL_FIELD(std::string, MsgSubType);
  TANDREL_FIELD(std::string, MsgFrom);    // site code
  TANDREL_FIELD(std::string, MsgTo);      // site code
  TANDREL_FIELD(bool, ZILDB);             // concerns the site's ZIL database
  TANDREL_FIELD(std::string, Reference);  // of the transfer
  TANDREL_FIELD(std::string, IntoDB);
  TANDREL_FIELD(DateTime, Created);
  TANDREL_FIELD(std::string, CreatedBy);
  TANDREL_FIELD(DateTime, ActionStart);
  TANDREL_FIELD(std::string, MsgFromID);  // the link concerned; on an error, the message number
  TANDREL_FIELD(std::string, SiteID);
  TANDREL_FIELD(std::string, SystemID);
  TANDREL_FIELD(std::string, DataVersion);
  TANDREL_FIELD(bool, CSRefSuccess);  // this and the next four: stages of a transfer that have travelled
  TANDREL_FIELD(bool, PCSSuccess);
  TANDREL_FIELD(bool, TransSuccess);
  TANDREL_FIELD(bool, TTTempPcSuccess);
  TANDREL_FIELD(bool, PackIDSuccess);
  TANDREL_FIELD(bool, RevRepComplete);   // an incoming transfer has been pulled in full
  TANDREL_FIELD(bool, ReqRevRep);        // a user has asked for it to be pulled
  TANDREL_FIELD(int64_t, OrgRecordNum);  // RecordNum where the message began
  TANDREL_FIELD(std::string, CSRefID);
  TANDREL_FIELD(std::string, RepTransID);
  TANDREL_FIELD(std::string, Note);
  TANDREL_FIELD(DateTime, ActionComplete);  // blank while the message is open
  TANDREL_FIELD(bool, RecDest);             // received at its destination
  TANDREL_FIELD(int64_t, HOMsgNumber);      // RecordNum at the head office
  TANDREL_FIELD(std::string, SystemIDTo);
  TANDREL_FIELD(std::string, ReqQZSystem);  // the installation that is to fetch it
  TANDREL_FIELD(tandrel::SiteType, SiteType);
  TANDREL_FIELD(DateTime, Acknowledged);
  TANDREL_FIELD(bool, RRPCS);  // its pallets are in RevRepPallets
  TANDREL_FIELD(std::string, ReconGrower);
  TANDREL_FIELD(std::string, ReconMaterial);
  TANDREL_FIELD(std::string, ReconDim1);
  TANDREL_FIELD(std::string, ReconDim2);
  TANDREL_FIELD(std::string, ReconDim3);
};

// The identity, across installations, of a reconciliation job or line that an installation has numbered.
inline std::string OwnRepTransID(std::string_view system_id, int64_t number) {
  return fmt::format("{}-{:07}", system_id, number);
}

// One line of a reconciliation job, with the site's quantities beside the head office's.
struct ReconDataRow {
  TANDREL_TABLE(ReconDataRow, "ReconData");
  TANDREL_FIELD(int64_t, TransNo);
  TANDREL_FIELD(std::string, RepTransID);
  TANDREL_FIELD(std::string, MsgRepID);  // the job's RepTransID
  TANDREL_FIELD(std::string, Grower);
  TANDREL_FIELD(std::string, Material);
  TANDREL_FIELD(std::string, Dim1);
  TANDREL_FIELD(std::string, Dim2);
  TANDREL_FIELD(std::string, Dim3);
  TANDREL_FIELD(double, Qty1);   // in store, by the site
  TANDREL_FIELD(double, Qty2);   // loaded, by the site
  TANDREL_FIELD(double, Qty1a);  // in store, by the head office
  TANDREL_FIELD(double, Qty2a);  // loaded, by the head office
  TANDREL_FIELD(int64_t, QryInstoreFrt);
  TANDREL_FIELD(int64_t, QryLoadedFrt);
  TANDREL_FIELD(double, FPT);  // the divisor that turns fruit into quantities
};

// A pallet that has arrived in a pulled transfer.
struct RevRepPalletsRow {
  TANDREL_TABLE(RevRepPalletsRow, "RevRepPallets");
  TANDREL_FIELD(std::string, Pallet);
  TANDREL_FIELD(int64_t, ActionMsgNo);  // the task that last pulled it
  TANDREL_FIELD(bool, Complete);        // its pack IDs have been pulled too
};

}  // namespace tandrel
