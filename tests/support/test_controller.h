// The controller of a test installation, with the form's timer played by the test.
#pragma once

#include <memory>

#include "control/controller.h"
#include "support/test_installation.h"

namespace tandrel {

class TestController {
 public:
  // Throws when the controller refuses to open.
  explicit TestController(TestInstallation& world);

  Controller* operator->() { return controller_.get(); }
  const Link& link(size_t index = 0) const { return controller_->state().links.at(index); }
  const std::string& status() const { return controller_->state().progress.status; }

  // Lets the clock run to the timer's next tick, and ticks.
  void NextTick();
  // Lets the clock run until every link and the poll are due, and runs one cycle, pressing Start if need be.
  void Cycle();

 private:
  TestInstallation& world_;
  std::unique_ptr<Controller> controller_;
};

}  // namespace tandrel
