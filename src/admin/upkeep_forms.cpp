/*
 * Puts questions to the user before work that changes the program database, and leaves the work
 * itself to functions declared elsewhere. The purge and pack forms share a base that shows
 * catalogue rows in a tick list and keeps the same rows beside it. Their buttons ask for
 * confirmation, turn the ticks back into rows, and pass those to Process(), which runs the job and
 * shows its result. Validation and the clean-up of the transfer log take no table selection, so
 * they go around that path.
 */
#include "admin/upkeep_forms.h"

#include <fmt/format.h>

#include <QBoxLayout>

#include "admin/transfer_log_clean.h"
#include "admin/validation.h"
#include "framework/desktop.h"
#include "framework/panel.h"
#include "shell/version.h"

namespace tandrel {

UpkeepForm::UpkeepForm(Desktop& desktop, std::string_view name, std::string_view caption)
    : Form(desktop, name, caption), chooser_(new TableChooser("Select &All files")) {
  // Adding the chooser to the form's layout hands it over to Qt's widget ownership, which is why
  // nothing here deletes the raw pointer.
  body().addWidget(chooser_);
  resize(kTableListSize);
}

void UpkeepForm::Offer(std::vector<TablesRow> tables) {
  // Selected() later passes offered_ to the chooser to turn ticks into rows, so the stored rows
  // and the rows shown must stay the same.
  offered_ = std::move(tables);
  ShowCatalogue(chooser_->list(), offered_);
}

void UpkeepForm::Process(Upkeep upkeep, const std::vector<TablesRow>& tables) {
  person().Msg(ProcessTables(installation(), installation().MainConnection(), upkeep, tables).Text());
  if (chooser_->IsAllTicked()) Release();
}

PurgeForm::PurgeForm(Desktop& desktop) : UpkeepForm(desktop, "purge", "Purge data files") {
  std::vector<TablesRow> tables = ReadCatalogue(installation().MainConnection());
  // A table with an empty Initialise is dropped before the list is shown, so it cannot be purged
  // from here. PackForm offers the catalogue unfiltered.
  std::erase_if(tables, [](const TablesRow& table) { return table.Initialise.empty(); });
  Offer(std::move(tables));
  AddButton("Purge", [this] { Purge(); });
  AddCloseButton();
}

void PurgeForm::Purge() {
  const auto agrees = [this](std::string_view warning, std::string_view question) {
    const std::string text = fmt::format(
        "{}\nYou cannot recover data after doing this.\nEnsure you have adequate backups before processing.\n{}",
        warning, question);
    // Only IDYES counts as agreement; any other result is a refusal.
    return person().MB(text, MB_STOP + MB_YN + MB_2, "IMPORTANT! WARNING!") == IDYES;
  };
  // The || stops at the first refusal, so the second warning appears only after a Yes to the
  // first.
  if (!agrees("This will ERASE all data from transaction files.", "Are you sure you want to ERASE all data.") ||
      !agrees("This REALLY WILL ERASE all data from transaction files.",
              "Are you ABSOLUTELY sure you want to ERASE all data.")) {
    return;
  }
  // With nothing ticked the purge ends here without a message.
  if (const auto tables = Selected(); !tables.empty()) Process(Upkeep::kPurge, tables);
}

PackForm::PackForm(Desktop& desktop) : UpkeepForm(desktop, "packindx", "Pack and reindex files") {
  Offer(ReadCatalogue(installation().MainConnection()));
  AddToLeftOfBar(new Button("Validate Database", [this] { Validate(); }));
  AddButton("Pack && Reindex", [this] { ConfirmAndProcess(Upkeep::kPack); });
  AddButton("Pack &Memos Only", [this] { ConfirmAndProcess(Upkeep::kMemo); });
  AddButton("Reindex", [this] { ConfirmAndProcess(Upkeep::kReindex); });
  AddCloseButton();
}

void PackForm::ConfirmAndProcess(Upkeep upkeep) {
  constexpr char kQuestion[] =
      "You MUST have a RECENT, VALID BACKUP BEFORE doing this,\n"
      "Because this operation can destroy your data!\n"
      "Are you sure you want to do this?";
  // Read before the question, so that nobody is asked to confirm work on no tables.
  const auto tables = Selected();
  if (!tables.empty() && person().Msg(kQuestion, MB_YN_Y, MB_CONF) == IDYES) Process(upkeep, tables);
}

void PackForm::Validate() {
  const std::string question =
      fmt::format("This will reindex and validate the current database.\nEnsure no-one else is using {}.", kAppName);
  if (person().Msg(question, MB_YN_Y, MB_CONF) != IDYES) return;
  // Only kReported opens the report. After the other outcomes the file may be absent or left over
  // from an earlier run, because its name is fixed.
  switch (ValidateDatabase(installation())) {
    case Validation::kInUse:
      person().Msg("Database was open by another user.\nIt Did Not Validate.");
      break;
    case Validation::kFailed:
      person().Msg("Database could not be validated.");
      break;
    case Validation::kReported:
      person().Msg("Database Validate procedure completed.\nSystem will now show results.");
      desktop().choosers.view_text(ValidationReportFile(installation()));
  }
}

CleanTransfersForm::CleanTransfersForm(Desktop& desktop) : Form(desktop, "CleanTfrData", "Clean Transfer Data") {
  body().addWidget(Label("This option deletes all Transfer Log / Audit items."));
  body().addWidget(Warning("Do NOT do this if you have any transfers in progress."));
  body().addStretch();
  AddButton("Clean Data", [this] { Clean(); });
  Focus(*AddCloseButton());
  setMinimumWidth(460);
}

void CleanTransfersForm::Clean() {
  constexpr char kQuestion[] =
      "You must have exclusive access to the Tan Drel DB.\nDo you want to clean the Transfer Audit Log?";
  if (person().Msg(kQuestion, MB_YN_N) != IDYES) return;
  const CleanResult result = CleanTransferLog(installation());
  // The count is shown in both cases, so an incomplete clean still tells how many records went.
  person().Msg(fmt::format("{}\n{}records removed.",
                           result.complete ? "Clean is complete." : "Clean is not complete - some errors occurred.",
                           result.messages_removed));
}

}  // namespace tandrel
