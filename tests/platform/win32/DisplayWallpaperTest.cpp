// The wallpaper with a placement or more than one picture: the shell's
// per-monitor calls where it has the object (followed through a stand-in),
// and the desktop's style values with the wallpaper where it has not (Wine
// itself), read back from the registry and the system.
#include "platform/win32/DisplayWallpaper.h"

#include "codecs/BmpCodec.h"
#include "common/WideName_win32.h"
#include "tests/platform/win32/FakePerMonitorWallpaper.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <optional>

namespace velmora::win32 {
namespace {

using testing::FakeOpener;
using testing::NoShell;
using testing::ShellRecord;

// The key sits under HKEY_CURRENT_USER, so these tests change the real settings of the account
// they run under. That is why the fixture saves and restores them.
const wchar_t kDesktopKey[] = L"Control Panel\\Desktop";

// Gives nullopt when the value is missing, is not REG_SZ, or does not fit the buffer. Keeping
// "missing" apart from "empty" lets WriteDesktopValue restore an absent value by deleting it.
std::optional<std::wstring> ReadDesktopValue(const wchar_t* name) {
    wchar_t text[64] = {};
    // RegGetValueW counts in bytes, not characters: 64 wide characters are 128 bytes, the
    // terminator included.
    DWORD size = sizeof text;
    if (RegGetValueW(HKEY_CURRENT_USER, kDesktopKey, name, RRF_RT_REG_SZ, nullptr, text, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(text);
}

// The counterpart of ReadDesktopValue: nullopt deletes the value, so a setting the user never had
// does not stay behind.
void WriteDesktopValue(const wchar_t* name, const std::optional<std::wstring>& text) {
    if (!text) {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kDesktopKey, name);
        return;
    }
    // The byte count includes the terminator: L"99" is stored as (2 + 1) * 2 = 6 bytes.
    RegSetKeyValueW(HKEY_CURRENT_USER, kDesktopKey, name, REG_SZ, text->c_str(),
                    static_cast<DWORD>((text->size() + 1) * sizeof(wchar_t)));
}

// The buffer starts zeroed, so a failed call gives an empty path rather than stray characters.
std::wstring CurrentWallpaper() {
    wchar_t path[MAX_PATH] = {};
    SystemParametersInfoW(SPI_GETDESKWALLPAPER, MAX_PATH, path, 0);
    return path;
}

// "style/tile" as stored now.
std::wstring StoredStyle() {
    // A missing value reads as "-", so it cannot be taken for a stored one: no WallpaperStyle with
    // TileWallpaper "1" gives "-/1".
    return ReadDesktopValue(L"WallpaperStyle").value_or(L"-") + L"/" +
           ReadDesktopValue(L"TileWallpaper").value_or(L"-");
}

// Pictures on disk for the plans, and the desktop's wallpaper and style
// values put back as they were after each test. The style values start as a
// pair no placement writes, so that a test sees whether they were touched.
class DisplayWallpaperTest : public ::testing::Test {
protected:
    // The user's own settings are already saved here, because the member initialisers ran when the
    // fixture was constructed.
    void SetUp() override {
        // Plan also names "next.bmp" as the right monitor's source, but that file is not written:
        // the tests expect the rendered pictures, the canvas or the chosen picture to be used.
        for (const char* name : {"chosen.bmp", "left.bmp", "right.bmp", "canvas.bmp"}) {
            BmpCodec codec;
            codec.Write(dir.File(name), pixels_.data(), 4, 4);
            ASSERT_TRUE(codec.status.IsOk()) << codec.status.Text();
        }
        WriteDesktopValue(L"WallpaperStyle", L"99");
        WriteDesktopValue(L"TileWallpaper", L"99");
        // The last argument of 0 keeps this change out of the user's profile; TearDown passes
        // SPIF_UPDATEINIFILE so that the restored wallpaper is stored.
        SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, const_cast<wchar_t*>(L""), 0);
    }
    void TearDown() override {
        // The style values go back before the wallpaper is set, because the system reads them when
        // it applies the picture.
        WriteDesktopValue(L"WallpaperStyle", style_);
        WriteDesktopValue(L"TileWallpaper", tile_);
        SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, wallpaper_.data(), SPIF_UPDATEINIFILE);
    }

