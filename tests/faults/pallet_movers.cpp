#include "faults/pallet_movers.h"

#include <fmt/format.h>

#include "faults/users.h"
#include "platform/text.h"

namespace tandrel {
namespace {

constexpr int kRunsWithTwoPallets = 8;
constexpr std::string_view kSecondPallet = "M";  // after the run's name, as the first pallet is the run's name alone
// The site stays, for a pallet that leaves the site no longer travels from it.
constexpr std::string_view kOtherStore = "ANNX";

// Within the same write, each hold transaction that the engine makes notes where its line stands. The engine gives its
// rows their keys after it has written them; a row that comes from elsewhere has its key already.
constexpr std::string_view kNotePlaces = R"(
    CREATE TABLE LinePlaceAtHold (TransRow INTEGER, PackRun TEXT, Pallet TEXT, Site TEXT, Coolstore TEXT);
    CREATE TRIGGER NoteLinePlaceAtHold AFTER INSERT ON TRANS WHEN new.RecordType = 'CMA' AND new.RepTransID = ''
    BEGIN
      INSERT INTO LinePlaceAtHold SELECT new.rowid, new.PackRun, new.Pallet, Site, Coolstore FROM PCS
          WHERE Pallet = new.Pallet AND RecordType = 'GS' AND PackRun = new.PackRun;
    END)";

}  // namespace

PalletMovers::PalletMovers(Business& business, int pack_runs) {
  for (Place& place : business.places) {
    if (!place.IsCoolstore()) continue;
    // Each line of a hold is then a block of its own, after which the engine rests for a second.
    place.world.ChangeSettings([](Settings& settings) {
      settings.AutoApplyTransPeriod = 0;
      settings.AutoApplyTransDelay = 1;
    });
    place.packhouse.database().ExecuteScript(kNotePlaces);
    for (int number = 0; number < std::min(pack_runs, kRunsWithTwoPallets); ++number) {
      const std::string run = "RUN" + AST(number);
      AddPallet(place.packhouse, place.code(), {{"Pallet", run + std::string(kSecondPallet)}, {"PackRun", run}});
    }
    stores_.push_back({place, place.packhouse.OtherUser()});
  }
}

void PalletMovers::Work() {
  for (Store& store : stores_) {
    const Cursor noted = store.user.database().Query(
        "SELECT rowid AS Noted, PackRun, Pallet FROM LinePlaceAtHold WHERE rowid > ? ORDER BY rowid", store.last_noted);
    for (const Row& hold : noted) {
      store.last_noted = hold.Integer("Noted");
      // The engine takes the lines of a run in the order of their pallets.
      const std::string run = hold.Text("PackRun");
      const std::string second = run + std::string(kSecondPallet);
      if (hold.Text("Pallet") != run || !store.moved.insert(second).second) continue;
      if (store.user.Change("PCS", {{"Coolstore", kOtherStore}}, "Pallet = ?", second) > 0) {
        ++tally_["pallets moved while the engine held their run"];
      }
    }
  }
}

void PalletMovers::Audit(Findings& findings) {
  for (Store& store : stores_) {
    const Cursor misplaced = store.user.database().Query(
        "SELECT held.RepTransID, held.Site, held.Coolstore, line.Site AS LineSite, line.Coolstore AS LineStore "
        "FROM LinePlaceAtHold line JOIN TRANS held ON held.rowid = line.TransRow "
        "WHERE held.Site IS NOT line.Site OR held.Coolstore IS NOT line.Coolstore");
    for (const Row& held : misplaced) {
      findings.wrong.push_back(fmt::format("TRANS {} at {} names {} {}, but its line stood at {} {} as it was written",
                                           held.Text("RepTransID"), store.place.code(), held.Text("Site"),
                                           held.Text("Coolstore"), held.Text("LineSite"), held.Text("LineStore")));
    }
  }
}

}  // namespace tandrel
