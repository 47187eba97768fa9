// A report's pages on the screen. Only the page in view is painted, however many there are.
#pragma once

#include "framework/report_pages.h"

namespace tandrel {

class Desktop;

using PrintPages = void (*)(Desktop&, const ReportPages&);

// Opens the preview and returns. Its Print button runs `print`.
void ShowPreview(Desktop& desktop, ReportPages pages, PrintPages print);

}  // namespace tandrel