    // Two monitors side by side, named as the shell names them.
    DisplayPlan Plan(Placement placement, MonitorMode mode) const {
        // Each role gets a file of its own (chosen, left, right, canvas), so an assertion on a
        // path also tells which part of the plan was used.
        DisplayPlan plan;
        plan.placement = placement;
        plan.mode = mode;
        plan.picture = dir.File("chosen.bmp");
        MonitorPicture left;
        left.monitor = Monitor{"\\\\?\\DISPLAY#A", 0, 0, 1920, 1080};
        left.source = plan.picture;
        left.rendered = dir.File("left.bmp");
        MonitorPicture right;
        // The right monitor starts at x = 1920, where the left one's width ends, and is less high:
        // 1024 against 1080.
        right.monitor = Monitor{"\\\\?\\DISPLAY#B", 1920, 0, 1280, 1024};
        right.source = dir.File("next.bmp");
        right.rendered = dir.File("right.bmp");
        plan.monitors.push_back(left);
        plan.monitors.push_back(right);
        plan.canvas = dir.File("canvas.bmp");
        return plan;
    }
    ShellRecord ShellWithBothMonitors() const {
        ShellRecord shell;
        // Only the monitors are taken, and Plan builds the same ones for every placement and mode.
        // The loop binds to a member of the temporary plan, which keeps the whole plan alive until
        // the loop ends.
        for (const MonitorPicture& picture : Plan(Placement::Fill, MonitorMode::Each).monitors)
            shell.monitors.push_back(picture.monitor);
        return shell;
    }

