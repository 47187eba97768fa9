// Text crosses into Qt and back here. Everywhere else it is UTF-8 in a std::string.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace tandrel {

inline QString ToQt(std::string_view text) { return QString::fromUtf8(text.data(), std::ssize(text)); }
inline std::string FromQt(const QString& text) { return text.toStdString(); }

}  // namespace tandrel
