// The dialog that asks where, and in which format, rows are to be exported.
#pragma once

#include "platform/cursor.h"

namespace tandrel {

class Desktop;

// Asks, and unless the operator cancels writes every row and field. Throws, changing nothing, when that fails.
void ExportWithDialog(Desktop& desktop, const Cursor& rows);

}  // namespace tandrel
