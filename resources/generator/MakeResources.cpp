// Draws velmora's pictures: the application icon at the usual desktop sizes,
// the start picture (kBitmapStartPicture), the "Current Image List" banner
// (kBitmapListBanner, 230 x 30) and the brick-wall About background
// (kBitmapAboutBackground, 303 x 203).
//
//   velmora-make-resources OUTPUT_DIR
//
// The results are kept in resources/images; run this again after changing a
// drawing (scripts in resources/ say how).
#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <cstdint>

namespace {

// Deterministic noise, so that every run draws the same wall.
class Noise {
public:
    // The seed must not be zero: shifts and exclusive-ors of zero give zero, so Next would return
    // 0 for good.
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    // A number in [0, 1).
    double Next() {
        // One xorshift step on 32 bits. The order of the three shifts and the wrap at 32 bits fix
        // the sequence, so a change to either redraws the wall.
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // The low 24 bits divided by 2 to the 24th: the largest result is 0xFFFFFF / 0x1000000,
        // just under 1, so int(Next() * 20) reaches 19 but not 20.
        return (state_ & 0xFFFFFF) / double(0x1000000);
    }

private:
    std::uint32_t state_;
};

QImage NewImage(int width, int height, const QColor& fill = Qt::transparent) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

// A landscape at sunset inside `frame`: sky, sun, two ranges of hills and a
// lake. Every coordinate is a fraction of the frame, so it scales to any size.
void DrawLandscape(QPainter& p, const QRectF& frame) {
    auto at = [&](double fx, double fy) {
        return QPointF(frame.left() + fx * frame.width(), frame.top() + fy * frame.height());
    };
    // The sky gradient ends at 0.72 of the height; below that Qt keeps the last colour, and the
    // hills painted later cover it.
    QLinearGradient sky(at(0, 0), at(0, 0.72));
    sky.setColorAt(0.0, QColor(38, 84, 170));
    sky.setColorAt(0.55, QColor(120, 150, 220));
    sky.setColorAt(1.0, QColor(255, 196, 140));
    p.fillRect(frame, sky);

    const QPointF sunCentre = at(0.66, 0.42);
    // The radius comes from the width alone, so the sun stays round in a frame that is not square.
    const double sunRadius = frame.width() * 0.14;
    QRadialGradient glow(sunCentre, sunRadius * 2.6);
    glow.setColorAt(0.0, QColor(255, 240, 190, 200));
    // The glow fades to alpha 0 exactly at the rim of its ellipse, which therefore shows no edge
    // against the sky.
    glow.setColorAt(1.0, QColor(255, 220, 160, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(sunCentre, sunRadius * 2.6, sunRadius * 2.6);
    p.setBrush(QColor(255, 214, 92));
    p.drawEllipse(sunCentre, sunRadius, sunRadius);

    // Painted from back to front: far hills, near hills, lake. Each shape is closed along the
    // bottom of the frame and relies on the next one to cover its lower part, so the order
    // matters.
    QPainterPath far;
    far.moveTo(at(0, 0.62));
    far.cubicTo(at(0.18, 0.38), at(0.3, 0.40), at(0.45, 0.56));
    far.cubicTo(at(0.6, 0.46), at(0.8, 0.36), at(1.0, 0.55));
    far.lineTo(at(1, 1));
    far.lineTo(at(0, 1));
    far.closeSubpath();
    QLinearGradient farFill(at(0, 0.4), at(0, 0.8));
    farFill.setColorAt(0, QColor(94, 110, 170));
    farFill.setColorAt(1, QColor(64, 74, 128));
    p.setBrush(farFill);
    p.drawPath(far);

    QPainterPath near;
    near.moveTo(at(0, 0.74));
    near.cubicTo(at(0.25, 0.58), at(0.45, 0.62), at(0.62, 0.74));
    near.cubicTo(at(0.78, 0.66), at(0.9, 0.64), at(1.0, 0.70));
    near.lineTo(at(1, 1));
    near.lineTo(at(0, 1));
    near.closeSubpath();
    QLinearGradient nearFill(at(0, 0.6), at(0, 1));
    nearFill.setColorAt(0, QColor(88, 170, 92));
    nearFill.setColorAt(1, QColor(36, 104, 60));
    p.setBrush(nearFill);
    p.drawPath(near);

    QPainterPath lake;
    lake.moveTo(at(0.30, 1.0));
    lake.cubicTo(at(0.42, 0.84), at(0.70, 0.80), at(0.92, 0.86));
    lake.cubicTo(at(1.0, 0.9), at(1.0, 0.95), at(1.0, 1.0));
    lake.closeSubpath();
    QLinearGradient water(at(0, 0.8), at(0, 1));
    water.setColorAt(0, QColor(150, 190, 235));
    water.setColorAt(1, QColor(70, 120, 200));
    p.setBrush(water);
    p.drawPath(lake);
}

// Two arrows chasing each other round a circle: the wallpaper goes round.
void DrawRotationBadge(QPainter& p, const QPointF& centre, double radius) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(centre, radius, radius);
    p.setBrush(QColor(232, 96, 44));
    p.drawEllipse(centre, radius * 0.86, radius * 0.86);

    const double ring = radius * 0.50;
    const double width = radius * 0.20;
    QPen pen(Qt::white, width, Qt::SolidLine, Qt::FlatCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QRectF box(centre.x() - ring, centre.y() - ring, 2 * ring, 2 * ring);
    // Two arcs of 120 degrees, each with its arrow head at the leading end.
    for (int half = 0; half < 2; ++half) {
        // The arcs run from 30 to 150 degrees and from 210 to 330, which leaves two gaps of 60
        // degrees for the arrow heads.
        const double start = 30 + half * 180;
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: the
        // first arc is passed as 480 and 1920.
        p.drawArc(box, int(start * 16), int(120 * 16));
        const double end = (start + 120) * 3.14159265358979323846 / 180.0;
        // Sine is subtracted because y grows downwards in the image. At 150 degrees the arc ends
        // left of the centre and half a ring radius above it.
        const QPointF tip(centre.x() + ring * std::cos(end), centre.y() - ring * std::sin(end));
        // Tangent direction (counter-clockwise) at the end of the arc.
        const QPointF along(-std::sin(end), -std::cos(end));
        // Points away from the centre, at right angles to the tangent, so the base of the head
        // lies across the ring.
        const QPointF out(std::cos(end), -std::sin(end));
        const double head = radius * 0.30;
        QPolygonF arrow;
        // The apex lies 0.30 radii beyond the arc's end, and the base reaches 0.225 radii to
        // either side of it. That makes the base 0.45 radii wide against a stroke of 0.20, so the
        // head stands out from the arc.
        arrow << tip + along * head << tip + out * head * 0.75 << tip - out * head * 0.75;
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPolygon(arrow);
        // Puts the arc's pen back for the second pass; with the head's settings the next drawArc
        // would draw nothing.
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
    }
}

// All measures are fractions of the size, so each icon is drawn afresh at its own resolution
// instead of being scaled from a larger one.
QImage AppIcon(int size) {
    QImage image = NewImage(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    const double margin = s * 0.06;
    const QRectF card(margin, margin, s - 2 * margin, s - 2 * margin);
    const double corner = s * 0.16;

    // A soft shadow, then the white mount of the picture.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRoundedRect(card.translated(0, s * 0.02), corner, corner);
    p.setBrush(QColor(250, 250, 252));
    p.drawRoundedRect(card, corner, corner);

    // The floor of one pixel keeps a white rim on tiny icons; at 16 pixels the fraction already
    // gives 1.12.
    const double inset = std::max(1.0, s * 0.07);
    const QRectF picture = card.adjusted(inset, inset, -inset, -inset);
    QPainterPath clip;
    clip.addRoundedRect(picture, corner * 0.6, corner * 0.6);
    p.save();
    // The clip rounds the corners of the landscape, which fills a plain rectangle and whose glow
    // can pass the frame. The restore below lifts it, or the badge would be cut off at the
    // picture's edge.
    p.setClipPath(clip);
    DrawLandscape(p, picture);
    p.restore();

    // Smaller icons go without the badge: at 24 pixels its radius would be about 5, too little for
    // two arrows.
    if (size >= 32) {
        const double r = s * 0.22;
        // The centre lies 0.72 radii in from the card's right and bottom edges, so the badge
        // overhangs the card by 0.28 radii.
        DrawRotationBadge(p, QPointF(s - margin - r * 0.72, s - margin - r * 0.72), r);
    }
    return image;
}

// kBitmapStartPicture: shown in the middle of the empty main window until the first
// picture is opened.
QImage StartPicture() {
    const int w = 240, h = 232;
    QImage image = NewImage(w, h, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // Three pictures fanned out like prints on a table.
    const QRectF print(0, 0, 132, 100);
    struct Placed {
        double x, y, angle;
        QColor tint;
    } prints[] = {
        {70, 70, -14, QColor(255, 230, 200)},
        {170, 74, 12, QColor(210, 230, 255)},
    };
    // These two prints lie at the back, so they are painted before the front one and carry only a
    // plain tint.
    for (const Placed& placed : prints) {
        p.save();
        p.translate(placed.x, placed.y);
        p.rotate(placed.angle);
        // Transformations apply to the drawing in reverse order: the print is first moved by (-66,
        // -50) to put its middle at the origin, then turned, then placed. Without this step it
        // would swing round its top left corner.
        p.translate(-print.width() / 2, -print.height() / 2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 40));
        p.drawRoundedRect(print.translated(2, 3), 4, 4);
        p.setBrush(Qt::white);
        p.setPen(QPen(QColor(200, 200, 210), 1));
        p.drawRoundedRect(print, 4, 4);
        p.fillRect(print.adjusted(7, 7, -7, -7), placed.tint);
        p.restore();
    }

    // The front print carries the landscape.
    p.save();
    p.translate(120, 96);
    // Half of 160 x 120, so the print is centred on (120, 96) and covers x 40 to 200 and y 36 to
    // 156.
    p.translate(-80, -60);
    const QRectF front(0, 0, 160, 120);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 55));
    p.drawRoundedRect(front.translated(3, 4), 5, 5);
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(190, 190, 200), 1));
    p.drawRoundedRect(front, 5, 5);
    DrawLandscape(p, front.adjusted(8, 8, -8, -8));
    p.restore();
    // Drawn after the restore, so these are image coordinates: the badge sits over the front
    // print's lower right corner at (200, 156).
    DrawRotationBadge(p, QPointF(194, 150), 22);

    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(26);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(36, 60, 140));
    p.drawText(QRectF(0, 170, w, 34), Qt::AlignCenter, QStringLiteral("Velmora"));
    QFont sub(QStringLiteral("DejaVu Sans"));
    sub.setPixelSize(11);
    p.setFont(sub);
    p.setPen(QColor(110, 110, 130));
    p.drawText(QRectF(0, 202, w, 18), Qt::AlignCenter, QStringLiteral("open or drop a picture"));
    return image;
}

