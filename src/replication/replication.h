// What every routine of a run shares: the program database, the links and tasks, the transport clients, the request
// to stop, and what is on show. One exists for as long as the control form is open, and one thread uses it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "model/action_msg.h"
#include "platform/shared_table.h"
#include "protocol/return_records.h"
#include "protocol/transport_client.h"
#include "replication/link.h"
#include "replication/outcome.h"
#include "replication/progress.h"
#include "shell/installation.h"

namespace tandrel {

class WebServiceClient;

// One message, to be delivered in at most WSCallRetries tries.
struct Call {
  TransportClient& client;
  std::string_view setup_xml;
  std::string_view data_xml;
  std::string action;                                   // shown with ", Try 1 of 3" behind it
  std::function<bool(const Reply&)> worth_another_try;  // asked of every reply, the last one too
  Stop when_paused;                                     // thrown when Pause is pressed between tries
  bool announces_wait = false;
};

class Replication {
 public:
  // Opens the program database and loads the links. Throws when that fails.
  explicit Replication(Installation& installation);
  Replication(const Replication&) = delete;
  ~Replication();

  DateTime Now() const { return installation.clock.Now(); }
  Database OpenPackhouse(std::string_view folder) const;
  // Breaks are in use, and the current minute lies in one.
  bool InScheduledBreak();

  // Has the form show what changed in `links`, `tasks` or `progress`. The four after it do so themselves.
  void Refresh() const;
  void SetStatus(std::string text);
  void SetCurrentAction(std::string text);
  void ShowNotice(std::string_view text);  // behind the time, since it stays until the next one
  void AddBadTransfer(std::string_view reference);

  // Lets the operator's clicks through, then tells whether the work is to stop.
  bool StopRequested();
  // Ends early when the work is to stop. Hold no transaction meanwhile.
  void Wait(std::chrono::milliseconds time);
  // The same for work that Pause does not stop: only the end of the program cuts it short.
  void WaitDespitePause(std::chrono::milliseconds time);

  // The client of the route's send method, set up for its endpoint until the next of these calls.
  // Throws for a route without a send method.
  TransportClient& ClientFor(const Route& route);
  WebServiceClient& WebClientFor(const WebServiceRow& endpoint);
  // The first reply that is not worth another try, or else the last.
  Reply CallWithRetries(const Call& call);

  // The next number for a message of that packhouse system.
  int64_t NextMessageNumber(std::string_view system_id);

  Installation& installation;
  // As the settings said when the run began. The settings form may switch it meanwhile; that acts on the next run, so
  // that a transfer never goes one way while the form offers the other.
  const bool manual_transfer_mode;
  Database program;
  std::vector<Link> links;
  std::vector<ActionMsgRow> tasks;  // see GetMsgTasks, which replaces them: walk a copy
  Progress progress;
  std::function<void()> on_change;  // the form's

  // The operator's choices on the form.
  std::chrono::seconds recheck_delay;
  bool pause_between = false;  // wait recheck_delay between the groups of a table
  bool user_cancel = false;    // Pause was pressed while work was running

 private:
  bool MustStop() const { return user_cancel || installation.person.IsQuitting(); }

  std::vector<SharedTable> open_tables_;
  std::unique_ptr<TransportClient> local_client_;
  std::unique_ptr<WebServiceClient> web_client_;
};

}  // namespace tandrel
