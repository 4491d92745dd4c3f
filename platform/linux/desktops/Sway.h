// sway: a background per output, set with swaymsg, and its outputs read
// from swaymsg's JSON.
#pragma once

#include "platform/linux/desktops/CommandSteps.h"
#include "platform/linux/desktops/DesktopBackend.h"

#include <string_view>

namespace velmora::linux_desktop {

// sway's (and swaybg's) word for how a picture fills an output; sway has no
// mode of its own to keep, so `desktop` is its usual fill.
const char* SwayBackgroundMode(Placement placement);

// Asks sway for its outputs as JSON.
Argv SwayOutputsCommand();
// The active outputs of `json` (the answer of SwayOutputsCommand), each by
// name at its panel's own size (`current_mode`, turned with a quarter-turn
// `transform`; sway's `rect` is in scaled layout pixels, which would
// render pictures at a fraction of a high-DPI panel's resolution), placed
// where `rect` says, scaled by the largest scale of all. nullopt when
// `json` is not a JSON array; entries without a name or a proper rect are
// left out.
std::optional<std::vector<Monitor>> SwayMonitors(std::string_view json);

// True when sway could misread `absolutePath` even in quotes (its
// background command expands the path like a shell word); such a path is
// handed to sway through a plainly named link instead.
bool SwayNeedsPlainPath(const std::string& absolutePath);

// A plain path as one word of a sway command: in double quotes, so that
// sway's command list neither splits it at ',' or ';' nor at blanks.
std::string SwayPathWord(const std::string& plainPath);

// The steps that make `absolutePath` every output's background (empty:
// black), and those that show `plan` output by output. Every path must be
// plain (see SwayNeedsPlainPath) and is quoted (SwayPathWord); outputs whose names sway could misread
// are left out.
std::vector<CommandStep> SwayPictureSteps(const std::string& absolutePath);
std::vector<CommandStep> SwayPlanSteps(const DisplayPlan& plan);

class SwayBackend final : public DesktopBackend {
public:
    explicit SwayBackend(std::chrono::milliseconds timeLimit);
    std::optional<WallpaperProblem> ShowPicture(const std::string& absolutePath) override;
    std::optional<WallpaperProblem> ShowPlan(const DisplayPlan& plan) override;
    std::vector<Monitor> Monitors() override;
    RenderedOutputs OutputsFor(Placement placement, MonitorMode mode) const override;

private:
    // A path sway cannot misread for `absolutePath` (itself or a new link);
    // empty when none can be made.
    std::string PlainPath(const std::string& absolutePath);
    // Removes the links of earlier changes, except those of this change and
    // of the change before it that made links (sway may still read them).
    void FinishChange();
    // `problem`; when there is none, the swaybg processes velmora left in
    // this session are ended.
    std::optional<WallpaperProblem> Shown(std::optional<WallpaperProblem> problem);

    StepRunner runner_;
    // Links get a new name on every change, so that sway never sees one
    // name for two pictures; the process id keeps runs apart.
    unsigned links_ = 0;
    std::vector<std::string> currentLinks_;
    std::vector<std::string> previousLinks_;
};

} // namespace velmora::linux_desktop
