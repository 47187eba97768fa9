// A report's pages on the screen. Only the page in view is painted, however many there are.
#pragma once

#include "framework/controls.h"
#include "framework/report_pages.h"

namespace tandrel {

class Desktop;

// Returns when the operator closes the preview. Its Print button runs `print`.
void ShowPreview(Desktop& desktop, const ReportPages& pages, Action print);

}  // namespace tandrel
