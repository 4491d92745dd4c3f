#include "frontend/qt-velmora/QtOptionsDialog.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace velmora {

QtOptionsDialog::QtOptionsDialog(COptionsDlg& logic, QWidget* owner)
    : TemplateDialog(kOptionsDialog, owner), logic_(logic) {
    // A click (mouse or keyboard) on a radio button, not a change made by
    // the logic, reaches its handler.
    const struct {
        int id;
        void (COptionsDlg::*handler)();
    } radios[] = {
        {kCtlRadioMinutes, &COptionsDlg::OnRadioMinutes},
        {kCtlRadioDaily, &COptionsDlg::OnRadioDaily},
        {kCtlRadioEachRun, &COptionsDlg::OnRadioEachRun},
    };
    for (const auto& radio : radios) {
        auto* button = qobject_cast<QAbstractButton*>(Controls().Control(radio.id));
        auto handler = radio.handler;
        connect(button, &QAbstractButton::clicked, this, [this, handler] { (logic_.*handler)(); });
    }
    auto* minutes = qobject_cast<QLineEdit*>(Controls().Control(kCtlMinutes));
    connect(minutes, &QLineEdit::textChanged, this, [this] { logic_.OnChangeMinutes(); });
}

int QtOptionsDialog::Run() {
    logic_.OnInitDialog(*this);
    return RunModal();
}

void QtOptionsDialog::OnButton(int id) {
    switch (id) {
    case kIdOk: logic_.OnOK(); break;
    case kIdCancel: logic_.OnCancel(); break;
    case kCtlOptionsHelp: logic_.OnOptionsHelp(); break;
    default: break;
    }
}

} // namespace velmora
