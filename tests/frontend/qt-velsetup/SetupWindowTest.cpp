/*
 * Drives the Qt setup window against a SetupDialog whose services, drive list and sleeper are
 * fakes, then checks what the user would see and what the logic did. The fixture joins window and
 * logic through Attach and runs OnInitDialog before showing the window, so its tests begin in the
 * waiting state. A test scripts message answers, clicks or sends an event, then reads the widgets,
 * the messages shown and the programs started. QtSleeper is tested by itself, without the fixture.
 */
#include "frontend/qt-velsetup/SetupWindow.h"

#include "setup/SetupDialog.h"
#include "tests/setup/FakeSetupView.h"
#include "tests/support/FakeServices.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace velmora {
namespace {

class SetupWindowTest : public ::testing::Test {
protected:
    SetupWindowTest() : services("velsetup") {
        services.paths.programFile = services.dir.File("dist/velsetup"); // no product files there
        places.defaultTarget = services.dir.File("Velmora3");
        drives.drives = {{"/", DriveKind::Fixed, 512}};
        // Built here and not in an initialiser list, so that the paths, target and drives above
        // are filled in before the logic is constructed.
        logic.emplace(services, window, sleeper, drives, places);
        window.Attach(&*logic);
        logic->OnInitDialog();
        window.show();
    }

    fakes::FakeServices services;
    SetupWindow window;
    fakes::FakeSleeper sleeper;
    fakes::FakeDriveSurveyor drives;
    SetupPlaces places;
    // Declared last, so it is destroyed before the services, window, drives and places it was
    // built from.
    std::optional<SetupDialog> logic;
};

TEST_F(SetupWindowTest, ShowsTheWaitingDialogInNavyAndWhite) {
    EXPECT_EQ(window.windowTitle(), "Setup Program");
    EXPECT_EQ(window.ProductLine()->text(), "This will install 'Velmora 3.0' on your computer.");
    EXPECT_EQ(window.StatusLine()->text(), "Status: waiting for user");
    EXPECT_EQ(window.TargetLine()->text(), QString::fromStdString(places.defaultTarget));
    EXPECT_TRUE(window.InstallButton()->isVisible());
    EXPECT_EQ(window.CancelButton()->text(), "Cancel");
    EXPECT_FALSE(window.DriveList()->isVisible());
    EXPECT_FALSE(window.Progress()->isVisible());
    EXPECT_EQ(window.Progress()->minimum(), 1);
    EXPECT_EQ(window.Progress()->maximum(), 14);
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(0, 0, 128));
    EXPECT_EQ(window.StatusLine()->palette().color(QPalette::WindowText), QColor(255, 255, 255));

    // The list stays hidden until this click; its one row comes from the single drive of 512 bytes
    // set up in the fixture.
    window.CheckDrivesButton()->click();
    ASSERT_TRUE(window.DriveList()->isVisible());
    ASSERT_EQ(window.DriveList()->count(), 1);
    EXPECT_EQ(window.DriveList()->item(0)->text(), "/ [Fixed] Free Space=512 bytes");
}

TEST_F(SetupWindowTest, AnInstallationStoppedAtAFailedCopySaysItDidNotFinishAndCloseAsksNothing) {
    // Two answers are scripted but three boxes are expected: the last, at index 2, is the notice
    // that setup did not finish.
    services.messages.answers = {MessageAnswer::Yes, MessageAnswer::Cancel};
    window.InstallButton()->click();

    EXPECT_TRUE(window.Progress()->isVisible());
    EXPECT_EQ(window.Progress()->value(), 1); // stopped at the first row
    EXPECT_FALSE(window.InstallButton()->isVisible());
    EXPECT_EQ(window.CancelButton()->text(), "Close");
    EXPECT_EQ(window.windowTitle(), "Setup did not finish. Press Close to exit.");
    EXPECT_EQ(window.StatusLine()->text(), "Setup did not finish. Press Close to exit.");
    ASSERT_EQ(services.messages.shown.size(), 3u);
    EXPECT_EQ(services.messages.shown[2].caption, "Setup Not Finished");

    // Still three messages after the click: the button now reads Close and ends the program with
    // exit code 1, without another question.
    window.CancelButton()->click();
    EXPECT_EQ(services.messages.shown.size(), 3u);
    EXPECT_TRUE(services.shell.started.empty());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(logic->ExitCode(), 1);
}

TEST_F(SetupWindowTest, EscapeAsksLikeCancelAndClosesTheWindow) {
    services.messages.answers = {MessageAnswer::No};
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key before it returns and needs no focus or event loop, so the
    // results can be checked at once.
    QApplication::sendEvent(&window, &escape);
    ASSERT_EQ(services.messages.shown.size(), 1u);
    EXPECT_EQ(services.messages.shown[0].caption, "Setup");
    EXPECT_TRUE(services.shell.started.empty());
    EXPECT_FALSE(window.isVisible());
}

TEST_F(SetupWindowTest, CloseBoxAsksOnceAndClosesTheWindow) {
    services.messages.answers = {MessageAnswer::Yes};
    window.close();
    EXPECT_EQ(services.messages.shown.size(), 1u);
    ASSERT_EQ(services.shell.started.size(), 1u);
    // Yes starts the program from the target folder, where No in the Escape test starts nothing.
    EXPECT_EQ(services.shell.started[0].file, places.defaultTarget + "/velmora");
    EXPECT_FALSE(window.isVisible());
}

TEST(QtSleeperTest, KeepsTimersRunningWhileItWaits) {
    bool fired = false;
    QTimer::singleShot(5, [&] { fired = true; });
    QElapsedTimer clock;
    clock.start();
    // No other event loop runs here, so the 5 ms timer can fire only if Sleep itself handles
    // events during its 40 ms.
    QtSleeper().Sleep(40);
    EXPECT_TRUE(fired);
    EXPECT_GE(clock.elapsed(), 40);
}

} // namespace
} // namespace velmora
