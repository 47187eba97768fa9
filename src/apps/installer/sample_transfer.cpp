/*
 * Loads twelve pallets out of the sample's packhouse, and later tells whether they have reached
 * the coolstore and been confirmed. AddSampleTransfer enters the load-out, records the message
 * that announces it and then runs the users' script at the coolstore. AddTransferProgress reads
 * the outcome back from both sites. The reference ties it all together: it stands on the pallets
 * and on the outgoing message, and the confirmation is looked up by it.
 */
#include "apps/installer/sample_transfer.h"

#include <fmt/format.h>

#include "apps/installer/sample_rows.h"
#include "model/action_msg.h"
#include "model/packhouse.h"

namespace tandrel {

// Declared outside the unnamed namespace, since inside it the name would be local to this source
// file and could not be linked to a definition in another.
extern const std::string_view kSampleUsersSql;

namespace {

constexpr char kReference[] = "TP0001";
// Both the CSREF row and the action message carry this key, so they name the same load-out.
constexpr char kCsRefId[] = "PH01-0000000000001";
constexpr int kFirstPallet = 61'000'001;
constexpr int kPallets = 12;
constexpr int kLabelledPacks = 8;  // on each pallet

void LoadOut(SampleEntry& entry) {
  entry.Add("CSREF", {{"CSRefID", kCsRefId},
                      {"Reference", kReference},
                      {"Site", kSamplePackhouse.site},
                      {"Coolstore", kSampleCoolstore.site},
                      {"Type", "TP"},
                      {"CSRefNote", fmt::format("Transfer to {}", kSampleCoolstore.name)}});
  const SampleRun run = SampleRunAt(kSampleRuns - 1);
  for (int pallet = kFirstPallet; pallet < kFirstPallet + kPallets; ++pallet) {
    // The load-out reference goes onto the pallet's PCS rows, and AddTransferProgress later finds
    // the pallets at the coolstore by it.
    AddSamplePallet(entry, kSamplePackhouse, pallet, run, {{"LO_Type", "TP"}, {"LO_Reference", kReference}});
    entry.Add("TTTEMPPC", {{"Pallet", pallet}, {"TempPC", fmt::format("T{}", pallet)}});
    for (int pack = 1; pack <= kLabelledPacks; ++pack) {
      // The pack number is padded to three digits behind the pallet number, so pallet 61000001 has
      // the IDs 61000001001 to 61000001008 and no two pallets share one.
      entry.Add("PACKID", {{"Pallet", pallet}, {"PackID", fmt::format("{}{:03}", pallet, pack)}});
    }
  }
}

// The message goes into the program database, but its DataVersion is read from the packhouse
// database, so both are opened.
void RecordTransfer(std::string_view sample, Clock& clock) {
  Database packhouse = kSamplePackhouse.OpenPackhouse(sample, clock);
  Database program = kSamplePackhouse.OpenProgramDatabase(sample, clock);
  Insert(program, ActionMsgRow{.MsgType = std::string(kMsgTypeAutoJob),
                               .MsgSubType = std::string(kPalletTransferOut),
                               .MsgFrom = std::string(kSamplePackhouse.site),
                               .MsgTo = std::string(kSampleCoolstore.site),
                               .ZILDB = true,
                               .Reference = kReference,
                               .Created = clock.Now(),
                               .CreatedBy = "LOADOUT",
                               .SiteID = MakeSiteID(kSamplePackhouse.system_id, kSamplePackhouse.site),
                               .SystemID = std::string(kSamplePackhouse.system_id),
                               .DataVersion = ReadPackhouseSystem(packhouse).DataVersion,
                               .CSRefID = kCsRefId});
}

}  // namespace

void AddSampleTransfer(std::string_view sample, Clock& clock) {
  SampleEntry packhouse(sample, kSamplePackhouse, clock);
  LoadOut(packhouse);
  // Committed before the message is recorded, so that the message does not announce pallets that
  // other connections cannot see yet.
  packhouse.Commit();
  RecordTransfer(sample, clock);
  kSampleCoolstore.OpenProgramDatabase(sample, clock).ExecuteScript(kSampleUsersSql);
}

void AddTransferProgress(SampleProgress& progress, std::string_view sample) {
  SystemClock clock;
  // The confirmation comes last, so the counts after it are final when it is there.
  const int64_t confirmations =
      kSamplePackhouse.OpenProgramDatabase(sample, clock)
          .QueryInteger("SELECT count(*) FROM ActionMsg WHERE MsgSubType = ? AND Reference = ?", kPalletConfirmationIn,
                        kReference);
  Database coolstore = kSampleCoolstore.OpenPackhouse(sample, clock);
  // `rows` is a table name with the start of its WHERE clause, and must end where a condition on
  // Pallet can follow. TRANS and PACKID are thus counted through the pallets in PCS that bear the
  // reference.
  const auto count = [&](std::string_view rows) {
    return coolstore.QueryInteger(
        fmt::format("SELECT count(*) FROM {} Pallet IN (SELECT Pallet FROM PCS WHERE LO_Reference = ?)", rows),
        kReference);
  };
  // Each pallet also has a GS row with the same reference, so without the RecordType test twelve
  // pallets would count as 24.
  const int64_t pallets = count("PCS WHERE RecordType = 'PS' AND");

  progress.arrived +=
      fmt::format("From {} to {}, by way of the head office:\n", kSamplePackhouse.name, kSampleCoolstore.name);
  progress.arrived += fmt::format("  {:5} pallets of transfer {}, with {} transactions and {} pack IDs\n", pallets,
                                  kReference, count("TRANS WHERE"), count("PACKID WHERE"));
  progress.arrived += fmt::format("  {:5} confirmation back at the packhouse\n", confirmations);
  // The transfer stays pending until all twelve pallets are there and at least one confirmation is
  // back.
  if (pallets < kPallets || confirmations == 0) progress.pending.push_back(fmt::format("transfer {}", kReference));
}

}  // namespace tandrel
