#include "platform/cursor_xml.h"

#include "support/error_matchers.h"

namespace tandrel {
namespace {

Cursor EveryType() {
  std::vector<Column> columns;
  for (const auto& [name, type] : {std::pair{"Site", "CHAR(6)"},
                                   {"Note", "TEXT"},
                                   {"Qty %", "INTEGER"},
                                   {"Max_x0041_", "DECIMAL(8,3)"},
                                   {"Held", "BOOLEAN"},
                                   {"Picked", "DATE"},
                                   {"2nd", "DATETIME"}}) {
    columns.push_back(Column::Declared(name, type));
  }
  Cursor rows("test", columns);
  rows.Append({"  <ā&", " a\r\n\tb]]> \"🥝\" ", INT64_MIN, 0.001, true, "2018-06-05", "2018-06-05T14:22:10"});
  rows.Append({"", "  ", 0, 0, false, "", ""});
  return rows;
}

TEST(CursorXml, LayoutAndValuesSurviveTheTrip) {
  const Cursor sent = EveryType();
  const Cursor received = XmlToCursor(CursorToXml(sent, "PCS"));
  ASSERT_EQ(received.size(), sent.size());
  ASSERT_EQ(received.layout().size(), sent.layout().size());
  for (size_t i = 0; i < sent.layout().size(); ++i) {
    const Column &a = sent.layout()[i], &b = received.layout()[i];
    EXPECT_EQ(std::tuple(Lower(a.name), a.type, a.width, a.scale), std::tuple(b.name, b.type, b.width, b.scale));
    for (size_t row = 0; row < sent.size(); ++row) EXPECT_EQ(received[row][i], sent[row][i]) << a.name;
  }
}

TEST(CursorXml, WithoutSchemaEveryValueIsText) {
  const std::string xml = CursorToXml(EveryType(), "PCS", Schema::kWithout);
  EXPECT_THAT(xml, testing::HasSubstr("<pcs><site/><note>  </note>"));
  const Row row = XmlToCursor(xml)[0];
  EXPECT_EQ(row["Held"], Cell("true"));
  EXPECT_EQ(row.Number("Max_x0041_"), 0.001);
}

TEST(CursorXml, WhatXmlCannotCarryIsReplaced) {
  Cursor rows("test", {Column::Declared("Note", "TEXT")});
  rows.Append({std::string("a\0b\x01\xFF", 5)});
  EXPECT_EQ(XmlToCursor(CursorToXml(rows, "t"))[0].Text("Note"), "a\uFFFDb\uFFFD\uFFFD");
}

TEST(CursorXml, ValueOfTheWrongTypeStaysText) {
  const std::string xml = ReplaceAll(CursorToXml(EveryType(), "PCS"), ">true<", ">may<![CDATA[be]]><");
  EXPECT_EQ(XmlToCursor(xml)[0]["Held"], Cell("maybe"));
}

TEST(CursorXml, HostileDocumentsAreRefused) {
  std::string deep, wide = "<TandrelData><r>";
  for (int i = 0; i < 100000; ++i) deep += "<TandrelData>";
  for (int i = 0; i < 100000; ++i) deep += "</TandrelData>";
  for (int i = 0; i < 1000; ++i) wide += "<c" + AST(i) + "/>";
  wide += "</r>";
  for (int i = 0; i < 100000; ++i) wide += "<r/>";
  const std::string whole = CursorToXml(EveryType(), "PCS");
  const std::string cases[] = {"",
                               "rubbish",
                               "<html/>",
                               "<TandrelData/><TandrelData/>",
                               "<!DOCTYPE x [<!ENTITY a 'b'>]><TandrelData/>",
                               "<TandrelData><r><a><b/></a></r></TandrelData>",
                               whole.substr(0, whole.rfind("<pcs>")),
                               ReplaceAll(whole, "<site/>", "<unknown/>"),
                               deep,
                               wide + "</TandrelData>"};
  for (const std::string& xml : cases) {
    EXPECT_THAT([&] { XmlToCursor(xml); }, FailsWith(ErrorNumber::kBadXml)) << xml.substr(0, 60);
  }
}

}  // namespace
}  // namespace tandrel
