// The Display dialog (template 144) on Qt, driving CDisplayDlg: the two runs
// of radio buttons and the monitors drawn as they are laid out.
#pragma once

#include "dialogs/DialogView.h"
#include "dialogs/DisplayDlg.h"
#include "frontend/qt-velmora/TemplateDialog.h"

class QPainter;

namespace velmora {

class QtDisplayDialog : public TemplateDialog, public DisplayDialogView {
    Q_OBJECT
public:
    QtDisplayDialog(CDisplayDlg& logic, QWidget* owner);

    // Shows the stored choices (the logic's OnInitDialog), then runs the
    // dialog.
    int Run();

    void EndDialog(int result) override { done(result); }
    void SetControlText(int id, const std::string& text) override { Controls().SetText(id, text); }
    std::string ControlText(int id) override { return Controls().Text(id); }
    void SetChecked(int id, bool checked) override { Controls().SetChecked(id, checked); }
    bool IsChecked(int id) override { return Controls().IsChecked(id); }
    void EnableControl(int id, bool enabled) override { Controls().Enable(id, enabled); }
    void FocusControl(int id) override { Controls().Focus(id); }

private:
    void PaintMonitors(QPainter& painter, QSize size);

    CDisplayDlg& logic_;
};

} // namespace velmora
