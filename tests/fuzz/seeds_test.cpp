#include <gmock/gmock.h>

#include "fuzz/fuzz_target.h"

namespace tandrel {
namespace {

// Seeds that are refused at the door would have the fuzzer try nothing behind it.
TEST(FuzzTargets, AcceptEverySeedAndNoHalfOfOne) {
  for (const auto& [name, make] : kFuzzTargets) {
    const auto target = make();
    const auto seeds = target->Seeds();
    ASSERT_FALSE(seeds.empty()) << name;
    for (const std::string& seed : seeds) EXPECT_TRUE(target->Feed(seed)) << name << ": " << seed.substr(0, 2000);
    EXPECT_FALSE(target->Feed(seeds[0].substr(0, seeds[0].size() / 2))) << name;
  }
}

}  // namespace
}  // namespace tandrel
