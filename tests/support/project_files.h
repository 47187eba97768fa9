// Where tests find the built programs and the files of the repository.
#pragma once

#include <string>
#include <string_view>

namespace tandrel {

// Such as ProgramPath("tandrel-ws").
std::string ProgramPath(std::string_view name);
// Such as SourcePath("tests/webservice/zeep_client.py").
std::string SourcePath(std::string_view relative_path);

}  // namespace tandrel
