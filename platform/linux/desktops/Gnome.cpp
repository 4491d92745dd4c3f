/*
 * Turns a picture or a display plan into `gsettings set` commands for one schema and runs them.
 * The free functions only build command lines; GnomeBackend passes them to its StepRunner.
 * ShowPlan first has the current values of the keys in GnomeOwnKeys remembered, and RestoreOwnMode
 * writes those back later. ShowPicture sets the picture keys alone, so placement and colours stay
 * as they are.
 */
#include "platform/linux/desktops/Gnome.h"

#include "platform/linux/desktops/PlanPictures.h"
#include "platform/linux/desktops/TextLines.h"
#include "platform/linux/desktops/TextLiterals.h"

namespace velmora::linux_desktop {

namespace {

Argv GsettingsSet(const char* schema, const char* key, const std::string& text) {
    return {"gsettings", "set", schema, key, GVariantStringLiteral(text)};
}

// The picture-options word for a placement; none for `desktop`, whose
// option stays as it is.
const char* PictureOption(Placement placement) {
    switch (placement) {
    case Placement::Centre:
        return "centered";
    case Placement::Tile:
        return "wallpaper";
    case Placement::Stretch:
        return "stretched";
    case Placement::Fit:
    case Placement::Blur: // shown rendered; fitted where only the entry can be
        return "scaled";
    case Placement::Fill:
        return "zoom";
    case Placement::Desktop:
        break;
    }
    return nullptr;
}

// GNOME, Cinnamon and MATE tile from the corner of the whole screen, so a
// monitor right of or below another would start in the middle of a tile:
// tiles are shown as the composed canvas, each monitor tiled from its own
// corner.
WholeDesktop GnomeWholePicture(const DisplayPlan& plan) {
    if (plan.placement == Placement::Tile && !plan.canvas.empty()) return {plan.canvas, true};
    return WholeDesktopPicture(plan);
}

} // namespace

std::vector<CommandStep> GnomePictureSteps(const GnomeSchema& schema, const std::string& absolutePath) {
    // An empty path stays an empty string instead of becoming a file URI, so it clears the picture
    // even where the key takes URIs.
    const std::string value =
        schema.pictureAsUri && !absolutePath.empty() ? FileUri(absolutePath) : absolutePath;
    std::vector<CommandStep> steps = {Only(GsettingsSet(schema.id, schema.pictureKey, value))};
    if (schema.darkKey != nullptr) steps.push_back(Only(GsettingsSet(schema.id, schema.darkKey, value)));
    return steps;
}

std::vector<CommandStep> GnomePlanSteps(const GnomeSchema& schema, const DisplayPlan& plan) {
    const WholeDesktop whole = GnomeWholePicture(plan);
    // The canvas already holds the placement, so "spanned" wins over the placement's own word: a
    // tiled plan with a canvas gets "spanned", one without gets "wallpaper".
    const char* option = whole.spanned ? "spanned" : PictureOption(plan.placement);
    std::vector<CommandStep> steps;
    // Null only for `desktop` without a spanned picture; then all three keys keep the desktop's
    // own values and only the picture changes.
    if (option != nullptr) {
        steps.push_back(Only(GsettingsSet(schema.id, "picture-options", option)));
        // Without this the bars of `fit` and the surround of `centre` take
        // the desktop's own colour or gradient.
        steps.push_back(Only(GsettingsSet(schema.id, "primary-color", "#000000")));
        steps.push_back(Only(GsettingsSet(schema.id, "color-shading-type", "solid")));
    }
    // `plan` may be either look, and its `dark` flag tells which key each picture belongs to. Both
    // looks share the single picture-options value chosen above from `plan`.
    if (plan.otherLook && schema.darkKey != nullptr) {
        const DisplayPlan& light = plan.dark ? *plan.otherLook : plan;
        const DisplayPlan& dark = plan.dark ? plan : *plan.otherLook;
        const auto value = [&](const DisplayPlan& look) {
            const std::string file = GnomeWholePicture(look).file;
            return schema.pictureAsUri && !file.empty() ? FileUri(file) : file;
        };
        steps.push_back(Only(GsettingsSet(schema.id, schema.pictureKey, value(light))));
        steps.push_back(Only(GsettingsSet(schema.id, schema.darkKey, value(dark))));
        return steps;
    }
    for (CommandStep& step : GnomePictureSteps(schema, whole.file)) steps.push_back(std::move(step));
    return steps;
}

// Has to list each key GnomePlanSteps sets besides the pictures: one missing here would be neither
// remembered nor put back.
std::vector<std::string> GnomeOwnKeys() { return {"picture-options", "primary-color", "color-shading-type"}; }

Argv GnomeGetCommand(const GnomeSchema& schema, const std::string& key) {
    return {"gsettings", "get", schema.id, key};
}

std::vector<CommandStep> GnomeRestoreSteps(const GnomeSchema& schema, const OwnValues& values) {
    std::vector<CommandStep> steps;
    // The values are already GVariant text as `gsettings get` printed it, so they bypass
    // GsettingsSet; quoting them again would make the quotes part of the string.
    for (const auto& [key, value] : values)
        steps.push_back(Only({"gsettings", "set", schema.id, key, value}));
    return steps;
}

GnomeBackend::GnomeBackend(const GnomeSchema& schema, const SessionInfo& session,
                           std::chrono::milliseconds timeLimit, SettingsStore* store)
    : schema_(schema), session_(session), runner_(timeLimit), memory_(store, schema.id) {}

std::optional<WallpaperProblem> GnomeBackend::ShowPicture(const std::string& absolutePath) {
    return runner_.Run(GnomePictureSteps(schema_, absolutePath));
}

std::optional<WallpaperProblem> GnomeBackend::ShowPlan(const DisplayPlan& plan) {
    // Has to come before the steps run, since they overwrite these keys. One failed query gives up
    // the whole set, so a partial one is never handed over.
    memory_.RememberOnce([this]() -> std::optional<OwnValues> {
        OwnValues values;
        for (const std::string& key : GnomeOwnKeys()) {
            const RunResult answer = runner_.Ask(GnomeGetCommand(schema_, key));
            if (!answer.Succeeded()) return std::nullopt;
            values.emplace_back(key, TrimmedLine(answer.output));
        }
        return values;
    });
    return runner_.Run(GnomePlanSteps(schema_, plan));
}

std::optional<WallpaperProblem> GnomeBackend::RestoreOwnMode() {
    const std::optional<OwnValues> own = memory_.Remembered();
    // Nothing remembered means there is nothing to undo, which counts as success.
    if (!own) return std::nullopt;
    std::optional<WallpaperProblem> problem = runner_.Run(GnomeRestoreSteps(schema_, *own));
    // Forgotten only after success, so that a failed restore can be tried again with the same
    // values.
    if (!problem) memory_.Forget();
    return problem;
}

std::vector<Monitor> GnomeBackend::Monitors() { return DisplayMonitors(session_); }

RenderedOutputs GnomeBackend::OutputsFor(Placement placement, MonitorMode mode) const {
    // Tiles are shown from the composed canvas in either monitor mode, as GnomeWholePicture
    // expects; other placements follow the shared rule.
    if (placement == Placement::Tile) return {true, false, true};
    return WholeDesktopOutputs(placement, mode);
}

} // namespace velmora::linux_desktop
