// A template dialog that is the view of its logic: DialogWindow<View, Logic>
// answers the common controls of DialogView from the template's widgets and
// runs the logic's OnInitDialog before the modal run. A dialog whose view asks
// for nothing more is this class alone (DialogWindow<OptionsDialogView,
// COptionsDlg>); one that paints or has a list derives from it and adds only
// that.
#pragma once

#include "dialogs/DialogView.h"
#include "frontend/qt-velmora/TemplateDialog.h"
#include "uidata/Resources.h"

#include <string>

namespace velmora {

template <class View, class Logic>
class DialogWindow : public TemplateDialog, public View {
public:
    DialogWindow(const DialogTemplate& dialogTemplate, Logic& logic, QWidget* owner)
        : TemplateDialog(dialogTemplate, logic, owner), logic_(logic) {}

    // Shows the logic's values (its OnInitDialog), then runs the dialog;
    // returns kIdOk or kIdCancel.
    int Run() {
        logic_.OnInitDialog(*this);
        return RunModal();
    }

    void EndDialog(int result) override { done(result); }
    void SetControlText(int id, const std::string& text) override { Controls().SetText(id, text); }
    std::string ControlText(int id) override { return Controls().Text(id); }
    void SetChecked(int id, bool checked) override { Controls().SetChecked(id, checked); }
    bool IsChecked(int id) override { return Controls().IsChecked(id); }
    void EnableControl(int id, bool enabled) override { Controls().Enable(id, enabled); }
    void FocusControl(int id) override { Controls().Focus(id); }

protected:
    Logic& logic_;
};

} // namespace velmora
