// The About dialog (template kDialogAbout) on Qt: kBitmapAboutBackground stretched over the whole
// client area with the texts of CAboutDlg painted on top.
#pragma once

#include "dialogs/AboutDlg.h"
#include "frontend/qt-velmora/DialogWindow.h"

#include <QPixmap>

namespace velmora {

class QtAboutDialog : public DialogWindow<AboutDialogView, CAboutDlg> {
    Q_OBJECT
public:
    QtAboutDialog(CAboutDlg& logic, QWidget* owner);

    // The line height the texts are placed with: the paint font's height
    // plus its leading.
    int LineHeight() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap background_;
};

} // namespace velmora
