#include "config/schedule_form.h"

#include <QBoxLayout>
#include <algorithm>

#include "framework/look.h"
#include "framework/panel.h"
#include "model/network.h"
#include "platform/error.h"

namespace tandrel {
namespace {

constexpr std::array kMinutesPerLine = {5, 10, 15, 30};
constexpr int kStartOfWorkingDay = 7 * 60;
constexpr int kShownBeforeFirstBreak = 15;
constexpr int kSidePanelWidth = 250;

constexpr std::array kNotes = {
    "To enter a break time highlight some time lines with the mouse and enter some text. ",
    "After a break has been created you can drag it to a new location and resize it by putting the mouse pointer over "
    "the top or bottom bars, respectively, then clicking and dragging.",
    "Replication will be paused during the break times enetered here. It will proceed as normal at all other times."};

}  // namespace

ScheduleForm::ScheduleForm(Desktop& desktop)
    : Form(desktop, "schedule", "Break Schedule"),
      table_in_use_(database().UseTable(ScheduleRow::kTable, Use::kShared)),
      day_(new DayView) {
  body().addWidget(Beside({day_, MakeSidePanel()}));
  AddToLeftOfBar(new Button("Delete Break", [this] { DeleteBreak(); }));
  SetRole(*AddButton("&Save", [this] { SaveSchedule(); }), Role::kPrimary);
  AddCloseButton();
  LoadSchedule();
  SetFormSize(8);
}

QWidget* ScheduleForm::MakeSidePanel() {
  auto* options = new OptionGroup({"5 Minutes", "10 minutes", "15 Minutes", "30 Minutes"});
  options->Choose(1);
  options->on_change = [=, this] { day_->SetMinutesPerLine(kMinutesPerLine.at(options->Chosen() - 1)); };
  auto* units = new Group(" Time Units: ");
  units->Add(options);

  std::vector<QWidget*> parts = {units};
  for (const char* note : kNotes) parts.push_back(Note(note));
  parts.push_back(nullptr);
  QWidget* panel = Stacked(parts);
  panel->setFixedWidth(kSidePanelWidth);
  return panel;
}

void ScheduleForm::LoadSchedule() {
  for (const ScheduleRow& row : Select<ScheduleRow>(database(), "ORDER BY ID")) {
    stored_.push_back({static_cast<int>(row.Start), static_cast<int>(row.Stop), std::string(Trim(row.Description))});
  }
  day_->SetBreaks(stored_);
  const auto first = std::ranges::min_element(stored_, {}, &Break::start);
  day_->ScrollTo(first == stored_.end() ? kStartOfWorkingDay : first->start - kShownBeforeFirstBreak);
}

// In one transaction, so that a cycle on another computer never finds the table empty in the middle of a break.
bool ScheduleForm::SaveSchedule() {
  try {
    Transaction transaction(database());
    database().Execute("DELETE FROM Schedule");
    for (int64_t id = 0; const Break& period : day_->breaks()) {
      Insert(database(),
             ScheduleRow{.ID = ++id, .Description = period.text, .Start = period.start, .Stop = period.stop});
    }
    transaction.Commit();
  } catch (const Error&) {
    person().Msg(kSaveFailed, MB_OK, MB_NOTE, true);
    return false;
  }
  stored_ = day_->breaks();
  return true;
}

void ScheduleForm::DeleteBreak() {
  constexpr char kQuestion[] = "You are about to delete the selected break entry.\n\nDo you want to continue?";
  if (day_->HasSelection() && person().Msg(kQuestion, MB_YN_N, MB_CONF) == IDYES) day_->DeleteSelected();
}

bool ScheduleForm::MayClose() {
  if (day_->breaks() == stored_) return true;
  const Answer answer = person().Msg(
      "Changes have been made to the break schedule but have not been saved.\n\nDo you want to save before closing?",
      MB_YNC + MB_ASK, MB_CONF);
  return answer == IDNO || (answer == IDYES && SaveSchedule());
}

}  // namespace tandrel
