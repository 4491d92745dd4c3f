/*
 * Asks an X server through RandR for its connected outputs or its active monitors. Monitors come
 * from the server's own monitor list where the version has one, and otherwise, or when that list
 * comes back empty, from the active CRTCs. Both sources give the same Monitor records, which are
 * put in order at the end. Queries run under an error trap, and a list whose queries failed is
 * dropped. The functions that take a display name open and close their own connection;
 * RandrMonitorsOf leaves the caller's open.
 */
#include "platform/linux/RandrMonitors.h"

#include "layout/MonitorLayout.h"
#include "platform/linux/X11ErrorTrap.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace velmora::linux_desktop {

namespace {

// The RandR version of `display`, or false when it has none.
bool RandrVersion(Display* display, int& major, int& minor) {
    int eventBase = 0, errorBase = 0;
    // The extension is looked for first, since a version can be asked only of a server that has
    // it. The event and error bases are required outputs that nothing here uses.
    return XRRQueryExtension(display, &eventBase, &errorBase) && XRRQueryVersion(display, &major, &minor);
}

bool AtLeast(int major, int minor, int wantedMajor, int wantedMinor) {
    // The minor number counts only when the majors are equal: 2.0 satisfies 1.5, while 1.3 does
    // not.
    return major > wantedMajor || (major == wantedMajor && minor >= wantedMinor);
}

std::string AtomName(Display* display, Atom atom) {
    std::string name;
    // None is not a valid atom, and asking for its name would raise a BadAtom error.
    if (atom == None) return name;
    if (char* text = XGetAtomName(display, atom)) {
        name = text;
        XFree(text);
    }
    return name;
}

std::vector<Monitor> MonitorsOf(Display* display, Window root) {
    std::vector<Monitor> monitors;
    int count = 0;
    // True asks for active monitors only.
    if (XRRMonitorInfo* infos = XRRGetMonitors(display, root, True, &count)) {
        for (int i = 0; i < count; ++i) {
            const XRRMonitorInfo& info = infos[i];
            if (info.width <= 0 || info.height <= 0) continue;
            monitors.push_back({AtomName(display, info.name), info.x, info.y, info.width, info.height});
        }
        XRRFreeMonitors(infos);
    }
    return monitors;
}

std::vector<Monitor> CrtcsOf(Display* display, Window root) {
    std::vector<Monitor> monitors;
    // The Current form returns the configuration the server already holds, without the slow
    // hardware probe of XRRGetScreenResources.
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
    if (resources == nullptr) return monitors;
    for (int i = 0; i < resources->ncrtc; ++i) {
        XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, resources->crtcs[i]);
        if (crtc == nullptr) continue;
        // A CRTC without a mode is switched off and shows nothing.
        if (crtc->mode != None && crtc->width > 0 && crtc->height > 0) {
            Monitor monitor{std::string(), crtc->x, crtc->y, static_cast<int>(crtc->width),
                            static_cast<int>(crtc->height)};
            // Mirrored outputs share one CRTC and so give one monitor. Without output information
            // the name stays empty, but the monitor is still listed.
            if (crtc->noutput > 0) {
                if (XRROutputInfo* output = XRRGetOutputInfo(display, resources, crtc->outputs[0])) {
                    if (output->name != nullptr)
                        monitor.name.assign(output->name, static_cast<std::size_t>(output->nameLen));
                    XRRFreeOutputInfo(output);
                }
            }
            monitors.push_back(std::move(monitor));
        }
        XRRFreeCrtcInfo(crtc);
    }
    XRRFreeScreenResources(resources);
    return monitors;
}

} // namespace

std::vector<std::string> ConnectedOutputNames(const std::string& displayName) {
    std::vector<std::string> names;
    Display* display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
    if (display == nullptr) return names;
    X11ErrorTrap trap;
    int major = 0, minor = 0;
    if (RandrVersion(display, major, minor) && AtLeast(major, minor, 1, 3)) {
        if (XRRScreenResources* resources =
                XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display))) {
            for (int i = 0; i < resources->noutput; ++i) {
                XRROutputInfo* output = XRRGetOutputInfo(display, resources, resources->outputs[i]);
                // An output without information is left out, and the loop goes on to the next one.
                if (output == nullptr) continue;
                if (output->connection == RR_Connected && output->name != nullptr) {
                    names.emplace_back(output->name, static_cast<std::size_t>(output->nameLen));
                }
                XRRFreeOutputInfo(output);
            }
            XRRFreeScreenResources(resources);
        }
    }
    // Has to come before XCloseDisplay, as the trap needs the open connection. On failure the
    // whole list goes, not just the output concerned.
    if (trap.Failed(display)) names.clear();
    XCloseDisplay(display);
    return names;
}

std::vector<Monitor> RandrMonitorsOf(Display* display) {
    std::vector<Monitor> monitors;
    X11ErrorTrap trap;
    int major = 0, minor = 0;
    if (RandrVersion(display, major, minor)) {
        const Window root = DefaultRootWindow(display);
        // XRRGetMonitors needs RandR 1.5, and the resource query behind CrtcsOf needs 1.3. An
        // older server leaves the list empty.
        if (AtLeast(major, minor, 1, 5)) monitors = MonitorsOf(display, root);
        if (trap.Failed(display)) monitors.clear();
        trap.Ignore(display);
        // Also reached on a 1.5 server when its monitor list was empty or has just been cleared
        // after an error.
        if (monitors.empty() && AtLeast(major, minor, 1, 3)) monitors = CrtcsOf(display, root);
        if (trap.Failed(display)) monitors.clear();
    }
    OrderMonitors(monitors);
    return monitors;
}

std::vector<Monitor> RandrMonitors(const std::string& displayName) {
    // A null name makes Xlib fall back to the DISPLAY variable.
    Display* display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
    if (display == nullptr) return {};
    std::vector<Monitor> monitors = RandrMonitorsOf(display);
    XCloseDisplay(display);
    return monitors;
}

} // namespace velmora::linux_desktop
