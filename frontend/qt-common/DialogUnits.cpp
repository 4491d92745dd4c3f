/*
 * Converts dialog-template units to pixels, using base sizes measured from a font or given
 * directly. X and Y do the scaling, and the rectangle, size and placement helpers go through them.
 */
#include "frontend/qt-common/DialogUnits.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

#include <cmath>

namespace velmora {

namespace {

// value * numerator / denominator, rounded half away from zero.
int ScaleRounded(int value, int numerator, int denominator) {
    // Multiplying as double avoids integer overflow. For example, 7 units at base 6 give 7 * 6 / 4
    // = 10.5, rounded to 11.
    const double exact = static_cast<double>(value) * numerator / denominator;
    return static_cast<int>(std::lround(exact));
}

} // namespace

QFont DialogFont() {
    QFont font = QApplication::font();
    font.setPointSize(8);
    return font;
}

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Dividing by 26 gives twice the average: a total of 338 gives 13, then (13 + 1) / 2 = 7.
    const int total = metrics.horizontalAdvance(letters);
    // Average of the 52 letters, rounded to the nearest pixel.
    baseX_ = (total / 26 + 1) / 2;
    baseY_ = metrics.height();
    if (baseX_ < 1) baseX_ = 1;
    if (baseY_ < 1) baseY_ = 1;
}

int DialogUnits::X(int units) const { return ScaleRounded(units, baseX_, 4); }

int DialogUnits::Y(int units) const { return ScaleRounded(units, baseY_, 8); }

QRect DialogUnits::Rect(int x, int y, int width, int height) const {
    // Position and width are rounded separately, so a right edge can differ from X(x + width) by a
    // pixel.
    return QRect(X(x), Y(y), X(width), Y(height));
}

QSize DialogUnits::Size(int width, int height) const { return QSize(X(width), Y(height)); }

void PlaceInUnits(QWidget* child, const DialogUnits& units, int x, int y, int width, int height) {
    child->setGeometry(units.Rect(x, y, width, height));
}

} // namespace velmora
