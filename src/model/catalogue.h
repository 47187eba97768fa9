// The tables behind the table tools and the reports.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/date_time.h"
#include "platform/record.h"

namespace tandrel {

// Values of Tables.Initialise: what the purge does to a table. It does not offer one whose value is blank.
inline constexpr std::string_view kPurgeEmpties = "E";
inline constexpr std::string_view kPurgeResetsCounters = "Z";

// A table that the browser, the pack tool and the purge offer.
struct TablesRow {
  TANDREL_TABLE(TablesRow, "Tables");
  TANDREL_FIELD(std::string, Table);
  TANDREL_FIELD(std::string, Descript);
  TANDREL_FIELD(std::string, IndexTag);  // an indexed column that the browser can sort by; may be blank
  TANDREL_FIELD(std::string, Initialise);
};

// A change made by hand in the table browser.
struct ChangLogRow {
  TANDREL_TABLE(ChangLogRow, "ChangLog");
  TANDREL_FIELD(DateTime, When);
  TANDREL_FIELD(std::string, Who);
  TANDREL_FIELD(std::string, Changes);
};

// A user's saved criteria for one report.
struct RptCritRow {
  TANDREL_TABLE(RptCritRow, "RptCrit");
  TANDREL_FIELD(std::string, ReportID);  // the user name padded to ten characters, then the report type
  TANDREL_FIELD(std::string, UserName);
  TANDREL_FIELD(std::string, ReportType);
  TANDREL_FIELD(int64_t, iSortOrder);
  TANDREL_FIELD(bool, UseNextTime);
  TANDREL_FIELD(std::string, CriteriaString);  // the last run's criteria, in words
  TANDREL_FIELD(std::string, LabelID);         // this and the next three mean what the report makes of them
  TANDREL_FIELD(std::string, cSortOrder);
  TANDREL_FIELD(std::string, cSortOrder2);
  TANDREL_FIELD(int64_t, DataLevel);
};

// A layout in which a maintenance screen can be printed.
struct RptFrmtRow {
  TANDREL_TABLE(RptFrmtRow, "RptFrmt");
  TANDREL_FIELD(std::string, ReportCall);  // the screen's name
  TANDREL_FIELD(int64_t, GrpSort);         // order among the screen's layouts
  TANDREL_FIELD(std::string, Frmtrept);    // the layout's name
  TANDREL_FIELD(std::string, FrmtDesc);
};

}  // namespace tandrel
