/*
 * Runs steps and turns what they throw into stored state.
 */
#include "replication/outcome.h"

namespace tandrel {

bool Outcome::Attempt(const std::function<void()>& step) { return !Failed() && AttemptAnyway(step); }

bool Outcome::AttemptAnyway(const std::function<void()>& step) {
  try {
    step();
  } catch (const Stop& thrown) {
    if (!stop) stop = thrown;
    // Rethrown so that the other handler keeps the cause as `error` and tells on_error of it.
    if (thrown.cause) AttemptAnyway([&] { std::rethrow_exception(thrown.cause); });
  } catch (const std::exception& thrown) {
    if (!error) error = thrown.what();
    if (on_error) on_error(thrown);
  }
  return !Failed();
}

}  // namespace tandrel
