// The wallpaper on Windows: a plain change; with a placement or more than
// one picture the shell's per-monitor calls where it has the object
// (followed through a stand-in), and the desktop's style values with the
// wallpaper where it has not (Wine itself), read back from the registry and
// the system; the desktop's own style values remembered and put back; a
// change the system refuses told once.
#include "platform/win32/DesktopWallpaper.h"

#include "codecs/BmpCodec.h"
#include "codecs/PictureReader.h"
#include "common/WideName_win32.h"
#include "tests/layout/LayoutPictures.h"
#include "tests/platform/win32/FakePerMonitorWallpaper.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <optional>

namespace velmora::win32 {
namespace {

using test::Colour;
using testing::FakeOpener;
using testing::NoShell;
using testing::ShellRecord;

const wchar_t kDesktopKey[] = L"Control Panel\\Desktop";

std::optional<std::wstring> ReadDesktopValue(const wchar_t* name) {
    wchar_t text[1024] = {};
    DWORD size = sizeof text;
    if (RegGetValueW(HKEY_CURRENT_USER, kDesktopKey, name, RRF_RT_REG_SZ, nullptr, text, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(text);
}

void WriteDesktopValue(const wchar_t* name, const std::optional<std::wstring>& text) {
    if (!text) {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kDesktopKey, name);
        return;
    }
    RegSetKeyValueW(HKEY_CURRENT_USER, kDesktopKey, name, REG_SZ, text->c_str(),
                    static_cast<DWORD>((text->size() + 1) * sizeof(wchar_t)));
}

std::wstring CurrentWallpaper() {
    wchar_t path[MAX_PATH] = {};
    SystemParametersInfoW(SPI_GETDESKWALLPAPER, MAX_PATH, path, 0);
    return path;
}

// "style/tile" as stored now.
std::wstring StoredStyle() {
    return ReadDesktopValue(L"WallpaperStyle").value_or(L"-") + L"/" +
           ReadDesktopValue(L"TileWallpaper").value_or(L"-");
}

// Pictures on disk for the plans, and the desktop's wallpaper and style
// values put back as they were after each test. The style values start as a
// pair no placement writes, so that a test sees whether they were touched.
class DesktopWallpaperTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"chosen.bmp", "left.bmp", "right.bmp", "canvas.bmp"}) {
            const CodecStatus written = BmpCodec().Write(dir.File(name), pixels_.data(), 4, 4);
            ASSERT_TRUE(written.IsOk()) << written.Text();
        }
        WriteDesktopValue(L"WallpaperStyle", L"99");
        WriteDesktopValue(L"TileWallpaper", L"99");
        SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, const_cast<wchar_t*>(L""), 0);
    }
    void TearDown() override {
        WriteDesktopValue(L"WallpaperStyle", style_);
        WriteDesktopValue(L"TileWallpaper", tile_);
        SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, wallpaper_.data(), SPIF_UPDATEINIFILE);
    }

    // Two monitors side by side, named as the shell names them.
    DisplayPlan Plan(Placement placement, MonitorMode mode) const {
        DisplayPlan plan;
        plan.placement = placement;
        plan.mode = mode;
        plan.picture = dir.File("chosen.bmp");
        MonitorPicture left;
        left.monitor = Monitor{"\\\\?\\DISPLAY#A", 0, 0, 1920, 1080};
        left.source = plan.picture;
        left.rendered = dir.File("left.bmp");
        MonitorPicture right;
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
        for (const MonitorPicture& picture : Plan(Placement::Fill, MonitorMode::Each).monitors)
            shell.monitors.push_back(picture.monitor);
        return shell;
    }

    fakes::TempDir dir;

private:
    std::vector<std::uint8_t> pixels_ = std::vector<std::uint8_t>(4 * 4 * 3, 0x40);
    std::optional<std::wstring> style_ = ReadDesktopValue(L"WallpaperStyle");
    std::optional<std::wstring> tile_ = ReadDesktopValue(L"TileWallpaper");
    std::wstring wallpaper_ = CurrentWallpaper();
};

