/*
 * Draws the installer's picture in code, so no image file is needed. SetupPicture paints from back
 * to front: two tilted cards, then the monitor over them, then its stand. Cards and monitor share
 * PaintLandscape, which scales its scene to whatever rectangle it is given. The helpers save and
 * restore the painter's state, so their clips, rotations, pens and brushes don't leak into later
 * steps. A pixmap needs the QApplication to exist first.
 */
#include "frontend/qt-velsetup/SetupPicture.h"

#include "frontend/qt-common/DialogPalette.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace velmora {
namespace {

// A small landscape: sky, sun and two ranges of hills.
void PaintLandscape(QPainter& p, const QRectF& area, const QColor& skyTop, const QColor& skyBottom,
                    const QColor& hillBack, const QColor& hillFront) {
    p.save();
    // The glow and the hills are not trimmed to the area themselves; the clip does that, and on a
    // card it turns with the card.
    p.setClipRect(area);
    QLinearGradient sky(area.topLeft(), area.bottomLeft());
    sky.setColorAt(0, skyTop);
    sky.setColorAt(1, skyBottom);
    p.fillRect(area, sky);

    // In a card's 62 by 46 picture, which starts at (-31, -23), the sun sits at about (12.4, -6.9)
    // with a radius of 13.8.
    const QPointF sun(area.left() + area.width() * 0.7, area.top() + area.height() * 0.35);
    QRadialGradient glow(sun, area.height() * 0.3);
    glow.setColorAt(0, QColor(255, 244, 180));
    glow.setColorAt(0.35, QColor(255, 214, 110));
    // The same colour with zero alpha lets the glow fade into the sky without a visible edge.
    glow.setColorAt(1, QColor(255, 214, 110, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(sun, area.height() * 0.3, area.height() * 0.3);

    auto hills = [&](double base, double amplitude, double phase, const QColor& colour) {
        QPainterPath path(QPointF(area.left(), area.bottom()));
        const int steps = 24;
        for (int i = 0; i <= steps; ++i) {
            double x = area.left() + area.width() * i / steps;
            double t = static_cast<double>(i) / steps * 6.283 + phase;
            // The two sine weights add up to 1, so a ridge stays within the amplitude around its
            // base: 0.68 and 0.10 keep it between 0.58 and 0.78 of the height, measured from the
            // top. The 24 steps cover about one full turn of the first wave.
            double y = area.top() + area.height() * base -
                       amplitude * area.height() * (0.6 * std::sin(t) + 0.4 * std::sin(2.3 * t));
            path.lineTo(x, y);
        }
        path.lineTo(area.right(), area.bottom());
        path.closeSubpath();
        p.setBrush(colour);
        p.drawPath(path);
    };
    // The back range goes first, as the front one partly covers it.
    hills(0.68, 0.10, 0.8, hillBack);
    hills(0.82, 0.07, 2.4, hillFront);
    p.restore();
}

void PaintCard(QPainter& p, const QPointF& centre, double angle, const QColor& top, const QColor& bottom,
               const QColor& back, const QColor& front) {
    p.save();
    p.translate(centre);
    p.rotate(angle);
    // The card is centred on the origin, so the rotation turns it about its own centre. A positive
    // angle turns it clockwise.
    const QRectF card(-34, -26, 68, 52);
    p.setPen(QPen(QColor(230, 230, 240), 2));
    p.setBrush(Qt::white);
    p.drawRect(card);
    PaintLandscape(p, card.adjusted(3, 3, -3, -3), top, bottom, back, front);
    p.restore();
}

} // namespace

QPixmap SetupPicture() {
    QPixmap pixmap(180, 189);
    pixmap.fill(kNavyDialogBackground);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    // Wallpapers waiting their turn.
    PaintCard(p, QPointF(48, 42), -14, QColor(40, 70, 160), QColor(240, 130, 90), QColor(90, 50, 110),
              QColor(50, 30, 80));
    PaintCard(p, QPointF(132, 40), 12, QColor(120, 190, 240), QColor(220, 240, 255), QColor(80, 150, 90),
              QColor(40, 110, 60));

    // The monitor.
    const QRectF body(22, 62, 136, 98);
    p.setPen(QPen(QColor(20, 20, 40), 1.5));
    QLinearGradient casing(body.topLeft(), body.bottomLeft());
    casing.setColorAt(0, QColor(214, 214, 222));
    casing.setColorAt(1, QColor(160, 160, 172));
    p.setBrush(casing);
    p.drawRoundedRect(body, 6, 6);
    // The screen runs from (31, 71) to (149, 143). The deeper lower edge leaves room for the green
    // light, centred at (144, 152).
    const QRectF screen = body.adjusted(9, 9, -9, -17);
    p.setBrush(Qt::black);
    p.drawRect(screen);
    PaintLandscape(p, screen.adjusted(1, 1, -1, -1), QColor(30, 60, 150), QColor(250, 170, 100),
                   QColor(70, 90, 160), QColor(30, 50, 100));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 200, 90));
    p.drawEllipse(QPointF(body.right() - 14, body.bottom() - 8), 2.5, 2.5);

    // Stand and foot.
    p.setPen(QPen(QColor(20, 20, 40), 1.5));
    // The gradient ends at the monitor's lower edge, y 160, so the stand below it takes the last,
    // darker grey throughout.
    p.setBrush(casing);
    QPainterPath neck;
    neck.moveTo(78, 160);
    neck.lineTo(102, 160);
    neck.lineTo(108, 174);
    neck.lineTo(72, 174);
    neck.closeSubpath();
    p.drawPath(neck);
    // Starts at y 173, one pixel above the neck's lower edge, so that no gap shows between them.
    p.drawRoundedRect(QRectF(52, 173, 76, 9), 3, 3);
    return pixmap;
}

} // namespace velmora
