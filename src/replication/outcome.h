// How a piece of replication work fails. A step throws; the routine that owns it keeps an Outcome and attempts each of
// its steps against that, so that the first failure skips the rest and the clean-up still runs.
#pragma once

#include <array>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace tandrel {

enum class StopCode {
  kNone,
  kStopSite,
  kStopTable,
  kStopPoll,
  kUserStop,  // Pause was pressed
  kPause,     // the destination stayed busy or out of reach: try again later
};
constexpr auto StoredTexts(StopCode) {
  return std::array{"", "STOPSITE", "STOPTABLE", "STOPPOLL", "USERSTOP", "PAUSE"};
}

// A failure that a step foresaw and has a text for. It ends the whole visit, transfer or poll.
struct Stop : std::runtime_error {
  enum class Stage { kSetup, kProcess };  // met while preparing, or while sending rows

  Stop(StopCode stop_code, const std::string& text, Stage met_in = Stage::kSetup)
      : std::runtime_error(text), code(stop_code), stage(met_in) {}

  StopCode code;
  Stage stage;
  std::exception_ptr cause;  // the run-time error behind it, if there was one
};

inline Stop StopSite(const std::string& text) { return Stop(StopCode::kStopSite, text); }
inline Stop StopTable(const std::string& text) { return Stop(StopCode::kStopTable, text); }

// Runs a step and returns its result. A run-time error in it is thrown on as `stop`.
auto OrStop(Stop stop, auto step) {
  try {
    return step();
  } catch (const Stop&) {
    throw;
  } catch (const std::exception&) {
    stop.cause = std::current_exception();
    throw stop;
  }
}

struct Outcome {
  // Told of every run-time error, also of one behind a Stop. See LogErrors.
  std::function<void(const std::exception&)> on_error;

  std::optional<Stop> stop;
  std::optional<std::string> error;       // the message of a run-time error
  std::optional<std::string> table_stop;  // why a table was cut short. The tables after it still get a turn.

  bool Failed() const { return stop || error; }
  bool Clean() const { return !Failed() && !table_stop; }
  StopCode code() const { return stop ? stop->code : StopCode::kNone; }
  // What went wrong, in a line for the operator.
  std::string Reason() const { return stop ? stop->what() : error.value_or(table_stop.value_or("")); }
  // Stopped without a fault: by the operator, or by a destination that is busy.
  bool Deferred() const { return code() == StopCode::kUserStop || code() == StopCode::kPause; }

  // Runs the step unless the work has failed, and keeps what it throws. True when the work has still not failed.
  bool Attempt(const std::function<void()>& step);
  // The same for a step that must run also after a failure, such as writing the log. The first failure is kept.
  bool AttemptAnyway(const std::function<void()>& step);
};

}  // namespace tandrel
