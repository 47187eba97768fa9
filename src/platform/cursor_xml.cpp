#include "platform/cursor_xml.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <pugixml.hpp>
#include <set>
#include <utility>

#include "platform/error.h"
#include "platform/text.h"
#include "platform/xml.h"

namespace tandrel {
namespace {

constexpr std::string_view kRoot = "TandrelData";
constexpr size_t kMostColumns = 2000;  // as many as a table can have

// The least that an honest row and cell take of a long document. Emptier ones would cost far more than their text, in
// the cursor and in the answer that rejects them one by one.
constexpr size_t kLeastRowBytes = 32;
constexpr size_t kLeastCellBytes = 4;
constexpr size_t kShortDocument = 64 << 10;

constexpr std::pair<ColumnType, std::string_view> kSchemaTypes[] = {
    {ColumnType::kMemo, "string"},     {ColumnType::kInteger, "long"},    {ColumnType::kDecimal, "decimal"},
    {ColumnType::kBoolean, "boolean"}, {ColumnType::kDate, "date"},       {ColumnType::kDateTime, "dateTime"},
    {ColumnType::kInteger, "int"},     {ColumnType::kInteger, "integer"},
};

[[noreturn]] void Refuse(std::string_view reason) {
  throw Error(ErrorNumber::kBadXml, fmt::format("XML does not hold a cursor: {}.", reason));
}

// A byte that may not stand in an XML name, as in a column "Qty %", travels as _x0025_.
std::string ElementName(std::string_view name) {
  std::string element;
  for (const unsigned char c : Lower(name)) {
    const bool may_begin = (c >= 'a' && c <= 'z') || c == '_';
    if (c == 'x' && element.ends_with('_')) {
      element += "_x0078_";
    } else if (may_begin || (!element.empty() && c >= '0' && c <= '9')) {
      element += static_cast<char>(c);
    } else {
      element += fmt::format("_x{:04x}_", c);
    }
  }
  return element;
}

std::string ColumnName(std::string_view element) {
  std::string name;
  for (size_t i = 0; i < element.size(); ++i) {
    const std::string_view escape = element.substr(i, 7);
    unsigned char byte = element[i];
    if (escape.size() == 7 && escape.starts_with("_x00") && escape.ends_with('_') &&
        std::from_chars(&escape[4], &escape[6], byte, 16).ptr == &escape[6]) {
      i += 6;
    } else {
      byte = element[i];
    }
    name += static_cast<char>(byte);
  }
  return name;
}

std::string Declaration(const Column& column) {
  const auto restricted = [&](std::string_view base, std::string_view facets) {
    return fmt::format(R"(<xsd:element name="{}"><xsd:simpleType><xsd:restriction base="xsd:{}">{})"
                       "</xsd:restriction></xsd:simpleType></xsd:element>",
                       ElementName(column.name), base, facets);
  };
  if (column.type == ColumnType::kChar) {
    return restricted("string", column.width > 0 ? fmt::format(R"(<xsd:maxLength value="{}"/>)", column.width) : "");
  }
  if (column.type == ColumnType::kDecimal && column.width > 0) {
    return restricted("decimal", fmt::format(R"(<xsd:totalDigits value="{}"/><xsd:fractionDigits value="{}"/>)",
                                             column.width, column.scale));
  }
  const auto* type = std::ranges::find(kSchemaTypes, column.type, [](const auto& entry) { return entry.first; });
  return fmt::format(R"(<xsd:element name="{}" type="xsd:{}"/>)", ElementName(column.name), type->second);
}

void AppendSchema(std::string& xml, const Layout& layout, std::string_view row_element) {
  xml += fmt::format(R"(<xsd:schema xmlns:xsd="http://www.w3.org/2001/XMLSchema"><xsd:element name="{}">)"
                     R"(<xsd:complexType><xsd:choice minOccurs="0" maxOccurs="unbounded"><xsd:element name="{}">)"
                     "<xsd:complexType><xsd:sequence>",
                     kRoot, row_element);
  for (const Column& column : layout.columns()) xml += Declaration(column);
  xml += "</xsd:sequence></xsd:complexType></xsd:element></xsd:choice></xsd:complexType></xsd:element></xsd:schema>\n";
}

// The texts of one element, made once for all rows.
struct Tags {
  explicit Tags(const std::string& name) : open("<" + name + ">"), close("</" + name + ">"), empty("<" + name + "/>") {}
  std::string open, close, empty;
};

void AppendCell(std::string& xml, const Tags& tags, ColumnType type, Cell cell) {
  if (cell.kind() == Cell::Kind::kText && cell.text().empty()) {
    xml += tags.empty;
    return;
  }
  xml += tags.open;
  if (cell.kind() == Cell::Kind::kText) {
    AppendEscaped(xml, cell.text());
  } else if (cell.kind() == Cell::Kind::kDecimal) {
    AppendDecimal(xml, cell.decimal());
  } else if (type == ColumnType::kBoolean) {
    xml += cell.integer() != 0 ? "true" : "false";
  } else {
    const fmt::format_int digits(cell.integer());
    xml.append(digits.data(), digits.size());
  }
  xml += tags.close;
}

pugi::xml_node Descendant(pugi::xml_node parent, std::string_view local_name) {
  return parent.find_node([&](pugi::xml_node node) { return LocalName(node.name()) == local_name; });
}

Column DeclaredColumn(pugi::xml_node declaration) {
  Column column{.name = ColumnName(declaration.attribute("name").value())};
  const pugi::xml_node restriction = Descendant(declaration, "restriction");
  const std::string_view type_name =
      LocalName((restriction ? restriction.attribute("base") : declaration.attribute("type")).value());
  for (const auto& [type, name] : kSchemaTypes) {
    if (name == type_name) column.type = type;
  }
  if (restriction && column.type == ColumnType::kMemo) column.type = ColumnType::kChar;

  const auto facet = [&](std::string_view name) { return Descendant(restriction, name).attribute("value").as_uint(); };
  column.width = facet(column.type == ColumnType::kDecimal ? "totalDigits" : "maxLength");
  column.scale = facet("fractionDigits");
  return column;
}

bool IsSchema(pugi::xml_node node) { return std::string_view(node.name()).ends_with(":schema"); }

std::vector<Column> ColumnsOf(const LongXml& document) {
  std::vector<Column> columns;
  std::set<std::string> names;
  const auto add = [&](Column column) {
    if (column.name.empty()) Refuse("a column has no name");
    if (names.insert(Lower(column.name)).second) columns.push_back(std::move(column));
    if (columns.size() > kMostColumns) Refuse("it has too many columns");
  };
  document.ForEachChild([&](pugi::xml_node child) {
    if (IsSchema(child)) {
      for (const pugi::xml_node declaration : Descendant(child, "sequence").children()) {
        if (LocalName(declaration.name()) == "element") add(DeclaredColumn(declaration));
      }
      return false;
    }
    for (const pugi::xml_node field : child.children()) {
      if (IsElement(field)) add({.name = ColumnName(field.name()), .type = ColumnType::kMemo});
    }
    return true;
  });
  return columns;
}

Cell TypedCell(const Column& column, std::string_view text) {
  const Cell cell(text);
  if (column.IsNumber()) {
    if (const auto integer = ParseInteger(text)) return Cell(*integer);
    if (const auto number = cell.AsNumber()) return Cell(*number);
  } else if (column.type == ColumnType::kBoolean) {
    if (const auto flag = cell.AsBool()) return Cell(int64_t{*flag});
  }
  return column.type == ColumnType::kChar ? Cell(TrimRight(text)) : cell;
}

class RowReader {
 public:
  explicit RowReader(Cursor& rows) : rows_(rows), layout_(rows.layout()), last_filled_(layout_.size()) {
    for (const Column& column : layout_.columns()) {
      elements_.push_back(ElementName(column.name));
      blanks_.push_back(column.Blank());
    }
  }

