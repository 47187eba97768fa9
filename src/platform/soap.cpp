/*
 * Writes SOAP envelopes as strings and reads them through pugixml. Calls and answers share one
 * shape, an element in the body with one child per text, so WriteSoapAnswer goes through
 * WriteSoapCall, and both readers use ContentOf and MessageOf. ContentOf checks the envelope and
 * finds the first element in the body; MessageOf collects the children of that element.
 */
#include "platform/soap.h"

#include <fmt/format.h>

#include <pugixml.hpp>

#include "platform/error.h"
#include "platform/xml.h"

namespace tandrel {
namespace {

constexpr std::string_view kEnvelopeNamespace = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr std::string_view kEnvelopeEnd = "</soap:Body></soap:Envelope>";

[[noreturn]] void Refuse(std::string_view reason) {
  throw Error(ErrorNumber::kBadXml, fmt::format("Not a SOAP message: {}.", reason));
}

std::string EnvelopeStart() {
  return fmt::format(R"({}<soap:Envelope xmlns:soap="{}"><soap:Body>)", kXmlDeclaration, kEnvelopeNamespace);
}

pugi::xml_node BodyOf(pugi::xml_node envelope) {
  const std::string_view name = envelope.name();
  const size_t colon = name.find(':');
  // The prefix is the sender's choice: for "soap:Envelope" the attribute is "xmlns:soap", for a
  // bare "Envelope" it is "xmlns". Only a declaration on the envelope element itself counts.
  const std::string declaration = colon == name.npos ? "xmlns" : fmt::format("xmlns:{}", name.substr(0, colon));
  if (LocalName(name) != "Envelope" || envelope.attribute(declaration.c_str()).value() != kEnvelopeNamespace) {
    Refuse("it is no SOAP 1.1 envelope");
  }
  // Null when there is no body. Searching a null node finds nothing, so ContentOf then reports an
  // empty body.
  return envelope.find_child([](pugi::xml_node child) { return LocalName(child.name()) == "Body"; });
}

std::string TextOf(pugi::xml_node part) {
  std::string text;
  for (const pugi::xml_node piece : part.children()) {
    // Rows put here unescaped must not pass for an empty text.
    if (IsElement(piece)) Refuse("a part holds elements instead of a text");
    // A text can come in several nodes, for example around a CDATA section.
    text += piece.value();
  }
  return text;
}

// The returned node points into document, which the caller must keep alive while using the node.
pugi::xml_node ContentOf(std::string_view envelope, pugi::xml_document& document) {
  ParseXml(envelope, document);
  const pugi::xml_node content = BodyOf(document.document_element()).find_child(IsElement);
  if (!content) Refuse("its body is empty");
  return content;
}

SoapMessage MessageOf(pugi::xml_node content) {
  SoapMessage message{.name = std::string(LocalName(content.name()))};
  for (const pugi::xml_node part : content.children()) {
    if (!IsElement(part)) continue;
    if (!message.parts.emplace(LocalName(part.name()), TextOf(part)).second) Refuse("a part occurs twice");
  }
  return message;
}

}  // namespace

const std::string& SoapMessage::Part(std::string_view part) const {
  const auto found = parts.find(part);
  if (found == parts.end()) Refuse(fmt::format("{} is missing", part));
  return found->second;
}

std::string SoapAnswerName(std::string_view operation) { return fmt::format("{}Response", operation); }
std::string SoapResultName(std::string_view operation) { return fmt::format("{}Result", operation); }

std::string WriteSoapCall(std::string_view name_space, std::string_view operation,
                          std::span<const SoapPart> arguments) {
  // The default namespace set here also covers the parts, whose tags have no prefix. Operation and
  // part names are written as they stand, so they must be valid XML names.
  std::string xml =
      fmt::format(R"({}<{} xmlns="{}">)", EnvelopeStart(), operation, Escaped(name_space, XmlPlace::kAttribute));
  size_t text_size = 0;
  for (const SoapPart& part : arguments) text_size += part.text.size();
  // An estimate that leaves room for tags and escapes: 200 characters of opening and 1000 of text
  // reserve 2400. The string still grows if that is too little.
  xml.reserve(2 * (xml.size() + text_size));

  for (const SoapPart& part : arguments) {
    xml += fmt::format("<{}>", part.name);
    AppendEscaped(xml, part.text);
    xml += fmt::format("</{}>", part.name);
  }
  xml += fmt::format("</{}>{}", operation, kEnvelopeEnd);
  return xml;
}

std::string WriteSoapAnswer(std::string_view name_space, std::string_view operation, std::string_view result) {
  // Needs a variable, since SoapPart only views its name. For the operation Add, the answer is
  // AddResponse with one part, AddResult.
  const std::string name = SoapResultName(operation);
  const SoapPart part[] = {{name, result}};
  return WriteSoapCall(name_space, SoapAnswerName(operation), part);
}

std::string WriteSoapFault(SoapBlame blame, std::string_view reason) {
  return fmt::format("{}<soap:Fault><faultcode>soap:{}</faultcode><faultstring>{}</faultstring></soap:Fault>{}",
                     EnvelopeStart(), blame == SoapBlame::kClient ? "Client" : "Server", Escaped(reason), kEnvelopeEnd);
}

SoapMessage ReadSoapCall(std::string_view envelope) {
  pugi::xml_document document;
  return MessageOf(ContentOf(envelope, document));
}

std::string ReadSoapAnswer(std::string_view envelope, std::string_view operation) {
  pugi::xml_document document;
  const pugi::xml_node content = ContentOf(envelope, document);
  if (LocalName(content.name()) == "Fault") {
    // A code of "soap:Server" with the reason "No stock" becomes "Server: No stock".
    throw Error(ErrorNumber::kCallFailed,
                fmt::format("{}: {}", LocalName(content.child_value("faultcode")), content.child_value("faultstring")));
  }
  // The message is a temporary, but the text is copied into the returned string before it goes.
  return MessageOf(content).Part(SoapResultName(operation));
}

}  // namespace tandrel
