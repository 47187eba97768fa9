# The kinds of target that the project is made of.

# Compiles HEADERS once, for every target that names this precompiled header.
function(tandrel_precompiled_header name)
  cmake_parse_arguments(arg "" "" "USES;HEADERS" ${ARGN})
  set(anchor ${PROJECT_BINARY_DIR}/${name}_pch.cpp)
  file(CONFIGURE OUTPUT ${anchor} CONTENT "")
  add_library(${name}_pch OBJECT ${anchor})
  target_link_libraries(${name}_pch PRIVATE ${arg_USES})
  target_precompile_headers(${name}_pch PRIVATE ${arg_HEADERS})
endfunction()

# Builds some_name.sql into the programs as the constant tandrel::kSomeNameSql.
function(tandrel_embed_sql target script)
  get_filename_component(stem ${script} NAME_WE)
  string(REPLACE "_" ";" words ${stem})
  foreach(word IN LISTS words)
    string(SUBSTRING ${word} 0 1 initial)
    string(SUBSTRING ${word} 1 -1 rest)
    string(TOUPPER ${initial} initial)
    string(APPEND constant ${initial}${rest})
  endforeach()
  file(READ ${script} text)
  set(source ${PROJECT_BINARY_DIR}/embedded/${stem}_sql.cpp)
  file(CONFIGURE OUTPUT ${source} @ONLY CONTENT [[
#include <string_view>
namespace tandrel {
extern const std::string_view k@constant@Sql = R"sql(@text@)sql";
}
]])
  target_sources(${target} PRIVATE ${source})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${script})
endfunction()

# The library of a folder of src/. What it WRAPS stays hidden from its users.
function(tandrel_library folder precompiled)
  cmake_parse_arguments(arg "" "" "USES;WRAPS" ${ARGN})
  get_filename_component(name ${folder} NAME)
  file(GLOB sources CONFIGURE_DEPENDS src/${folder}/*.cpp)
  file(GLOB scripts CONFIGURE_DEPENDS src/${folder}/*.sql)
  add_library(tandrel_${name} STATIC ${sources})
  target_include_directories(tandrel_${name} PUBLIC src)
  target_link_libraries(tandrel_${name} PUBLIC ${arg_USES} PRIVATE ${arg_WRAPS})
  target_precompile_headers(tandrel_${name} REUSE_FROM ${precompiled}_pch)
  foreach(script IN LISTS scripts)
    tandrel_embed_sql(tandrel_${name} ${script})
  endforeach()
endfunction()

# A program with its main file in src/apps/.
function(tandrel_program name)
  cmake_parse_arguments(arg "" "" "USES" ${ARGN})
  string(REPLACE "-" "_" stem ${name})
  add_executable(${name} src/apps/${stem}_main.cpp)
  target_link_libraries(${name} PRIVATE ${arg_USES})
endfunction()
