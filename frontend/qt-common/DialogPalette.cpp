#include "frontend/qt-common/DialogPalette.h"

#include <QPalette>
#include <QWidget>

namespace velmora {

void ApplyDialogPalette(QWidget* dialog, const QColor& background, const QColor& staticText) {
    QPalette palette = dialog->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, background);
        palette.setColor(group, QPalette::WindowText, staticText);
    }
    // A disabled edit box is drawn like static text.
    palette.setColor(QPalette::Disabled, QPalette::Base, background);
    palette.setColor(QPalette::Disabled, QPalette::Text, staticText);
    dialog->setPalette(palette);
    dialog->setAutoFillBackground(true);
}

void ApplyWhiteDialogPalette(QWidget* dialog) {
    ApplyDialogPalette(dialog, kWhiteDialogBackground, kWhiteDialogStaticText);
}

void ApplyNavyDialogPalette(QWidget* dialog) {
    ApplyDialogPalette(dialog, kNavyDialogBackground, kNavyDialogStaticText);
}

} // namespace velmora
