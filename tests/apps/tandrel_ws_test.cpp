/*
 * Starts the real tandrel-ws program as a child process and steers it from outside, through
 * signals, its INI file and its PID file. A delivered pallet is the proof that it serves on a
 * given port.
 */
#include <csignal>

#include "platform/ini_file.h"
#include "support/child_process.h"
#include "support/project_files.h"
#include "webservice/pid_file.h"
#include "webservice/service_world.h"

namespace tandrel {
namespace {

using testing::HasSubstr;

class TandrelWsProgram : public ServiceWorld {
 protected:
  TandrelWsProgram() { host_.WaitUntilListening(port_); }

  // Changes one value under Server and asks for a restart, then waits for new output. The earlier
  // output is kept first, so only text written after the change ends the wait.
  void RestartWith(const std::string& key, const std::string& value) {
    const std::string said = host_.Output() + host_.Errors();
    ASSERT_TRUE(SetIniString("Server", key, value, folder_.path() + "webserver.ini"));
    ASSERT_TRUE(RestartWebService(folder_.path()));
    ASSERT_TRUE(WaitUntil([&] { return host_.Output() + host_.Errors() != said; }));
  }

  // Members are set up in this order and each needs the one before it: the port goes into the
  // folder, the folder into the command, and the command starts the program.
  const int port_ = FreePort();
  const WebFolder folder_ = InstallTestWebService(head_office_, port_);
  const std::vector<std::string> command_ = {ProgramPath("tandrel-ws"), folder_.path()};
  ChildProcess host_{command_};
};

TEST_F(TandrelWsProgram, ServesUntilItIsToldToEndAndRefusesASecondCopy) {
  const ProgramResult second = RunProgram(command_);
  EXPECT_NE(second.status, 0);
  EXPECT_THAT(second.errors, HasSubstr("already running"));
  EXPECT_EQ(ReadFile(folder_.path() + "webserver.pid"), AST(host_.Pid()) + "\n");

  EXPECT_EQ(SendPallet({.WsdlAddress = LocalServiceAddress(port_)}), kDelivered);
  host_.Signal(SIGTERM);
  EXPECT_EQ(host_.Wait(), 0);
  EXPECT_FALSE(RestartWebService(folder_.path()));
}

TEST_F(TandrelWsProgram, RestartMovesToANewPortButNotToAWrongAddress) {
  // The first output must be there already, or RestartWith could take it for the answer to the
  // restart.
  ASSERT_TRUE(WaitUntil([&] { return !host_.Output().empty(); }));
  const int new_port = FreePort();
  folder_.SaveWsdlHostName(LocalServiceAddress(new_port));
  RestartWith("Port", AST(new_port));
  EXPECT_EQ(SendPallet({.WsdlAddress = LocalServiceAddress(new_port)}), kDelivered);

  RestartWith("Address", "nowhere");
  EXPECT_THAT(host_.Errors(), HasSubstr("Cannot listen on nowhere"));
  // The address was refused, so the host must still serve where it did before.
  EXPECT_EQ(SendPallet({.WsdlAddress = LocalServiceAddress(new_port)}), kDelivered);
}

TEST_F(TandrelWsProgram, NumberLeftByACrashIsNotSignalled) {
  host_.Signal(SIGKILL);
  host_.Wait();
  // The PID file now names a living process that is not the web service. Finding the number in use
  // is therefore not enough for a restart.
  ChildProcess bystander({"sleep", "600"});
  WriteFile(folder_.path() + "webserver.pid", AST(bystander.Pid()));
  EXPECT_FALSE(RestartWebService(folder_.path()));

  ChildProcess again(command_);
  again.WaitUntilListening(port_);
  EXPECT_TRUE(RestartWebService(folder_.path()));
}

}  // namespace
}  // namespace tandrel
