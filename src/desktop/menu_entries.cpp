/*
 * Holds the main menu's buttons as tables of captions and plain functions. The menu walks the
 * tables to make its buttons, and PressMenuEntry searches the second page by caption, so that
 * other code can run the same action. The tables are built anew at each call; their captions point
 * to string literals and stay valid after a table is gone.
 */
#include "desktop/menu_entries.h"

#include <fmt/format.h>

#include "admin/error_log_report.h"
#include "admin/log_reports.h"
#include "admin/log_viewer.h"
#include "admin/season_copy_form.h"
#include "admin/table_browser.h"
#include "admin/transfer_time_report.h"
#include "admin/upkeep_forms.h"
#include "config/computer_form.h"
#include "config/connectivity_form.h"
#include "config/delivered_table_forms.h"
#include "config/endpoint_form.h"
#include "config/link_form.h"
#include "config/post_install_form.h"
#include "config/settings_form.h"
#include "config/site_form.h"
#include "config/system_forms.h"
#include "config/user_forms.h"
#include "framework/desktop.h"
#include "platform/zip.h"

namespace tandrel {
namespace {

// Makes a plain function for each form, since MenuEntry::action is a function pointer and cannot
// hold a lambda with captures. The arguments for Open therefore have to be compile-time constants,
// as the Routing values are.
template <typename F, auto... arguments>
void Opens(Desktop& desktop) {
  desktop.Open<F>(arguments...);
}

// The settings form with the tools that it leads to.
struct LicenseeDetails : SettingsForm {
  explicit LicenseeDetails(Desktop& desktop)
      : SettingsForm(desktop, {.view_error_log = [&desktop] { desktop.Open<ErrorLogReport>(); },
                               .purge = [&desktop] { PurgeForm(desktop).RunModal(); }}) {}
};

void TestDataZipping(Desktop& desktop) {
  Operator& person = desktop.person();
  try {
    // Zips and unzips the same sentence, so a working round trip brings it back unchanged in the
    // second message. An Error from either step skips the rest and is reported with its line.
    const std::string zipped = ZipString("This is the test string, if you can read this the test worked!");
    person.Msg("Compressed Data: " + zipped, MB_OK, MB_NOTE);
    person.Msg("UnCompressed Data: " + UnZipString(zipped), MB_OK, MB_NOTE);
  } catch (const Error& error) {
    person.Msg(fmt::format("Test Zip Error: {}, {}", error.what(), error.where().line()), MB_EXCL, MB_NOTE);
  }
}

}  // namespace

// The last two entries have no action, so their buttons are disabled.
MenuSection ViewsAndReports() {
  return {" Views & Reports: ",
          {
              {"Message / Table Log Viewer", Opens<LogViewer>},
              {"Replication Message Logs", Opens<MessageLogReport>},
              {"Replication Table Logs", Opens<TableLogReport>},
              {"Action Message Logs", Opens<TransferTimeReport>},
              {"Error Records"},
              {"Main Errors"},
          }};
}

// Extra spaces in a caption do not show on the button, but PressMenuEntry compares the caption as
// it stands here, spaces included.
std::vector<MenuSection> SetupAndUtilities() {
  return {
      {" System & Site Setup: ",
       {
           {"Setup Varo System ID's", Opens<SystemIDsForm>},
           {"Initial Site Setup", Opens<SiteForm, SiteForm::Routing::kHidden>},
           {"       Setup Replication Out      per System / Site", Opens<LinkForm>},
           {"Setup Tandrel System IDs   (Head Office Only)", Opens<QZSystemsForm>},
           {"Apply System ID Info to Sites", Opens<SiteForm, SiteForm::Routing::kShown>},
           {"Setup Web Services if Any", Opens<EndpointForm>},
       }},
      {" Setup & Installation: ",
       {
           {"Licensee Details", Opens<LicenseeDetails>},
           {"This Computer", Opens<ComputerForm>},
           {"Users", OpenUsers},
           {"Replication Tables", Opens<RepTablesForm>},
           {"Error Types", Opens<ErrorTypeForm>},
           {" Web Service Post Install", Opens<PostInstallForm>},
           {"Test Work Station Connection", Opens<ConnectivityForm>},
       }},
      {" Utilities: ",
       {
           {"Browse Files Direct", Opens<TableListForm>},
           {"Pack and Reindex", Opens<PackForm>},
           {"Clear Transfer Log", Opens<CleanTransfersForm>},
           {"Copy ex 2017", Opens<SeasonCopyForm>},
           {"Test Data Zipping", TestDataZipping},
       }},
  };
}

// Does nothing when no caption matches. The search goes on after a match, so captions on this page
// have to be unique, or one call would run two actions. The matching entry must have an action, as
// each entry there does.
void PressMenuEntry(Desktop& desktop, std::string_view caption) {
  for (const MenuSection& section : SetupAndUtilities()) {
    for (const MenuEntry& entry : section.entries) {
      if (entry.caption == caption) entry.action(desktop);
    }
  }
}

}  // namespace tandrel
