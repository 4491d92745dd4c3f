/*
 * Reads, places and writes one picture in turn, going on only when the step before gave a usable
 * result. The folder is not touched until the picture has been rendered.
 */
#include "layout/PictureForMonitor.h"

#include "codecs/PictureReader.h"
#include "layout/MonitorLayout.h"
#include "layout/RenderedSets.h"

namespace velmora {

std::string RenderPictureForMonitor(const std::string& picture, Placement placement, const Monitor& monitor,
                                    const std::string& folder) {
    if (monitor.width <= 0 || monitor.height <= 0 || folder.empty()) return {};
    PictureRead read = ReadPicture(picture);
    if (!read.Succeeded() || read.image.width <= 0 || read.image.height <= 0) return {};
    const RgbImage shown = RenderForMonitor(ViewOf(read.image), placement, monitor.width, monitor.height);
    if (!shown.pixels) return {};
    RenderedSets sets(folder);
    if (!sets.Begin()) return {};
    std::string written = sets.Write("1", shown);
    // Only after a successful write, so a failed one leaves the earlier sets in place.
    if (!written.empty()) sets.RemoveOld();
    return written;
}

} // namespace velmora
