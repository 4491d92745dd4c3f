// A control command received by the running velmora, carried out on the
// main window's logic. Both front ends hand every received request here.
#pragma once

#include "common/Services.h"
#include "control/ControlProtocol.h"

#include <functional>
#include <optional>
#include <string>

namespace velmora {

class CWallpaperDlg;

class ControlDispatch {
public:
    // `quiet`: the services the status report reads the list through, with
    // message boxes that open no window. `comeForward`: what a second plain
    // start asks of the window (each toolkit brings it forward its own way).
    ControlDispatch(CWallpaperDlg& logic, Services& quiet, std::function<void()> comeForward);

    // Carries out `request`. The text to send back with the acknowledgement
    // (the status report; empty for the others), nullopt to refuse it (a
    // word that is not a placement or monitors mode).
    std::optional<std::string> Handle(const ControlRequest& request);

private:
    CWallpaperDlg& logic_;
    Services& quiet_;
    std::function<void()> comeForward_;
};

} // namespace velmora
