// The ways in which bytes from outside reach Tandrel, each in a world of its own, for a fuzzer to feed.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tandrel {

class FuzzTarget {
 public:
  virtual ~FuzzTarget() = default;

  // Inputs of every kind, as our own programs write them. Each is accepted.
  virtual std::vector<std::string> Seeds() const = 0;
  // Whether the input was accepted. Throws when it broke a promise; otherwise the world is as it was before.
  virtual bool Feed(std::string_view input) = 0;
};

// The body of a POST to the web service.
std::unique_ptr<FuzzTarget> MakeSoapTarget();
// A setup XML and a data XML, for the receiving side.
std::unique_ptr<FuzzTarget> MakeMessageTarget();
// A transfer archive, or the members to make one of.
std::unique_ptr<FuzzTarget> MakeArchiveTarget();

struct NamedTarget {
  std::string_view name;
  std::unique_ptr<FuzzTarget> (*make)();
};
inline constexpr NamedTarget kFuzzTargets[] = {
    {"soap", MakeSoapTarget}, {"message", MakeMessageTarget}, {"archive", MakeArchiveTarget}};

// Between the texts of an input that has several. XML cannot hold it.
inline constexpr char kTextSeparator = '\f';

inline void Promise(bool kept, std::string_view promise) {
  if (!kept) throw std::logic_error("Broken promise: " + std::string(promise));
}

}  // namespace tandrel
