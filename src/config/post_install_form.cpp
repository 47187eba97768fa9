/*
 * Sets up the web service after installation: it creates a virtual directory on the host, and
 * saves the data path and the host name in the service's folder. The entries sit in a row that
 * belongs to no table, filled from that folder when the form opens. Creation runs through checks
 * of the entries, then a check with the host, then the change and a restart. Without a configured
 * service path the form still opens, but its actions end in a message.
 */
#include "config/post_install_form.h"

#include <fmt/format.h>

#include <QBoxLayout>
#include <QCoreApplication>
#include <filesystem>

#include "framework/qt_text.h"
#include "platform/error.h"
#include "platform/files.h"
#include "shell/installation.h"
#include "webservice/pid_file.h"

namespace tandrel {
namespace {

// Only a layout of four named columns, so that the form's fields have something to bind to.
DataRow BlankEntries() {
  return DataRow(
      Layout("the web service's settings",
             {{.name = "VirtualDir"}, {.name = "PhysicalDir"}, {.name = "WsDataPath"}, {.name = "WsdlHostName"}}));
}

// The program that listens for SOAP calls is installed beside this one.
bool IsListenerInstalled() { return FileExists(FromQt(QCoreApplication::applicationDirPath()) + "/tandrel-ws"); }

}  // namespace

PostInstallForm::PostInstallForm(Desktop& desktop)
    : DataForm(desktop, "piwebservice", "Web Service Post-Install Configuration", BlankEntries()) {
  // Without a path folder_ stays empty. Code that uses it must test it first, as HostLacks does,
  // or go through Folder, which throws.
  if (const std::string& path = installation().licensee.WsPath; !path.empty()) folder_.emplace(path);
  body().addWidget(MakeDirectoryGroup());
  body().addWidget(MakeFilesGroup());
  LineUpCaptions(body());
  AddCloseButton("Close", "Close");
  SetFormSize(3);
  // The height depends on the width, so it is worked out after the form has been given its size.
  resize(width(), heightForWidth(width()));
}

bool PostInstallForm::Init() {
  data().Set("VirtualDir", kDefaultVirtualDirectory);
  // With no folder there is nothing to read, and the form opens with just the default directory
  // name.
  if (!folder_) return true;
  // A file that cannot be read is reported, and can then be put right here.
  Run([this] { data().Set("WsDataPath", folder_->GetWsDataPath().value_or("")); });
  // Run on its own, so a failure to read the data path does not keep the host name from being
  // loaded.
  Run([this] { data().Set("WsdlHostName", folder_->GetWsdlHostName().value_or("")); });
  return true;
}

Group* PostInstallForm::MakeDirectoryGroup() {
  // Kept in a member because VerifyDirectory names this button as the control for its refusals
  // about the directory.
  choose_directory_ = FolderButton("...", "PhysicalDir");
  Group* group = MakeGroup(
      "  Virtual Directory:  ",
      {{.caption = "Web Service Virtual Directory:", .column = "VirtualDir"},
       {.caption = " Web Service Physical Directory:", .column = "PhysicalDir", .beside = {choose_directory_}}});
  group->Add(
      Note("Select the physical directory which contains the web service's ReplicationWS.WSDL and Control.xml. The "
           "virtual directory will point to this directory, and the web service will be restarted to serve it."));
  group->Add(Beside({nullptr, new Button("Create Virtual Dir", [this] { CreateVirtualDir(); })}));
  return group;
}

// The data path is saved on leaving its box, the host name only by its button.
Group* PostInstallForm::MakeFilesGroup() {
  Group* group =
      MakeGroup("  Control File & WSDL Settings:   ", {{.caption = "Data Path to Tandrel Database:",
                                                        .column = "WsDataPath",
                                                        .beside = {new Button("...", [this] { ChooseWsDataPath(); })},
                                                        .leave = [this] { return SaveWsDataPath(); }},
                                                       {.caption = "SOAP WSDL Address:", .column = "WsdlHostName"}});
  group->Add(Beside({nullptr, new Button("Save Host Name", [this] { SaveWsdlHostName(); })}));
  return group;
}

// Goes from the entries to the disk: name, listener, folder chosen, folder exists, folder holds
// the service. Each step relies on the ones before it, and the first failure gives its message and
// returns false.
bool PostInstallForm::VerifyDirectory(const std::string& name, const std::string& physical) {
  if (name.empty()) return Refuse("Please enter a virtual directory before continuing.", &ControlOf("VirtualDir"));
  if (!IsListenerInstalled()) {
    return Refuse("Unable to locate SOAP toolkit file.\n\nPlease ensure SOAP is installed before continuing.");
  }
  if (physical.empty()) return Refuse("Please select a physical directory before continuing.", choose_directory_);
  // With the error code passed in, a path that cannot be examined gives false and so a refusal,
  // where the other overload would throw.
  if (std::error_code unreadable; !std::filesystem::is_directory(physical, unreadable)) {
    return Refuse("The currently selected path is not a directory.\n\nPlease select a valid path before continuing.",
                  choose_directory_);
  }
  if (WebFolder(physical).HoldsService()) return true;
  return Refuse(fmt::format("The selected directory holds no web service.\n\nPlease select a directory with {} and {} "
                            "before continuing.",
                            kDescriptionFileName, kControlFileName),
                choose_directory_);
}

// False, after a message, when the host has the virtual directory already or cannot be asked.
bool PostInstallForm::HostLacks(const std::string& name) {
  // Also guards the later steps: once this method has returned true, folder_ is known to be set.
  if (!folder_ || !folder_->HasHostSettings()) {
    return Refuse("Unable to access the root web site.\n\nPlease check that IIS is running before continuing.");
  }
  try {
    if (!folder_->HasVirtualDirectory(name)) return true;
  } catch (const std::exception& error) {
    // An error is answered like a name already in use, with false, so nothing is created while the
    // host's state is unknown.
    return Refuse(
        fmt::format("Errors occurred while attempting to contact the web server.\n\nError: {}", error.what()));
  }
  return Refuse(
      "The virtual directory entered already exists on this server.\n\nPlease check the name before continuing.");
}

// Nothing is written until both checks have passed. The name is trimmed once here, so the checks
// and the creation use the same text.
void PostInstallForm::CreateVirtualDir() {
  const std::string name(Trim(data().Text("VirtualDir")));
  const std::string physical = FolderPath(data().Text("PhysicalDir"));
  if (!VerifyDirectory(name, physical) || !HostLacks(name)) return;
  try {
    // The host would look for a relative folder in another place than this program did.
    folder_->CreateVirtualDir(name, std::filesystem::absolute(physical).string());
  } catch (const std::exception& error) {
    Refuse(fmt::format("Errors occurred while creating the virtual directory.\n\nError: {}", error.what()));
    // Leaves before the restart, since a directory that was not created gives the host nothing new
    // to read.
    return;
  }
  RestartHost();
}

// The host reads its virtual directories only when it starts or is restarted.
void PostInstallForm::RestartHost() {
  // The directory exists by now, so a failed restart is reported as a warning and undoes nothing.
  if (RestartWebService(folder_->path())) {
    person().Msg(
        "The Virtual Directory has been created successfully.\nSOAP has also been configured for that directory.\n\n"
        "The web service has been restarted to serve it.",
        MB_INFO, MB_NOTE);
    return;
  }
  person().Msg(fmt::format("The Virtual Directory has been created, but the web service could not be restarted to "
                           "serve it.\nNo host that you may restart is serving {}.\n\nThe directory is served once "
                           "the web service is restarted.",
                           folder_->path()),
               MB_EXCL, MB_NOTE);
}

// Throws instead of returning a null, so the save methods can call it inside their try blocks and
// report a missing path like any other failure.
const WebFolder& PostInstallForm::Folder() const {
  if (!folder_) throw Error(ErrorNumber::kFileMissing, "The licensee details name no Web Service Path.");
  return *folder_;
}

void PostInstallForm::ChooseWsDataPath() {
  // A folder picked by the button is saved at once; a cancelled choice writes nothing.
  if (ChooseFolder("WsDataPath")) SaveWsDataPath();
}

// The box may be left even when this fails, since no other text would fare better in a folder that cannot be written.
bool PostInstallForm::SaveWsDataPath() {
  try {
    Folder().SaveWsDataPath(data().Text("WsDataPath"));
  } catch (const std::exception& error) {
    // The failure is shown, but the method still goes on to return true.
    Refuse(fmt::format("Errors occurred while saving the Data Path.\n\nError: {}", error.what()));
  }
  return true;
}

void PostInstallForm::SaveWsdlHostName() {
  try {
    Folder().SaveWsdlHostName(data().Text("WsdlHostName"));
    // Reached only if neither the folder lookup nor the saving has thrown.
    person().Msg("Host Name saved successfully.", MB_INFO, MB_NOTE);
  } catch (const std::exception&) {
    Refuse("Errors occurred while saving Host Name.");
  }
}

}  // namespace tandrel
