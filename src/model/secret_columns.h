// Which columns of the program database hold secrets. No log, grid, print or export may show one.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace tandrel {

enum class SecretForm {
  kSealed,  // with the installation's key, because the secret must be handed on
  kHashed,  // because it is only ever compared
};

struct SecretColumn {
  std::string_view table;
  std::string_view column;
  SecretForm form;
  size_t width;  // of the clear text
};

std::span<const SecretColumn> SecretColumns();

// Names are compared without regard to case. Null when the column holds no secret.
const SecretColumn* FindSecretColumn(std::string_view table, std::string_view column);

inline bool IsSecretColumn(std::string_view table, std::string_view column) {
  return FindSecretColumn(table, column) != nullptr;
}

}  // namespace tandrel
