#include "frontend/qt-velmora/ResourceImages.h"

#include <QString>

// The pictures are compiled into a static library, whose resource table the
// linker keeps only when something refers to it.
static void RegisterEmbeddedPictures() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(velmora);
        return true;
    }();
    (void)registered;
}

namespace velmora {

QIcon AppIcon() {
    RegisterEmbeddedPictures();
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/velmora/icon-%1.png").arg(size), QSize(size, size));
    return icon;
}

QPixmap ResourceBitmap(int id) {
    RegisterEmbeddedPictures();
    switch (id) {
    case 130:
    case 139:
    case 143:
        return QPixmap(QStringLiteral(":/velmora/bitmap-%1.png").arg(id));
    default:
        return QPixmap();
    }
}

} // namespace velmora
