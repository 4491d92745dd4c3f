#include "layout/DisplayRender.h"

#include "codecs/PictureReader.h"
#include "layout/DecodeScale.h"
#include "layout/MonitorLayout.h"
#include "layout/RenderedSets.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

namespace velmora {

namespace {

// Each picture read once, however many monitors show it. When asked to
// decode smaller, a picture that can be (a JPEG) is decoded at the
// cheapest of libjpeg's scalings that keeps every monitor showing it at
// full sharpness, and only as many of its rows as the monitors show; what
// each monitor needs is told before the picture is got, and a later need
// beyond what was decoded reads it again.
class Pictures {
public:
    struct Decoded {
        RgbImage image;
        PlacedSize own;
        int eighths = 8;
        RowRange rows; // own rows decoded; empty: all of them
    };

    explicit Pictures(bool decodeSmaller) : decodeSmaller_(decodeSmaller) {}

    // `path` is to be shown with `placement` on the rows pieceY to pieceY +
    // pieceHeight of an area of the size given.
    void Need(const std::string& path, Placement placement, int areaWidth, int areaHeight, int pieceY,
              int pieceHeight) {
        if (!decodeSmaller_) return;
        const std::optional<PictureSize> own = OwnSize(path);
        if (!own) return;
        Needs& need = needs_[path];
        need.eighths = std::max(need.eighths,
                                SharpScaleEighths(own->width, own->height, placement, areaWidth, areaHeight));
        const RowRange rows =
            ShownRows(own->width, own->height, placement, areaWidth, areaHeight, pieceY, pieceHeight);
        need.rows = need.rows.first < need.rows.end
                        ? RowRange{std::min(need.rows.first, rows.first), std::max(need.rows.end, rows.end)}
                        : rows;
    }

    // Null when it cannot be read.
    const Decoded* Get(const std::string& path) {
        const Needs need = NeedOf(path);
        auto found = read_.find(path);
        if (found != read_.end() && found->second && !Covers(*found->second, need)) read_.erase(found);
        found = read_.find(path);
        if (found == read_.end()) found = read_.emplace(path, Read(path, need)).first;
        return found->second.get();
    }

private:
    struct Needs {
        int eighths = 1;
        RowRange rows; // empty: all
    };

    static bool Covers(const Decoded& decoded, const Needs& need) {
        if (decoded.eighths < need.eighths) return false;
        if (decoded.rows.first >= decoded.rows.end) return true;
        return need.rows.first < need.rows.end && decoded.rows.first <= need.rows.first &&
               need.rows.end <= decoded.rows.end;
    }

    std::unique_ptr<Decoded> Read(const std::string& path, const Needs& need) {
        const std::optional<PictureSize> own = OwnSize(path);
        // A picture whose own size is unknown, or every picture when not
        // asked to decode smaller, is read whole as it always was.
        const bool smaller = decodeSmaller_ && own;
        ReadRequest request{PixelOrder::Bitmap, smaller ? DecodeEighthsFor(need.eighths) : 8};
        if (smaller && need.rows.first < need.rows.end && need.rows.end - need.rows.first < own->height) {
            request.firstRow = need.rows.first;
            request.endRow = need.rows.end;
        }
        GifGlobalColors colors;
        PictureRead read = ReadPicture(path, FormatByEnding(path), colors, request);
        if (!read.Succeeded() || read.image.width <= 0 || read.image.height <= 0) return nullptr;
        auto decoded = std::make_unique<Decoded>();
        if (smaller) {
            decoded->own = {own->width, own->height, request.scaleEighths / 8.0,
                            static_cast<double>(read.firstRow)};
            decoded->eighths = request.scaleEighths;
            decoded->rows = {request.firstRow, request.endRow};
        } else {
            decoded->own = {read.image.width, read.image.height, 1.0, 0.0};
        }
        decoded->image = std::move(read.image);
        return decoded;
    }

    std::optional<PictureSize> OwnSize(const std::string& path) {
        auto found = sizes_.find(path);
        if (found == sizes_.end())
            found = sizes_.emplace(path, ScalablePictureSize(path, FormatByEnding(path))).first;
        return found->second;
    }

    // A picture no monitor has asked for yet is only read to know it can
    // be: the smallest scaling and all rows do.
    Needs NeedOf(const std::string& path) {
        const auto found = needs_.find(path);
        return found == needs_.end() ? Needs{} : found->second;
    }

