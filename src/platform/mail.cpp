#include "platform/mail.h"

#include <curl/curl.h>
#include <fmt/chrono.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/base64.h"
#include "platform/text.h"

namespace tandrel {
namespace {

constexpr size_t kLongestLine = 900;      // SMTP carries 998.
constexpr size_t kBytesPerBodyLine = 57;  // 76 characters of Base64
constexpr size_t kBytesPerHeaderWord = 39;
constexpr long kFirstRefusal = 400;  // SMTP's replies of 4xx and 5xx refuse

bool IsControl(unsigned char character) { return character < ' ' || character == 0x7F; }

bool IsAscii(std::string_view text) {
  return std::ranges::all_of(text, [](unsigned char character) { return character < 0x80; });
}

bool IsHost(std::string_view host) {
  return std::ranges::all_of(host, [](char character) {
    return std::isalnum(static_cast<unsigned char>(character)) ||
           std::string_view(".-_:[]").find(character) != std::string_view::npos;
  });
}

// Port 465 speaks TLS from the first byte, as mail clients take it; every other port begins in the clear.
bool TlsOnConnect(std::string_view host) {
  return host.ends_with(":465") && (host.starts_with('[') || host.find(':') == host.size() - 4);
}

// An address goes into a command and a header as it stands, so it must not be able to end either.
bool IsAddress(std::string_view address) {
  return std::ranges::none_of(address, IsControl) && address.find_first_of(" <>") == std::string_view::npos;
}

std::vector<std::string> SplitRecipients(std::string_view recipients) {
  std::vector<std::string> addresses;
  for (const std::string& piece : Split(recipients, ',')) {
    if (!Trim(piece).empty()) addresses.emplace_back(Trim(piece));
  }
  return addresses;
}

std::string OneLine(std::string text) {
  std::ranges::replace_if(text, IsControl, ' ');
  return text;
}

// The RFC 2047 form, which carries any text in a header. A word never ends inside a character.
std::string EncodedWords(std::string_view text) {
  std::vector<std::string> words;
  while (!text.empty()) {
    size_t size = std::min(kBytesPerHeaderWord, text.size());
    while (size < text.size() && (text[size] & 0xC0) == 0x80) ++size;
    words.push_back("=?UTF-8?B?" + Base64Encode(text.substr(0, size)) + "?=");
    text.remove_prefix(size);
  }
  return fmt::format("{}", fmt::join(words, "\r\n "));
}

std::string Subject(const Email& email) {
  const std::string subject = OneLine(email.subject);
  return IsAscii(subject) && subject.size() <= kLongestLine ? subject : EncodedWords(subject);
}

std::string Sender(const MailAccount& account) {
  const std::string name = OneLine(std::string(Trim(account.from_name)));
  const bool quotable = IsAscii(name) && name.find_first_of("\"\\") == std::string::npos;
  const std::string shown = name.empty() ? "" : (quotable ? '"' + name + '"' : EncodedWords(name)) + ' ';
  return fmt::format("{}<{}>", shown, Trim(account.from_address));
}

// The last header and the body: as it stands where every server can carry it, otherwise in Base64.
std::string Content(std::string_view body) {
  std::string text;
  bool plain = IsAscii(body);
  while (!body.empty()) {
    const std::string_view line = body.substr(0, body.find_first_of("\r\n"));
    plain = plain && line.size() <= kLongestLine;
    text.append(line).append("\r\n");
    body.remove_prefix(line.size());
    if (!body.empty()) body.remove_prefix(body.starts_with("\r\n") ? 2 : 1);
  }
  if (plain) return "Content-Transfer-Encoding: 7bit\r\n\r\n" + text;

  std::string content = "Content-Transfer-Encoding: base64\r\n\r\n";
  for (size_t at = 0; at < text.size(); at += kBytesPerBodyLine) {
    content += Base64Encode(text.substr(at, kBytesPerBodyLine)) + "\r\n";
  }
  return content;
}

std::string Compose(const Email& email, const MailAccount& account, const std::vector<std::string>& recipients) {
  return fmt::format(
      "Date: {:%a, %d %b %Y %H:%M:%S} +0000\r\n"
      "From: {}\r\n"
      "To: {}\r\n"
      "Subject: {}\r\n"
      "MIME-Version: 1.0\r\n"
      "Content-Type: text/plain; charset=UTF-8\r\n"
      "{}",
      fmt::gmtime(std::time(nullptr)), Sender(account), fmt::join(recipients, ",\r\n "), Subject(email),
      Content(email.body));
}

size_t TakeNextBlock(char* block, size_t size, size_t count, void* source) {
  auto& unsent = *static_cast<std::string_view*>(source);
  const size_t taken = unsent.copy(block, size * count);
  unsent.remove_prefix(taken);
  return taken;
}

std::string Deliver(std::string_view message, const MailAccount& account, const std::vector<std::string>& recipients) {
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> envelope(nullptr, curl_slist_free_all);
  for (const std::string& address : recipients) envelope.reset(curl_slist_append(envelope.release(), address.c_str()));

  char reason[CURL_ERROR_SIZE] = "";
  const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> session(curl_easy_init(), curl_easy_cleanup);
  CURL* const curl = session.get();
  const std::string host(Trim(account.host));
  const std::string user(Trim(account.user_name));
  curl_easy_setopt(curl, CURLOPT_URL, fmt::format("{}://{}", TlsOnConnect(host) ? "smtps" : "smtp", host).c_str());
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  // A password is only ever sent over TLS. Mail without one goes in the clear to a server that offers nothing better.
  curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(user.empty() ? CURLUSESSL_TRY : CURLUSESSL_ALL));
  if (const char* authorities = std::getenv("SSL_CERT_FILE")) curl_easy_setopt(curl, CURLOPT_CAINFO, authorities);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(account.timeout.count()));
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, reason);
  if (!user.empty()) {
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, account.password.c_str());
  }
  curl_easy_setopt(curl, CURLOPT_MAIL_FROM, std::string(Trim(account.from_address)).c_str());
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, envelope.get());
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, TakeNextBlock);
  curl_easy_setopt(curl, CURLOPT_READDATA, &message);

  const CURLcode outcome = curl_easy_perform(curl);
  if (outcome == CURLE_OK) return "";
  if (outcome == CURLE_USE_SSL_FAILED) {
    // The last reply is the refusal (4xx or 5xx) of a server that offers STARTTLS, or else the reply to EHLO.
    long reply = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply);
    const std::string what =
        reply >= kFirstRefusal ? fmt::format("refused STARTTLS ({})", reply) : "offers no STARTTLS";
    return fmt::format("The mail server {} {}, and a password is only sent over TLS.", host, what);
  }
  return reason[0] != '\0' ? reason : curl_easy_strerror(outcome);
}

}  // namespace

std::string SendSMTPEmail(const Email& email, const MailAccount& account) {
  const auto recipients = SplitRecipients(email.recipients);
  const std::string host(Trim(account.host));
  const std::string sender(Trim(account.from_address));
  if (Trim(email.subject).empty() || Trim(email.body).empty() || recipients.empty() || host.empty() || sender.empty()) {
    return "Empty Parameters";
  }
  if (!IsHost(host)) return "Invalid mail server: " + OneLine(host);
  if (!IsAddress(sender)) return "Invalid sender address: " + OneLine(sender);
  for (const std::string& address : recipients) {
    if (!IsAddress(address)) return "Invalid recipient address: " + OneLine(address);
  }
  return Deliver(Compose(email, account, recipients), account, recipients);
}

}  // namespace tandrel
