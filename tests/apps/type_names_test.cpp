// Every folder shares one namespace, and the programs link folders that never include each other. When two of those
// give one name to different types, nothing fails to compile: the linker silently keeps one of the two destructors.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>

#include "platform/files.h"
#include "platform/text.h"
#include "support/project_files.h"

namespace tandrel {
namespace {

TEST(TypeNames, NoTwoHeadersDefineTheSame) {
  const std::regex definition(R"((?:class|struct|enum class) (\w+)(?: final)? [:{].*)");
  std::map<std::string, std::string> defined_in;
  for (const char* folder : {"src", "tests"}) {
    for (const auto& file : std::filesystem::recursive_directory_iterator(SourcePath(folder))) {
      if (file.path().extension() != ".h") continue;
      for (const std::string& line : Split(ReadFile(file.path()), '\n')) {
        std::smatch match;
        if (!std::regex_match(line, match, definition)) continue;
        EXPECT_EQ(defined_in.emplace(match[1], file.path()).first->second, file.path().string()) << match[1];
      }
    }
  }
  EXPECT_TRUE(defined_in.contains("Database"));
}

}  // namespace
}  // namespace tandrel
