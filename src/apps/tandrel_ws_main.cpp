// tandrel-ws WEB_FOLDER: the replication web service, in the foreground.

#include <fmt/format.h>

#include <csignal>
#include <cstdlib>

#include "platform/clock.h"
#include "platform/heap.h"
#include "webservice/pid_file.h"
#include "webservice/web_service_host.h"

namespace tandrel {
namespace {

// Held back from every thread that is started afterwards, so that only the main one takes them.
sigset_t BlockSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signal : {SIGHUP, SIGINT, SIGTERM}) sigaddset(&signals, signal);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // A write to a connection that the client has closed then returns an error instead of ending the
  // process.
  std::signal(SIGPIPE, SIG_IGN);
  return signals;
}

void Announce(const WebServiceHost& host) {
  fmt::print("Listening on {} port {}.\n", host.settings().address, host.port());
  // Output to a pipe or a file is buffered in blocks, so without this the line could stay unseen
  // for as long as the service runs.
  std::fflush(stdout);
}

void Reload(WebServiceHost& host) {
  try {
    host.Reload();
    Announce(host);
  } catch (const std::exception& error) {
    // If the host no longer listens there is nothing to go on with, so the error goes up to main
    // and ends the program.
    if (!host.IsListening()) throw;
    fmt::print(stderr, "tandrel-ws: {} The former settings stay in force.\n", error.what());
  }
}

void Serve(std::string_view web_folder) {
  const sigset_t signals = BlockSignals();
  // Comes after the signals are blocked, so that one sent to the process from here on waits for
  // sigwait.
  const PidFile pid_file(web_folder);
  SystemClock clock;
  WebServiceHost host(web_folder, clock);
  Announce(host);
  // SIGHUP reloads and waits again, while SIGINT or SIGTERM ends the loop, so the host and then
  // the PidFile are destroyed in the normal way.
  for (int signal = 0; sigwait(&signals, &signal) == 0 && signal == SIGHUP;) Reload(host);
}

}  // namespace
}  // namespace tandrel

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '-') {
    fmt::print(stderr, "usage: tandrel-ws WEB_FOLDER\n");
    return EXIT_FAILURE;
  }
  tandrel::TuneHeap();
  try {
    tandrel::Serve(argv[1]);
    return EXIT_SUCCESS;
  } catch (const std::exception& error) {
    fmt::print(stderr, "tandrel-ws: {}\n", error.what());
    return EXIT_FAILURE;
  }
}
