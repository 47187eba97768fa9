/*
 * Lists the program database's secret columns in one fixed table and looks them up by table and
 * column name.
 */
#include "model/secret_columns.h"

#include "platform/text.h"

namespace tandrel {
namespace {

// The width is counted in characters of the clear text, not of what is stored after sealing or
// hashing.
constexpr SecretColumn kSecretColumns[] = {
    {"System", "WebServicePassword", SecretForm::kSealed, 10},
    {"System", "SmtpPassword", SecretForm::kSealed, 56},
    {"System", "SystemConfigAccessCode", SecretForm::kHashed, 6},
    {"System", "ManPltTfrAccessCode", SecretForm::kHashed, 8},
    {"User", "Password", SecretForm::kHashed, 11},
    {"WebService", "DestSystemIDsPassword", SecretForm::kSealed, 10},
    {"WebService", "AuthPassword", SecretForm::kSealed, 30},
    {"WebService", "ProxyPassword", SecretForm::kSealed, 32},
};

}  // namespace

std::span<const SecretColumn> SecretColumns() { return kSecretColumns; }

const SecretColumn* FindSecretColumn(std::string_view table, std::string_view column) {
  for (const SecretColumn& secret : kSecretColumns) {
    // Only the table name is trimmed, so padding around a column name makes the lookup miss.
    if (EqualsIgnoringCase(secret.table, Trim(table)) && EqualsIgnoringCase(secret.column, column)) return &secret;
  }
  return nullptr;
}

}  // namespace tandrel
