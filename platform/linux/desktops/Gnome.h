// GNOME and the desktops that keep its background settings under their own
// schema (Cinnamon, MATE): one picture for all monitors, set with gsettings.
#pragma once

#include "platform/linux/desktops/CommandSteps.h"
#include "platform/linux/desktops/DesktopBackend.h"
#include "platform/linux/desktops/DesktopChoice.h"
#include "platform/linux/desktops/OwnModeMemory.h"

namespace velmora::linux_desktop {

// Where a desktop of the GNOME family keeps its background.
struct GnomeSchema {
    const char* id;         // "org.gnome.desktop.background"
    const char* pictureKey; // "picture-uri", or MATE's "picture-filename"
    bool pictureAsUri;      // the key takes a file URI, not a path
    const char* darkKey;    // the picture of the dark style, or null
};
inline constexpr GnomeSchema kGnomeSchema{"org.gnome.desktop.background", "picture-uri", true,
                                          "picture-uri-dark"};
inline constexpr GnomeSchema kCinnamonSchema{"org.cinnamon.desktop.background", "picture-uri", true, nullptr};
inline constexpr GnomeSchema kMateSchema{"org.mate.background", "picture-filename", false, nullptr};

// The steps that make `absolutePath` the picture (empty: none).
std::vector<CommandStep> GnomePictureSteps(const GnomeSchema& schema, const std::string& absolutePath);
// The steps that show `plan`: the placement's picture-options, or
// "spanned" with the canvas when the monitors show different parts; the
// bars and the surround a placement leaves are black. A plan that carries
// the other look's plan gives the light one to the picture key and the
// dark one to the dark key; otherwise both keys get the same picture.
std::vector<CommandStep> GnomePlanSteps(const GnomeSchema& schema, const DisplayPlan& plan);

// The keys a plan changes besides the picture, whose own values are put
// back with the return to the desktop's own placement.
std::vector<std::string> GnomeOwnKeys();
// Asks for the value of `key` (printed as GVariant text).
Argv GnomeGetCommand(const GnomeSchema& schema, const std::string& key);
// The steps that set each key of `values` to its GVariant text again.
std::vector<CommandStep> GnomeRestoreSteps(const GnomeSchema& schema, const OwnValues& values);

class GnomeBackend final : public DesktopBackend {
public:
    // The desktop's own values are remembered in `store` (none: not at all).
    GnomeBackend(const GnomeSchema& schema, const SessionInfo& session, std::chrono::milliseconds timeLimit,
                 SettingsStore* store = nullptr);
    std::optional<WallpaperProblem> ShowPicture(const std::string& absolutePath) override;
    // Remembers the desktop's own values before the first plan changes them.
    std::optional<WallpaperProblem> ShowPlan(const DisplayPlan& plan) override;
    std::optional<WallpaperProblem> RestoreOwnMode() override;
    std::vector<Monitor> Monitors() override;
    RenderedOutputs OutputsFor(Placement placement, MonitorMode mode) const override;
    // GNOME's own schema has picture-uri-dark.
    bool KeepsPictureForEachLook() const override { return schema_.darkKey != nullptr; }

private:
    GnomeSchema schema_;
    SessionInfo session_;
    StepRunner runner_;
    OwnModeMemory memory_;
};

} // namespace velmora::linux_desktop
