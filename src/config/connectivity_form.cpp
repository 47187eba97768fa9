/*
 * Init loads the endpoints and shows them in the grid in the same order, so that Chosen can turn
 * the selected row's index back into an endpoint. Test then sets up the client with it and makes
 * one of two calls, as the check box says.
 */
#include "config/connectivity_form.h"

#include <QBoxLayout>
#include <algorithm>

#include "framework/panel.h"

namespace tandrel {

ConnectivityForm::ConnectivityForm(Desktop& desktop)
    : Form(desktop, "testws", "Test Web Service Connectivity"),
      client_(installation()),
      addresses_(new Grid({{"Web Service"}, {"Address"}})),
      test_dbc_open_(new CheckBox) {
  auto* group = new Group("WSDL Addresses - select one and click the Test WS button.:");
  group->Add(addresses_);
  group->AddRow("Test Tandrel DBC Open", {test_dbc_open_});
  body().addWidget(group);
  SetRole(*AddButton("Test Work Station", [this] { Test(); }), Role::kPrimary);
  AddCloseButton("Close", "Close");
  SetFormSize(2);
}

bool ConnectivityForm::Init() {
  endpoints_ = Select<WebServiceRow>(database(), "ORDER BY WebService");
  std::vector<std::vector<std::string>> rows;
  for (const WebServiceRow& endpoint : endpoints_) rows.push_back({endpoint.WebService, endpoint.WsdlAddress});
  // This also holds when there are no endpoints at all. Clearing the list leaves the placeholder
  // row without an endpoint, and Chosen then returns null even if that row is selected.
  if (std::ranges::all_of(endpoints_, &std::string::empty, &WebServiceRow::WsdlAddress)) {
    endpoints_.clear();
    rows = {{"No Addresses", ""}};
    person().Msg("No WSDL addresses were found.", MB_EXCL, MB_NOTE);
  }
  addresses_->SetRows(std::move(rows));
  Focus(*addresses_);
  return true;
}

// The focus alone makes a row current, but does not choose it.
const WebServiceRow* ConnectivityForm::Chosen() const {
  const auto rows = addresses_->selectionModel()->selectedRows();
  return rows.empty() || endpoints_.empty() ? nullptr : &endpoints_.at(rows.front().row());
}

void ConnectivityForm::Test() {
  const WebServiceRow* endpoint = Chosen();
  // An endpoint without an address can still be listed, beside others that have one.
  if (!endpoint || endpoint->WsdlAddress.empty()) {
    person().Msg("You must select a target WSDL address from the list\nbefore attempting to test the web Service.",
                 MB_EXCL, MB_NOTE);
    return;
  }
  // The client is kept from one test to the next, so it is set up anew each time.
  client_.Configure(*endpoint);
  test_dbc_open_->isChecked() ? client_.TestDBCOpen() : client_.TestWS();
}

}  // namespace tandrel
