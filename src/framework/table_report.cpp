/*
 * Turns the whole table behind a maintenance form into a file, a print or a preview. PrintTable
 * hands a file export straight to the export dialog. For the other destinations ChooseLayout first
 * settles a layout name from the program's report formats, then a printer is selected, and only
 * then are the rows read. An empty layout name means throughout that nothing is to be printed.
 */
#include "framework/table_report.h"

#include <fmt/format.h>

#include <QBoxLayout>

#include "framework/desktop.h"
#include "framework/export_dialog.h"
#include "framework/printers.h"
#include "framework/report_runner.h"
#include "framework/shown_text.h"
#include "framework/table_layouts.h"
#include "model/catalogue.h"
#include "platform/text.h"

namespace tandrel {
namespace {

// The key column is looked up in the layout, so the query takes the layout's own spelling of it.
// Rows with equal keys fall back on rowid, which keeps their order the same from one print to the
// next.
Cursor PrintableRows(const Table& table, std::string_view key) {
  const Layout& layout = table.layout();
  std::vector<std::string> names;
  for (const std::string& column : ListedColumns(table)) names.push_back(Quoted(column));
  return table.database().Query(fmt::format("SELECT {} FROM {} ORDER BY {}, rowid", fmt::join(names, ", "),
                                            Quoted(table.name()), Quoted(layout[layout.IndexOf(key)].name)));
}

class FormatChooser : public Form {
 public:
  FormatChooser(Desktop& desktop, const std::vector<RptFrmtRow>& formats)
      : Form(desktop, "crptformat", "Select a report format..."), formats_(formats) {
    HideBanner();
    setMinimumWidth(380);
    std::vector<std::string> captions;
    // Qt takes a single "&" in a button caption as the mark of a shortcut key, so "Bins & Sites"
    // has to be passed as "Bins && Sites" to show as written.
    for (const RptFrmtRow& format : formats) captions.push_back(ReplaceAll(format.FrmtDesc, "&", "&&"));
    options_ = new OptionGroup(captions);
    options_->Choose(1);
    body().addWidget(options_);
    SetDefaultButton(AddButton("&OK", [this] { accept(); }));
    AddCancelButton();
  }

  // The layout's name, or an empty text.
  std::string Ask() {
    if (!RunModal()) return {};
    // Options count from 1 and the vector from 0, so option 1 is formats_.at(0).
    std::string layout = UAT(formats_.at(options_->Chosen() - 1).Frmtrept);
    if (layout.empty()) person().Msg("No report format has been selected.");
    return layout;
  }

 private:
  // Only a reference: the caller's rows must outlive the dialog, as they do in ChooseLayout until
  // Ask returns.
  const std::vector<RptFrmtRow>& formats_;
  OptionGroup* options_;
};

std::string ChooseLayout(Form& form, Database& program) {
  const auto formats = Select<RptFrmtRow>(program, "WHERE trim(ReportCall) = ? ORDER BY GrpSort, rowid", form.name());
  if (formats.empty()) {
    form.person().Msg("Sorry, no report is available.\nTried to call a report for " + form.name() + ".");
    return {};
  }
  return formats.size() == 1 ? UAT(formats[0].Frmtrept) : FormatChooser(form.desktop(), formats).Ask();
}

}  // namespace

void PrintTable(Form& form, const Table& table, std::string_view key, ReportDestination destination) {
  if (destination == ReportDestination::kFile) return ExportWithDialog(form.desktop(), PrintableRows(table, key));

  const std::string layout = ChooseLayout(form, table.database());
  if (layout.empty() || !SelectReportPrinter(form.desktop())) return;
  Report report{TableLayout(layout), PrintableRows(table, key)};
  report.totals = {fmt::format("Records: {}", report.rows.size())};
  TandrelRPMNT(form.desktop(), std::move(report), destination);
}

}  // namespace tandrel
