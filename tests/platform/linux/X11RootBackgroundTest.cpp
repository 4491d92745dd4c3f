/*
 * Tests how the X root window gets its picture, against a virtual X server that the whole binary
 * shares. The fixture keeps its own connection and reads back what the setter leaves behind:
 * pixels of the root, the two properties naming the published pixmap, and whether a pixmap still
 * exists. Some tests run the setter in a child process, so that its connection is closed before
 * anything is checked. Since the server outlives each test, every set-up clears the root picture
 * first, and the test that defines monitors removes them at its end.
 */
#include "PlatformTestSupport.h"
#include "XvfbServer.h"

#include "platform/linux/DesktopWallpaper.h"
#include "platform/linux/X11RootBackground.h"
#include "tests/codecs/fixtures/CodecFixtures.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <cstdint>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace velmora {
namespace {

using fakes::TempDir;

// Twice as wide as high on purpose: EachMonitorIsCoveredOnItsOwn splits the screen into two
// 200x200 squares and uses a 2:1 picture that fits the whole without a cut.
constexpr int kScreenWidth = 400;
constexpr int kScreenHeight = 200;

// One server for the whole binary.
test::XvfbServer& Server() {
    // Created at the first call and destroyed at exit, so root properties and monitors carry over
    // from one test to the next.
    static test::XvfbServer server(kScreenWidth, kScreenHeight);
    return server;
}

int badRequests = 0;
// Xlib's default handler ends the process on a protocol error. Asking about a freed pixmap causes
// one by design, so errors are counted here instead; Xlib ignores the returned value.
int CountErrors(Display*, XErrorEvent*) {
    ++badRequests;
    return 0;
}

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << "," << c.g << "," << c.b << ")";
}

class X11RootBackgroundTest : public ::testing::Test {
protected:
    fakes::TempDir dir;
    Display* display = nullptr;
    Window root = 0;

    void SetUp() override {
        display = XOpenDisplay(Server().Display().c_str());
        ASSERT_NE(display, nullptr);
        root = DefaultRootWindow(display);
        // The handler belongs to the process, not to this connection.
        XSetErrorHandler(CountErrors);
        // Every test starts from a root without our picture.
        ASSERT_TRUE(linux_desktop::SetRootBackground("", Server().Display()));
    }
    void TearDown() override {
        if (display != nullptr) XCloseDisplay(display);
    }

    std::string Bmp(const std::string& name, int w, int h, int r, int g, int b) {
        const std::string path = dir.File(name);
        TempDir::WriteBytes(
            path, fixtures::SolidBmp(w, h, static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                     static_cast<std::uint8_t>(b)));
        return path;
    }

    // Reads one pixmap ID from a root property. A missing property, or one of another type, yields
    // no item and so None, which the tests take as "nothing published".
    Pixmap Property(const char* name) {
        Atom atom = XInternAtom(display, name, False);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        Pixmap value = None;
        if (XGetWindowProperty(display, root, atom, 0, 1, False, XA_PIXMAP, &type, &format, &count, &after,
                               &data) == Success &&
            data != nullptr && count == 1) {
            // Xlib hands out 32-bit property items as longs, which is the size of a Pixmap, so the
            // cast reads one whole item.
            value = *reinterpret_cast<Pixmap*>(data);
        }
        if (data != nullptr) XFree(data);
        return value;
    }

    Rgb PixelOf(Drawable drawable, int x, int y) {
        XImage* image = XGetImage(display, drawable, x, y, 1, 1, AllPlanes, ZPixmap);
        // No channel can be negative, so a failed read equals none of the expected colours.
        if (image == nullptr) return {-1, -1, -1};
        unsigned long pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        Visual* visual = DefaultVisual(display, DefaultScreen(display));
        auto channel = [&](unsigned long mask) {
            // The mask's lowest set bit gives the shift: with a red mask of 0xff0000 it is 16, and
            // pixel 0xff0000 gives 255.
            int shift = __builtin_ctzl(mask);
            return static_cast<int>((pixel & mask) >> shift);
        };
        return {channel(visual->red_mask), channel(visual->green_mask), channel(visual->blue_mask)};
    }

    bool PixmapAlive(Pixmap pixmap) {
        // Errors arrive late, so those of earlier requests are drawn in before the count is reset;
        // otherwise they would be blamed on this pixmap.
        XSync(display, False);
        badRequests = 0;
        Window rootReturn;
        int x, y;
        unsigned w, h, border, depth;
        Status ok = XGetGeometry(display, pixmap, &rootReturn, &x, &y, &w, &h, &border, &depth);
        XSync(display, False);
        return ok != 0 && badRequests == 0;
    }

