// Service descriptions (WSDL 1.1) for the SOAP of soap.h: written for a host, and read by a client.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tandrel {

struct SoapOperation {
  std::string_view name;
  std::vector<std::string_view> parameters;
};

struct SoapContract {
  std::string_view name_space;
  std::string_view service;
  std::string_view port;
  std::vector<SoapOperation> operations;
};

// The address is the only value that stands between single quotes, which is how it is found to be edited.
std::string WriteWsdl(const SoapContract& contract, std::string_view address);

// What a client needs to call one port.
struct SoapPort {
  std::string address;
  std::string name_space;
  std::map<std::string, std::string, std::less<>> actions;  // by operation
};

// Throws kBadXml when the text is no description, or describes no such port.
SoapPort ReadWsdl(std::string_view wsdl, std::string_view service, std::string_view port);

// An address as it is written between single quotes.
std::string EscapedAddress(std::string_view address);
std::string UnescapedAddress(std::string_view written);

}  // namespace tandrel
