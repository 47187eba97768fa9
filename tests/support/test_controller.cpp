#include "support/test_controller.h"

#include <fmt/format.h>

namespace tandrel {

TestController::TestController(TestInstallation& world)
    : world_(world), controller_(Controller::Open(world.installation)) {
  if (!controller_) throw std::runtime_error(fmt::format("{}", fmt::join(world.person.Texts(), "\n")));
}

void TestController::NextTick() {
  world_.clock.Advance(controller_->TimeToNextTick().value());
  controller_->Tick();
}

void TestController::Cycle() {
  DateTime all_due = controller_->CheckHONext();
  for (const Link& link : controller_->state().links) all_due = std::max(all_due, link.schedule.NextDue);
  if (all_due > world_.clock.Now()) world_.clock.Advance(all_due - world_.clock.Now());
  controller_->mode() == Mode::kPaused ? controller_->Start() : NextTick();
}

}  // namespace tandrel
