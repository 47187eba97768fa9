// The fixture of a screen's tests: an installation with a desktop on it.
#pragma once

#include <gmock/gmock.h>

#include "framework/desktop.h"
#include "support/screens/screen.h"
#include "support/test_installation.h"

namespace tandrel {

class ScreenTest : public testing::Test {
 protected:
  template <typename F, typename... Arguments>
  Screen Open(Arguments&&... arguments) {
    return Screen(desktop.Open<F>(std::forward<Arguments>(arguments)...));
  }

  // The texts of the message boxes shown since the last call.
  std::vector<std::string> TakeMessages() {
    auto texts = world.person.Texts();
    world.person.boxes.clear();
    return texts;
  }

  TestInstallation world;
  Desktop desktop{world.installation};
};

}  // namespace tandrel
