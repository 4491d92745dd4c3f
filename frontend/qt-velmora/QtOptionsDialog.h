// The Options dialog (template kDialogOptions) on Qt, driving COptionsDlg.
#pragma once

#include "dialogs/DialogView.h"
#include "dialogs/OptionsDlg.h"
#include "frontend/qt-velmora/TemplateDialog.h"

namespace velmora {

// Joins the Options template to its logic in both directions. The logic reads and changes controls
// by id through the OptionsDialogView overrides, which pass straight to Controls(), and ends the
// dialog through EndDialog. Escape and the help key travel the other way, into the logic's own
// handlers.
class QtOptionsDialog : public TemplateDialog, public OptionsDialogView {
    Q_OBJECT
public:
    QtOptionsDialog(COptionsDlg& logic, QWidget* owner);

    // Shows the logic's values (its OnInitDialog), then runs the dialog.
    int Run();

    void EndDialog(int result) override { done(result); }
    void SetControlText(int id, const std::string& text) override { Controls().SetText(id, text); }
    std::string ControlText(int id) override { return Controls().Text(id); }
    void SetChecked(int id, bool checked) override { Controls().SetChecked(id, checked); }
    bool IsChecked(int id) override { return Controls().IsChecked(id); }
    void EnableControl(int id, bool enabled) override { Controls().Enable(id, enabled); }
    void FocusControl(int id) override { Controls().Focus(id); }

protected:
    void OnButton(int id) override;
    // Closes nothing itself; what cancelling does is left to the logic.
    void OnEscape() override { logic_.OnCancel(); }
    void OnHelpKey() override { logic_.OnHelpInfo(); }

private:
    void OnRadioClicked(int id);

    // Held by reference, not owned, so it must outlive this dialog.
    COptionsDlg& logic_;
};

} // namespace velmora
