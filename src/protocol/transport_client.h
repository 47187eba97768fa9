// The way by which a message leaves this installation: in process, over SOAP, or into a transfer archive.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tandrel {

// Data XML of this many bytes or more is never sent.
inline constexpr size_t kMaxXmlBytes = 2'048'000;

class TransportClient {
 public:
  virtual ~TransportClient() = default;

  // Delivers one message and returns the answer, for ReadReply. The data is empty for a request.
  // A call that fails is answered too, with return records that say so.
  virtual std::string Receivexml(std::string_view setup_xml, std::string_view data_xml) = 0;
};

}  // namespace tandrel
