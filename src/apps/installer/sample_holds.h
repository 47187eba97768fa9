// The sample's head office has placed a market hold on one pack run and given a central instruction for another. The
// coolstore pulls both, applies them to its pallets and sends the transactions back.
#pragma once

#include <string_view>

#include "apps/installer/sample_progress.h"
#include "platform/clock.h"

namespace tandrel {

void AddSampleHolds(std::string_view sample, Clock& clock);
void AddHoldProgress(SampleProgress& progress, std::string_view sample);

}  // namespace tandrel
