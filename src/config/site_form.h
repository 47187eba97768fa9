// The site codes of packhouses and coolstores and, where action messages are routed, who receives each site's.
#pragma once

#include "framework/maintenance_form.h"

namespace tandrel {

class SiteForm : public MaintenanceForm {
 public:
  enum class Routing { kHidden, kShown };

  SiteForm(Desktop& desktop, Routing routing);

 private:
  void AddRouting();
  void SetNewDefault() override;
  bool Verify() override;
};

}  // namespace tandrel
