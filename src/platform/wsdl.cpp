/*
 * Turns a contract into the text of a service description, and reads the address, name space and
 * SOAP actions of one port back out of such a text. Writing fills templates: every operation adds
 * its pieces to four growing strings, which are then set into one frame. Reading goes through the
 * parsed document, from service to port and from there to the binding that the port names, and
 * throws where an element is not found. The address has its own pair of functions, since it must
 * survive being written between single quotes.
 */
#include "platform/wsdl.h"

#include <fmt/format.h>

#include <pugixml.hpp>

#include "platform/error.h"
#include "platform/soap.h"
#include "platform/text.h"
#include "platform/xml.h"

namespace tandrel {
namespace {

// {elements} and its like stand at the start of a line, since each piece brings its own
// indentation and line end.
constexpr std::string_view kDefinitions = R"(<definitions name="{service}" targetNamespace="{name_space}"
    xmlns="http://schemas.xmlsoap.org/wsdl/" xmlns:soap="http://schemas.xmlsoap.org/wsdl/soap/"
    xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:tns="{name_space}">
  <types>
    <xsd:schema targetNamespace="{name_space}" elementFormDefault="qualified">
{elements}    </xsd:schema>
  </types>
{messages}  <portType name="{port}">
{operations}  </portType>
  <binding name="{service}SoapBinding" type="tns:{port}">
    <soap:binding style="document" transport="http://schemas.xmlsoap.org/soap/http"/>
{bindings}  </binding>
  <service name="{service}">
    <port name="{port}" binding="tns:{service}SoapBinding">
      <soap:address location='{address}'/>
    </port>
  </service>
</definitions>
)";

constexpr std::string_view kElement = R"(      <xsd:element name="{}">
        <xsd:complexType><xsd:sequence>
{}        </xsd:sequence></xsd:complexType>
      </xsd:element>
)";

constexpr std::string_view kText = R"(          <xsd:element name="{}" type="xsd:string"/>
)";

constexpr std::string_view kMessage = R"(  <message name="{0}"><part name="parameters" element="tns:{0}"/></message>
)";

constexpr std::string_view kOperation = R"(    <operation name="{0}">
      <input message="tns:{0}"/>
      <output message="tns:{1}"/>
    </operation>
)";

// The name space "urn:a" and the operation "Add" give the action "urn:a#Add".
constexpr std::string_view kBinding = R"(    <operation name="{1}">
      <soap:operation soapAction="{0}#{1}"/>
      <input><soap:body use="literal"/></input>
      <output><soap:body use="literal"/></output>
    </operation>
)";

std::string Element(std::string_view name, const std::vector<std::string_view>& parts) {
  std::string texts;
  for (const std::string_view part : parts) texts += fmt::format(kText, part);
  return fmt::format(kElement, name, texts);
}

// The first child of that kind, and of that name when one is given.
pugi::xml_node Require(pugi::xml_node parent, std::string_view kind, std::string_view name = {}) {
  // Prefixes are the writer's choice, so "wsdl:service" and "service" both match.
  const pugi::xml_node found = parent.find_child([&](pugi::xml_node child) {
    return LocalName(child.name()) == kind && (name.empty() || child.attribute("name").value() == name);
  });
  if (found) return found;
  // Without a name the inner text ends in a blank, which would stand before the full stop.
  throw Error(ErrorNumber::kBadXml,
              fmt::format("The service description has no {}.", TrimRight(fmt::format("{} {}", kind, name))));
}

}  // namespace

std::string WriteWsdl(const SoapContract& contract, std::string_view address) {
  std::string elements, messages, operations, bindings;
  for (const auto& [name, parameters] : contract.operations) {
    const std::string answer = SoapAnswerName(name);
    elements += Element(name, parameters) + Element(answer, {SoapResultName(name)});
    messages += fmt::format(kMessage, name) + fmt::format(kMessage, answer);
    operations += fmt::format(kOperation, name, answer);
    bindings += fmt::format(kBinding, contract.name_space, name);
  }
  return std::string(kXmlDeclaration) +
         fmt::format(kDefinitions, fmt::arg("service", contract.service), fmt::arg("port", contract.port),
                     fmt::arg("name_space", contract.name_space), fmt::arg("elements", elements),
                     fmt::arg("messages", messages), fmt::arg("operations", operations), fmt::arg("bindings", bindings),
                     fmt::arg("address", EscapedAddress(address)));
}

SoapPort ReadWsdl(std::string_view wsdl, std::string_view service, std::string_view port) {
  pugi::xml_document document;
  ParseXml(wsdl, document);
  const pugi::xml_node definitions = Require(document, "definitions");
  // An empty service or port name takes the first one there is.
  const pugi::xml_node described = Require(Require(definitions, "service", service), "port", port);

  // Copied into strings, as the parsed document ends with this function. A missing attribute gives
  // an empty text.
  SoapPort result{.address = Require(described, "address").attribute("location").value(),
                  .name_space = definitions.attribute("targetNamespace").value(),
                  .actions = {}};
  for (const pugi::xml_node child :
       Require(definitions, "binding", LocalName(described.attribute("binding").value()))) {
    // The binding also holds a soap:binding element, which is no operation.
    if (LocalName(child.name()) != "operation") continue;
    // The element inside is soap:operation, which has the same local name as its parent.
    result.actions[child.attribute("name").value()] = Require(child, "operation").attribute("soapAction").value();
  }
  return result;
}

std::string EscapedAddress(std::string_view address) {
  // Escaped leaves an apostrophe alone, which is enough only between double quotes. It is replaced
  // last, or its own ampersand would be escaped again: "a'b&c" becomes "a&apos;b&amp;c".
  return ReplaceAll(Escaped(address, XmlPlace::kAttribute), "'", "&apos;");
}

std::string UnescapedAddress(std::string_view written) {
  pugi::xml_document document;
  // The parser itself undoes the escapes, so a malformed text throws kBadXml.
  ParseXml(fmt::format("<address location='{}'/>", written), document);
  return document.document_element().attribute("location").value();
}

}  // namespace tandrel
