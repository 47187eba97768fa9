/*
 * Turns passwords into their stored form and checks or reads them back. HashPassword and
 * PasswordMatches are a pair and must put the text through the same UAT call, or hashes would stop
 * matching; Seal and Unseal are the other pair. libsodium has to be started before use and may be
 * started repeatedly, so the functions do it where they need it. Seal and Unseal rely on the
 * constructor having done so.
 */
#include "platform/secrets.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sodium.h>
#include <unistd.h>

#include <algorithm>

#include "platform/base64.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/text.h"

namespace tandrel {
namespace {

constexpr std::string_view kHashPrefix = crypto_pwhash_argon2id_STRPREFIX;
constexpr std::string_view kSealPrefix = "$sealed$";

// OWASP's figures for Argon2id. Each hash records its own, so these can be raised without spoiling stored ones.
constexpr unsigned kHashPasses = 2;
constexpr size_t kHashMemory = 19 * 1024 * 1024;

constexpr size_t kNonceSize = crypto_secretbox_NONCEBYTES;
constexpr size_t kSealOverhead = kNonceSize + crypto_secretbox_MACBYTES;

void StartSodium() {
  if (sodium_init() < 0) throw Error(ErrorNumber::kCallFailed, "The cryptography library cannot be started.");
}

unsigned char* Bytes(std::string& text) { return reinterpret_cast<unsigned char*>(text.data()); }
const unsigned char* Bytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

// Brings texts of any length to the same number of bytes, since sodium_memcmp compares blocks of
// one size.
auto Digest(std::string_view text) {
  std::array<unsigned char, crypto_generichash_BYTES> digest;
  crypto_generichash(digest.data(), digest.size(), Bytes(text), text.size(), nullptr, 0);
  return digest;
}

}  // namespace

std::string HashPassword(std::string_view password) {
  const std::string text = UAT(password);
  if (text.empty()) return {};
  StartSodium();
  char hash[crypto_pwhash_argon2id_STRBYTES];
  if (crypto_pwhash_argon2id_str(hash, text.data(), text.size(), kHashPasses, kHashMemory) != 0) {
    throw Error(ErrorNumber::kCallFailed, "There is not enough memory to protect the password.");
  }
  return hash;
}

bool PasswordMatches(std::string_view stored, std::string_view typed) {
  const std::string text = UAT(typed);
  if (!stored.starts_with(kHashPrefix)) return EqualInConstantTime(UAT(stored), text);
  StartSodium();
  // The copy supplies the terminating zero that libsodium needs and a string_view does not
  // promise. The prefix test came before Trim, so only blanks after the hash are forgiven.
  return crypto_pwhash_argon2id_str_verify(std::string(Trim(stored)).c_str(), text.data(), text.size()) == 0;
}

bool EqualInConstantTime(std::string_view a, std::string_view b) {
  StartSodium();
  return sodium_memcmp(Digest(a).data(), Digest(b).data(), crypto_generichash_BYTES) == 0;
}

std::string RandomPassword(size_t length) {
  constexpr std::string_view kCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  StartSodium();
  std::string password(length, ' ');
  // A random byte modulo 36 would favour the first four characters, as 256 is 7 * 36 + 4;
  // randombytes_uniform avoids that.
  for (char& character : password) character = kCharacters[randombytes_uniform(kCharacters.size())];
  return password;
}

void SecretKey::Create(const std::filesystem::path& file) {
  StartSodium();
  std::string key(crypto_secretbox_KEYBYTES, '\0');
  crypto_secretbox_keygen(Bytes(key));
  const std::string text = Base64Encode(key) + "\n";

  // O_EXCL makes open fail when the file exists. out is then empty, so the clean-up below leaves
  // that file alone.
  const Descriptor out(open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (out && write(out.get(), text.data(), text.size()) == std::ssize(text) && fsync(out.get()) == 0) return;
  // Read before unlink, which can change errno.
  const std::string cause = std::generic_category().message(errno);
  if (out) unlink(file.c_str());
  throw Error(ErrorNumber::kFileAccess, fmt::format("Cannot create the key {}: {}.", file.string(), cause));
}

SecretKey::SecretKey(const std::filesystem::path& file) : file_(file) {
  // The header gives the size as a plain 32; this ties it to libsodium's.
  static_assert(sizeof key_ == crypto_secretbox_KEYBYTES);
  StartSodium();
  const auto key = Base64Decode(ReadFile(file));
  if (!key || key->size() != key_.size()) throw Error(ErrorNumber::kCorruptFile, file.string() + " is not a key.");
  std::ranges::copy(*key, key_.begin());
}

std::string SecretKey::Seal(std::string_view clear) const {
  if (clear.empty()) return {};
  // The box holds the nonce (24 bytes), the tag (16) and the encrypted text. A password of 8 bytes
  // gives 48 bytes, which Base64 turns into 64 characters.
  std::string box(kSealOverhead + clear.size(), '\0');
  // A fresh nonce for each call, so the same text sealed twice looks different.
  randombytes_buf(box.data(), kNonceSize);
  crypto_secretbox_easy(Bytes(box) + kNonceSize, Bytes(clear), clear.size(), Bytes(box), key_.data());
  return std::string(kSealPrefix) + Base64Encode(box);
}

std::string SecretKey::Unseal(std::string_view stored) const {
  if (!stored.starts_with(kSealPrefix)) return std::string(stored);
  // The size check keeps the subtractions below from wrapping. Bad Base64, a short box and a tag
  // that does not fit all end in the throw at the bottom.
  if (auto box = Base64Decode(stored.substr(kSealPrefix.size())); box && box->size() >= kSealOverhead) {
    std::string clear(box->size() - kSealOverhead, '\0');
    const unsigned char* nonce = Bytes(*box);
    if (crypto_secretbox_open_easy(Bytes(clear), nonce + kNonceSize, box->size() - kNonceSize, nonce, key_.data()) ==
        0) {
      return clear;
    }
  }
  throw Error(ErrorNumber::kCorruptFile,
              fmt::format("A stored password cannot be read with the key {}. Enter it again.", file_.string()));
}

}  // namespace tandrel
