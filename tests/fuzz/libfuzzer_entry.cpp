// tandrel-fuzz TARGET [libFuzzer's arguments]. It first writes the target's seeds into ./seeds/.

#include <fmt/format.h>

#include <random>

#include "fuzz/fuzz_target.h"
#include "platform/files.h"
#include "platform/text.h"

extern "C" size_t LLVMFuzzerMutate(char* data, size_t size, size_t most);

namespace tandrel {
namespace {

std::unique_ptr<FuzzTarget> target;  // libFuzzer passes no context

constexpr std::string_view kEdgeValues[] = {
    "",    " ",    "-1",  "9223372036854775807", "-9223372036854775808", "1e308",
    "0.5", "true", "nan", "0001-01-01",          "9999-12-31T23:59:59",  "../x"};

void Start(std::string_view name) {
  const auto* named = std::ranges::find(kFuzzTargets, name, &NamedTarget::name);
  if (named == std::end(kFuzzTargets)) {
    fmt::print(stderr, "usage: tandrel-fuzz soap|message|archive [libFuzzer's arguments]\n");
    std::exit(EXIT_FAILURE);
  }
  target = named->make();
  std::filesystem::create_directory("seeds");
  int number = 0;
  for (const std::string& seed : target->Seeds()) WriteFile("seeds/" + AST(++number), seed);
}

std::string Mutated(std::string text, size_t most) {
  const size_t size = text.size();
  text.resize(most);
  text.resize(LLVMFuzzerMutate(text.data(), size, most));
  return text;
}

// A change at a random byte nearly always breaks a tag, and gets no further than the parser. This one changes the text
// of an element, removes the element, or renames a field throughout.
std::string WithElementChanged(std::string xml, std::minstd_rand& random) {
  const size_t end = xml.find("</", random() % (xml.size() + 1));
  const size_t close = xml.find('>', end);
  if (close == xml.npos) return xml;
  const std::string name = xml.substr(end + 2, close - end - 2);
  const size_t start = xml.rfind('<' + name + '>', end);
  if (start == xml.npos) return xml;
  const size_t text = start + name.size() + 2;
  if (text > end) return xml;
  switch (random() % 8) {
    case 0:
      return xml.erase(start, close + 1 - start);
    case 1:
      for (const char* after : {">", "/>", "\""}) xml = ReplaceAll(xml, name + after, name + "2" + after);
      return xml;
    case 2:
    case 3:
    case 4:
      return xml.replace(text, end - text, kEdgeValues[random() % std::size(kEdgeValues)]);
    default:
      return xml.replace(text, end - text, Mutated(xml.substr(text, end - text), end - text + 64));
  }
}

}  // namespace
}  // namespace tandrel

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  tandrel::Start(*argc > 1 ? (*argv)[1] : "");
  // Before the libraries' own exit handlers, which it has just made them register.
  std::atexit([] { tandrel::target.reset(); });
  (*argv)[1] = (*argv)[0];
  ++*argv;
  --*argc;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const char* data, size_t size) {
  tandrel::target->Feed({data, size});
  return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(char* data, size_t size, size_t most, unsigned seed) {
  std::minstd_rand random(seed);
  if (random() % 4 != 0) {
    const std::string changed = tandrel::WithElementChanged({data, size}, random);
    if (changed != std::string_view(data, size)) return changed.copy(data, most);
  }
  return LLVMFuzzerMutate(data, size, most);
}
