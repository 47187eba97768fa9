/*
 * Runs one piece of Lua source in a state that lives for a single RunScript call. RunScript keeps
 * a Run on its stack and gives Lua its address as the allocator's context; RunOf fetches it from
 * there, which is how the time check and the script's functions reach the sandbox. SetUpAndRun
 * opens the libraries, removes some globals, registers the functions and only then compiles and
 * calls the code. ValueAt and Push convert values out of and into Lua.
 */
#include "platform/script.h"

#include <cstdlib>
#include <lua.hpp>
#include <memory>
#include <new>
#include <stdexcept>

#include "platform/error.h"

// We link the C++ build of Lua. Its errors are exceptions, so they run the destructors of the frames that they pass.

namespace tandrel {
namespace {

constexpr int kInstructionsPerCheck = 200;

constexpr luaL_Reg kLibraries[] = {{LUA_GNAME, luaopen_base},
                                   {LUA_STRLIBNAME, luaopen_string},
                                   {LUA_TABLIBNAME, luaopen_table},
                                   {LUA_MATHLIBNAME, luaopen_math},
                                   {LUA_UTF8LIBNAME, luaopen_utf8}};

// The last two go because finalisers and error handlers can run where the time limit cannot stop them.
constexpr const char* kWithdrawn[] = {"dofile", "loadfile",       "load",         "print",
                                      "warn",   "collectgarbage", "setmetatable", "xpcall"};

struct Run {
  const std::string& code;
  const ScriptSandbox& sandbox;
  size_t memory_used = 0;
};

Run& RunOf(lua_State* lua) {
  void* run = nullptr;
  lua_getallocf(lua, &run);
  return *static_cast<Run*>(run);
}

void* Allocate(void* context, void* block, size_t old_size, size_t new_size) {
  Run& run = *static_cast<Run*>(context);
  // For a new block Lua passes a kind of object in old_size, not a size, so it must not be
  // subtracted.
  const size_t others = run.memory_used - (block != nullptr ? old_size : 0);
  if (new_size == 0) {
    std::free(block);
    run.memory_used = others;
    return nullptr;
  }
  // others cannot exceed the limit, so the subtraction does not wrap. With a limit of 1000, 900 in
  // use and a block growing from 100 to 250, others is 800 and the request is refused, as only 200
  // are left. The old block then stays valid and counted.
  if (new_size > run.sandbox.memory_limit - others) return nullptr;
  void* const resized = std::realloc(block, new_size);
  if (resized != nullptr) run.memory_used = others + new_size;
  return resized;
}

void CheckTime(lua_State* lua, lua_Debug*) {
  if (!RunOf(lua).sandbox.out_of_time()) return;
  // From now on every instruction fails, so catching the error gains the script nothing.
  lua_sethook(lua, CheckTime, LUA_MASKCOUNT, 1);
  luaL_error(lua, "The script ran for too long.");
}

ScriptValue ValueAt(lua_State* lua, int index) {
  switch (lua_type(lua, index)) {
    case LUA_TNIL:
      return {};
    case LUA_TBOOLEAN:
      return lua_toboolean(lua, index) != 0;
    case LUA_TNUMBER:
      if (lua_isinteger(lua, index)) return static_cast<int64_t>(lua_tointeger(lua, index));
      return lua_tonumber(lua, index);
    case LUA_TSTRING:
      // The length comes from Lua, so zero bytes inside the text survive.
      return std::string(lua_tostring(lua, index), lua_rawlen(lua, index));
    default:
      throw Error(ErrorNumber::kCallFailed,
                  std::string("A script cannot hand over a ") + luaL_typename(lua, index) + ".");
  }
}

struct Push {
  lua_State* lua;

  void operator()(std::monostate) const { lua_pushnil(lua); }
  void operator()(bool flag) const { lua_pushboolean(lua, flag); }
  void operator()(int64_t number) const { lua_pushinteger(lua, number); }
  void operator()(double number) const { lua_pushnumber(lua, number); }
  void operator()(const std::string& text) const { lua_pushlstring(lua, text.data(), text.size()); }
  void operator()(const ScriptValue& value) const { std::visit(*this, value); }

  void operator()(const std::vector<ScriptRow>& rows) const {
    lua_newtable(lua);
    lua_Integer position = 0;
    for (const ScriptRow& row : rows) {
      lua_newtable(lua);
      // A nil value leaves its field absent, and of two equal names the later one wins.
      for (const auto& [name, value] : row) {
        (*this)(value);
        lua_setfield(lua, -2, name.c_str());
      }
      lua_rawseti(lua, -2, ++position);
    }
  }
};

int CallFunction(lua_State* lua) {
  const ScriptFunction& function = RunOf(lua).sandbox.functions.at(lua_tostring(lua, lua_upvalueindex(1)));
  // Lua's own errors, such as running out of memory in Push, are not std::exceptions. They pass
  // this handler and go on to the protected call in RunScript.
  try {
    ScriptArguments arguments;
    for (int index = 1; index <= lua_gettop(lua); ++index) arguments.push_back(ValueAt(lua, index));
    std::visit(Push{lua}, function(arguments));
    return 1;
  } catch (const std::exception& failure) {
    return luaL_error(lua, "%s", failure.what());
  }
}

// Runs under Lua's protection, since even setting up can pass the memory limit.
int SetUpAndRun(lua_State* lua) {
  const Run& run = RunOf(lua);
  for (const luaL_Reg& library : kLibraries) {
    luaL_requiref(lua, library.name, library.func, 1);
    lua_pop(lua, 1);
  }
  for (const char* name : kWithdrawn) {
    lua_pushnil(lua);
    lua_setglobal(lua, name);
  }
  // Comes after the withdrawal, so that a given function may take a withdrawn name such as print.
  for (const auto& [name, function] : run.sandbox.functions) {
    lua_pushstring(lua, name.c_str());
    lua_pushcclosure(lua, CallFunction, 1);
    lua_setglobal(lua, name.c_str());
  }
  // Source text only: Lua does not verify compiled code.
  if (luaL_loadbufferx(lua, run.code.data(), run.code.size(), "=script", "t") != LUA_OK) return lua_error(lua);
  lua_sethook(lua, CheckTime, LUA_MASKCOUNT, kInstructionsPerCheck);
  // Asks for exactly one result: further ones are dropped, and none becomes nil.
  lua_call(lua, 0, 1);
  return 1;
}

}  // namespace

ScriptValue RunScript(const std::string& code, const ScriptSandbox& sandbox) {
  // Must be declared before the state, because lua_close still frees its blocks through Allocate
  // and needs the Run.
  Run run{code, sandbox};
  const std::unique_ptr<lua_State, decltype(&lua_close)> state(lua_newstate(Allocate, &run), lua_close);
  lua_State* const lua = state.get();
  if (lua == nullptr) throw std::bad_alloc();

  lua_pushcfunction(lua, SetUpAndRun);
  if (lua_pcall(lua, 0, 1, 0) == LUA_OK) return ValueAt(lua, -1);
  // A script can raise any value, for instance a table; one that is no string gets the fixed text.
  throw Error(ErrorNumber::kCallFailed,
              lua_type(lua, -1) == LUA_TSTRING ? lua_tostring(lua, -1) : "The script failed.");
}

}  // namespace tandrel
