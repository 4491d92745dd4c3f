#include "frontend/qt-velmora/QtOptionsDialog.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace velmora {

QtOptionsDialog::QtOptionsDialog(COptionsDlg& logic, QWidget* owner)
    : TemplateDialog(kOptionsDialog, owner), logic_(logic) {
    // A click (mouse or keyboard) on a radio button, not a change made by
    // the logic, reaches its handler.
    for (int id : {kCtlRadioMinutes, kCtlRadioDaily, kCtlRadioEachRun}) {
        auto* button = qobject_cast<QAbstractButton*>(Controls().Control(id));
        connect(button, &QAbstractButton::clicked, this, [this, id] { OnRadioClicked(id); });
    }
    auto* minutes = qobject_cast<QLineEdit*>(Controls().Control(kCtlMinutes));
    connect(minutes, &QLineEdit::textChanged, this, [this] { logic_.OnChangeMinutes(); });
}

int QtOptionsDialog::Run() {
    logic_.OnInitDialog(*this);
    return RunModal();
}

void QtOptionsDialog::OnRadioClicked(int id) {
    switch (id) {
    case kCtlRadioMinutes:
        logic_.OnRadioMinutes();
        break;
    case kCtlRadioDaily:
        logic_.OnRadioDaily();
        break;
    case kCtlRadioEachRun:
        logic_.OnRadioEachRun();
        break;
    default:
        break;
    }
}

void QtOptionsDialog::OnButton(int id) {
    switch (id) {
    case kIdOk:
        logic_.OnOK();
        break;
    case kIdCancel:
        logic_.OnCancel();
        break;
    case kCtlOptionsHelp:
        logic_.OnOptionsHelp();
        break;
    default:
        break;
    }
}

} // namespace velmora
