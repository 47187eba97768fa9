// The reports of the two replication logs: one line a message, and one line a table of a message.
#pragma once

#include "admin/log_criteria.h"
#include "framework/report_form.h"

namespace tandrel {

class LogReport : public ReportForm {
 public:
  struct Declaration {
    std::string_view name;
    std::string_view table;
    std::vector<LogList> lists;
    ReportLayout layout;  // its title is also the form's caption
  };

  bool Init() override;

 protected:
  LogReport(Desktop& desktop, const Declaration& log);

 private:
  std::optional<Report> ReportQuery() override;
  // Unlike the other reports, these do not save their criteria on closing.
  void Unload() override {}

  const Declaration& log_;
  UseLock log_open_;
};

class MessageLogReport : public LogReport {
 public:
  explicit MessageLogReport(Desktop& desktop);

 private:
  void SendtoPrinter(Report report, ReportDestination destination) override;
};

class TableLogReport : public LogReport {
 public:
  explicit TableLogReport(Desktop& desktop);
};

}  // namespace tandrel
