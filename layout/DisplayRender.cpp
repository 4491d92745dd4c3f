#include "layout/DisplayRender.h"

#include "codecs/PictureReader.h"
#include "layout/MonitorLayout.h"
#include "layout/RenderedSets.h"

#include <map>
#include <memory>
#include <utility>

namespace velmora {

namespace {

// Each picture read once, however many monitors show it.
class Pictures {
public:
    // Null when it cannot be read.
    const RgbImage* Get(const std::string& path) {
        auto found = read_.find(path);
        if (found == read_.end()) {
            PictureRead read = ReadPicture(path);
            std::unique_ptr<RgbImage> image;
            if (read.Succeeded() && read.image.width > 0 && read.image.height > 0)
                image = std::make_unique<RgbImage>(std::move(read.image));
            found = read_.emplace(path, std::move(image)).first;
        }
        return found->second.get();
    }

private:
    std::map<std::string, std::unique_ptr<RgbImage>> read_;
};

std::string PartName(std::size_t monitorIndex) { return std::to_string(monitorIndex + 1); }

bool SameRectangle(const Monitor& a, const Monitor& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The first monitor before `index` with the same rectangle.
std::optional<std::size_t> EarlierTwin(const std::vector<Monitor>& ordered, std::size_t index) {
    for (std::size_t i = 0; i < index; ++i)
        if (SameRectangle(ordered[i], ordered[index])) return i;
    return std::nullopt;
}

// The list entry `monitor` shows: its own in Each, else the chosen one.
std::string SourceFor(const DisplayRequest& request, const Monitor& monitor) {
    if (request.mode != MonitorMode::Each) return request.picture;
    const auto found = request.pictureFor.find(monitor.name);
    return found == request.pictureFor.end() ? request.picture : found->second;
}

} // namespace

std::vector<Monitor> PlanMonitors(const std::vector<Monitor>& monitors) {
    std::vector<Monitor> result;
    for (const Monitor& m : monitors)
        if (m.width > 0 && m.height > 0) result.push_back(m);
    OrderMonitors(result);
    return result;
}

bool MirrorsEarlier(const std::vector<Monitor>& ordered, std::size_t index) {
    return EarlierTwin(ordered, index).has_value();
}

std::optional<DisplayPlan> RenderDisplay(const DisplayRequest& request) {
    DisplayPlan plan;
    plan.placement = request.placement;
    plan.mode = request.mode;
    plan.picture = request.picture;
    plan.renderedOnly = request.renderedOnly;
    const std::vector<Monitor> monitors = PlanMonitors(request.monitors);
    if (monitors.empty() || request.cacheFolder.empty()) return std::nullopt;
    // The whole layout, for desktops that keep one picture but show more than
    // one, draw one picture across all monitors whatever they show
    // (canvasInSame), or cannot draw the placement themselves (blur).
    const bool composed =
        request.outputs.canvas && (request.mode != MonitorMode::Same || request.outputs.canvasInSame ||
                                   request.placement == Placement::Blur);

    if (!request.outputs.perMonitor && !composed) {
        // The desktop places the original pictures itself.
        for (std::size_t i = 0; i < monitors.size(); ++i) {
            const std::optional<std::size_t> twin = EarlierTwin(monitors, i);
            plan.monitors.push_back(
                {monitors[i], twin ? plan.monitors[*twin].source : SourceFor(request, monitors[i]), {}});
        }
        return plan;
    }

    Pictures pictures;
    const RgbImage* chosen = pictures.Get(request.picture);
    if (chosen == nullptr) return std::nullopt;
    RenderedSets sets(request.cacheFolder);
    if (!sets.Begin()) return std::nullopt;

    std::vector<RgbImage> rendered(monitors.size());
    const Box box = BoundingBox(monitors);
    // In Same, monitors of one size share a file: (width, height) -> index,
    // and the index of the picture each monitor shows.
    std::vector<std::size_t> drawnBy(monitors.size());
    std::map<std::pair<int, int>, std::size_t> sameSize;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const Monitor& m = monitors[i];
        drawnBy[i] = i;
        MonitorPicture shown{m, request.picture, std::string()};
        // A mirrored monitor shows its twin's picture; the canvas has it
        // already at their one place.
        if (const std::optional<std::size_t> twin = EarlierTwin(monitors, i)) {
            shown.source = plan.monitors[*twin].source;
            shown.rendered = plan.monitors[*twin].rendered;
            plan.monitors.push_back(std::move(shown));
            continue;
        }
        const RgbImage* picture = chosen;
        const std::string source = SourceFor(request, m);
        if (source != request.picture) {
            if (const RgbImage* own = pictures.Get(source)) {
                picture = own;
                shown.source = source;
            }
        }
        if (request.mode == MonitorMode::Same) {
            auto [at, added] = sameSize.emplace(std::pair{m.width, m.height}, i);
            drawnBy[i] = at->second;
            if (!added) {
                shown.rendered = plan.monitors[at->second].rendered;
                plan.monitors.push_back(std::move(shown));
                continue;
            }
        }
        rendered[i] = request.mode == MonitorMode::Span
                          ? RenderSpanPiece(ViewOf(*picture), request.placement, box, m)
                          : RenderForMonitor(ViewOf(*picture), request.placement, m.width, m.height);
        if (request.outputs.perMonitor) {
            shown.rendered = sets.Write(PartName(i), rendered[i]);
            if (shown.rendered.empty()) {
                sets.RemoveThis(); // a failed change leaves nothing behind
                return std::nullopt;
            }
        }
        plan.monitors.push_back(std::move(shown));
        // The canvas needs them all; otherwise each can go once written.
        if (!composed) rendered[i].Clear();
    }

    if (composed) {
        std::vector<const RgbImage*> parts;
        for (std::size_t i = 0; i < monitors.size(); ++i) parts.push_back(&rendered[drawnBy[i]]);
        plan.canvas = sets.Write("canvas", ComposeCanvas(monitors, parts));
        if (plan.canvas.empty()) {
            sets.RemoveThis();
            return std::nullopt;
        }
    }
    if (!request.setterRemovesSets) sets.RemoveOld();
    return plan;
}

std::optional<std::string> RenderAtOwnSize(const std::string& picture, const std::string& cacheFolder) {
    if (cacheFolder.empty()) return std::nullopt;
    Pictures pictures;
    const RgbImage* image = pictures.Get(picture);
    if (image == nullptr) return std::nullopt;
    RenderedSets sets(cacheFolder);
    if (!sets.Begin()) return std::nullopt;
    std::string written = sets.Write(PartName(0), *image);
    if (written.empty()) return std::nullopt;
    sets.RemoveOld();
    return written;
}

} // namespace velmora
