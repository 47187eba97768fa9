// The mail server, sender and recipients of the heartbeat report, with a test mail. The dialog stores nothing itself.
#pragma once

#include <string>
#include <vector>

#include "framework/data_form.h"

class QListWidget;

namespace tandrel {

class EmailSettingsDialog : public DataForm {
 public:
  // Works on a copy of the settings row.
  EmailSettingsDialog(Desktop& desktop, const DataRow& settings);

  // To be taken back when RunModal has answered true.
  Fields Values() const;

 private:
  Group* MakeRecipientsGroup();

  std::vector<std::string> Recipients() const;
  void SetRecipients(const std::vector<std::string>& addresses);
  void PopulateRecipients();
  void AddRecipient();
  void RemoveRecipient();

  bool CanSend() const;
  void TestEmail();
  void Close();

  QListWidget* recipients_ = nullptr;
  TextBox* new_address_ = nullptr;
};

}  // namespace tandrel
