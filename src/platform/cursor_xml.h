// The XML form of a cursor, in which every message and transfer file travels: one element a row, one child a column.
#pragma once

#include <string>
#include <string_view>

#include "platform/cursor.h"

namespace tandrel {

enum class Schema { kWithout, kInline };

// Rows and columns are named in lower case.
std::string CursorToXml(const Cursor& rows, std::string_view row_name, Schema schema = Schema::kInline);

// With a schema the cursor has its columns and types; without, it has a text column for every name that occurs.
// A value that does not suit its declared type is kept as text, so that storing it fails for that row alone.
// A document without rows gives an empty cursor. Throws kBadXml when the text is not such a document.
// It takes memory in proportion to the text, however that is made up.
Cursor XmlToCursor(std::string_view xml);

}  // namespace tandrel
