// Calls an endpoint's test operation with the very client and settings that replication would use.
#pragma once

#include <vector>

#include "framework/form.h"
#include "framework/grid.h"
#include "protocol/web_service_client.h"

namespace tandrel {

class ConnectivityForm : public Form {
 public:
  explicit ConnectivityForm(Desktop& desktop);

  bool Init() override;

 private:
  const WebServiceRow* Chosen() const;
  void Test();

  WebServiceClient client_;
  std::vector<WebServiceRow> endpoints_;
  Grid* addresses_;
  CheckBox* test_dbc_open_;
};

}  // namespace tandrel