TEST_F(DesktopWallpaperTest, EveryMonitorGetsItsOwnRenderedPictureAndThePositionOfThePlan) {
    struct Case {
        Placement placement;
        MonitorMode mode;
        DESKTOP_WALLPAPER_POSITION position;
    };
    const Case cases[] = {
        {Placement::Centre, MonitorMode::Same, DWPOS_CENTER},
        {Placement::Tile, MonitorMode::Each, DWPOS_TILE},
        {Placement::Stretch, MonitorMode::Each, DWPOS_STRETCH},
        {Placement::Fit, MonitorMode::Same, DWPOS_FIT},
        {Placement::Fill, MonitorMode::Each, DWPOS_FILL},
        {Placement::Desktop, MonitorMode::Each, DWPOS_FILL},
        {Placement::Centre, MonitorMode::Span, DWPOS_FILL},
        {Placement::Tile, MonitorMode::Span, DWPOS_FILL},
        {Placement::Blur, MonitorMode::Same, DWPOS_FILL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(PlacementWord(c.placement)) + " " + std::string(MonitorModeWord(c.mode)));
        ShellRecord shell = ShellWithBothMonitors();
        DesktopWallpaper(FakeOpener(shell)).SetPlan(Plan(c.placement, c.mode));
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

TEST_F(DesktopWallpaperTest, AMonitorTheShellCannotTakeSendsThePlanTheDesktopWideWay) {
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
        if (!c.rightRendered) plan.monitors[1].rendered.clear();
        DesktopWallpaper(FakeOpener(shell)).SetPlan(plan);
        EXPECT_TRUE(shell.calls.empty());
        EXPECT_EQ(StoredStyle(), L"0/1");
        EXPECT_EQ(CurrentWallpaper(), WideName(dir.File("canvas.bmp")));
    }
}

TEST_F(DesktopWallpaperTest, WithoutTheShellsObjectTheDesktopsStyleValuesPlaceThePicture) {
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
        // Blur is drawn by no desktop: its canvas, in any mode.
        {Placement::Blur, MonitorMode::Same, L"0/1", "canvas.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(PlacementWord(c.placement)) + " " + std::string(MonitorModeWord(c.mode)));
        WriteDesktopValue(L"WallpaperStyle", L"99");
        WriteDesktopValue(L"TileWallpaper", L"99");
        // Wine has no per-monitor object: the system's own opener finds none.
        DesktopWallpaper().SetPlan(Plan(c.placement, c.mode));
        EXPECT_EQ(StoredStyle(), c.style);
        EXPECT_EQ(CurrentWallpaper(), WideName(dir.File(c.shown)));
    }
}

TEST_F(DesktopWallpaperTest, AnEachPlanWithoutACanvasShowsTheChosenPictureInThePlacementsStyle) {
    DisplayPlan plan = Plan(Placement::Stretch, MonitorMode::Each);
    plan.canvas.clear();
    DesktopWallpaper(NoShell).SetPlan(plan);
    EXPECT_EQ(StoredStyle(), L"2/0");
    EXPECT_EQ(CurrentWallpaper(), WideName(dir.File("chosen.bmp")));
}

TEST_F(DesktopWallpaperTest, APlainChangeSetsOrRemovesTheWallpaperAndLeavesTheStyleValuesAsTheyAre) {
    DesktopWallpaper wallpaper(NoShell);
    wallpaper.Set(dir.File("chosen.bmp"));
    EXPECT_EQ(StoredStyle(), L"99/99");
    EXPECT_EQ(CurrentWallpaper(), WideName(dir.File("chosen.bmp")));
    wallpaper.Set("");
    EXPECT_EQ(CurrentWallpaper(), L"");
}

// Windows tiles from the primary monitor's top-left: with a monitor left of
// or above it, the canvas handed over is the one turned for that, written
// into the same rendered set; otherwise the composed canvas itself.
TEST_F(DesktopWallpaperTest, TheTiledCanvasStartsAtThePrimaryMonitorsCorner) {
    struct Case {
        const char* what;
        Monitor first, second; // the first holds red, the second green
        bool turned;
        Colour atOrigin; // what the canvas file shows at its (0, 0)
    };
    const Case cases[] = {
        {"the second right of the primary", {"A", 0, 0, 4, 4}, {"B", 4, 0, 4, 4}, false, test::kRed},
        {"one left of the primary", {"A", -4, 0, 4, 4}, {"B", 0, 0, 4, 4}, true, test::kGreen},
        {"one above the primary", {"A", 0, -4, 4, 4}, {"B", 0, 0, 4, 4}, true, test::kGreen},
        {"one left of and above it", {"A", -4, -4, 4, 4}, {"B", 0, 0, 4, 4}, true, test::kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DisplayPlan plan;
        plan.placement = Placement::Fill;
        plan.mode = MonitorMode::Each;
        plan.picture = dir.File("chosen.bmp");
        plan.monitors = {{c.first, plan.picture, dir.File("left.bmp")},
                         {c.second, plan.picture, dir.File("right.bmp")}};
        const std::vector<Monitor> monitors{c.first, c.second};
        const RgbImage red = test::Solid(4, 4, test::kRed);
        const RgbImage green = test::Solid(4, 4, test::kGreen);
        const RgbImage canvas = ComposeCanvas(monitors, {&red, &green});
        plan.canvas = dir.File("velmora-7-canvas.bmp");
        const CodecStatus written =
            BmpCodec().Write(plan.canvas, canvas.pixels.get(), canvas.width, canvas.height);
        ASSERT_TRUE(written.IsOk());

        DesktopWallpaper(NoShell).SetPlan(plan);
        const std::string shown = c.turned ? dir.File("velmora-7-canvas-tiled.bmp") : plan.canvas;
        EXPECT_EQ(CurrentWallpaper(), WideName(shown));
        EXPECT_EQ(StoredStyle(), L"0/1");
        const PictureRead read = ReadPicture(shown);
        ASSERT_TRUE(read.Succeeded());
        EXPECT_EQ(test::PixelAt(read.image, 0, 0), c.atOrigin);
    }
}

// The desktop's own style values, as a test sets them: "-" leaves one unset.
void SetOwnStyle(const wchar_t* style, const wchar_t* tile) {
    auto value = [](const wchar_t* text) {
        return std::wstring(text) == L"-" ? std::nullopt : std::optional<std::wstring>(text);
    };
    WriteDesktopValue(L"WallpaperStyle", value(style));
    WriteDesktopValue(L"TileWallpaper", value(tile));
}

// A setter that remembers the desktop's own values in a key of this test's.
class RememberingTest : public DesktopWallpaperTest {
protected:
    void TearDown() override {
        RegDeleteKeyW(HKEY_CURRENT_USER, memoryKey.c_str());
        DesktopWallpaperTest::TearDown();
    }
    DesktopWallpaper::Parts Parts(PerMonitorWallpaperOpener open) const {
        DesktopWallpaper::Parts parts;
        parts.open = std::move(open);
        parts.memoryRoot = HKEY_CURRENT_USER;
        parts.memoryKey = memoryKey;
        return parts;
    }
    const std::wstring memoryKey =
        L"Software\\VelmoraTest\\desktop-own-" + std::to_wstring(GetCurrentProcessId());
};

// After any placements and modes, going back to the desktop's own way (a
// plain change) leaves the desktop's own values, however they were: the
// style now, and the file kept in the profile for the next logon.
TEST_F(RememberingTest, GoingBackToThePlainWayPutsTheDesktopsOwnValuesBack) {
    struct Case {
        const wchar_t* style;
        const wchar_t* tile;
        std::optional<std::wstring> kept;
    };
    const Case owns[] = {{L"22", L"0", L"C:\\own\\sea.bmp"},
                         {L"-", L"-", std::nullopt},
                         {L"6", L"-", L""},
                         {L"0", L"1", L"C:\\own\\tile.bmp"}};
    for (const Case& own : owns) {
        SCOPED_TRACE(std::wstring(own.style) + L"/" + own.tile);
        SetOwnStyle(own.style, own.tile);
        WriteDesktopValue(L"Wallpaper", own.kept);
        DesktopWallpaper wallpaper(Parts(NoShell));
        wallpaper.SetPlan(Plan(Placement::Fit, MonitorMode::Each));
        EXPECT_EQ(StoredStyle(), L"0/1");
        EXPECT_EQ(ReadDesktopValue(L"Wallpaper"), WideName(dir.File("canvas.bmp")));
        wallpaper.SetPlan(Plan(Placement::Fill, MonitorMode::Same));
        EXPECT_EQ(StoredStyle(), L"10/0");
        wallpaper.Set(dir.File("chosen.bmp"));
        EXPECT_EQ(StoredStyle(), std::wstring(own.style) + L"/" + own.tile);
        EXPECT_EQ(ReadDesktopValue(L"Wallpaper"), own.kept);
        EXPECT_EQ(CurrentWallpaper(), WideName(dir.File("chosen.bmp")));
        // Put back once and forgotten: the user's later choice is the one
        // the next round trip keeps.
        SetOwnStyle(L"2", L"0");
        wallpaper.Set(dir.File("chosen.bmp"));
        EXPECT_EQ(StoredStyle(), L"2/0");
        wallpaper.SetPlan(Plan(Placement::Centre, MonitorMode::Same));
        wallpaper.Set(dir.File("chosen.bmp"));
        EXPECT_EQ(StoredStyle(), L"2/0");
    }
}

TEST_F(RememberingTest, TheShellsPerMonitorPositionIsUndoneTooAndNothingRememberedChangesNothing) {
    SetOwnStyle(L"22", L"0");
    ShellRecord shell = ShellWithBothMonitors();
    DesktopWallpaper wallpaper(Parts(FakeOpener(shell)));
    wallpaper.Set(dir.File("chosen.bmp"));
    EXPECT_EQ(StoredStyle(), L"22/0");
    wallpaper.SetPlan(Plan(Placement::Fit, MonitorMode::Each));
    ASSERT_FALSE(shell.calls.empty());
    // The shell keeps its position in the same values.
    SetOwnStyle(L"6", L"0");
    wallpaper.Set(dir.File("chosen.bmp"));
    EXPECT_EQ(StoredStyle(), L"22/0");
}

TEST_F(DesktopWallpaperTest, AChangeTheSystemRefusesIsToldOnceWithItsReason) {
    std::vector<WallpaperFailure> told;
    DWORD refusal = ERROR_FILE_NOT_FOUND;
    std::vector<UINT> flags;
    DesktopWallpaper::Parts parts;
    parts.open = NoShell;
    parts.call = [&](const std::wstring&, UINT how) {
        flags.push_back(how);
        return refusal;
    };
    parts.onFirstFailure = [&](const WallpaperFailure& failure) { told.push_back(failure); };
    DesktopWallpaper wallpaper(parts);
    const std::string chosen = dir.File("chosen.bmp");
    EXPECT_EQ(wallpaper.Change(chosen), (WallpaperFailure{chosen, ERROR_FILE_NOT_FOUND}));
    EXPECT_EQ(wallpaper.ChangePlan(Plan(Placement::Fit, MonitorMode::Each)),
              (WallpaperFailure{dir.File("canvas.bmp"), ERROR_FILE_NOT_FOUND}));
    EXPECT_TRUE(told.empty());
    wallpaper.Set(chosen);
    wallpaper.SetPlan(Plan(Placement::Fit, MonitorMode::Same));
    refusal = ERROR_SUCCESS;
    wallpaper.Set(chosen);
    refusal = ERROR_ACCESS_DENIED;
    wallpaper.Set(chosen);
    EXPECT_EQ(told, (std::vector<WallpaperFailure>{{chosen, ERROR_FILE_NOT_FOUND}}));
    // A plain change lasts for this logon; a placed one is kept in the profile.
    EXPECT_EQ(flags,
              (std::vector<UINT>{SPIF_SENDCHANGE, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE, SPIF_SENDCHANGE,
                                 SPIF_UPDATEINIFILE | SPIF_SENDCHANGE, SPIF_SENDCHANGE, SPIF_SENDCHANGE}));
}

TEST(WallpaperFailureTextTest, SaysWhatWasNotTakenAndTheSystemsReason) {
    const std::string text = WallpaperFailureText({"C:\\pics\\sea.bmp", ERROR_FILE_NOT_FOUND});
    EXPECT_EQ(text.rfind("The wallpaper was not changed: Windows did not take \"C:\\pics\\sea.bmp\" as the "
                         "wallpaper (",
                         0),
              0u)
        << text;
    EXPECT_TRUE(text.ends_with("). Velmora keeps going through its list.")) << text;
    EXPECT_EQ(text.find("\r"), std::string::npos) << text;
    EXPECT_EQ(text.find(".)"), std::string::npos) << text;
    // A code the system has no text for is given as its number.
    EXPECT_NE(WallpaperFailureText({"a.bmp", 0x20001234}).find("(error 536875572)."), std::string::npos);
}

} // namespace
} // namespace velmora::win32
