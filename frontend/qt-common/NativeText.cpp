/*
 * Converts through QFile's file-name encoding, with explicit lengths both ways so that no
 * terminating zero decides where a text ends.
 */
#include "frontend/qt-common/NativeText.h"

#include <QByteArray>
#include <QFile>

namespace velmora {

QString FromNative(const std::string& text) {
    return QFile::decodeName(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

std::string ToNative(const QString& text) {
    const QByteArray bytes = QFile::encodeName(text);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace velmora
