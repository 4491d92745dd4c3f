// Logic of the Display dialog (template 144): how a picture is placed on the
// monitors and which picture each monitor shows, with a drawing of the
// monitors as they are laid out.
#pragma once

#include "layout/DisplayLayout.h"
#include "common/Services.h"
#include "dialogs/DialogView.h"
#include "rotation/LockScreenPicture.h"
#include "rotation/Settings.h"

#include <string>
#include <vector>

namespace velmora {

// One monitor of the drawing, in pixels of the drawing area: left and top
// belong to it, right and bottom do not.
struct MonitorShape {
    int left = 0, top = 0, right = 0, bottom = 0;
    std::string name;
    bool operator==(const MonitorShape&) const = default;
};

// The radio button of each choice.
int PlacementControl(Placement placement);
int MonitorModeControl(MonitorMode mode);

class CDisplayDlg final : public DialogLogic {
public:
    explicit CDisplayDlg(Services& services) : services_(services) {}

    // The dialog opened: checks the stored placement and monitor mode and
    // takes the monitors from the services (none there: one monitor).
    bool OnInitDialog(DisplayDialogView& view);
    // OK: stores both choices and closes with kIdOk. Cancel, Esc, the close
    // box: closes with kIdCancel and stores nothing.
    bool OnCommand(int id, ControlEvent event) override;

    // The values the dialog shows now (after OK: the stored ones).
    const DisplaySettings& Chosen() const { return chosen_; }
    LockScreenMode ChosenLockScreen() const { return lockScreen_; }

    // The monitors scaled by one factor into a drawing area of `width` x
    // `height` pixels, centred in it with a margin, in their layout order
    // (left edge, then top edge), each with its name.
    std::vector<MonitorShape> MonitorShapes(int width, int height) const;

private:
    void ReadChoices();

    Services& services_;
    DisplayDialogView* view_ = nullptr;
    DisplaySettings chosen_;
    LockScreenMode lockScreen_ = LockScreenMode::Off;
    std::vector<Monitor> monitors_;
};

} // namespace velmora
