// Layout in dialog units: a horizontal unit is a quarter of the dialog
// font's average character width, a vertical unit an eighth of its height.
// Dialog templates give positions and sizes in these units of an 8-point
// font, so the same numbers fit whatever font the desktop supplies.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

class QWidget;

namespace velmora {

// The application's sans-serif font at 8 points.
QFont DialogFont();

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font = DialogFont());
    // Base units in pixels: average character width and character height.
    DialogUnits(int baseX, int baseY) : baseX_(baseX), baseY_(baseY) {}

    int X(int units) const;
    int Y(int units) const;
    QRect Rect(int x, int y, int width, int height) const;
    QSize Size(int width, int height) const;

    int BaseX() const { return baseX_; }
    int BaseY() const { return baseY_; }

private:
    int baseX_;
    int baseY_;
};

// Puts `child` at the template rectangle (x, y, width, height) of its parent.
void PlaceInUnits(QWidget* child, const DialogUnits& units, int x, int y, int width, int height);

} // namespace velmora
