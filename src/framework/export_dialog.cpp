/*
 * Asks for a folder, a name and a format in a modal form, then exports the rows it was given. The
 * controls keep a one-row record up to date, and the path and the format are read back from it
 * once the dialog is accepted, so the dialog object has to live until the export is done. The
 * writing starts only after the form has closed.
 */
#include "framework/export_dialog.h"

#include <QBoxLayout>
#include <filesystem>

#include "framework/data_form.h"
#include "framework/desktop.h"
#include "platform/export.h"
#include "platform/files.h"
#include "platform/text.h"

namespace tandrel {
namespace {

Choices FormatChoices() {
  Choices choices;
  for (const ExportFormat& format : kExportFormats) {
    choices.push_back({std::string(format.code), std::string(format.description)});
  }
  return choices;
}

class ExportDialog : public DataForm {
 public:
  explicit ExportDialog(Desktop& desktop)
      : DataForm(desktop, "rptexp", "Export to a file ...",
                 DataRow(Layout("rptexp", {{"Folder"}, {"Name"}, {"Format"}}))) {
    HideBanner();
    IgnoreF10();
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setMinimumWidth(620);
    data().Read({{"Folder", FolderPath(std::filesystem::current_path().string())},
                 {"Name", "YourFile"},
                 {"Format", kExportFormats[0].code}});

    Button* browse = FolderButton("&Browse", "Folder");
    // Without a focus policy the button is left out of the Tab order, so Tab goes from the folder
    // straight to the name.
    browse->setFocusPolicy(Qt::NoFocus);
    body().addWidget(MakeGroup("New file", {{.caption = "Folder for new file:", .column = "Folder", .beside = {browse}},
                                            {.caption = "Create new filename:", .column = "Name"},
                                            {.caption = "File format:",
                                             .column = "Format",
                                             .list = FormatChoices(),
                                             .blank = ComboBox::Blank::kRefused}}));
    AddButton("&Export", [this] { Accept(); });
    AddCancelButton("Cancel");
  }

  std::string File() const { return FolderPath(data().Text("Folder")) + NormalPath(data().Text("Name")); }
  // The result is dereferenced untested, so the column must hold a code from kExportFormats, which
  // is where the list gets its choices.
  const ExportFormat& Format() const { return *FindExportFormat(data().Text("Format")); }

 private:
  void Accept() {
    // A name made of blanks counts as empty, and the dialog then stays open.
    if (!Trim(data().Text("Name")).empty()) return accept();
    Refuse("Sorry, the filename cannot be blank.", &ControlOf("Name"));
  }
};

}  // namespace

void ExportWithDialog(Desktop& desktop, const Cursor& rows) {
  ExportDialog dialog(desktop);
  // Where there is no display RunModal gives false too, and nothing is written.
  if (!dialog.RunModal()) return;
  desktop.person().WW("Exported to " + Export(rows, dialog.Format(), dialog.File()));
}

}  // namespace tandrel
