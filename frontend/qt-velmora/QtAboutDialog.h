// The About dialog (template kDialogAbout) on Qt: kBitmapAboutBackground stretched over the whole
// client area with the texts of CAboutDlg painted on top.
#pragma once

#include "dialogs/AboutDlg.h"
#include "dialogs/DialogView.h"
#include "frontend/qt-velmora/TemplateDialog.h"

#include <QPixmap>

namespace velmora {

class QtAboutDialog : public TemplateDialog, public AboutDialogView {
    Q_OBJECT
public:
    QtAboutDialog(CAboutDlg& logic, QWidget* owner);

    int Run();

    void EndDialog(int result) override { done(result); }
    void SetControlText(int id, const std::string& text) override { Controls().SetText(id, text); }
    std::string ControlText(int id) override { return Controls().Text(id); }
    void SetChecked(int id, bool checked) override { Controls().SetChecked(id, checked); }
    bool IsChecked(int id) override { return Controls().IsChecked(id); }
    void EnableControl(int id, bool enabled) override { Controls().Enable(id, enabled); }
    void FocusControl(int id) override { Controls().Focus(id); }

    // The line height the texts are placed with: the paint font's height
    // plus its leading.
    int LineHeight() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void OnButton(int id) override;
    void OnEscape() override { logic_.OnCancel(); }
    void OnHelpKey() override { logic_.OnHelpInfo(); }

private:
    CAboutDlg& logic_;
    QPixmap background_;
};

} // namespace velmora
