// Has the calls of one link served one after the other, in the order in which they came.
//
// A sender makes one call at a time, but one that it has given up may still be waiting here for a database. Stored
// after the sender's next call, its rows would overwrite newer ones that the sender has marked as sent.
#pragma once

#include <condition_variable>
#include <list>
#include <mutex>
#include <string>

namespace tandrel {

class LinkOrder {
 public:
  // A call's place behind the earlier calls of its link, until the scope ends.
  class Place {
   public:
    Place(LinkOrder& order, std::string link);
    Place(const Place&) = delete;
    ~Place();

    // A call that names no link waits for none.
    void WaitUntilFirst() const;

   private:
    LinkOrder& order_;
    std::list<std::string>::iterator call_;
  };

 private:
  std::mutex mutex_;
  std::condition_variable call_ended_;
  std::list<std::string> calls_;  // the link of each, oldest first
};

}  // namespace tandrel
