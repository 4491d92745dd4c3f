// The Display dialog (template 144) on Qt, driving CDisplayDlg: the two runs
// of radio buttons and the monitors drawn as they are laid out.
#pragma once

#include "dialogs/DisplayDlg.h"
#include "frontend/qt-velmora/DialogWindow.h"

class QPainter;

namespace velmora {

class QtDisplayDialog : public DialogWindow<DisplayDialogView, CDisplayDlg> {
    Q_OBJECT
public:
    QtDisplayDialog(CDisplayDlg& logic, QWidget* owner);

private:
    void PaintMonitors(QPainter& painter, QSize size);
};

} // namespace velmora
