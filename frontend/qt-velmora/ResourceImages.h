// velmora's pictures, embedded with the Qt resource system
// (resources/velmora.qrc).
#pragma once

#include <QIcon>
#include <QPixmap>

namespace velmora {

// The application icon (resource 128) at every size it ships in.
QIcon AppIcon();
// Bitmap `id` (130, 139 or 143); a null pixmap for any other id.
QPixmap ResourceBitmap(int id);

} // namespace velmora
