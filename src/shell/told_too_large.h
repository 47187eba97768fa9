// The rows too large to send that the packhouse's users have been told of. Each is told of once: again only when it
// has changed, or when the program has started again. A row is known by a name within its link, and its contents by
// a digest.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace tandrel {

class ToldTooLarge {
 public:
  using Rows = std::map<std::string, size_t, std::less<>>;  // each row's name and the digest of what was told

  // Whether a send of one of the link's tables has told of the row with these contents.
  bool Knows(std::string_view link, std::string_view row, size_t digest) const;

  // Keeps the rows that one send of the link's table found too large, now that their users know of them. A send
  // that read every row waiting for it settles the table: what it did not find again has been shortened and sent,
  // changed or deleted, and is forgotten. So only rows that are still too large are held.
  void Settle(std::string_view link, std::string_view table, Rows found, bool read_every_row);

 private:
  std::map<std::string, std::map<std::string, Rows, std::less<>>, std::less<>> links_;  // by link, then by table
};

}  // namespace tandrel
