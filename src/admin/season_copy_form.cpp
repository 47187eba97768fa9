#include "admin/season_copy_form.h"

#include <fmt/format.h>

#include <QBoxLayout>
#include <QHeaderView>
#include <filesystem>

#include "admin/season_copy.h"
#include "framework/desktop.h"
#include "framework/panel.h"
#include "platform/files.h"
#include "shell/version.h"

namespace tandrel {
namespace {

std::string WithYears(std::string_view text) {
  return fmt::format(fmt::runtime(text), fmt::arg("last", LastYear()), fmt::arg("this", kSeasonYear));
}

// Each season is installed in a folder of its own, side by side: /srv/Tandrel17/ and /srv/Tandrel18/.
std::string PreviousSeasonData(const Installation& installation) {
  const std::filesystem::path installed(installation.app_dir);
  return fmt::format("{}Tandrel{}/Data/", FolderPath(installed.parent_path().parent_path().string()),
                     LastYear().substr(2));
}

}  // namespace

SeasonCopyForm::SeasonCopyForm(Desktop& desktop)
    : Form(desktop, "CopyEx2016", WithYears("Copy Setup Data from Tan Drel {last}")),
      tables_(new TableChooser("Select &All Files")),
      folder_(new TextBox) {
  std::vector<std::vector<std::string>> names;
  for (const SetupTable& table : SetupTables()) names.push_back({std::string(table.name)});
  tables_->list().SetColumns({{"Table"}});
  tables_->list().SetRows(std::move(names));
  tables_->list().horizontalHeader()->hide();
  auto* general = new Group(" General Tables: ");
  general->Add(tables_);

  folder_->SetText(PreviousSeasonData(installation()));
  auto* source = new Group;
  source->AddRow(WithYears("{last} Tan Drel Data Folder:"), {folder_, new Button("...", [this] { ChooseFolder(); })});

  body().addWidget(general, 1);
  body().addWidget(source);
  AddButton("Copy", [this] { CopyTables(); });
  AddButton("Copy System Table", [this] { CopySettings(); });
  AddCloseButton();
  SetFormSize(1);
}

void SeasonCopyForm::ChooseFolder() {
  const std::string chosen =
      desktop().choosers.folder(WithYears("{last} Tan Drel Data Folder"), std::filesystem::current_path());
  if (!chosen.empty()) folder_->SetText(chosen);
}

void SeasonCopyForm::CopyTables() {
  if (!Agrees("Do you want to copy the selected setup files\nfrom {last} to {this}?")) return;
  const auto tables = tables_->Selected(SetupTables());
  if (tables.empty()) return;
  const SeasonCopy copy(installation(), folder_->Text());
  if (!copy.FindsDatabase()) return Tell("The {last} Database is NOT in that source directory.");

  const std::string outcome = copy.CopyTables(tables)
                                  ? "Data was copied OK."
                                  : "Some errors occured.\nPerhaps some codes already existed in the {this} data.";
  Tell(outcome + "\nPlease check your {this} data to see records have copied.");
}

void SeasonCopyForm::CopySettings() {
  if (!Agrees("Do you want to copy your {last} Tan Drel System table?")) return;
  const SeasonCopy copy(installation(), folder_->Text());
  if (!copy.FindsDatabase()) return Tell("{last} Tan Drel Database is NOT in that source directory.");
  if (!copy.CopySettings()) return Tell("Errors occured.\nThe {last} system table was not copied to {this}.");
  Tell(
      "The Tan Drel {last} System table was copied OK to {this}.\n"
      "You MUST exit out and re-enter the software BEFORE doing anything else,\n"
      "    including copying other {last} maintenance files.\n"
      "On re-entering Tan Drel {this}, \n"
      "    please check your {this} system table to ensure data is correct, \n"
      "    especially the System ID Field.");
}

bool SeasonCopyForm::Agrees(std::string_view question) const {
  return person().Msg(WithYears(question), MB_YN_Y, MB_CONF, /*bell=*/true) == IDYES;
}

void SeasonCopyForm::Tell(std::string_view message) const { person().Msg(WithYears(message)); }

}  // namespace tandrel
