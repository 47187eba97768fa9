#include "desktop/menu_entries.h"

#include <fmt/format.h>

#include "admin/log_reports.h"
#include "admin/log_viewer.h"
#include "admin/season_copy_form.h"
#include "admin/table_browser.h"
#include "admin/transfer_time_report.h"
#include "admin/upkeep_forms.h"
#include "framework/desktop.h"
#include "platform/zip.h"

namespace tandrel {
namespace {

template <typename F, auto... arguments>
void Opens(Desktop& desktop) {
  desktop.Open<F>(arguments...);
}

void TestDataZipping(Desktop& desktop) {
  Operator& person = desktop.person();
  try {
    const std::string zipped = ZipString("This is the test string, if you can read this the test worked!");
    person.Msg("Compressed Data: " + zipped, MB_OK, MB_NOTE);
    person.Msg("UnCompressed Data: " + UnZipString(zipped), MB_OK, MB_NOTE);
  } catch (const Error& error) {
    person.Msg(fmt::format("Test Zip Error: {}, {}", error.what(), error.where().line()), MB_EXCL, MB_NOTE);
  }
}

}  // namespace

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

std::vector<MenuSection> SetupAndUtilities() {
  return {
      {" System & Site Setup: ",
       {
           {"Setup Varo System ID's"},
           {"Initial Site Setup"},
           {"       Setup Replication Out      per System / Site"},
           {"Setup Tandrel System IDs   (Head Office Only)"},
           {"Apply System ID Info to Sites"},
           {"Setup Web Services if Any"},
       }},
      {" Setup & Installation: ",
       {
           {"Licensee Details"},
           {"This Computer"},
           {"Users"},
           {"Replication Tables"},
           {"Error Types"},
           {" Web Service Post Install"},
           {"Test Work Station Connection"},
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

void PressMenuEntry(Desktop& desktop, std::string_view caption) {
  for (const MenuSection& section : SetupAndUtilities()) {
    for (const MenuEntry& entry : section.entries) {
      if (entry.caption == caption && entry.action) entry.action(desktop);
    }
  }
}

}  // namespace tandrel
