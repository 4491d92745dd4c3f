// velmora's pictures, embedded with the Qt resource system
// (resources/velmora.qrc).
#pragma once

#include <QIcon>
#include <QPixmap>

namespace velmora {

// The application icon (kIconApp) at every size it ships in.
QIcon AppIcon();
// Bitmap `id` (kBitmapStartPicture, kBitmapListBanner or kBitmapAboutBackground);
// a null pixmap for any other id.
QPixmap ResourceBitmap(int id);

} // namespace velmora
