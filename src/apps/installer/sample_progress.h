// How far the sample's work has come. It can be asked while the sample runs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tandrel {

struct SampleProgress {
  std::string arrived;               // what arrived where, in lines for the operator
  std::vector<std::string> pending;  // what is still under way; empty when the work is done
};

SampleProgress ReadSampleProgress(std::string_view sample);

}  // namespace tandrel
