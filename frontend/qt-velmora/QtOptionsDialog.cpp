/*
 * Binds the options template to its logic, fills the controls, then runs the dialog modally.
 */
#include "frontend/qt-velmora/QtOptionsDialog.h"

namespace velmora {

QtOptionsDialog::QtOptionsDialog(COptionsDlg& logic, QWidget* owner)
    : TemplateDialog(kOptionsDialog, logic, owner), logic_(logic) {}

int QtOptionsDialog::Run() {
    logic_.OnInitDialog(*this);
    return RunModal();
}

} // namespace velmora
