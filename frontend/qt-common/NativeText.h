// Texts and paths between the core (byte strings in the system's encoding)
// and Qt (QString). Paths keep their exact bytes through a round trip where
// the system's encoding allows it.
#pragma once

#include <QString>

#include <string>

namespace velmora {

QString FromNative(const std::string& text);
std::string ToNative(const QString& text);

} // namespace velmora
