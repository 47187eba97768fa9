// Finishes the installation of this computer's web service: the host's virtual directory, the data path in Control.xml
// and the address in the description. All three lie in the web-service folder of the settings.
#pragma once

#include "framework/data_form.h"
#include "webservice/web_folder.h"

namespace tandrel {

class PostInstallForm : public DataForm {
 public:
  explicit PostInstallForm(Desktop& desktop);

  bool Init() override;
  // A data path that has been typed is saved on the way out.
  bool MayClose() override { return LeaveEntry(); }

 private:
  Group* MakeDirectoryGroup();
  Group* MakeFilesGroup();

  bool VerifyDirectory(const std::string& name, const std::string& physical);
  bool HostLacks(const std::string& name);
  void CreateVirtualDir();
  void RestartHost();
  const WebFolder& Folder() const;
  void ChooseWsDataPath();
  bool SaveWsDataPath();
  void SaveWsdlHostName();

  // Nothing while the settings name no folder.
  std::optional<WebFolder> folder_;
  Button* choose_directory_ = nullptr;
};

}  // namespace tandrel
