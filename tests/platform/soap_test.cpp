/*
 * Writes SOAP calls, faults and service descriptions and reads them back, and gives the readers
 * envelopes put together by hand. Envelope wraps a body in a prefixed SOAP 1.1 envelope, and
 * Repeated makes input large enough to reach the limit on markup. Refusals are checked by error
 * number and reason.
 */
#include "platform/soap.h"

#include <gmock/gmock.h>

#include "platform/wsdl.h"
#include "support/error_matchers.h"

namespace tandrel {
namespace {

std::string Envelope(const std::string& body) {
  return "<e:Envelope xmlns:e='http://schemas.xmlsoap.org/soap/envelope/'>\n<e:Header/>\n<e:Body>\n" + body +
         "\n</e:Body></e:Envelope>";
}

std::string Repeated(const std::string& text, int times) {
  std::string all;
  while (times-- > 0) all += text;
  return all;
}

TEST(SoapTest, TextsSurviveTheTrip) {
  // An XML parser turns a raw carriage return into a line feed, so \r survives only if the writer
  // escapes it.
  for (const std::string text : {"", "  ", " <a b=\"c\">&amp; ]]> k\xC4\xABwi</a>\r\n\t"}) {
    const SoapPart parts[] = {{"Text", text}};
    EXPECT_EQ(ReadSoapCall(WriteSoapCall("urn:x", "Say", parts)).Part("Text"), text);
  }
}

TEST(SoapTest, ReadsThePrefixesAndSectionsOfOtherWriters) {
  // These 300,000 characters look like markup but stand in a CDATA section, so they must not count
  // towards the limit that stops 40,000 real elements below.
  const std::string rows = Repeated("<row/>", 50'000);
  const SoapMessage message =
      ReadSoapCall(Envelope("<n:Say xmlns:n='urn:x'> <n:Text>a<![CDATA[" + rows + "]]>&lt;</n:Text> </n:Say>"));
  EXPECT_EQ(message.name, "Say");
  EXPECT_TRUE(message.Part("Text") == "a" + rows + "<");
}

TEST(SoapTest, FaultIsAFailedCall) {
  EXPECT_THAT([] { ReadSoapAnswer(WriteSoapFault(SoapBlame::kServer, "a < b"), "Say"); },
              FailsWith(ErrorNumber::kCallFailed, "Server: a < b"));
}

TEST(SoapTest, WhatIsNoMessageOfTextsIsRefused) {
  // The last two cases try to mislead the count of markup: a CDATA opening inside a comment must
  // not hide the elements after it, and a quoted > must not end the tag before its 40,000
  // attributes.
  const std::pair<std::string, std::string> cases[] = {
      {"<Envelope><Body><Say><Text/></Say></Body></Envelope>", "SOAP 1.1"},
      {"<!DOCTYPE e [<!ENTITY a 'b'>]>" + Envelope("<Say><Text>&a;</Text></Say>"), "DTD"},
      {Envelope(""), "empty"},
      {Envelope("<Say/>"), "Text is missing"},
      {Envelope("<Say><Text><row/></Text></Say>"), "elements"},
      {Envelope("<Say><Text/><Text>b</Text></Say>"), "twice"},
      {Envelope("<!-- <![CDATA[ -->" + Repeated("<a/>", 40'000)), "too much markup"},
      {Envelope("<Say a='>'" + Repeated(" b=''", 40'000) + "/>"), "too much markup"},
  };
  for (const auto& [envelope, reason] : cases) {
    EXPECT_THAT([&xml = envelope] { ReadSoapCall(xml).Part("Text"); }, FailsWith(ErrorNumber::kBadXml, reason));
  }
}

TEST(WsdlTest, PortIsFoundByServiceAndName) {
  const std::string wsdl = WriteWsdl({"urn:x", "Echo", "EchoPort", {{"Say", {"Text"}}}}, "http://h/o'k?a&b");
  const SoapPort port = ReadWsdl(wsdl, "Echo", "EchoPort");
  EXPECT_EQ(port.address, "http://h/o'k?a&b");
  EXPECT_THAT(port.actions, testing::ElementsAre(testing::Pair("Say", "urn:x#Say")));
  EXPECT_THAT([&] { ReadWsdl(wsdl, "Other", "EchoPort"); }, FailsWith(ErrorNumber::kBadXml, "no service Other"));
  EXPECT_THAT([&] { ReadWsdl(wsdl, "Echo", "Other"); }, FailsWith(ErrorNumber::kBadXml, "no port Other"));
}

}  // namespace
}  // namespace tandrel
