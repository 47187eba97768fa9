// Passwords at rest. One that is only compared is hashed; one that must be handed on is sealed with the installation's
// key. A prefix marks both forms, and a value without it is a clear one from an earlier version, which is still read.
// An empty password is stored empty.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace tandrel {

// The stored form of a user's password or an access code: a salted Argon2id hash of its trimmed, upper-cased text.
std::string HashPassword(std::string_view password);

// Whether the typed password is the stored one. Case and surrounding blanks do not count.
bool PasswordMatches(std::string_view stored, std::string_view typed);

// The time taken tells neither where the texts differ nor whether their lengths do.
bool EqualInConstantTime(std::string_view a, std::string_view b);

// Capitals and digits, so that it survives every password box.
std::string RandomPassword(size_t length = 10);

// The key with which an installation seals its secrets.
class SecretKey {
 public:
  // Writes a new random key that only its owner can read. Throws rather than replace a file.
  static void Create(const std::filesystem::path& file);

  // Throws, naming the file, when it is missing or is no key.
  explicit SecretKey(const std::filesystem::path& file);

  std::string Seal(std::string_view clear) const;

  // Throws when the value is damaged or was sealed with another key.
  std::string Unseal(std::string_view stored) const;

 private:
  std::filesystem::path file_;
  std::array<unsigned char, 32> key_{};
};

}  // namespace tandrel
