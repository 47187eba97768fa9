/*
 * Registers the LAN send, which may take at most twice the floor.
 */
#include "benchmarks/floor.h"
#include "benchmarks/network.h"

namespace tandrel {

const BenchCase kLanCase(10, "lan", [] {
  return std::vector{AgainstFloor("50,000 rows by LAN", 2.0, [] { return TimeLanSend(kStandardRows); })};
});

}  // namespace tandrel
