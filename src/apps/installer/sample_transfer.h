// The sample's packhouse has loaded pallets out to the coolstore. They pass through the head office, the coolstore's
// users ask for them and confirm them, and the confirmation goes back to the packhouse.
#pragma once

#include <string_view>

#include "apps/installer/sample_progress.h"
#include "platform/clock.h"

namespace tandrel {

// Both installations must be there.
void AddSampleTransfer(std::string_view sample, Clock& clock);
void AddTransferProgress(SampleProgress& progress, std::string_view sample);

}  // namespace tandrel
