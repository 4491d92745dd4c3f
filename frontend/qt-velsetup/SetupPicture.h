#pragma once

#include <QPixmap>

namespace velmora {

// The installer's picture (180 x 189 pixels, mostly the dialog's navy): a
// monitor showing a landscape wallpaper, with cards of other wallpapers
// fanned out behind it.
QPixmap SetupPicture();

} // namespace velmora
