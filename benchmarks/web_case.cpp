/*
 * Registers the zipped web send, which may take at most 2.5 times the floor.
 */
#include "benchmarks/floor.h"
#include "benchmarks/network.h"

namespace tandrel {

const BenchCase kWebCase(20, "web", [] {
  return std::vector{
      AgainstFloor("50,000 rows by web service, zipped", 2.5, [] { return TimeWebSend(kStandardRows).seconds; })};
});

}  // namespace tandrel