  void Read(pugi::xml_node row) {
    const auto cells = rows_.AppendEmpty();
    std::ranges::copy(blanks_, cells.begin());
    const size_t row_number = rows_.size();
    size_t index = 0;
    for (pugi::xml_node field = row.first_child(); field; field = field.next_sibling()) {
      // Fields nearly always come in the order of the columns.
      if (index == cells.size() || std::strcmp(field.name(), elements_[index].c_str()) != 0) {
        if (!IsElement(field)) {
          RequireNoText(field);
          continue;
        }
        index = IndexOf(field);
      }
      if (std::exchange(last_filled_[index], row_number) == row_number) Refuse("a row has a field twice");
      cells[index] = rows_.Keep(TypedCell(layout_[index], TextOf(field)));
      ++index;
    }
    if (index == 0) Refuse("a row has no fields");
  }

 private:
  size_t IndexOf(pugi::xml_node field) const {
    const auto index = layout_.Find(ColumnName(field.name()));
    if (!index) Refuse("a row has a field that the schema lacks");
    return *index;
  }

  std::string_view TextOf(pugi::xml_node field) {
    if (!field.first_child()) return field.value();
    pieces_ = field.value();
    for (const pugi::xml_node piece : field.children()) {
      if (IsElement(piece)) Refuse("a field holds an element");
      pieces_ += piece.value();
    }
    return pieces_;
  }

  Cursor& rows_;
  const Layout& layout_;
  std::vector<size_t> last_filled_;  // for each column, the number of the last row that had it
  std::vector<std::string> elements_;
  std::vector<Cell> blanks_;
  std::string pieces_;
};

}  // namespace

std::string CursorToXml(const Cursor& rows, std::string_view row_name, Schema schema) {
  const Layout& layout = rows.layout();
  const Tags row_tags(ElementName(row_name));
  std::vector<Tags> tags;
  for (const Column& column : layout.columns()) tags.emplace_back(ElementName(column.name));

  std::string xml = fmt::format("{}<{}>\n", kXmlDeclaration, kRoot);
  if (schema == Schema::kInline) AppendSchema(xml, layout, ElementName(row_name));
  const size_t head = xml.size();
  for (size_t r = 0; r < rows.size(); ++r) {
    const auto cells = rows[r].cells();
    xml += row_tags.open;
    for (size_t i = 0; i < cells.size(); ++i) AppendCell(xml, tags[i], layout[i].type, cells[i]);
    (xml += row_tags.close) += '\n';
    if (r == 0) xml.reserve(head + std::min<size_t>((xml.size() - head) * 9 / 8, 8192) * rows.size());
  }
  xml += fmt::format("</{}>\n", kRoot);
  return xml;
}

Cursor XmlToCursor(std::string_view xml) {
  const LongXml document(xml);
  if (document.root_name() != kRoot) Refuse("its root is not TandrelData");

  Cursor rows("a message", ColumnsOf(document));
  const size_t most_rows =
      std::max(xml.size(), kShortDocument) / std::max(kLeastRowBytes, kLeastCellBytes * rows.layout().size());
  RowReader reader(rows);
  bool is_first = true;
  document.ForEachChild([&](pugi::xml_node child) {
    if (!IsSchema(child)) {
      if (rows.size() == most_rows) Refuse("its rows lack most of their fields");
      reader.Read(child);
    } else if (!is_first) {
      Refuse("its schema does not come first");
    }
    is_first = false;
    return true;
  });
  return rows;
}

}  // namespace tandrel
