/*
 * Sends cursors through CursorToXml and XmlToCursor and compares what returns, then gives the
 * reader documents that were written by hand or damaged. EveryType supplies the cursor for the
 * round trips, with and without a schema, and its text is also altered to make faulty documents.
 * OneRow wraps bare field markup in the smallest document that has a row. A document the reader
 * refuses must end in kBadXml, not in a partly filled cursor.
 */
#include "platform/cursor_xml.h"

#include "support/error_matchers.h"

namespace tandrel {
namespace {

// Several names cannot stand as XML names: one has a blank and a percent sign, another starts with
// a digit. Max_x0041_ already looks like an escape for the letter A, so it must itself be escaped
// or it would come back as MaxA.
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
  // These are values that a careless writer loses. XML turns a raw carriage return into a line
  // feed, the sequence ]]> may not stand in plain text, and INT64_MIN has no positive counterpart
  // to parse first and then negate.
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
    // Names come back in lower case, so only the sent name is lowered before comparing.
    EXPECT_EQ(std::tuple(Lower(a.name), a.type, a.width, a.scale), std::tuple(b.name, b.type, b.width, b.scale));
    for (size_t row = 0; row < sent.size(); ++row) EXPECT_EQ(received[row][i], sent[row][i]) << a.name;
  }
}

TEST(CursorXml, WithoutSchemaEveryValueIsText) {
  const std::string xml = CursorToXml(EveryType(), "PCS", Schema::kWithout);
  // This is the second row: an empty text becomes an empty element, while a text of two blanks is
  // written out and not taken for empty.
  EXPECT_THAT(xml, testing::HasSubstr("<pcs><site/><note>  </note>"));
  const Row row = XmlToCursor(xml)[0];
  EXPECT_EQ(row["Held"], Cell("true"));
  // The cell is text here as well, and Number converts it on request.
  EXPECT_EQ(row.Number("Max_x0041_"), 0.001);
}

TEST(CursorXml, WhatXmlCannotCarryIsReplaced) {
  // The text below is built in pieces because the c after \xBE would otherwise be read as a
  // further hex digit.
  Cursor rows("test", {Column::Declared("Note", "TEXT")});
  // A character cut short is no character, and each of its bytes is replaced.
  rows.Append({std::string("a\0b\x01\xFF", 5) + "\xEF\xBF\xBE" + "c\xE2\x82"});
  // U+FFFE is a whole character of three bytes and gives one replacement. The two bytes left of
  // the cut character give two.
  EXPECT_EQ(XmlToCursor(CursorToXml(rows, "t"))[0].Text("Note"), "a\uFFFDb\uFFFD\uFFFD\uFFFDc\uFFFD\uFFFD");
}

TEST(CursorXml, ValueOfTheWrongTypeStaysText) {
  // The plain text and the CDATA section join to "maybe". The schema still says boolean, but the
  // cell falls back to text instead of failing the document.
  const std::string xml = ReplaceAll(CursorToXml(EveryType(), "PCS"), ">true<", ">may<![CDATA[be]]><");
  EXPECT_EQ(XmlToCursor(xml)[0]["Held"], Cell("maybe"));
}

std::string OneRow(const std::string& fields) { return "<TandrelData><r>" + fields + "</r></TandrelData>"; }

TEST(CursorXml, OtherWritersSpellingsAreReadExactly) {
  // Comments and processing instructions vanish but the blanks around them stay, so the third case
  // reads as two blanks. In the last case the > inside a quoted attribute must not end the tag.
  const std::pair<std::string, std::string> cases[] = {{"<a>&#x101;&#65;&apos;&quot;&#9;</a>", "āA'\"\t"},
                                                       {"<a><![CDATA[&x;<]]> <![CDATA[b]]></a>", "&x;< b"},
                                                       {"<a> <!-- & <b> --> <?x & ?></a>", "  "},
                                                       {"\r\n\t<a b='/>' c=\"'>\">1</a >\n", "1"}};
  for (const auto& [fields, text] : cases) {
    // A byte order mark before the root, and white space and a comment after it, are allowed.
    EXPECT_EQ(XmlToCursor("\uFEFF" + OneRow(fields) + "\n<!-- end -->")[0].Text("a"), text) << fields;
  }
}

