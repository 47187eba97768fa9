/*
 * The form edits the one table row that belongs to this computer, found by the computer's name.
 * Saving also renews the settings that the installation holds in memory, so that code reading them
 * there gets the new values.
 */
#include "config/computer_form.h"

#include <fmt/format.h>

#include <QBoxLayout>

#include "shell/installation.h"

namespace tandrel {

ComputerForm::ComputerForm(Desktop& desktop)
    : OneRecordForm(desktop, "mnthiscomputer", "Maintain this Computer", "CompID") {
  body().addWidget(MakeGroup({}, {{.caption = "Computer Name:", .column = "Computer", .read_only = true},
                                  {.caption = "Computer ID:", .column = "ComputerID", .read_only = true}}));
  body().addWidget(MakeGroup(
      " Printers: ",
      {{.caption = "Chart printer:", .column = "ChartPrinter", .beside = {PrinterButton("ChartPrinter")}},
       {.caption = "Main report printer:", .column = "ReportPrinter", .beside = {PrinterButton("ReportPrinter")}}}));
  body().addWidget(MakeGroup(
      " EDI Client Settings:",
      {{.caption = "EDI Client Path:", .column = "EdiClientPath", .beside = {FolderButton("...", "EdiClientPath")}},
       {.caption = "EDI Client Profile:", .column = "EdiClientProfile", .leave = [this] { return PadProfile(); }}}));
  LineUpCaptions(body());
  SetFormSize(1);
  // The size is fixed only after SetFormSize has set it.
  setFixedSize(size());
}

std::optional<Row> ComputerForm::GetSingleRecord() {
  // The stored name is trimmed and put in upper case, so padding or case in the table does not
  // hide the row.
  return table().Find("WHERE upper(trim(Computer)) = ?", UAT(installation().computer.Computer));
}

bool ComputerForm::SaveRecord() {
  if (!OneRecordForm::SaveRecord()) return false;
  // The row is read back after it was saved. If it is not found, the settings in memory stay as
  // they were and the save still counts as done.
  if (const auto row = GetSingleRecord()) installation().computer = ToRecord<CompIDRow>(*row);
  return true;
}

bool ComputerForm::PadProfile() {
  // The profile gets at least two characters: "5" becomes "05", an empty one "00", and a longer
  // one is not cut.
  data().Set("EdiClientProfile", fmt::format("{:0>2}", Trim(data().Text("EdiClientProfile"))));
  return true;
}

}  // namespace tandrel
