// What stands on the three pages of the settings form.

#include "config/lookups.h"
#include "config/schedule_form.h"
#include "config/settings_form.h"
#include "framework/desktop.h"
#include "framework/look.h"

namespace tandrel {
namespace {

// Like every hint here, it is only advice: no box checks a range.
constexpr char kRetryIntervalHint[] = "(Min 100, Max 1000) milli-secs (recommend 100)";

bool Never() { return false; }

QWidget* LinedUp(const std::vector<QWidget*>& groups) {
  QWidget* column = Stacked(groups);
  LineUpCaptions(*column->layout());
  return column;
}

}  // namespace

QWidget* SettingsForm::MakeLicenseePage() {
  Group* identity = MakeGroup({}, {{.caption = "Registered name:", .column = "RegisteredName", .read_only = true},
                                   {.caption = "Replication System ID:", .column = "SystemID", .read_only = true}});
  Group* address = MakeGroup(
      " Post address: ",
      {{"Post address 1:", "PostAddress1"}, {"Post address 2:", "PostAddress2"}, {"Post address 3:", "PostAddress3"}});
  Group* contact =
      MakeGroup(" Contact details: ", {{"Phone No:", "PhoneNo"}, {"Fax No:", "FaxNo"}, {"E-Mail:", "EMail"}});
  Group* versions =
      MakeGroup(" Versions: ", {{.caption = "Program Version:", .column = "Version", .read_only = true},
                                {.caption = "Data Version:", .column = "DataVersion", .read_only = true}});
  return LinedUp({identity, Columns({address, contact}), versions, nullptr});
}

QWidget* SettingsForm::MakeSystemPage() {
  Group* general = MakeGroup(" General: ", {{"Multi-User:", "MultiUser"},
                                            {"Use logo:", "UseLogo"},
                                            {.caption = "Conflict Delay:", .column = "ConflictDelay", .note = "secs"}});
  general->Add(Beside({new Button("System configuration", [this] { ConfigureSystem(); }), nullptr}));

  Group* diagnostics = MakeGroup(" Diagnostics: ", {{"Use Error Logging:", "UseErrLog"}});
  diagnostics->Add(Beside({new Button("View Error Log", tools_.view_error_log),
                           new Button("Import Script", [this] { ImportScript(); }), nullptr}));

  QLabel* state = Label();
  SetRole(*state, Role::kStatus);
  OnRefresh([=, this] {
    const bool on = data().Flag("ManPltTfrMode");
    state->setText(on ? "On" : "Off");
    SetTone(*state, on ? Tone::kBusy : Tone::kPlain);
  });
  auto* modes = new Group(" Special Operation Modes: ");
  modes->AddRow("Manual Pallet Transfer Mode:",
                {state, new Button("Manual Pallet Transfer Mode", [this] { SwitchManualTransferMode(); })});
  return LinedUp({general, diagnostics, modes, nullptr});
}

QWidget* SettingsForm::MakeSetupPage() {
  return Beside({LinedUp({MakeWebServiceGroup(), MakeControlGroup(), MakeErrorLoggingGroup()}),
                 LinedUp({MakeTimersGroup(), MakeAutoApplyGroup()})});
}

Group* SettingsForm::MakeWebServiceGroup() {
  return MakeGroup(
      "  Web Service File Path & Password:  ",
      {{.caption = "Web Service Path:", .column = "WsPath", .beside = {FolderButton("...", "WsPath")}},
       {.caption = "This System Password:",
        .column = "WebServicePassword",
        .upper = true,
        .note = "(Only Needed if this System Receives Data)"},
       {.caption = "Web Service Installed:", .column = "WebServiceInstalled", .list = Choices{{"YES"}, {"NO"}}}});
}

Group* SettingsForm::MakeControlGroup() {
  const Choices notices = {
      {"BOTH", "Both ZIL & Non-ZIL Systems"}, {"ZIL", "ZIL Systems Only"}, {"NZIL", "Non-ZIL Systems Only"}};
  auto* edit_schedule = new Button("Edit Schedule", [this] { desktop().Open<ScheduleForm>(); });
  auto* edit_email = new Button("Edit Email", [this] { EditEmail(); });
  return MakeGroup(
      " Tandrel Control: ",
      {{.caption = "Poll Head Office for Messsages:", .column = "PollHO"},
       {.caption = "Poll Head Office Interval:", .column = "PollHOInterval", .note = "mins"},
       {.caption = "Head Office SystemID for Poll:", .column = "HOSystemID", .lookup = kSystemsLookup},
       {.caption = "Poll HO for ZIL / Non-ZIL:", .column = "PollHOZIL", .list = notices},
       {.caption = "Replicate from one PC only:", .column = "SingleRepPC"},
       {.caption = "Tan Drel Computer ID:",
        .column = "TandrelCompID",
        .lookup = kComputersLookup,
        .enabled = WhenTicked("SingleRepPC")},
       {.caption = "Use Replication Schedule:", .column = "UseRepSchedule", .beside = {edit_schedule}},
       {.caption = "Send Heartbeats to WS:", .column = "DoHeartbeat"},
       {.caption = "Send Heartbeat emails (HO only):", .column = "NotifyHeartbeat", .beside = {edit_email}},
       {.caption = "Notification Interval (Mins):", .column = "HeartbeatInterval", .length = 3},
       {.caption = "Expiry Period (Days):", .column = "HeartbeatExpiry", .length = 3, .same_line = true}});
}

Group* SettingsForm::MakeErrorLoggingGroup() {
  return MakeGroup(" Error Logging: ",
                   {{.caption = "Setup & Message Level Errors:", .column = "LogErrorSetup"},
                    {.caption = "Record Level Errors:", .column = "LogErrorRecords", .same_line = true},
                    {.caption = "Local Varo SystemID for Errors:",
                     .column = "ErrorSystemID",
                     .optional = true,
                     .lookup = kSystemsLookup}});
}

Group* SettingsForm::MakeTimersGroup() {
  const auto lock_retry = [](std::string caption, std::string column, std::string hint) {
    return Field{.caption = caption, .column = column, .optional = true, .note = hint};
  };
  return MakeGroup(" Tandrel Timers: ",
                   {{.caption = "Recheck Delay:", .column = "RecheckDelay", .note = "secs (5 - 600 secs)"},
                    {.caption = "Response timeout:", .column = "ResponseTimeout", .note = "secs"},
                    {.caption = "Shutdown timeout:", .column = "ShutdownTimeout", .same_line = true, .note = "secs"},
                    {.caption = "WS Busy Retries:", .column = "WSCallRetries", .note = "qty (3 - 30)"},
                    {.caption = "WS Busy Delay:", .column = "WSCallRetryDelay", .note = "secs (1 - 30)"},
                    lock_retry("Server Error Retry Interval:", "TandrelServerRetryInterval", kRetryIntervalHint),
                    lock_retry("Server Error Retry Period:", "TandrelServerRetryPeriod", "secs (recommend 1.0 - 3.0) "),
                    lock_retry("Sender Error Retry Interval:", "TandrelSenderRetryInterval", kRetryIntervalHint),
                    lock_retry("Sender Error Retry Period:", "TandrelSenderRetryPeriod", "secs (recommend 1.500) ")});
}

Group* SettingsForm::MakeAutoApplyGroup() {
  const Choices completions = {{"STD-A", "NO Lifted AND No Trans AND 3 days old"}, {"NEVER", "Never Auto Complete"}};
  return MakeGroup(
      " Auto Apply Setup and Timers: ",
      {{.caption = "Pause Between Transaction Groups:",
        .column = "AutoApplyTransDelay",
        .note = "secs (recommend 1.0)"},
       {.caption = "Transaction Group Period:", .column = "AutoApplyTransPeriod", .note = "secs (recommend 1.0)"},
       {.caption = "Pause Between PSR Status:", .column = "AutoApplyPSRDelay", .note = "secs (recommend 0.5)"},
       {.caption = "Error Retry Interval:", .column = "AutoApplyRetryInterval", .note = kRetryIntervalHint},
       {.caption = "Error Retry Period:", .column = "AutoApplyRetryPeriod", .note = "secs (recommend 0.300) "},
       {.caption = "Job Check Frequency:",
        .column = "AutoApplyCheckDelay",
        .note = "secs (recommend 30 - 60)",
        .enabled = Never},
       {.caption = "Auto Apply Computer ID:",
        .column = "AutoApplyCompID",
        .lookup = kComputersLookup,
        .enabled = Never},
       {.caption = "Auto Complete PSR Status:",
        .column = "AutoCompletePSR",
        .list = completions,
        .blank = ComboBox::Blank::kRefused}});
}

}  // namespace tandrel
