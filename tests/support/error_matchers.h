// EXPECT_THAT([&] { ... }, FailsWith(ErrorNumber::kTableMissing, "PCS"));
#pragma once

#include <gmock/gmock.h>

#include "platform/error.h"

namespace tandrel {

// An empty part is found in any message, so then only the number counts. No exception, or one of
// another type, fails the match.
inline auto FailsWith(ErrorNumber number, const std::string& part_of_message = "") {
  return testing::Throws<Error>(testing::AllOf(testing::Property(&Error::number, number),
                                               testing::Property(&Error::what, testing::HasSubstr(part_of_message))));
}

}  // namespace tandrel
