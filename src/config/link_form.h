// The replication links: which site of which packhouse system goes to which destination, how often, and with what.
#pragma once

#include "framework/maintenance_form.h"
#include "model/network.h"

namespace tandrel {

class LinkForm : public MaintenanceForm {
 public:
  explicit LinkForm(Desktop& desktop);

 private:
  Group* MakeRouteGroup();
  Group* MakeCoolstoreGroup();
  Group* MakePackhouseGroup();
  Group* OnlyFor(SiteType type, Group* group);

  void SetNewDefault() override;
  void GoToKeyControl() override;
  bool Verify() override;
  void Delete() override;

  SiteType Type() const { return FromText<SiteType>(data().Text("SiteType")); }
  SiteRow ChosenSite();
  void BuildKey();
  void TakeSiteType();
  bool ProposeDescription();
  void ActivateChecks();
  bool ConfirmDestination(std::string_view question);
};

}  // namespace tandrel
