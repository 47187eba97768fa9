/*
 * Carries messages to the configured endpoint over SOAP and turns failures into ordinary answers.
 * Receivexml and WriteHeartbeat go through Call, which works out the address, logon and proxy from
 * the stored row each time, so a new Configure takes effect at the next call. The two tests use
 * the same path but show their result to the operator.
 */
#include "protocol/web_service_client.h"

#include <fmt/format.h>

#include "platform/error.h"
#include "platform/text.h"
#include "platform/zip.h"
#include "protocol/return_records.h"
#include "protocol/web_service_contract.h"

namespace tandrel {
namespace {

constexpr int64_t kBasicScheme = 1;

std::string TrimmedOr(std::string_view text, std::string_view fallback) {
  return std::string(Trim(text).empty() ? fallback : Trim(text));
}

SoapEndpoint SoapEndpointOf(const WebServiceRow& row) {
  return {std::string(Trim(row.WsdlAddress)), TrimmedOr(row.Service, kServiceName),
          TrimmedOr(row.SOAPPort, kServicePort)};
}

HttpLogon Logon(const Installation& installation, std::string_view user, std::string_view sealed_password) {
  return {std::string(Trim(user)), std::string(Trim(installation.Key().Unseal(sealed_password)))};
}

// Runs inside the callers' try blocks, so a password that cannot be unsealed becomes a failed
// call. Proxy credentials are unsealed only when a proxy user is given.
HttpRoute HttpRouteOf(const Installation& installation, const WebServiceRow& row) {
  HttpRoute route;
  if (row.UseAuthentication) {
    // The other schemes keep the password off the wire, so Basic cannot stand in for them.
    if (row.WinHttpAuthScheme > kBasicScheme) {
      throw Error(ErrorNumber::kCallFailed, "Only Basic authentication is supported.");
    }
    route.logon = Logon(installation, row.AuthUser, row.AuthPassword);
  }
  if (row.UseProxy) {
    route.proxy = Trim(row.ProxyServer);
    // Without a port the server stands alone; "proxy" with "8080" gives "proxy:8080".
    if (!Trim(row.ProxyPort).empty()) route.proxy += fmt::format(":{}", Trim(row.ProxyPort));
    if (!Trim(row.ProxyUser).empty()) route.proxy_logon = Logon(installation, row.ProxyUser, row.ProxyPassword);
  }
  return route;
}

// An unsupported authentication scheme is thrown with the same number, so it too is answered as
// "SOAP ERROR".
bool IsSoapError(const std::exception& error) { return NumberOf(error) == ErrorNumber::kCallFailed; }

std::string FailedCall(const std::exception& error) {
  return ReturnRecords::FailureXml("WEBCAL", IsSoapError(error) ? "SOAP ERROR" : "UNKNOWN ERROR");
}

}  // namespace

// The callback keeps a reference to the installation's person, so the installation must outlive
// this client. Returning false is what gives the waiting call up.
WebServiceClient::WebServiceClient(Installation& installation)
    : installation_(installation), soap_([&person = installation.person] {
        person.Pump();
        return !person.IsQuitting();
      }) {}

std::string WebServiceClient::Receivexml(std::string_view setup_xml, std::string_view data_xml) {
  try {
    // Declared outside the condition because data_xml becomes a view of it and must stay valid
    // until Call returns. The setup itself is never zipped, since its ARCHIVE record tells the
    // receiver how to read the data.
    std::string zipped;
    if (CheckForArchive(setup_xml)) data_xml = zipped = ZipString(data_xml);
    return Call(kServerSaveRep, {{kSetupParameter, setup_xml}, {kDataParameter, data_xml}});
  } catch (const std::exception& error) {
    return FailedCall(error);
  }
}

std::string WebServiceClient::WriteHeartbeat(std::string_view setup_xml) {
  try {
    return Call(kWriteHeartbeat, {{kSetupParameter, setup_xml}});
  } catch (const std::exception& error) {
    return FailedCall(error);
  }
}

void WebServiceClient::TestWS() { Test(kTestWS, "WS Test", true); }

void WebServiceClient::TestDBCOpen() { Test(kTestDBCOpen, "WS TestDBCOpen", false); }

std::string WebServiceClient::Call(std::string_view operation, const std::vector<SoapPart>& arguments) {
  return soap_.Call(SoapEndpointOf(endpoint_), HttpRouteOf(installation_, endpoint_), operation, arguments);
}

void WebServiceClient::Test(std::string_view operation, std::string_view title, bool explain_unknown_error) {
  // Starts out as the failure box. A successful call replaces it whole, so the box shown at the
  // end is right either way.
  MessageBox box{.text = {}, .style = MB_EXCL, .title = std::string(MB_NOTE)};
  try {
    soap_.Forget(SoapEndpointOf(endpoint_));  // The description is part of what is tested.
    box = {.text = Call(operation), .style = MB_INFO, .title = std::string(title)};
  } catch (const std::exception& error) {
    box.text = IsSoapError(error) ? "ERROR: An SOAP error occurred. The Web Service probably could not be contacted"
                                  : "ERROR: An unknown error occurred.";
    // The error's own text is added for SOAP errors in both tests, but for unknown errors only in
    // TestWS.
    if (IsSoapError(error) || explain_unknown_error) box.text += fmt::format("\n\nError: {}", Trim(error.what()));
  }
  installation_.person.Show(box);
}

}  // namespace tandrel