    // Runs the setter in a child process that ends right after it.
    bool SetFromChild(const std::string& path) {
        pid_t child = ::fork();
        // _exit skips the static destructors, so the child does not run the one of the server
        // object it inherited.
        if (child == 0) ::_exit(linux_desktop::SetRootBackground(path, Server().Display()) ? 0 : 1);
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child ended by a signal counts as a failure too.
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
};

const Rgb kRed{255, 0, 0};
const Rgb kGreen{0, 255, 0};
const Rgb kBlue{0, 0, 255};

TEST_F(X11RootBackgroundTest, SolidRedPictureMakesTheRootRed) {
    ASSERT_TRUE(linux_desktop::SetRootBackground(Bmp("red.bmp", 64, 48, 255, 0, 0), Server().Display()));
    XSync(display, False);
    EXPECT_EQ(PixelOf(root, kScreenWidth / 2, kScreenHeight / 2), kRed);
    EXPECT_EQ(PixelOf(root, 0, 0), kRed);
    // The picture is 4:3 and the screen 2:1, so red in opposite corners shows that no bars are
    // left.
    EXPECT_EQ(PixelOf(root, kScreenWidth - 1, kScreenHeight - 1), kRed);

    const Pixmap published = Property("_XROOTPMAP_ID");
    ASSERT_NE(published, static_cast<Pixmap>(None));
    // Other programs find the root picture through these properties, so both must name the same
    // pixmap.
    EXPECT_EQ(Property("ESETROOT_PMAP_ID"), published);
    EXPECT_EQ(PixelOf(published, kScreenWidth / 2, kScreenHeight / 2), kRed);
}

TEST_F(X11RootBackgroundTest, PixmapOutlivesTheSetterAndTheNextOneFreesIt) {
    ASSERT_TRUE(SetFromChild(Bmp("green.bmp", 10, 10, 0, 255, 0)));
    const Pixmap first = Property("_XROOTPMAP_ID");
    // A closing connection normally takes its pixmaps with it; this one has to survive the end of
    // the child that made it.
    ASSERT_TRUE(PixmapAlive(first));
    EXPECT_EQ(PixelOf(first, kScreenWidth / 2, kScreenHeight / 2), kGreen);
    EXPECT_EQ(PixelOf(root, kScreenWidth / 2, kScreenHeight / 2), kGreen);

    ASSERT_TRUE(SetFromChild(Bmp("blue.bmp", 10, 10, 0, 0, 255)));
    const Pixmap second = Property("_XROOTPMAP_ID");
    // Needed for the next check: if the ID were used again, the first pixmap would seem alive.
    EXPECT_NE(second, first);
    EXPECT_FALSE(PixmapAlive(first)); // no pixmap piles up per change
    EXPECT_TRUE(PixmapAlive(second));
    EXPECT_EQ(PixelOf(second, 5, 5), kBlue);
}

TEST_F(X11RootBackgroundTest, EmptyPathRemovesThePicture) {
    ASSERT_TRUE(SetFromChild(Bmp("red.bmp", 8, 8, 255, 0, 0)));
    const Pixmap old = Property("_XROOTPMAP_ID");
    // The pixmap being removed was made by a client that has already gone.
    ASSERT_TRUE(linux_desktop::SetRootBackground("", Server().Display()));
    EXPECT_EQ(Property("_XROOTPMAP_ID"), static_cast<Pixmap>(None));
    EXPECT_EQ(Property("ESETROOT_PMAP_ID"), static_cast<Pixmap>(None));
    EXPECT_FALSE(PixmapAlive(old));
    EXPECT_EQ(PixelOf(root, 10, 10), (Rgb{0, 0, 0}));
}

TEST_F(X11RootBackgroundTest, UnreadablePictureLeavesTheRootAlone) {
    ASSERT_TRUE(SetFromChild(Bmp("red.bmp", 8, 8, 255, 0, 0)));
    const Pixmap before = Property("_XROOTPMAP_ID");
    TempDir::WriteBytes(dir.File("broken.bmp"), "BM this is not a bitmap");
    EXPECT_FALSE(linux_desktop::SetRootBackground(dir.File("broken.bmp"), Server().Display()));
    EXPECT_FALSE(linux_desktop::SetRootBackground(dir.File("missing.bmp"), Server().Display()));
    // The same ID, still alive, shows that the failed calls neither replaced nor freed the old
    // pixmap.
    EXPECT_EQ(Property("_XROOTPMAP_ID"), before);
    EXPECT_TRUE(PixmapAlive(before));
    EXPECT_EQ(PixelOf(root, 10, 10), kRed);
}

TEST_F(X11RootBackgroundTest, NoDisplayIsNoCrash) {
    EXPECT_FALSE(linux_desktop::SetRootBackground(Bmp("red.bmp", 8, 8, 255, 0, 0), ":32000"));
}

// A picture twice as wide as high, blue on the left and red on the right:
// over the whole screen (2:1) it shows whole; on each of two square monitors
// it is cut to its middle, so each monitor shows blue then red.
TEST_F(X11RootBackgroundTest, EachMonitorIsCoveredOnItsOwn) {
    const std::string path = dir.File("halves.bmp");
    {
        // Left half blue, right half red, 40 x 20.
        std::string bmp = fixtures::SolidBmp(40, 20, 0, 0, 255);
        for (int y = 0; y < 20; ++y) {
            for (int x = 20; x < 40; ++x) {
                // Pixels start after 54 header bytes, and a row is 40 x 3 = 120 bytes, which needs
                // no padding. Pixel (20, 1) is at 54 + 120 + 60 = 234. Bytes run blue, green, red,
                // so clearing the first and filling the third turns blue into red.
                std::size_t at = 54 + static_cast<std::size_t>(y) * 120 + x * 3;
                bmp[at] = 0;
                bmp[at + 2] = static_cast<char>(255);
            }
        }
        TempDir::WriteBytes(path, bmp);
    }
    ASSERT_TRUE(linux_desktop::SetRootBackground(path, Server().Display()));
    // Enlarged ten times, the picture changes colour at x = 200.
    EXPECT_EQ(PixelOf(root, 150, 100), kBlue);
    EXPECT_EQ(PixelOf(root, 250, 100), kRed);

    // Split the screen into two square monitors.
    XRRScreenResources* resources = XRRGetScreenResources(display, root);
    ASSERT_NE(resources, nullptr);
    ASSERT_GE(resources->noutput, 1);
    RROutput output = resources->outputs[0];
    XRRFreeScreenResources(resources);
    auto monitor = [&](const char* name, int x, RROutput* outputs, int count) {
        XRRMonitorInfo* info = XRRAllocateMonitor(display, count);
        info->name = XInternAtom(display, name, False);
        info->x = x;
        info->y = 0;
        info->width = 200;
        info->height = 200;
        info->mwidth = 50;
        info->mheight = 50;
        for (int i = 0; i < count; ++i) info->outputs[i] = outputs[i];
        XRRSetMonitor(display, root, info);
        XRRFreeMonitors(info);
    };
    // The real output goes to the left monitor, which replaces the one the server made for it; the
    // right one has no output. That leaves exactly two.
    monitor("VELMORA-LEFT", 0, &output, 1);
    monitor("VELMORA-RIGHT", 200, nullptr, 0);
    XSync(display, False);
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display, root, True, &count);
    XRRFreeMonitors(monitors);
    if (count != 2) {
        GTEST_SKIP() << "this X server does not take client-defined monitors (" << count << ")";
    }

