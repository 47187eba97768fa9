// Stored values as screens and reports show them, and the way back from what is typed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/table.h"

namespace tandrel {

// A cell as screens show it: dates day first, decimals to the column's scale, logicals as Yes and No.
std::string ShownText(const Column& column, Cell cell);
// The same for a column of that table, with stars in the place of a secret.
std::string ShownOrMasked(std::string_view table, const Column& column, Cell cell);
// The value that a typed text stands for, or nothing when the column cannot hold it.
std::optional<Value> ParseShownText(const Column& column, std::string_view text);

// The names of the columns that may be listed, printed and exported: all but memos and secrets.
std::vector<std::string> ListedColumns(const Table& table);

}  // namespace tandrel
