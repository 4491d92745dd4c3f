/*
 * Collects the names of an X server's connected outputs over a connection of its own, opened and
 * closed within the one call.
 */
#include "platform/linux/RandrOutputs.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace velmora::linux_desktop {

std::vector<std::string> ConnectedOutputNames(const std::string& displayName) {
    std::vector<std::string> names;
    Display* display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
    if (display == nullptr) return names;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // The tests run left to right: the version is asked only if the extension exists, and compared
    // only once it is filled in. 1.3 is the first version with the resource query used below.
    if (XRRQueryExtension(display, &eventBase, &errorBase) && XRRQueryVersion(display, &major, &minor) &&
        (major > 1 || (major == 1 && minor >= 3))) {
        if (XRRScreenResources* resources =
                XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display))) {
            for (int i = 0; i < resources->noutput; ++i) {
                XRROutputInfo* output = XRRGetOutputInfo(display, resources, resources->outputs[i]);
                if (output == nullptr) continue;
                if (output->connection == RR_Connected && output->name != nullptr) {
                    // The name is copied by its given length, so it stays valid after the output
                    // information is freed.
                    names.emplace_back(output->name, static_cast<std::size_t>(output->nameLen));
                }
                XRRFreeOutputInfo(output);
            }
            XRRFreeScreenResources(resources);
        }
    }
    XCloseDisplay(display);
    return names;
}

} // namespace velmora::linux_desktop
