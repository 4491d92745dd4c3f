// The picture is painted 1:1 from the client area's top-left corner; the
// tray icon and the window's visibility follow the logic.
#include "frontend/qt-velmora/TrayIcon.h"
#include "uidata/TrayMenu.h"
#include "tests/frontend/qt-velmora/QtViewTestSupport.h"

#include <QApplication>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QTest>

#include <cstdint>
#include <string>

namespace velmora {
namespace {

using qttest::MainWindowFixture;

// A 24-bit BMP file whose pixel (x, y), counted from the top left, has the
// colour Colour(x, y).
QRgb Colour(int x, int y) { return qRgb((x * 7) % 256, (y * 5) % 256, (x + y) % 256); }

// Builds the file in memory: a header of 54 bytes, then the rows from bottom to top. For 16 x 16
// the pixels take 48 * 16 = 768 bytes and the whole file 822.
std::string Bmp(int width, int height) {
    // BMP rows are padded to a multiple of four bytes. A width of 5 needs 15 bytes and gets (15 +
    // 3) / 4 * 4 = 16; a width of 16 needs 48 and stays at 48.
    const int stride = (width * 3 + 3) / 4 * 4;
    const std::uint32_t imageBytes = static_cast<std::uint32_t>(stride * height);
    std::string file;
    auto put16 = [&](std::uint16_t v) {
        file.push_back(char(v & 0xFF));
        file.push_back(char(v >> 8));
    };
    // Low half first, and put16 writes the low byte first, so numbers come out little-endian on
    // any host: 54 becomes the bytes 54, 0, 0, 0.
    auto put32 = [&](std::uint32_t v) {
        put16(std::uint16_t(v & 0xFFFF));
        put16(std::uint16_t(v >> 16));
    };
    file += "BM";
    put32(54 + imageBytes);
    put32(0);
    put32(54);
    put32(40);
    put32(std::uint32_t(width));
    // A positive height tells the reader that the rows are stored bottom-up, which the loop below
    // has to match.
    put32(std::uint32_t(height));
    put16(1);
    put16(24);
    put32(0);
    put32(imageBytes);
    put32(0);
    put32(0);
    put32(0);
    put32(0);
    for (int row = height - 1; row >= 0; --row) {
        for (int x = 0; x < width; ++x) {
            const QRgb c = Colour(x, row);
            // BMP stores a 24-bit pixel as blue, green, red.
            file.push_back(char(qBlue(c)));
            file.push_back(char(qGreen(c)));
            file.push_back(char(qRed(c)));
        }
        // Adds nothing for the widths used here, 16 and 1000, whose rows already end on a multiple
        // of four.
        file.append(std::size_t(stride - width * 3), '\0');
    }
    return file;
}

class PaintTest : public MainWindowFixture {
protected:
    // Brings the picture in as a dropped file, then grabs the client area as painted. The window
    // is shown first so that the area has its real size. The tests take one image pixel for one
    // picture pixel, which holds at a device pixel ratio of 1.
    QImage OpenAndPaint(int width, int height) {
        Start();
        window.show();
        fake.dir.Write("pictures/p.bmp", Bmp(width, height));
        logic->OnDropFiles({fake.dir.File("pictures/p.bmp")});
        return window.Client()->grab().toImage();
    }
};

TEST_F(PaintTest, ASmallPictureSitsInTheTopLeftCornerOnWhite) {
    const QImage shown = OpenAndPaint(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(shown.pixel(x, y), Colour(x, y)) << x << "," << y;
    // The first pixel to the right of the picture and the first one below it: a stretched or
    // centred picture would not leave both white.
    EXPECT_EQ(shown.pixel(16, 0), qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(0, 16), qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(shown.width() - 1, shown.height() - 1), qRgb(255, 255, 255));
    EXPECT_EQ(window.windowTitle(),
              QString::fromStdString(ApplicationTitle() + fake.dir.File("pictures/p.bmp")));
}

TEST_F(PaintTest, ALargePictureShowsItsTopLeftPartUnscaled) {
    const QImage shown = OpenAndPaint(1000, 800);
    // The picture must be larger than the area both ways, or the far corners below would say
    // nothing about cropping.
    ASSERT_LT(shown.width(), 1000);
    ASSERT_LT(shown.height(), 800);
    // Each place must show the colour of the same place in the picture, so a scaled or centred
    // picture fails at the corners.
    for (auto [x, y] : {std::pair{0, 0},
                        {shown.width() - 1, 0},
                        {0, shown.height() - 1},
                        {shown.width() - 1, shown.height() - 1},
                        {123, 77}})
        EXPECT_EQ(shown.pixel(x, y), Colour(x, y)) << x << "," << y;
}

TEST_F(PaintTest, BeforeAnyPictureTheStartPictureShowsOnWhite) {
    Start();
    window.show();
    QWidget* start = window.Controls().Control(kCtlStartPicture);
    ASSERT_NE(start, nullptr);
    EXPECT_FALSE(start->isHidden());
    const QImage shown = window.Client()->grab().toImage();
    // A place close to the corner, where the white background has to show rather than the start
    // picture.
    EXPECT_EQ(shown.pixel(2, 2), qRgb(255, 255, 255));
    EXPECT_EQ(window.windowTitle(), QString::fromStdString(ApplicationTitle()));
}

// -------------------------------------------------------------------- tray

TEST(TrayActivations, OnlyTheDoubleClickOrAHostsSingleActivationShowsTheWindow) {
    struct Case {
        QSystemTrayIcon::ActivationReason reason;
        // True for a tray host that reports just one kind of activation. Trigger then counts as
        // the double click; Context does not, with the flag or without.
        bool hostReportsActivationOnly;
        bool doubleClick;
    } cases[] = {
        {QSystemTrayIcon::DoubleClick, false, true}, {QSystemTrayIcon::Trigger, false, false},
        {QSystemTrayIcon::Context, false, false},    {QSystemTrayIcon::MiddleClick, false, false},
        {QSystemTrayIcon::Trigger, true, true},      {QSystemTrayIcon::Context, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrayIcon::IsDoubleClick(c.reason, c.hostReportsActivationOnly), c.doubleClick) << c.reason;
}

class TrayTest : public MainWindowFixture {};

TEST_F(TrayTest, OnlyALeftDoubleClickShowsTheHiddenWindow) {
    Start();
    ASSERT_TRUE(window.Tray().IsAdded());
    QSystemTrayIcon* icon = window.Tray().Icon();
    EXPECT_EQ(icon->toolTip(), QStringLiteral("Velmora running...Double-click me to show it."));
    window.hide();
    // The signals are emitted on the icon directly, so no real tray has to deliver the clicks.
    emit icon->activated(QSystemTrayIcon::Context);
    emit icon->activated(QSystemTrayIcon::MiddleClick);
    EXPECT_FALSE(window.isVisible());
    emit icon->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(TrayTest, MinimisingHidesAndTheTrayRestoresTheNormalWindow) {
    Start();
    window.show();
    window.setWindowState(Qt::WindowMinimized);
    // Lets the event loop run so that the window can react to its new state by hiding.
    QTest::qWait(20);
    EXPECT_FALSE(window.isVisible());
    emit window.Tray().Icon()->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(window.isVisible());
    // Showing alone is not enough: the minimised state has to be cleared too, or the window would
    // return as minimised as it left.
    EXPECT_FALSE(window.isMinimized());
}

TEST_F(TrayTest, ComingForwardNeverShowsAHiddenWindow) {
    Start();
    window.hide();
    // Coming forward raises what is already open; a window sent to the tray stays there.
    window.ComeForward();
    EXPECT_FALSE(window.isVisible());
    window.show();
    window.ComeForward();
    EXPECT_TRUE(window.isVisible());
}

TEST_F(TrayTest, StartShowsTheWindowAndArmsTheHideTimer) {
    window.Start();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(fake.timers.Period(kHideTimerId), 500u);
    // The test calls the handler itself instead of waiting for the period to pass.
    logic->OnTimer(kHideTimerId);
    EXPECT_FALSE(window.isVisible());
}

// Without a notification area (GNOME without its extension, weston, plain
// sway) the window must stay reachable: minimised, not hidden, with a notice
// saying why; the icon comes once a tray appears.
class NoTrayTest : public MainWindowFixture {
protected:
    // Runs after the base constructor, so this probe replaces the one that reports a tray, and
    // before Start() asks it. Both lambdas read the members when called, which lets a test change
    // the answer later.
    NoTrayTest() {
        window.SetTrayHostProbe([this] { return trayAppeared; }, 10);
        window.SetMinimisedWindowsProbe([this] { return minimisedComeBack; });
    }
    // The notice boxes open now. They stand on their own: a box the window
    // owned would be minimised with it.
    static QStringList Notices() {
        QStringList texts;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            const auto* box = qobject_cast<QMessageBox*>(widget);
            // Visible and without a parent: a box owned by the window would not be counted, and
            // the comparison would fail.
            if (box && box->isVisible() && !box->parentWidget()) texts << box->text();
        }
        return texts;
    }
    // The boxes have no owner to delete them, and one left open would turn up in the Notices() of
    // the next test. The loop goes over a copied list, so deleting inside it is fine.
    ~NoTrayTest() override {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(widget)) delete widget;
    }
    bool trayAppeared = false;
    bool minimisedComeBack = true;
};

TEST_F(NoTrayTest, TheWindowMinimisesInsteadOfHidingAndSaysWhy) {
    Start();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.Tray().IsAdded());
    QTest::qWait(20);
    EXPECT_EQ(Notices(), QStringList{QString::fromUtf8(kNoTrayNotice)});

    logic->OnTimer(kHideTimerId); // the hide after start-up
    // Qt counts a minimised window as visible, so it takes both checks to tell minimising from
    // hiding.
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isMinimized());

