// Writes the rows that a pull has fetched into the site's packhouse database.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cursor.h"
#include "shell/installation.h"

namespace tandrel {

// How a posting treats the rows that the site holds already, and whom it tells first of those without a key.
struct Posting {
  // When named, a row that the site holds is written only where the site's copy has a lower number in this field. A
  // copy at the same number came before and may have been applied since; posted again, it would be applied again.
  std::string_view newer_by;
  // When set, it tells of each row, by its place, whether it is only added where the site lacks it: a row that the site
  // holds is then left as the site has it.
  std::function<bool(size_t)> adds_only;
  // Told the places of the rows without a key before any row is written, so that they can be remembered in another
  // file first: a stop between the two files then forgets none.
  std::function<void(const std::vector<size_t>&)> before_writing;
  // Told, once the site has kept them, how many of the rows it kept, from the first: all of them, or those before one
  // that it refused.
  std::function<void(size_t)> after_keeping;
};

// Adds the rows that the site lacks and, unless `posting` says otherwise, updates those it has. `rep_table` is the name
// under which they were asked for; `receiving_site` is that of the transfer, if they belong to one.
//
// A row without a key is passed over: found by its key, it would be written over the others without one and over the
// site's own. Returns the places of those rows in `rows`, in order.
//
// Throws a Stop when a table is missing. At a row that cannot be written it throws that error: the rows before it
// stay, and posting them again does no harm.
std::vector<size_t> PostReverseRep(const Installation& installation, Database& packhouse, std::string_view rep_table,
                                   const Cursor& rows, std::string_view receiving_site = {},
                                   const Posting& posting = {});

// The rows that the postings of one pull passed over, table by table, for the notice that tells the operator.
class PassedOver {
 public:
  // True when it adds any.
  bool Add(std::string_view rep_table, size_t count);
  // Such as "rows without a key passed over: 2 of PSRHOLDS, 1 of PSRSTATUS".
  std::string Text() const { return "rows without a key passed over: " + Counts(); }
  // Such as "2 of PSRHOLDS, 1 of PSRSTATUS".
  std::string Counts() const;

  bool empty() const { return counts_.empty(); }
  // In the order in which the tables came.
  const std::vector<std::pair<std::string, size_t>>& counts() const { return counts_; }

 private:
  std::vector<std::pair<std::string, size_t>> counts_;
};

}  // namespace tandrel
