/*
 * Edits one replication link: a system and site as the source, a destination, an interval and the
 * kinds of data to send. The key is never typed but built from system and site each time either
 * changes. Choosing a site also brings in its type, which decides which of the two option groups
 * is open and which options are cleared. Verify repeats the destination check made on leaving that
 * field, puts a missing site type right and holds the interval to its limits.
 */
#include "config/link_form.h"

#include <fmt/format.h>

#include "config/lookups.h"

namespace tandrel {
namespace {

// In seconds. Both limits are themselves allowed, and the middle value is what a new link starts
// with.
constexpr int64_t kShortestDelay = 60;
constexpr int64_t kUsualDelay = 600;
constexpr int64_t kLongestDelay = 3600;

// Each array names the columns shown in one of the two option groups, and ActivateChecks clears
// them when the link is of the other type. An option added to a group belongs here too, or it
// would keep its value after the type has changed.
constexpr std::array kCoolstoreColumns = {"RepLocTrans", "RepBinInv",   "RepPSR",          "AutoRecon",
                                          "ReconAtHrs",  "ReconAtMins", "PollPSRLastTime", "AutoReconLast"};
constexpr std::array kPackhouseColumns = {"RepPackRunQty", "RepBins", "RepBinsNSS", "RepRejAnal", "RepPackInvty"};

}  // namespace

LinkForm::LinkForm(Desktop& desktop)
    : MaintenanceForm(desktop, {.name = "mnsitemaps",
                                .caption = "Sites to Replicate",
                                .table = "Sites",
                                .key = "SiteID",
                                .key_caption = "Full Site ID:",
                                .key_label = "siteid",
                                .key_list = {},
                                .key_is_typed = false}) {
  AddToEntry(MakeRouteGroup());
  AddToEntry(Columns(
      {OnlyFor(SiteType::kCoolstore, MakeCoolstoreGroup()), OnlyFor(SiteType::kPackhouse, MakePackhouseGroup())}));
}

Group* LinkForm::MakeRouteGroup() {
  // System and site make up the key, so they can be chosen only while a link is being added. On an
  // existing link they stay as they are.
  const Condition adding = [this] { return IsAdding(); };
  return MakeGroup({}, {{.caption = "Local Varo System ID:",
                         .column = "SystemID",
                         .lookup = kSystemsLookup,
                         .enabled = adding,
                         .changed = [this] { BuildKey(); }},
                        {.caption = "Local Site Code:",
                         .column = "Site",
                         .lookup = kSitesLookup,
                         .enabled = adding,
                         .changed = [this] { TakeSiteType(); },
                         .leave = [this] { return ProposeDescription(); }},
                        {.caption = "Site Code Type:", .column = "SiteType", .read_only = true, .same_line = true},
                        {.caption = "Replicate to Destination Varo System ID:",
                         .column = "Destination",
                         .lookup = kSystemsLookup,
                         .leave = [this] { return ConfirmDestination("Are you SURE you want to use this code?"); }},
                        {.caption = "Replication Status:",
                         .column = "Status",
                         .list = Choices{{"ACTIVE", "Used in Tan Drel"}, {"UNUSED", "Not Used in Tan Drel"}}},
                        {.caption = "Auto Time Interval:",
                         .column = "MinTimeDelay",
                         .note = "(Seconds, Min 60, Default = 600, Max 3600 = 1 hour) "},
                        {.caption = "Replicate CMA transactions:",
                         .column = "RepCMA",
                         .list = Choices{{"NONE"}, {"TRFR"}, {"ALL"}},
                         .blank = ComboBox::Blank::kRefusedQuietly}});
}

Group* LinkForm::MakeCoolstoreGroup() {
  // The minutes box is made on its own because it stands beside the hours box, on the same line.
  QWidget* minutes = MakeControl({.caption = "Minutes", .column = "ReconAtMins", .length = 2});
  Group* group = MakeGroup(" For Coolstore Sites: ", {{"Replicate Location Transactions:", "RepLocTrans"},
                                                      {"Replicate Empty Bin Inventory:", "RepBinInv"},
                                                      {"Replicate PSR Instructions:", "RepPSR"},
                                                      {"Last PSR Poll at:", "PollPSRLastTime"},
                                                      {"Auto Reconcile:", "AutoRecon"},
                                                      {.caption = "If so, at Time of Day:",
                                                       .column = "ReconAtHrs",
                                                       .length = 2,
                                                       .beside = {Label(" : "), minutes},
                                                       .note = "(24 hrs, Hrs: Mins):"},
                                                      {"Last Auto Reconcile at:", "AutoReconLast"}});
  for (const char* column : {"ReconAtHrs", "ReconAtMins"}) {
    // The cast to a reference throws if either control is not a text box, so changing the kind of
    // these fields means changing this loop.
    dynamic_cast<TextBox&>(ControlOf(column)).SetWidthInCharacters(2);
  }
  return group;
}

Group* LinkForm::MakePackhouseGroup() {
  return MakeGroup(" For Packhouses: ", {{"Replicate Full Bins:", "RepBins"},
                                         {"Replicate NSS Bin Data:", "RepBinsNSS"},
                                         {"Replicate Pack Run Quantity:", "RepPackRunQty"},
                                         {"Replicate Reject Analysis:", "RepRejAnal"},
                                         {"Replicate Packaging Inventory:", "RepPackInvty"}});
}

// The condition reads the type from the row each time it is evaluated, so the group follows a
// newly chosen site. With a type that is neither of the two, both groups are closed.
Group* LinkForm::OnlyFor(SiteType type, Group* group) {
  EnableWhile([=, this] { return Type() == type; }, {group});
  return group;
}

void LinkForm::SetNewDefault() {
  data().Set({{"Status", LinkStatus::kActive}, {"MinTimeDelay", kUsualDelay}, {"RepCMA", RepCMA::kNever}});
}

// A new link's key is not typed: it is built from the lists.
void LinkForm::GoToKeyControl() { IsAdding() ? Focus("SystemID") : MaintenanceForm::GoToKeyControl(); }

// Blank while no site is chosen.
SiteRow LinkForm::ChosenSite() { return FindSite(database(), data().Text("Site")).value_or(SiteRow{}); }

// Called on a change of either part, so the key in the row keeps up with both.
void LinkForm::BuildKey() { data().Set("SiteID", MakeSiteID(data().Text("SystemID"), data().Text("Site"))); }

void LinkForm::TakeSiteType() {
  // The changed handler of the site list is this method alone, so it has to rebuild the key
  // itself.
  BuildKey();
  data().Set("SiteType", ChosenSite().SiteType);
  // Must come after the type is set, because the clearing goes by the type in the row.
  ActivateChecks();
}

// Only once the list is left, or the first site that the arrow keys pass would give its name.
bool LinkForm::ProposeDescription() {
  // Fills in a blank description only, so one that the user has typed survives a change of site.
  if (data().Text("Description").empty()) data().Set("Description", ChosenSite().Description);
  return true;
}

// Clears what the link's site type does not use.
void LinkForm::ActivateChecks() {
  // Takes its argument as auto because the two arrays differ in length, 8 and 5, and so in type.
  const auto clear = [this](const auto& columns) {
    for (const char* column : columns) data().Set(column, "");
  };
  // A link of any other type matches neither line and keeps all its options.
  if (Type() == SiteType::kCoolstore) clear(kPackhouseColumns);
  if (Type() == SiteType::kPackhouse) clear(kCoolstoreColumns);
}

// Serves both the leaving of the field and the saving, each with its own closing question. An
// empty destination passes, as does one that differs from the system once both are trimmed. If
// they are equal, anything but Yes empties the destination and returns false.
bool LinkForm::ConfirmDestination(std::string_view question) {
  const std::string destination(Trim(data().Text("Destination")));
  if (destination.empty() || destination != Trim(data().Text("SystemID"))) return true;
  const std::string text = fmt::format(
      "Source and Destination SystemID's SHOULD USUALLY be Different!\n"
      "They could be the same if this is a working destination database.\n{}",
      question);
  if (person().Msg(text, MB_YN_N, MB_CONF) == IDYES) return true;
  data().Set("Destination", "");
  RefreshForm();
  return false;
}

// System and site are checked first, because the repair of the site type below relies on the
// chosen site.
bool LinkForm::Verify() {
  if (data().Text("SystemID").empty()) return Refuse("The System ID cannot be empty.", nullptr, MB_OK);
  // Text alone is not enough: the site must also be an entry of its list.
  if (data().Text("Site").empty() || !ListOf("Site").Chosen())
    return Refuse("The Site cannot be empty.", nullptr, MB_OK);
  if (!ConfirmDestination("Are you SURE you want to save it?")) return false;
  // A missing type is not refused but replaced by the one held for the site, after a message, and
  // the checks go on.
  if (Type() == SiteType::kNone) {
    const SiteType type = ChosenSite().SiteType;
    person().Msg(fmt::format("The Site Type is invalid.  Resetting Site Type to {}.", ToText(type)), MB_OK, MB_NOTE);
    data().Set("SiteType", type);
  }
  const int64_t delay = data().Integer("MinTimeDelay");
  // 60 and 3600 pass, while 59 and 3601 are refused, as is an interval of 0.
  if (delay >= kShortestDelay && delay <= kLongestDelay) return true;
  return Refuse("The Auto Time Delay is invalid.  Please set to the specified range.", &ControlOf("MinTimeDelay"),
                MB_OK);
}

void LinkForm::Delete() {
  person().Msg("We need to check if logs exist etc.");
  MaintenanceForm::Delete();
}

}  // namespace tandrel
