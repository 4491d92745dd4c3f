// The two dialog colourings: velmora's dialogs are white with blue static
// text; velsetup's dialog is navy with white static text. Static texts are
// labels, check boxes, radio buttons, group box titles and disabled edit
// boxes; push buttons, list boxes and enabled edit boxes keep the desktop's
// colours.
#pragma once

#include <QColor>

class QWidget;

namespace velmora {

inline const QColor kWhiteDialogBackground{255, 255, 255};
inline const QColor kWhiteDialogStaticText{0, 0, 255};
inline const QColor kNavyDialogBackground{0, 0, 128};
inline const QColor kNavyDialogStaticText{255, 255, 255};

// Colours `dialog` (and, through palette inheritance, its children).
void ApplyWhiteDialogPalette(QWidget* dialog);
void ApplyNavyDialogPalette(QWidget* dialog);
void ApplyDialogPalette(QWidget* dialog, const QColor& background, const QColor& staticText);

// Gives `control` (a list box, say) the desktop's colours for good, so that
// a dialog palette set on its parent does not reach it or its scroll bars.
void KeepSystemColours(QWidget* control);

} // namespace velmora
