/*
 * Builds two maintenance screens by handing the base form a description of each table, its key and
 * its captions, and then adding one group of entry fields. The base form does the rest, apart from
 * a question that stands before every new error type.
 */
#include "config/delivered_table_forms.h"

namespace tandrel {

RepTablesForm::RepTablesForm(Desktop& desktop)
    : MaintenanceForm(desktop, {.name = "mnreptables",
                                .caption = "Tables to Replicate",
                                .table = "RepTables",
                                .key = "RepTable",
                                .key_caption = "Table Name:",
                                .key_label = "Rep Table",
                                .key_list = {"Description", "Sequence"}}) {
  Group* group = MakeGroup(
      {}, {{.caption = "Records Per Group:",
            .column = "RecordsPerGroup",
            .note = "(No. of records sent at a time in each sub group)"},
           {.caption = "Sequence:", .column = "Sequence", .note = "(Sequence number for this table within a message)"},
           {.caption = "For Site Types:", .column = "SiteTypes", .upper = true}});
  // Added after the fields, so the warning follows Site Types, the last of them.
  group->Add(Warning(
      "IMPORTANT: Please do NOT change the value of this field without instruction from Halvern Software Ltd."));
  AddToEntry(group);
}

// Deleting is switched off and adding asks first, so the set of error types stays as it is unless
// the user insists.
ErrorTypeForm::ErrorTypeForm(Desktop& desktop)
    : MaintenanceForm(desktop, {.name = "mnErrorType",
                                .caption = "Error Types",
                                .table = "ErrorType",
                                .key = "ErrorType",
                                .key_caption = "Error Type:",
                                .key_label = "Error Type",
                                .add_continuous = false,
                                .allow_delete = false}) {
  // For the first column 0 means that no errors are raised; a new row starts at 1, set by
  // SetNewDefault.
  AddToEntry(MakeGroup({}, {{.caption = "Events to Generate Error in Varo:",
                             .column = "QtyForError",
                             .note = "(0 to stop errors, 1 default, qty events)"},
                            {.caption = "Delay Before Retry Site:",
                             .column = "DelayOnError",
                             .note = "(Seconds, 0 for standard site or action delay, secs delay)"},
                            {.caption = "Special Treatment:", .column = "cTreatment", .upper = true}}));
}

// Any answer but Yes returns without calling the base method, so no new record is begun.
void ErrorTypeForm::New() {
  constexpr char kQuestion[] =
      "You should NOT need to add records to this table.\nAre you sure you want to add a new record?";
  if (person().Msg(kQuestion, MB_YN_N, MB_CONF) == IDYES) MaintenanceForm::New();
}

}  // namespace tandrel
