#include "dialogs/OptionsDlg.h"

#include "uidata/Resources.h"
#include "common/NumberText.h"
#include "dialogs/HelpPage.h"
#include "rotation/Settings.h"

namespace velmora {

bool COptionsDlg::OnInitDialog(OptionsDialogView& view) {
    view_ = &view;
    view.SetChecked(kCtlRandom, m_pick == PICK_RANDOM);
    if (m_freq == FREQ_MINUTES) {
        view.SetChecked(kCtlRadioMinutes, true);
        view.EnableControl(kCtlMinutes, true);
        view.SetControlText(kCtlMinutes, FormatFixed2Text(m_mins));
    } else if (m_freq == FREQ_DAILY) {
        view.SetChecked(kCtlRadioDaily, true);
        view.EnableControl(kCtlMinutes, false);
    } else {
        // FREQ_EACH_RUN and any value the store may hold beyond the codes.
        view.SetChecked(kCtlRadioEachRun, true);
        view.EnableControl(kCtlMinutes, false);
    }
    return true;
}

bool COptionsDlg::OnCommand(int id, ControlEvent event) {
    // The minutes box is read when OK is pressed; its changes need nothing
    // before that.
    if (id == kCtlMinutes) return true;
    // Only a click acts; a radio button's double click adds nothing to the
    // click that came before it.
    if (event != ControlEvent::Clicked) return false;
    switch (id) {
    case kIdOk:
        OnOK();
        return true;
    case kIdCancel:
        OnCancel();
        return true;
    case kCtlOptionsHelp:
        OnOptionsHelp();
        return true;
    case kCtlRadioMinutes:
        OnRadioMinutes();
        return true;
    case kCtlRadioDaily:
        OnRadioDaily();
        return true;
    case kCtlRadioEachRun:
        OnRadioEachRun();
        return true;
    default:
        return false;
    }
}

void COptionsDlg::OnRadioMinutes() {
    view_->EnableControl(kCtlMinutes, true);
    view_->FocusControl(kCtlMinutes);
}

void COptionsDlg::OnRadioDaily() { view_->EnableControl(kCtlMinutes, false); }

void COptionsDlg::OnRadioEachRun() { view_->EnableControl(kCtlMinutes, false); }

void COptionsDlg::OnOK() {
    m_pick = view_->IsChecked(kCtlRandom) ? PICK_RANDOM : PICK_IN_ORDER;
    if (view_->IsChecked(kCtlRadioMinutes))
        m_freq = FREQ_MINUTES;
    else if (view_->IsChecked(kCtlRadioDaily))
        m_freq = FREQ_DAILY;
    else
        m_freq = FREQ_EACH_RUN;
    // Read also while the box is disabled: an empty box gives 0 minutes.
    const std::string text = view_->ControlText(kCtlMinutes);
    m_mins = ParseSingleText(std::string_view(text).substr(0, kMinutesTextChars));

    services_.messages->Show(kOptionsNote, kMessageCaption, MessageButtons::Ok, MessageIcon::Information);
    view_->EndDialog(kIdOk);
}

void COptionsDlg::OnCancel() { view_->EndDialog(kIdCancel); }

void COptionsDlg::OnOptionsHelp() { OpenHelpPage(services_, kOptionsHelpPage); }

bool COptionsDlg::OnHelpInfo() {
    OnOptionsHelp();
    return true;
}

} // namespace velmora