TEST(CursorXml, WhatCouldOnlyBeGuessedAtIsRefused) {
  const std::string row = OneRow("<a>1</a>"), long_text(100, 'x');
  // Names are compared without regard to case, so a and A in one row are the same field given
  // twice.
  std::vector<std::string> cases = {OneRow("<a>1</a><b/><A>2</A>"),
                                    OneRow("1<a/>"),
                                    ReplaceAll(row, "<r><a>1</a></r>", "<r a='1'/>"),
                                    ReplaceAll(row, "</r>", "</r>r><![CDATA[2]]>"),
                                    ReplaceAll(row, "</r>", "</r><x:schema/>"),
                                    ReplaceAll(row, "</r>", "</s>"),
                                    ReplaceAll(row, "</TandrelData>", "</Other>"),
                                    ReplaceAll(CursorToXml(EveryType().EmptyCopy(), "r"), "\"site\"", "''"),
                                    "text" + row,
                                    row + "text",
                                    row + "<",
                                    row + row};
  // 4294967361 is 2^32 + 65 and would pass for the letter A if the number wrapped at 32 bits.
  // \xC0\x80 is an overlong NUL, \xED\xA0\x80 a surrogate and \xEF\xBF\xBF the noncharacter
  // U+FFFF.
  for (const char* text : {"&nbsp;", "a & b", "&amp", "1&#0;2", "&#1;", "&#xD800;", "&#x110000;", "&#4294967361;",
                           "&#;", "&#-1;", "\x01", "\xE9", "\xC0\x80", "\xED\xA0\x80", "\xEF\xBF\xBF"}) {
    // Each sample is tried in the middle of a long text and again on its own right after a
    // comment, so a check that covers only one stretch of the text is noticed.
    cases.push_back(OneRow("<a>" + long_text + text + long_text + "<!-- --></a>"));
    cases.push_back(OneRow("<a><!-- -->" + (text + std::string("</a>"))));
  }
  for (const std::string& xml : cases) EXPECT_THAT([&] { XmlToCursor(xml); }, FailsWith(ErrorNumber::kBadXml)) << xml;
}

TEST(CursorXml, LongAndWideDocumentsAreReadWhole) {
  for (const auto& [width, length] : {std::pair(2000, 20), std::pair(3, 10'000)}) {
    std::vector<Column> columns;
    for (int i = 0; i < width; ++i) columns.push_back(Column::Declared("c" + AST(i), i ? "CHAR(1)" : "DECIMAL(9,1)"));
    Cursor sent("test", columns);
    // Only the first column is filled, so a wide row has 1999 blank fields and must still be
    // accepted.
    for (int number = 0; number < length; ++number) sent.AppendEmpty()[0] = Cell(int64_t{number});
    for (const Schema schema : {Schema::kInline, Schema::kWithout}) {
      const std::string xml = CursorToXml(sent, "PCS", schema);
      // EXPECT_TRUE is used because EXPECT_EQ would print both whole documents on a failure.
      EXPECT_TRUE(CursorToXml(XmlToCursor(xml), "PCS", schema) == xml);
    }
  }
}

TEST(CursorXml, DocumentOfBareMarkupIsRefusedBeforeItTakesMemory) {
  const std::tuple<std::string, const char*, std::string, const char*> cases[] = {
      {"", "<r><a/></r>", "", "lack most of their fields"},
      {"<r>", "<a/>", "</r>", "too much markup"},
      {"<r><a", " b=''", "/></r>", "too much markup"},
      {"<r><a>", "x<!---->", "</a></r>", "too much markup"}};
  for (const auto& [before, repeated, after, reason] : cases) {
    // Each of the 100,000 dots becomes one copy of the repeated fragment. The expected reason
    // shows which limit stopped the reader.
    const std::string xml = "<TandrelData>" + before + ReplaceAll(std::string(100'000, '.'), ".", repeated) + after;
    EXPECT_THAT([&] { XmlToCursor(xml + "</TandrelData>"); }, FailsWith(ErrorNumber::kBadXml, reason)) << repeated;
  }
}

TEST(CursorXml, HostileDocumentsAreRefused) {
  std::string deep, wide = "<TandrelData><r>";
  // A reader that called itself for each level could run out of stack on 100,000 nested elements.
  for (int i = 0; i < 100000; ++i) deep += "<TandrelData>";
  for (int i = 0; i < 100000; ++i) deep += "</TandrelData>";
  for (int i = 0; i < 1000; ++i) wide += "<c" + AST(i) + "/>";
  wide += "</r>";
  // The first row makes 1000 columns and each further row costs four characters, so about 400 KB
  // of text would ask for 100 million cells.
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
    // Only the start is shown on a failure, since the nested document alone is 2.7 million
    // characters long.
    EXPECT_THAT([&] { XmlToCursor(xml); }, FailsWith(ErrorNumber::kBadXml)) << xml.substr(0, 60);
  }
}

}  // namespace
}  // namespace tandrel
