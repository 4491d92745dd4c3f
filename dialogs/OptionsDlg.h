// Logic of the Options dialog (template kDialogOptions): how the rotation picks its
// pictures and how often it changes the wallpaper.
#pragma once

#include "common/Services.h"
#include "dialogs/DialogView.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace velmora {

// Characters of the minutes box that OnOK reads (a 30-byte buffer).
inline constexpr std::size_t kMinutesTextChars = 29;

class COptionsDlg final : public DialogLogic {
public:
    explicit COptionsDlg(Services& services) : services_(services) {}

    // Filled by the caller before the run; OnOK overwrites them, Cancel
    // leaves them as given.
    std::int32_t m_pick = 0;
    std::int32_t m_freq = 0;
    float m_mins = 0.0f;

    // The dialog opened: keeps `view` for the later handlers and shows the
    // three values. Returns true (the system places the first focus).
    bool OnInitDialog(OptionsDialogView& view);

    // The one entry for control events: OK, Cancel and Help clicked, a
    // radio button clicked, the minutes box changed.
    bool OnCommand(int id, ControlEvent event) override;

    void OnRadioMinutes(); // kCtlRadioMinutes clicked: enables the minutes box and focuses it
    void OnRadioDaily();   // kCtlRadioDaily clicked: disables the minutes box
    void OnRadioEachRun(); // kCtlRadioEachRun clicked: disables the minutes box
    // OK / Enter: reads the controls into the members, shows the note and
    // closes with kIdOk. Nothing is validated.
    void OnOK();
    void OnCancel();            // Cancel / Esc / close box: closes with kIdCancel
    void OnOptionsHelp();       // button kCtlOptionsHelp: opens "options.htm"
    bool OnHelpInfo() override; // F1: as OnOptionsHelp; returns true (handled)

private:
    Services& services_;
    OptionsDialogView* view_ = nullptr;
};

} // namespace velmora
