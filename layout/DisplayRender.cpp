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

} // namespace

std::optional<DisplayPlan> RenderDisplay(const DisplayRequest& request) {
    DisplayPlan plan;
    plan.placement = request.placement;
    plan.mode = request.mode;
    plan.picture = request.picture;
    std::vector<Monitor> monitors;
    for (const Monitor& m : request.monitors)
        if (m.width > 0 && m.height > 0) monitors.push_back(m);
    OrderMonitors(monitors);
    if (monitors.empty() || request.cacheFolder.empty()) return std::nullopt;

    Pictures pictures;
    const RgbImage* chosen = pictures.Get(request.picture);
    if (chosen == nullptr) return std::nullopt;
    RenderedSets sets(request.cacheFolder);
    if (!sets.Begin()) return std::nullopt;

    const RenderedOutputs outputs =
        request.outputs.value_or(RenderedOutputs{request.mode != MonitorMode::Same, true});
    const bool render = outputs.canvas || outputs.perMonitor;
    std::vector<RgbImage> rendered(monitors.size());
    // The picture of each monitor for the canvas (shared in Same).
    std::vector<const RgbImage*> parts(monitors.size());
    const Box box = BoundingBox(monitors);
    // In Same, monitors of one size share a file: (width, height) -> index.
    std::map<std::pair<int, int>, std::size_t> sameSize;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const Monitor& m = monitors[i];
        MonitorPicture shown{m, request.picture, std::string()};
        const RgbImage* picture = chosen;
        if (request.mode == MonitorMode::Each && i > 0 && i - 1 < request.following.size()) {
            if (const RgbImage* next = pictures.Get(request.following[i - 1])) {
                picture = next;
                shown.source = request.following[i - 1];
            }
        }
        if (request.mode == MonitorMode::Same) {
            auto [at, added] = sameSize.emplace(std::pair{m.width, m.height}, i);
            if (!added) {
                shown.rendered = plan.monitors[at->second].rendered;
                parts[i] = parts[at->second];
                plan.monitors.push_back(std::move(shown));
                continue;
            }
        }
        if (render) {
            rendered[i] = request.mode == MonitorMode::Span
                              ? RenderSpanPiece(ViewOf(*picture), request.placement, box, m)
                              : RenderForMonitor(ViewOf(*picture), request.placement, m.width, m.height);
            parts[i] = &rendered[i];
        }
        if (outputs.perMonitor) {
            shown.rendered = sets.Write(PartName(i), rendered[i]);
            if (shown.rendered.empty()) return std::nullopt;
        }
        plan.monitors.push_back(std::move(shown));
        // Without a canvas each can go once written.
        if (!outputs.canvas) rendered[i].Clear();
    }

    if (outputs.canvas) {
        plan.canvas = sets.Write("canvas", ComposeCanvas(monitors, parts));
        if (plan.canvas.empty()) return std::nullopt;
    }
    sets.RemoveOld();
    return plan;
}

} // namespace velmora
