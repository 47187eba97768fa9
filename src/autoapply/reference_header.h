// The row of CSRef under which the engine's transactions are filed. All of one site, kind and day share one.
#pragma once

#include <string>

#include "autoapply/site_work.h"
#include "autoapply/transaction_writer.h"

namespace tandrel {

// The names of the day on which a step began.
struct DayReference {
  DayReference(Date today, int64_t registered_number);

  std::string iso;        // "2018232"
  std::string reference;  // week, weekday and three digits of the registered number: "232123"
};

struct HeaderKind {
  TransType type;
  std::string_view event;
};
inline constexpr HeaderKind kHoldHeader{TransType::kHoldChange, "HM"};

// The day's header, made if it is not there yet. One that is there keeps its note.
Row SetupCSRef(const SiteWork& work, const DayReference& day, HeaderKind kind, const Row& first_line,
               std::string_view note = {});

// A waiting transaction of the logged-in user about this line, filed under the header.
PalletTrans BeginTrans(const SiteWork& work, const Row& header, const Row& line);

}  // namespace tandrel
