/*
 * Colours a dialog through its Qt palette, which child widgets inherit, and shields chosen
 * controls from that inheritance. The white and navy variants only supply their two colours to
 * ApplyDialogPalette.
 */
#include "frontend/qt-common/DialogPalette.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace velmora {

void ApplyDialogPalette(QWidget* dialog, const QColor& background, const QColor& staticText) {
    QPalette palette = dialog->palette();
    // Setting all three groups keeps the colours the same when the window loses focus or a control
    // is disabled.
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

void KeepSystemColours(QWidget* control) {
    // This asks for the application's palette for the control's class; control->palette() could
    // already carry colours inherited from the dialog.
    const QPalette system = QApplication::palette(control);
    QPalette own;
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = static_cast<QPalette::ColorGroup>(group);
            const auto r = static_cast<QPalette::ColorRole>(role);
            // Setting each colour marks it as the control's own.
            own.setBrush(g, r, system.brush(g, r));
        }
    control->setPalette(own);
}

void ApplyWhiteDialogPalette(QWidget* dialog) {
    ApplyDialogPalette(dialog, kWhiteDialogBackground, kWhiteDialogStaticText);
}

void ApplyNavyDialogPalette(QWidget* dialog) {
    ApplyDialogPalette(dialog, kNavyDialogBackground, kNavyDialogStaticText);
}

} // namespace velmora
