// The two kinds of system in a network: packhouse databases, and the installations that keep action messages.
#pragma once

#include "framework/maintenance_form.h"
#include "model/network.h"

namespace tandrel {

class SystemIDsForm : public MaintenanceForm {
 public:
  explicit SystemIDsForm(Desktop& desktop);

 private:
  Group* MakePathGroup(std::string_view title, std::string caption, std::string column, std::string note);
  void SetEditSaveFields() override { DropUnusedEndpoint(); }
  bool Verify() override;
  SendMethod Method() const { return FromText<SendMethod>(data().Text("SendMethod")); }
  void DropUnusedEndpoint();
  bool OffersEndpoint();

  bool offers_endpoint_ = true;
};

class QZSystemsForm : public MaintenanceForm {
 public:
  explicit QZSystemsForm(Desktop& desktop);
};

}  // namespace tandrel
