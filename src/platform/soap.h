// SOAP 1.1 envelopes in the document/literal wrapped style, for operations that take and return texts.
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>

namespace tandrel {

inline constexpr std::string_view kSoapContentType = "text/xml; charset=utf-8";

struct SoapPart {
  std::string_view name;
  std::string_view text;
};

// A call as it was read. Names are without their namespaces.
struct SoapMessage {
  std::string name;
  std::map<std::string, std::string, std::less<>> parts;

  // Throws kBadXml when the message has no such part.
  const std::string& Part(std::string_view part) const;
};

// The answer to an operation is a message with one part. These are their names.
std::string SoapAnswerName(std::string_view operation);
std::string SoapResultName(std::string_view operation);

std::string WriteSoapCall(std::string_view name_space, std::string_view operation, std::span<const SoapPart> arguments);
std::string WriteSoapAnswer(std::string_view name_space, std::string_view operation, std::string_view result);

enum class SoapBlame { kClient, kServer };
std::string WriteSoapFault(SoapBlame blame, std::string_view reason);

// Both throw kBadXml for what is not such a message, and take memory in proportion to the envelope.
SoapMessage ReadSoapCall(std::string_view envelope);
// The operation's result. A fault throws kCallFailed with its reason.
std::string ReadSoapAnswer(std::string_view envelope, std::string_view operation);

}  // namespace tandrel
