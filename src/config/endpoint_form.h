// The web-service endpoints through which destinations are reached: address, password, authentication and proxy.
#pragma once

#include <initializer_list>

#include "framework/maintenance_form.h"

namespace tandrel {

class EndpointForm : public MaintenanceForm {
 public:
  explicit EndpointForm(Desktop& desktop);

 private:
  Group* MakeAddressGroup();
  Group* MakeAuthenticationGroup();
  Group* MakeProxyGroup();
  Group* MakeSoapGroup();

  void SetNewDefault() override { data().Set("ZipData", true); }
  bool Verify() override;
  void ConfirmZipping();
  bool AreEntered(std::initializer_list<std::string_view> columns) const;
};

}  // namespace tandrel