    ASSERT_TRUE(linux_desktop::SetRootBackground(path, Server().Display()));
    // Each square shows the middle 200 of the enlarged picture's 400 columns, 100 to 299, so the
    // colour changes 100 pixels into each monitor: at x = 100 and x = 300.
    EXPECT_EQ(PixelOf(root, 50, 100), kBlue);
    EXPECT_EQ(PixelOf(root, 150, 100), kRed);
    EXPECT_EQ(PixelOf(root, 250, 100), kBlue);
    EXPECT_EQ(PixelOf(root, 350, 100), kRed);

    // Left in place, these would split the screen for later tests on the same server.
    XRRDeleteMonitor(display, root, XInternAtom(display, "VELMORA-LEFT", False));
    XRRDeleteMonitor(display, root, XInternAtom(display, "VELMORA-RIGHT", False));
    XSync(display, False);
}

TEST_F(X11RootBackgroundTest, SetterUsesTheRootInAPlainX11Session) {
    // Set is given no display name, so the session is described through the environment, with the
    // variables of the desktop running the tests overridden.
    test::ScopedEnv displayVariable("DISPLAY", Server().Display());
    test::ScopedEnv desktop("XDG_CURRENT_DESKTOP", std::nullopt);
    test::ScopedEnv type("XDG_SESSION_TYPE", "x11");
    test::ScopedEnv sway("SWAYSOCK", std::nullopt);
    linux_desktop::DesktopWallpaper().Set(Bmp("green.bmp", 30, 20, 0, 255, 0));
    EXPECT_EQ(PixelOf(root, kScreenWidth / 2, kScreenHeight / 2), kGreen);
}

} // namespace
} // namespace velmora
