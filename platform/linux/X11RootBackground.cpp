/*
 * Paints pictures into a pixmap and makes it the X root window's background. SetRootBackground
 * scales one picture to cover each monitor, while SetRootPictures places ready-made pictures at
 * given positions; both read their files first and hand a drawing function to ReplaceRootPixmap.
 * That function opens the display, draws, and only after success releases the previous pixmap and
 * publishes the new one in two root properties. Its connection closes in RetainPermanent mode, so
 * the pixmap lives on until a later setter kills that client.
 */
#include "platform/linux/X11RootBackground.h"

#include "codecs/BmpCodec.h"
#include "layout/CoverScaling.h"
#include "platform/linux/RandrMonitors.h"
#include "platform/linux/X11ErrorTrap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <cstdint>
#include <vector>

namespace velmora::linux_desktop {

namespace {

struct Area {
    int x, y, width, height;
};

// The monitors' areas on the root window: RandR's monitors (or CRTCs), else
// the whole screen; only what lies on the screen.
std::vector<Area> MonitorAreas(Display* display, int screenWidth, int screenHeight) {
    std::vector<Area> clipped;
    for (const Monitor& m : RandrMonitorsOf(display)) {
        // The clipped edges only decide whether the monitor overlaps the screen. The area kept is
        // the whole one, so the picture is scaled for the full monitor: at x 1800 and 1920 wide on
        // a screen of 2000, it stays 1920 wide, and the server cuts off what falls outside the
        // pixmap.
        int right = std::min(m.x + m.width, screenWidth), bottom = std::min(m.y + m.height, screenHeight);
        int left = std::max(m.x, 0), top = std::max(m.y, 0);
        if (right > left && bottom > top) clipped.push_back({m.x, m.y, m.width, m.height});
    }
    // There is at least one area in the result, even when no monitor is reported.
    if (clipped.empty()) clipped.push_back({0, 0, screenWidth, screenHeight});
    return clipped;
}

// A channel value of 8 bits placed into a visual's colour mask.
unsigned long IntoMask(unsigned value, unsigned long mask) {
    // countr_zero of 0 would give the full width of the type, and shifting by that is undefined.
    if (mask == 0) return 0;
    int shift = std::countr_zero(mask);
    int bits = std::popcount(mask);
    // For mask 0xF800 the shift is 11 and there are 5 bits: 255 becomes 255 >> 3 = 31, and 31 <<
    // 11 fills the mask. A channel of 10 bits is widened instead, 255 to 1020.
    unsigned long scaled = bits >= 8 ? static_cast<unsigned long>(value) << (bits - 8)
                                     : static_cast<unsigned long>(value) >> (8 - bits);
    return (scaled << shift) & mask;
}

// Draws `rgb` (width x height) at (x, y) of `target`.
void PutRgb(Display* display, Visual* visual, int depth, Drawable target, GC gc, const std::uint8_t* rgb,
            int width, int height, int x, int y) {
    // Created without data, so that Xlib works out bytes_per_line first; rows are padded to 32
    // bits. At 24 bits per pixel, 10 pixels take 30 bytes and the row 32.
    XImage* image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (image == nullptr) return;
    std::vector<char> data(static_cast<std::size_t>(image->bytes_per_line) * height);
    image->data = data.data();
    const unsigned long redMask = visual->red_mask, greenMask = visual->green_mask,
                        blueMask = visual->blue_mask;
    // With 32 bits per pixel the bytes are written directly, sparing a call of XPutPixel for each
    // pixel of a whole screen.
    const bool fast = image->bits_per_pixel == 32;
    for (int row = 0; row < height; ++row) {
        // The source has three bytes per pixel, red first, and no padding between rows.
        const std::uint8_t* source = rgb + static_cast<std::size_t>(row) * width * 3;
        auto* line = reinterpret_cast<unsigned char*>(image->data) +
                     static_cast<std::size_t>(row) * image->bytes_per_line;
        for (int column = 0; column < width; ++column, source += 3) {
            unsigned long pixel =
                IntoMask(source[0], redMask) | IntoMask(source[1], greenMask) | IntoMask(source[2], blueMask);
            if (fast) {
                unsigned char* p = line + column * 4;
                auto value = static_cast<std::uint32_t>(pixel);
                // The bytes go in the image's order, not this machine's: 0x00112233 is stored as
                // 33 22 11 00 for LSBFirst and as 00 11 22 33 otherwise.
                if (image->byte_order == LSBFirst) {
                    p[0] = value & 0xFF;
                    p[1] = (value >> 8) & 0xFF;
                    p[2] = (value >> 16) & 0xFF;
                    p[3] = (value >> 24) & 0xFF;
                } else {
                    p[3] = value & 0xFF;
                    p[2] = (value >> 8) & 0xFF;
                    p[1] = (value >> 16) & 0xFF;
                    p[0] = (value >> 24) & 0xFF;
                }
            } else {
                XPutPixel(image, column, row, pixel);
            }
        }
    }
    XPutImage(display, target, gc, image, 0, 0, x, y, static_cast<unsigned>(width),
              static_cast<unsigned>(height));
    // XDestroyImage would otherwise free memory that belongs to the vector.
    image->data = nullptr; // owned by `data`
    XDestroyImage(image);
}

// Frees the pixmap of the previous setter when both properties name it: that
// setter kept it alive with RetainPermanent, and killing its client id is
// the only way to release it.
void ReleasePreviousPixmap(Display* display, Window root, Atom rootPixmap, Atom esetrootPixmap) {
    auto readPixmap = [&](Atom property) -> Pixmap {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        Pixmap value = None;
        if (XGetWindowProperty(display, root, property, 0, 1, False, AnyPropertyType, &type, &format, &count,
                               &after, &data) == Success &&
            data != nullptr && type == XA_PIXMAP && format == 32 && count == 1) {
            // Xlib returns items of format 32 as longs, also where a long has 64 bits, so reading
            // a whole Pixmap fits.
            value = *reinterpret_cast<Pixmap*>(data);
        }
        if (data != nullptr) XFree(data);
        return value;
    };
    Pixmap current = readPixmap(rootPixmap);
    Pixmap esetroot = readPixmap(esetrootPixmap);
    // None must not get through: it has the value of AllTemporary, with which XKillClient acts on
    // all clients that ended in RetainTemporary mode.
    if (current != None && current == esetroot) XKillClient(display, current);
}

// Where a new root pixmap is being drawn.
struct PaintTarget {
    Display* display;
    Window root;
    Visual* visual;
    int depth;
    Pixmap pixmap;
    GC gc;
    int screenWidth;
    int screenHeight;
};

// Makes a new pixmap of the screen's size, black, with what `draw` puts on
// it, the root window's background, and publishes it; an empty `draw`
// removes the background picture instead. False when the display cannot be
// opened or the server refused; the root window is then left as it was.
bool ReplaceRootPixmap(const std::string& displayName, const std::function<void(const PaintTarget&)>& draw) {
    // A null name makes Xlib use DISPLAY.
    Display* display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
    if (display == nullptr) return false;
    bool ok = false;
    {
        // Lives in a block of its own, so it ends before the display is closed.
        X11ErrorTrap trap;
        const int screen = DefaultScreen(display);
        const Window root = RootWindow(display, screen);
        const Atom rootPixmap = XInternAtom(display, "_XROOTPMAP_ID", False);
        const Atom esetrootPixmap = XInternAtom(display, "ESETROOT_PMAP_ID", False);

        if (!draw) {
            ReleasePreviousPixmap(display, root, rootPixmap, esetrootPixmap);
            // The client that owned the old pixmap may be gone; its error must not count in the
            // result below.
            trap.Ignore(display);
            XDeleteProperty(display, root, rootPixmap);
            XDeleteProperty(display, root, esetrootPixmap);
            XSetWindowBackground(display, root, BlackPixel(display, screen));
            XClearWindow(display, root);
            ok = !trap.Failed(display);
        } else {
            const int screenWidth = DisplayWidth(display, screen);
            const int screenHeight = DisplayHeight(display, screen);
            const int depth = DefaultDepth(display, screen);
            Visual* visual = DefaultVisual(display, screen);
            Pixmap pixmap = XCreatePixmap(display, root, static_cast<unsigned>(screenWidth),
                                          static_cast<unsigned>(screenHeight), static_cast<unsigned>(depth));
            GC gc = XCreateGC(display, pixmap, 0, nullptr);
            // A new pixmap's contents are undefined, so it is filled first; what `draw` leaves
            // uncovered, such as gaps between monitors, stays black.
            XSetForeground(display, gc, BlackPixel(display, screen));
            XFillRectangle(display, pixmap, gc, 0, 0, static_cast<unsigned>(screenWidth),
                           static_cast<unsigned>(screenHeight));
            // Requests are answered asynchronously, so this sync is what shows whether the server
            // made the pixmap, before any picture is sent.
            if (!trap.Failed(display)) {
                draw(PaintTarget{display, root, visual, depth, pixmap, gc, screenWidth, screenHeight});
            }
            XFreeGC(display, gc);
            // Covers the errors of the drawing and those found above, as Failed does not reset the
            // count.
            if (trap.Failed(display)) {
                XFreePixmap(display, pixmap);
                XSync(display, False);
            } else {
                // Not before the new pixmap is complete: until here a failure leaves the old
                // background and its properties in place.
                ReleasePreviousPixmap(display, root, rootPixmap, esetrootPixmap);
                trap.Ignore(display); // that client may be gone already
                // Both properties get the same pixmap, which is the condition under which
                // ReleasePreviousPixmap frees it at the next change.
                for (Atom property : {rootPixmap, esetrootPixmap}) {
                    XChangeProperty(display, root, property, XA_PIXMAP, 32, PropModeReplace,
                                    reinterpret_cast<unsigned char*>(&pixmap), 1);
                }
                XSetWindowBackgroundPixmap(display, root, pixmap);
                // Setting the background does not repaint the window; clearing it does.
                XClearWindow(display, root);
                // The pixmap must outlive this connection.
                XSetCloseDownMode(display, RetainPermanent);
                ok = !trap.Failed(display);
            }
        }
    }
    XCloseDisplay(display);
    return ok;
}

} // namespace

bool SetRootBackground(const std::string& path, const std::string& displayName) {
    // An empty path gives an empty `draw`, which removes the background.
    if (path.empty()) return ReplaceRootPixmap(displayName, nullptr);
    const RgbImage picture = BmpCodec().Read(path, {PixelOrder::Decoder}).image;
    // Checked before the display is touched, so an unreadable picture leaves the background alone.
    if (!picture.pixels || picture.width <= 0 || picture.height <= 0) return false;
    return ReplaceRootPixmap(displayName, [&](const PaintTarget& target) {
        // Asked on the painting connection at each change, so the areas are those of the monitors
        // at that moment.
        for (const Area& area : MonitorAreas(target.display, target.screenWidth, target.screenHeight)) {
            std::vector<std::uint8_t> scaled =
                ScaleToCover(picture.pixels.get(), picture.width, picture.height, area.width, area.height);
            // An area whose scaling gave nothing keeps the black fill.
            if (!scaled.empty()) {
                PutRgb(target.display, target.visual, target.depth, target.pixmap, target.gc, scaled.data(),
                       area.width, area.height, area.x, area.y);
            }
        }
    });
}

bool SetRootPictures(const std::vector<RootPicture>& pictures, const std::string& displayName) {
    struct Loaded {
        PixelBlock pixels;
        std::int32_t width = 0, height = 0;
        int x = 0, y = 0;
    };
    std::vector<Loaded> loaded;
    for (const RootPicture& picture : pictures) {
        Loaded one;
        RgbImage read = BmpCodec().Read(picture.path, {PixelOrder::Decoder}).image;
        one.pixels = std::move(read.pixels);
        one.width = read.width;
        one.height = read.height;
        // One unreadable picture fails the whole set, before anything is drawn.
        if (!one.pixels || one.width <= 0 || one.height <= 0) return false;
        one.x = picture.x;
        one.y = picture.y;
        loaded.push_back(std::move(one));
    }
    // An empty list is refused; unlike an empty path in SetRootBackground, it does not remove the
    // background.
    if (loaded.empty()) return false;
    return ReplaceRootPixmap(displayName, [&](const PaintTarget& target) {
        for (const Loaded& one : loaded) {
            // Drawn at its own size without scaling, in the order of the list, so a later picture
            // covers an earlier one where they overlap.
            PutRgb(target.display, target.visual, target.depth, target.pixmap, target.gc, one.pixels.get(),
                   one.width, one.height, one.x, one.y);
        }
    });
}

} // namespace velmora::linux_desktop