    // Undoes the first minimising, so that the second can only come from the command.
    window.ShowNormal();
    window.Command(kCmdHide); // Enter, menu Hide
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isMinimized());
}

// weston's shell has no task bar: a minimised window could not come back,
// so it stays open, and the notice says so.
TEST_F(NoTrayTest, WhereNothingBringsAMinimisedWindowBackItStaysOpen) {
    // Set before Start(), because the notice shown at start-up already depends on it.
    minimisedComeBack = false;
    Start();
    QTest::qWait(20);
    EXPECT_EQ(Notices(), QStringList{QString::fromUtf8(kNoTrayNoTaskBarNotice)});
    logic->OnTimer(kHideTimerId);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
    window.Command(kCmdHide);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
}

TEST_F(NoTrayTest, TheIconIsAddedWhenATrayAppearsLater) {
    logic->EnablePause();
    Start();
    // Paused while there is no icon yet: the icon added later must take its tooltip from the
    // present state, not from a change it could not see.
    logic->SetPaused(true);
    // Time for the probe to be asked while it still says no, so the icon must not appear early.
    QTest::qWait(30);
    ASSERT_FALSE(window.Tray().IsAdded());
    trayAppeared = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Tray().IsAdded(); }, 2000));
    EXPECT_EQ(window.Tray().Icon()->toolTip(),
              QStringLiteral("Velmora paused...Double-click me to show it."));
    EXPECT_FALSE(window.WaitingForTray());
    // From now on the window hides as it does with a tray.
    window.Command(kCmdHide);
    // Hidden for real now, where the same command only minimised the window while no tray was
    // there.
    EXPECT_FALSE(window.isVisible());
}

} // namespace
} // namespace velmora