    fakes::TempDir dir;

private:
    // 4 by 4 pixels of three bytes each, 48 bytes in all.
    std::vector<std::uint8_t> pixels_ = std::vector<std::uint8_t>(4 * 4 * 3, 0x40);
    // These three must be read at construction. Read after SetUp's writes, they would hold the
    // test's values, and TearDown would leave those on the desktop.
    std::optional<std::wstring> style_ = ReadDesktopValue(L"WallpaperStyle");
    std::optional<std::wstring> tile_ = ReadDesktopValue(L"TileWallpaper");
    std::wstring wallpaper_ = CurrentWallpaper();
};

// The whole list of calls is compared, so the position must come first, the pictures must follow
// in the plan's monitor order, and no further call may be made.
TEST_F(DisplayWallpaperTest, EveryMonitorGetsItsOwnRenderedPictureAndThePositionOfThePlan) {
    struct Case {
        Placement placement;
        MonitorMode mode;
        DESKTOP_WALLPAPER_POSITION position;
    };
    // Centre, Tile, Stretch, Fit and Fill map to their namesakes under Same and Each. The
    // desktop's own placement and both Span rows expect DWPOS_FILL. The Same rows still expect the
    // rendered pictures, not the chosen one.
    const Case cases[] = {
        {Placement::Centre, MonitorMode::Same, DWPOS_CENTER},
        {Placement::Tile, MonitorMode::Each, DWPOS_TILE},
        {Placement::Stretch, MonitorMode::Each, DWPOS_STRETCH},
        {Placement::Fit, MonitorMode::Same, DWPOS_FIT},
        {Placement::Fill, MonitorMode::Each, DWPOS_FILL},
        {Placement::Desktop, MonitorMode::Each, DWPOS_FILL},
        {Placement::Centre, MonitorMode::Span, DWPOS_FILL},
        {Placement::Tile, MonitorMode::Span, DWPOS_FILL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(PlacementWord(c.placement)) + " " + std::string(MonitorModeWord(c.mode)));
        // A new record for each case keeps earlier calls out of the comparison. It must outlive
        // the wallpaper object, since the opener holds it by reference.
        ShellRecord shell = ShellWithBothMonitors();
        DisplayWallpaper(FakeOpener(shell)).SetPlan(Plan(c.placement, c.mode));
        EXPECT_EQ(shell.calls, (std::vector<std::string>{
                                   "position " + std::to_string(c.position),
                                   "picture \\\\?\\DISPLAY#A " + dir.File("left.bmp"),
                                   "picture \\\\?\\DISPLAY#B " + dir.File("right.bmp"),
                               }));
        // The desktop-wide way is not taken as well.
        EXPECT_EQ(StoredStyle(), L"99/99");
        EXPECT_EQ(CurrentWallpaper(), L"");
    }
}

// The shell's way is all or nothing: one monitor that cannot be served means no call at all, not
// even for the position, so the desktop is never left half changed.
TEST_F(DisplayWallpaperTest, AMonitorTheShellCannotTakeSendsThePlanTheDesktopWideWay) {
    struct Case {
        const char* what;
        std::vector<Monitor> shellMonitors;
        bool rightRendered;
    };
    const std::vector<Monitor> both = ShellWithBothMonitors().monitors;
    const Case cases[] = {
        {"a monitor the shell does not list", {both[0]}, true},
        {"a monitor without a rendered picture", both, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShellRecord shell;
        shell.monitors = c.shellMonitors;
        DisplayPlan plan = Plan(Placement::Fit, MonitorMode::Each);
        // An empty path stands for "no rendered picture"; the monitor itself stays in the plan and
        // in the shell's list.
        if (!c.rightRendered) plan.monitors[1].rendered.clear();
        DisplayWallpaper(FakeOpener(shell)).SetPlan(plan);
        EXPECT_TRUE(shell.calls.empty());
        // Fit alone would be stored as "6/0". The "0/1" shows that the canvas is tiled, whatever
        // placement the plan asked for.
        EXPECT_EQ(StoredStyle(), L"0/1");
        EXPECT_EQ(CurrentWallpaper(), WideName(dir.File("canvas.bmp")));
    }
}

TEST_F(DisplayWallpaperTest, WithoutTheShellsObjectTheDesktopsStyleValuesPlaceThePicture) {
    struct Case {
        Placement placement;
        MonitorMode mode;
        const wchar_t* style; // "WallpaperStyle/TileWallpaper" afterwards
        const char* shown;
    };
    const Case cases[] = {
        {Placement::Centre, MonitorMode::Same, L"0/0", "chosen.bmp"},
        {Placement::Tile, MonitorMode::Same, L"0/1", "chosen.bmp"},
        {Placement::Stretch, MonitorMode::Same, L"2/0", "chosen.bmp"},
        {Placement::Fit, MonitorMode::Same, L"6/0", "chosen.bmp"},
        {Placement::Fill, MonitorMode::Same, L"10/0", "chosen.bmp"},
        // The desktop's own placement keeps its style values.
        {Placement::Desktop, MonitorMode::Same, L"99/99", "chosen.bmp"},
        // The composed canvas, tiled from the virtual screen's origin.
        {Placement::Fill, MonitorMode::Each, L"0/1", "canvas.bmp"},
        {Placement::Desktop, MonitorMode::Each, L"0/1", "canvas.bmp"},
        {Placement::Centre, MonitorMode::Span, L"0/1", "canvas.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(PlacementWord(c.placement)) + " " + std::string(MonitorModeWord(c.mode)));
        // Reset for each case, since the last one left its own values. Without this the Desktop
        // row would find the "10/0" of the Fill row before it.
        WriteDesktopValue(L"WallpaperStyle", L"99");
        WriteDesktopValue(L"TileWallpaper", L"99");
        // Wine has no per-monitor object: the system's own opener finds none.
        DisplayWallpaper().SetPlan(Plan(c.placement, c.mode));
        EXPECT_EQ(StoredStyle(), c.style);
        EXPECT_EQ(CurrentWallpaper(), WideName(dir.File(c.shown)));
    }
}

// With an empty canvas path the plan falls back to the chosen picture and to Stretch's own "2/0",
// not the "0/1" that goes with a canvas. The rendered pictures are not used.
TEST_F(DisplayWallpaperTest, AnEachPlanWithoutACanvasShowsTheChosenPictureInThePlacementsStyle) {
    DisplayPlan plan = Plan(Placement::Stretch, MonitorMode::Each);
    plan.canvas.clear();
    DisplayWallpaper(NoShell).SetPlan(plan);
    EXPECT_EQ(StoredStyle(), L"2/0");
    EXPECT_EQ(CurrentWallpaper(), WideName(dir.File("chosen.bmp")));
}

// Set takes only a path and no placement, so the "99/99" written by SetUp must survive.
TEST_F(DisplayWallpaperTest, APlainChangeLeavesTheStyleValuesAsTheyAre) {
    DisplayWallpaper wallpaper(NoShell);
    wallpaper.Set(dir.File("chosen.bmp"));
    EXPECT_EQ(StoredStyle(), L"99/99");
    EXPECT_EQ(CurrentWallpaper(), WideName(dir.File("chosen.bmp")));
}

} // namespace
} // namespace velmora::win32
