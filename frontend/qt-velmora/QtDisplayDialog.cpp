/*
 * Draws the monitor layout inside one control of the dialog: the control calls back with its
 * painter and size, and the logic returns shapes fitted to that size.
 */
#include "frontend/qt-velmora/QtDisplayDialog.h"

#include "frontend/qt-common/NativeText.h"

#include <QPainter>

namespace velmora {

namespace {
QColor ToQColor(Rgb colour) { return QColor(colour.red, colour.green, colour.blue); }
} // namespace

QtDisplayDialog::QtDisplayDialog(CDisplayDlg& logic, QWidget* owner)
    : DialogWindow(kDisplayDialog, logic, owner) {
    Controls().SetPainter(kCtlMonitorDrawing,
                          [this](QPainter& painter, QSize size) { PaintMonitors(painter, size); });
}

void QtDisplayDialog::PaintMonitors(QPainter& painter, QSize size) {
    painter.setFont(font());
    for (const MonitorShape& shape : logic_.MonitorShapes(size.width(), size.height())) {
        // Right and bottom lie outside the shape; the outline is drawn inside.
        const QRect box(QPoint(shape.left, shape.top), QPoint(shape.right - 1, shape.bottom - 1));
        painter.fillRect(box, ToQColor(kMonitorFace));
        painter.setPen(ToQColor(kMonitorEdge));
        // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and
        // height. For left 10 and right 50 the box fills columns 10 to 49, and the reduced outline
        // ends on 49 too.
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.setPen(Qt::black);
        painter.drawText(box.adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextWordWrap,
                         FromNative(shape.name));
    }
}

} // namespace velmora
