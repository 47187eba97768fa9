/*
 * Two threads meet over a shared Ambush: StrikeAt lays it and sleeps, Pass springs it and sleeps
 * in turn, and the strike's end wakes Pass. One mutex guards the list and both flags.
 */
#include "faults/line_watch.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "platform/text.h"

namespace tandrel {

// <recordtype>RECORD</recordtype><recordvalue>VALUE</recordvalue>, its marks escaped where it is a part of the call.
std::string SetupValue(std::string_view request, std::string_view record) {
  for (size_t at = request.find(record); at != std::string_view::npos; at = request.find(record, at + 1)) {
    const std::string_view rest = request.substr(at + record.size());
    if (!rest.starts_with("</recordtype") && !rest.starts_with("&lt;/recordtype")) continue;
    // The '>' ends a plain opening tag, the ';' an escaped one's "&gt;".
    const size_t value = rest.find_first_of(">;", rest.find("recordvalue"));
    if (value == std::string_view::npos) break;
    return std::string(Trim(rest.substr(value + 1, rest.find_first_of("<&", value + 1) - value - 1)));
  }
  return "";
}

bool LineWatch::StrikeAt(Sign sign, const std::function<void()>& strike, std::chrono::milliseconds patience) {
  // Shared, because Pass may still look at it after StrikeAt has returned.
  const auto ambush = std::make_shared<Ambush>(Ambush{std::move(sign)});
  {
    std::unique_lock lock(mutex_);
    laid_.push_back(ambush);
    const bool sprung = changed_.wait_for(lock, patience, [&] { return ambush->sprung; });
    // Removed under the same lock even when time ran out, or a later call could spring it and wait
    // for a strike that never comes.
    laid_.remove(ambush);
    if (!sprung) return false;
  }
  // The call goes on only once the fault has struck, or failed to.
  const auto release = [&] {
    {
      const std::scoped_lock lock(mutex_);
      ambush->struck = true;
    }
    changed_.notify_all();
  };
  try {
    strike();
  } catch (...) {
    // Without this, a strike that throws would leave Pass waiting forever.
    release();
    throw;
  }
  release();
  return true;
}

void LineWatch::Pass(std::string_view request) {
  std::unique_lock lock(mutex_);
  std::vector<std::shared_ptr<Ambush>> sprung;
  for (const auto& ambush : laid_) {
    if (!ambush->sprung && ambush->sign(request)) sprung.push_back(ambush);
  }
  if (sprung.empty()) return;
  // Marked before the lock is given up, so that no second call springs it.
  for (const auto& ambush : sprung) ambush->sprung = true;
  changed_.notify_all();
  // Waiting frees the mutex, which the striking threads need to report back.
  changed_.wait(lock, [&] { return std::ranges::all_of(sprung, &Ambush::struck); });
}

}  // namespace tandrel
