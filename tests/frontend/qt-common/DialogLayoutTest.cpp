/*
 * Checks how dialogs are measured and coloured: dialog units become pixels through a font's base
 * units, and palettes are applied to a dialog with real child controls. The palette test notes
 * some colours first, applies one palette, then lays a second over it. Fonts and widgets are used,
 * so a QApplication must exist before these tests run.
 */
#include "frontend/qt-common/DialogPalette.h"
#include "frontend/qt-common/DialogUnits.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(DialogUnits, ConvertWithTheFontsBaseUnitsAndRoundToNearest) {
    // The classic 8-point dialog font: 6 pixels wide, 13 high.
    const DialogUnits units(6, 13);
    // Horizontal units are quarters of the base width, vertical ones eighths of the base height:
    // 329 * 6 / 4 = 493.5 gives 494, and 292 * 13 / 8 = 474.5 gives 475.
    EXPECT_EQ(units.Size(329, 292), QSize(494, 475));
    EXPECT_EQ(units.Rect(78, 68, 171, 163), QRect(117, 111, 257, 265));
    EXPECT_EQ(units.X(0), 0);
    EXPECT_EQ(units.Y(1), 2);
    EXPECT_EQ(units.X(-4), -6);
}

TEST(DialogUnits, BaseUnitsComeFromTheDialogFont) {
    const DialogUnits units;
    // Font metrics differ between systems, so only a plausible range is asked for.
    EXPECT_GT(units.BaseX(), 2);
    EXPECT_LT(units.BaseX(), 20);
    EXPECT_GT(units.BaseY(), units.BaseX());
    EXPECT_EQ(DialogFont().pointSize(), 8);
}

TEST(DialogPalette, StaticTextsAreColouredAndButtonsAndEditsKeepTheirs) {
    QDialog dialog;
    auto* check = new QCheckBox(QStringLiteral("Randomly pick"), &dialog);
    auto* edit = new QLineEdit(&dialog);
    auto* button = new QPushButton(QStringLiteral("OK"), &dialog);
    // Read before the palette is applied, as these two colours must survive it.
    const QColor buttonText = button->palette().color(QPalette::ButtonText);
    const QColor editBase = edit->palette().color(QPalette::Active, QPalette::Base);

    ApplyWhiteDialogPalette(&dialog);

    EXPECT_EQ(dialog.palette().color(QPalette::Window), QColor(255, 255, 255));
    EXPECT_EQ(check->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(button->palette().color(QPalette::ButtonText), buttonText);
    EXPECT_EQ(edit->palette().color(QPalette::Active, QPalette::Base), editBase);
    // An edit takes the dialog's colours only in its disabled state.
    EXPECT_EQ(edit->palette().color(QPalette::Disabled, QPalette::Base), QColor(255, 255, 255));
    EXPECT_EQ(edit->palette().color(QPalette::Disabled, QPalette::Text), QColor(0, 0, 255));
    EXPECT_TRUE(dialog.autoFillBackground());

    // A control that keeps the desktop's colours is not reached.
    auto* list = new QWidget(&dialog);
    KeepSystemColours(list);
    ApplyNavyDialogPalette(&dialog);
    EXPECT_EQ(list->palette().color(QPalette::WindowText),
              QApplication::palette().color(QPalette::WindowText));
    EXPECT_EQ(dialog.palette().color(QPalette::Window), QColor(0, 0, 128));
    EXPECT_EQ(check->palette().color(QPalette::WindowText), QColor(255, 255, 255));
}

} // namespace
} // namespace velmora
