// The tray icon's menu: its four items and what each does.
#include "frontend/qt-velmora/TrayIcon.h"
#include "tests/frontend/qt-velmora/QtViewTestSupport.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using qttest::MainWindowFixture;

const std::string kKey = "Software\\Zavorovaz\\Velmora\\3.0\\";

class TrayMenuTest : public MainWindowFixture {
protected:
    // Two pictures, minutes mode, the first applied last; pausing offered.
    void StartWithList() {
        fake.dir.Write("windows/Velmora.LST", "/p/1.bmp\r\n/p/2.bmp\r\n");
        fake.store.values[kKey + "freq"] = "0";
        fake.store.values[kKey + "mins"] = "5.00";
        logic->EnablePause();
        Start();
    }
    QList<QAction*> Items() const {
        QList<QAction*> items;
        for (QAction* action : window.TrayMenu()->actions())
            if (!action->isSeparator()) items << action;
        return items;
    }
    QAction* Item(int index) const { return Items().at(index); }
};

TEST_F(TrayMenuTest, TheIconCarriesAMenuOfFourItems) {
    StartWithList();
    ASSERT_TRUE(window.Tray().IsAdded());
    EXPECT_EQ(window.Tray().Icon()->contextMenu(), window.TrayMenu());
    QStringList texts;
    for (QAction* action : Items()) texts << action->text();
    EXPECT_EQ(texts, (QStringList{"Show Velmora", "Next picture", "Pause changes", "Exit"}));
    // Its text says what it does; it carries no check mark.
    EXPECT_FALSE(Item(2)->isCheckable());
    EXPECT_EQ(window.Tray().Icon()->toolTip(), "Velmora running...Double-click me to show it.");
}

TEST_F(TrayMenuTest, ShowBringsTheHiddenWindowBack) {
    StartWithList();
    window.Hide();
    Item(0)->trigger();
    EXPECT_TRUE(window.isVisible());
}

TEST_F(TrayMenuTest, NextPictureChangesNowAndSavesThePosition) {
    StartWithList();
    Item(1)->trigger();
    EXPECT_EQ(fake.wallpaper.paths, std::vector<std::string>{"/p/2.bmp"});
    EXPECT_EQ(fake.store.Get(kKey + "lastindex"), "2");
    EXPECT_EQ(fake.timers.Period(kChangeTimerId), 300000u);
}

TEST_F(TrayMenuTest, PauseTogglesTheScheduleTheItemAndTheTooltip) {
    StartWithList();
    Item(2)->trigger();
    EXPECT_TRUE(logic->Paused());
    EXPECT_FALSE(Item(2)->isChecked());
    EXPECT_EQ(Item(2)->text(), "Resume changes");
    EXPECT_EQ(window.Tray().Icon()->toolTip(), "Velmora paused...Double-click me to show it.");
    EXPECT_FALSE(fake.timers.IsRunning(kChangeTimerId));
    EXPECT_EQ(fake.store.Get(kKey + "paused"), "1");

    Item(2)->trigger();
    EXPECT_FALSE(logic->Paused());
    EXPECT_FALSE(Item(2)->isChecked());
    EXPECT_EQ(Item(2)->text(), "Pause changes");
    EXPECT_EQ(window.Tray().Icon()->toolTip(), "Velmora running...Double-click me to show it.");
    EXPECT_TRUE(fake.timers.IsRunning(kChangeTimerId));
}

TEST_F(TrayMenuTest, AStoredPauseShowsInTheMenuAndTooltipFromTheStart) {
    fake.store.values[kKey + "paused"] = "1";
    StartWithList();
    EXPECT_FALSE(Item(2)->isChecked());
    EXPECT_EQ(Item(2)->text(), "Resume changes");
    EXPECT_EQ(window.Tray().Icon()->toolTip(), "Velmora paused...Double-click me to show it.");
}

TEST_F(TrayMenuTest, ExitAsksFirstLikeTheWindowsExit) {
    StartWithList();
    fake.messages.answers.push_back(MessageAnswer::No);
    Item(3)->trigger();
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_EQ(fake.messages.shown[0].caption, "Confirmation");
    EXPECT_FALSE(window.ExitRequested());
    EXPECT_TRUE(window.Tray().IsAdded());

    fake.messages.answers.push_back(MessageAnswer::Yes);
    Item(3)->trigger();
    EXPECT_TRUE(window.ExitRequested());
    EXPECT_FALSE(window.Tray().IsAdded());
    EXPECT_EQ(fake.store.Get(kKey + "freq"), "0");
}

} // namespace
} // namespace velmora
