#include "frontend/qt-velmora/QtAboutDialog.h"

#include "frontend/qt-common/NativeText.h"
#include "frontend/qt-velmora/ResourceImages.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

namespace velmora {

QtAboutDialog::QtAboutDialog(CAboutDlg& logic, QWidget* owner)
    : DialogWindow(kAboutDialog, logic, owner), background_(ResourceBitmap(kBitmapAboutBackground)) {
    // The dialog paints every pixel itself.
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The texts use the desktop's default font, not the dialog's 8-point one.
int QtAboutDialog::LineHeight() const { return QFontMetrics(QApplication::font()).lineSpacing(); }

void QtAboutDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), background_, background_.rect());

    painter.setFont(QApplication::font());
    const QFontMetrics metrics(painter.font());
    for (const AboutTextRow& row : logic_.TextRows(LineHeight())) {
        painter.setPen(QColor(row.colour.red, row.colour.green, row.colour.blue));
        // Rows give the top of the text; Qt draws from the baseline.
        painter.drawText(QPoint(row.x, row.y + metrics.ascent()), FromNative(row.text));
    }
}

} // namespace velmora
