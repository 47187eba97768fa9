// Support staff open the table browser on whichever table has grown too large.

#include "admin/table_browser.h"
#include "benchmarks/screen_opening.h"

namespace tandrel {
namespace {

const BenchCase kCase(70, "browser", [] {
  return MeasureOpening("table browser",
                        [](Desktop& desktop) { return std::make_unique<TableBrowser>(desktop, "MSGLOG", "RepMsg"); });
});

}  // namespace
}  // namespace tandrel