    bool decodeSmaller_;
    std::map<std::string, std::optional<PictureSize>> sizes_;
    std::map<std::string, Needs> needs_;
    std::map<std::string, std::unique_ptr<Decoded>> read_;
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

// In Same, for a folder picture with a placement whose picture on a
// monitor depends only on the monitor's shape (Fill, Desktop, Stretch):
// for each monitor, the largest other monitor of exactly the same shape,
// if it is at least twice as wide. Mirrored monitors and monitors of one size (which share
// a file) are left to their own rules.
std::vector<std::optional<std::size_t>> LargerOfSameShape(const DisplayRequest& request,
                                                          const std::vector<Monitor>& monitors) {
    std::vector<std::optional<std::size_t>> larger(monitors.size());
    const bool byShape = request.placement == Placement::Fill || request.placement == Placement::Desktop ||
                         request.placement == Placement::Stretch;
    if (!request.decodeSmaller || request.mode != MonitorMode::Same || !byShape) return larger;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        if (EarlierTwin(monitors, i)) continue;
        const Monitor& m = monitors[i];
        for (std::size_t j = 0; j < monitors.size(); ++j) {
            const Monitor& other = monitors[j];
            // At least twice as wide, so that the second smoothing averages
            // whole blocks of pixels and loses no more sharpness than one.
            if (j == i || EarlierTwin(monitors, j) || other.width < 2 * m.width) continue;
            const bool sameShape =
                std::int64_t{other.width} * m.height == std::int64_t{m.width} * other.height;
            if (sameShape && (!larger[i] || other.width > monitors[*larger[i]].width)) larger[i] = j;
        }
    }
    return larger;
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

    const Box box = BoundingBox(monitors);
    Pictures pictures(request.decodeSmaller);
    // What each monitor's picture must keep of its pixels, before any is
    // read; a mirrored monitor shows what its twin shows.
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        if (EarlierTwin(monitors, i)) continue;
        const Monitor& m = monitors[i];
        const bool span = request.mode == MonitorMode::Span;
        pictures.Need(SourceFor(request, m), request.placement, span ? box.width : m.width,
                      span ? box.height : m.height, span ? m.y - box.y : 0, m.height);
    }
    if (pictures.Get(request.picture) == nullptr) return std::nullopt;
    RenderedSets sets(request.cacheFolder);
    if (!sets.Begin()) return std::nullopt;

    std::vector<RgbImage> rendered(monitors.size());
    // In Same, monitors of one size share a file: (width, height) -> index,
    // and the index of the picture each monitor shows.
    std::vector<std::size_t> drawnBy(monitors.size());
    std::map<std::pair<int, int>, std::size_t> sameSize;
    // A folder picture covering or stretched over monitors of one shape
    // in Same is rendered once for the largest of them, and those at most
    // half as wide from that: the same part of the picture, from more
    // pixels than they show, for a fraction of the work.
    const std::vector<std::optional<std::size_t>> largerOfShape = LargerOfSameShape(request, monitors);
    const auto render = [&](std::size_t k, const Pictures::Decoded& picture) {
        const Monitor& at = monitors[k];
        if (request.mode == MonitorMode::Span)
            return RenderSpanPiece(ViewOf(picture.image), picture.own, request.placement, box, at);
        return RenderForMonitor(ViewOf(picture.image), picture.own, request.placement, at.width, at.height);
    };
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
        const std::string source = SourceFor(request, m);
        const Pictures::Decoded* picture = source != request.picture ? pictures.Get(source) : nullptr;
        if (picture != nullptr) {
            shown.source = source;
        } else {
            // The chosen picture (in Each also for a monitor whose own one
            // cannot be read), sharp here too.
            const bool span = request.mode == MonitorMode::Span;
            pictures.Need(request.picture, request.placement, span ? box.width : m.width,
                          span ? box.height : m.height, span ? m.y - box.y : 0, m.height);
            picture = pictures.Get(request.picture);
            if (picture == nullptr) { // gone since it was first read
                sets.RemoveThis();
                return std::nullopt;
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
        if (const std::optional<std::size_t> larger = largerOfShape[i]) {
            if (!rendered[*larger].pixels) rendered[*larger] = render(*larger, *picture);
            rendered[i] = RenderForMonitor(ViewOf(rendered[*larger]), Placement::Stretch, m.width, m.height);
        } else if (!rendered[i].pixels) {
            rendered[i] = render(i, *picture);
        }
        if (request.outputs.perMonitor) {
            shown.rendered = sets.Write(PartName(i), rendered[i]);
            if (shown.rendered.empty()) {
                sets.RemoveThis(); // a failed change leaves nothing behind
                return std::nullopt;
            }
        }
        plan.monitors.push_back(std::move(shown));
        // The canvas needs them all; otherwise each can go once written
        // (unless smaller monitors are still to be rendered from it).
        const bool shapeSource =
            std::find(largerOfShape.begin(), largerOfShape.end(), i) != largerOfShape.end();
        if (!composed && !shapeSource) rendered[i].Clear();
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
    Pictures pictures(false);
    const Pictures::Decoded* decoded = pictures.Get(picture);
    if (decoded == nullptr) return std::nullopt;
    RenderedSets sets(cacheFolder);
    if (!sets.Begin()) return std::nullopt;
    std::string written = sets.Write(PartName(0), decoded->image);
    if (written.empty()) return std::nullopt;
    sets.RemoveOld();
    return written;
}

} // namespace velmora