// kBitmapListBanner: the words Current Image List in coloured letters.
QImage ListBanner() {
    const int w = 230, h = 30;
    QImage image = NewImage(w, h, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(19);
    font.setBold(true);
    p.setFont(font);
    const QString words = QStringLiteral("Current Image List");
    const QFontMetricsF metrics(font);
    const double total = metrics.horizontalAdvance(words);
    double x = (w - total) / 2;
    // Centres the box of ascent plus descent: its top is (h - ascent - descent) / 2, and the
    // baseline lies one ascent below that.
    const double baseline = (h + metrics.ascent() - metrics.descent()) / 2;
    int letter = 0;
    for (const QChar c : words) {
        const QString one(c);
        if (!c.isSpace()) {
            // Spreads the hues of the 16 letters round the colour circle from 200. Letter 1 gets
            // 22 + 200 = 222, and letter 8 gets 180 + 200 = 380, which wraps to 20. Longer words
            // need another divisor, or hues repeat.
            const QColor colour = QColor::fromHsv((letter * 360 / 16 + 200) % 360, 200, 215);
            p.setPen(QColor(0, 0, 0, 50));
            p.drawText(QPointF(x + 1.2, baseline + 1.2), one);
            p.setPen(colour);
            p.drawText(QPointF(x, baseline), one);
            // Counts drawn letters only, so a space uses up no hue.
            ++letter;
        }
        x += metrics.horizontalAdvance(one);
    }
    return image;
}

// kBitmapAboutBackground: a light grey brick wall in running bond.
QImage BrickWall() {
    const int w = 303, h = 203;
    const QColor mortar(236, 236, 232);
    QImage image = NewImage(w, h, mortar);
    QPainter p(&image);
    // With whole coordinates and no antialiasing, each one-pixel edge and pore fills exactly its
    // own pixels.
    p.setRenderHint(QPainter::Antialiasing, false);

    const int brickW = 44, brickH = 17, joint = 3;
    Noise noise(0x5EED143u);
    int row = 0;
    // Starting one joint above the image puts the first course flush with the top, since bricks
    // begin at y + joint. Courses then follow every 20 pixels, and the painter cuts off what
    // passes the edges.
    for (int y = -joint; y < h; y += brickH + joint, ++row) {
        // Odd courses start at -(47 / 2) = -23, half a brick to the left, so their upright joints
        // fall near the middle of the bricks above.
        const int offset = (row % 2) ? -(brickW + joint) / 2 : 0;
        for (int x = offset; x < w; x += brickW + joint) {
            // Shades run from 206 to 225. Each brick takes one number here and 27 for its pores,
            // all from one sequence, so an added or moved call changes everything drawn after it.
            const int shade = 206 + int(noise.Next() * 20);
            const QColor face(shade, shade, shade - 4);
            const QRect brick(x, y + joint, brickW, brickH);
            p.fillRect(brick, face);
            // Light falls from the top left: a highlight and a shadow edge.
            p.fillRect(QRect(brick.left(), brick.top(), brick.width(), 1), face.lighter(110));
            p.fillRect(QRect(brick.left(), brick.top(), 1, brick.height()), face.lighter(106));
            // QRect::bottom() is the last row inside the rectangle, so the shadow falls on the
            // brick and not on the mortar.
            p.fillRect(QRect(brick.left(), brick.bottom(), brick.width(), 1), face.darker(112));
            p.fillRect(QRect(brick.right(), brick.top(), 1, brick.height()), face.darker(108));
            // A few pores in each brick.
            for (int speck = 0; speck < 9; ++speck) {
                // Offsets run from 2 to 41 across and from 2 to 14 down, which keeps the pores off
                // the edge lines of a 44 x 17 brick.
                const int sx = brick.left() + 2 + int(noise.Next() * (brickW - 4));
                const int sy = brick.top() + 2 + int(noise.Next() * (brickH - 4));
                // From -8 to 7, so the channels stay between 194 and 232 and need no clamping.
                const int d = int(noise.Next() * 16) - 8;
                p.fillRect(QRect(sx, sy, 1, 1), QColor(shade + d, shade + d, shade + d - 4));
            }
        }
    }
    return image;
}

// Lists each written file on standard output and reports a failure on standard error, leaving it
// to the caller to go on.
bool Save(const QImage& image, const QString& dir, const QString& name) {
    const QString path = QDir(dir).filePath(name);
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // Lets the tool run without a display. Qt reads the variable when the application object is
    // built, so it is set first; a value already present is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Must exist before text is drawn, because Qt's fonts need the application object.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    // Collects the results with &=, which does not short-circuit: after one failed file the others
    // are still drawn and written. The exit code is then 1, while 2 stands for wrong usage.
    bool ok = true;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        ok &= Save(AppIcon(size), out, QStringLiteral("velmora-%1.png").arg(size));
    ok &= Save(StartPicture(), out, QStringLiteral("start-picture.png"));
    ok &= Save(ListBanner(), out, QStringLiteral("list-banner.png"));
    ok &= Save(BrickWall(), out, QStringLiteral("about-background.png"));
    return ok ? 0 : 1;
}
