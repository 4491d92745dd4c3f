// The tray icon's menu: its items, as the logic lists them, and what each
// does.
#include "frontend/qt-velmora/TrayIcon.h"
#include "tests/frontend/qt-velmora/QtViewTestSupport.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using qttest::MainWindowFixture;

// Triggers the actions of the tray menu and reads the outcome from the fakes: wallpaper calls,
// stored values, timers and message boxes. StartWithList() puts the picture list and the settings
// in place before Start(), because the logic picks them up at start-up. Menu entries are then
// addressed by their position with separators left out. Stored values are seeded and read back
// under this one prefix.
const std::string kKey = "Software\\Zavorovaz\\Velmora\\3.0\\";

class TrayMenuTest : public MainWindowFixture {
protected:
    // Two pictures, minutes mode, the first applied last; pausing offered.
    void StartWithList() {
        fake.dir.Write("windows/Velmora.LST", "/p/1.bmp\r\n/p/2.bmp\r\n");
        fake.store.values[kKey + "freq"] = "0";
        fake.store.values[kKey + "mins"] = "5.00";
        // Comes before Start(), so that the menu has its pause entry from the beginning.
        logic->EnablePause();
        Start();
    }
    // Reads the menu afresh on each call, so a test holds no action pointer over a change of the
    // menu.
    QList<QAction*> Items() const {
        QList<QAction*> items;
        for (QAction* action : window.TrayMenu()->actions())
            if (!action->isSeparator()) items << action;
        return items;
    }
    QAction* Item(int index) const { return Items().at(index); }
    // Positions without separators: Show is 0, Next 1, Previous 2, and so on. A new entry above
    // these two moves them.
    static constexpr int kPause = 5;
    static constexpr int kExit = 6;
};

TEST_F(TrayMenuTest, TheIconCarriesTheMenuTheLogicLists) {
    StartWithList();
    ASSERT_TRUE(window.Tray().IsAdded());
    EXPECT_EQ(window.Tray().Icon()->contextMenu(), window.TrayMenu());
    QStringList texts;
    for (QAction* action : Items()) texts << action->text();
    EXPECT_EQ(texts, (QStringList{"Show Velmora", "Next picture", "Previous picture", "Add to favourites",
                                  "Never show this picture again", "Pause changes", "Exit"}));
    // Item for item (separators too) what the logic gives every front end.
    const QList<QAction*> all = window.TrayMenu()->actions();
    const MenuPopup& listed = logic->TrayMenuNow();
    // Has to hold before the loop, which uses one index for both lists.
    ASSERT_EQ(all.size(), static_cast<qsizetype>(listed.items.size()));
    for (std::size_t i = 0; i < listed.items.size(); ++i)
        EXPECT_EQ(all[static_cast<qsizetype>(i)]->isSeparator(), listed.items[i].IsSeparator()) << i;
    // Its text says what it does; it carries no check mark.
    EXPECT_FALSE(Item(kPause)->isCheckable());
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
    // Start() emptied this list, so the one path in it comes from the menu entry.
    EXPECT_EQ(fake.wallpaper.paths, std::vector<std::string>{"/p/2.bmp"});
    EXPECT_EQ(fake.store.Get(kKey + "lastindex"), "2");
    // The stored "5.00" minutes make 5 * 60 * 1000 = 300000 milliseconds.
    EXPECT_EQ(fake.timers.Period(kChangeTimerId), 300000u);
}

TEST_F(TrayMenuTest, PauseTogglesTheScheduleTheItemAndTheTooltip) {
    StartWithList();
    Item(kPause)->trigger();
    EXPECT_TRUE(logic->Paused());
    EXPECT_FALSE(Item(kPause)->isChecked());
    EXPECT_EQ(Item(kPause)->text(), "Resume changes");
    EXPECT_EQ(window.Tray().Icon()->toolTip(), "Velmora paused...Double-click me to show it.");
    // Pausing stops the change timer itself, and the stored "1" below carries the pause over to
    // the next start.
    EXPECT_FALSE(fake.timers.IsRunning(kChangeTimerId));
    EXPECT_EQ(fake.store.Get(kKey + "paused"), "1");

    Item(kPause)->trigger();
    EXPECT_FALSE(logic->Paused());
    EXPECT_FALSE(Item(kPause)->isChecked());
    EXPECT_EQ(Item(kPause)->text(), "Pause changes");
    EXPECT_EQ(window.Tray().Icon()->toolTip(), "Velmora running...Double-click me to show it.");
    EXPECT_TRUE(fake.timers.IsRunning(kChangeTimerId));
}

TEST_F(TrayMenuTest, AStoredPauseShowsInTheMenuAndTooltipFromTheStart) {
    // Stored before start-up, so text and tooltip have to come from the setting without a click on
    // the entry.
    fake.store.values[kKey + "paused"] = "1";
    StartWithList();
    EXPECT_FALSE(Item(kPause)->isChecked());
    EXPECT_EQ(Item(kPause)->text(), "Resume changes");
    EXPECT_EQ(window.Tray().Icon()->toolTip(), "Velmora paused...Double-click me to show it.");
}

TEST_F(TrayMenuTest, PreviousPictureSaysSoWhenThereIsNoneBefore) {
    StartWithList();
    Item(2)->trigger();
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_EQ(fake.messages.shown[0].text, "There is no earlier picture to go back to.");
    // The box takes the place of a change: the wallpaper was not set again.
    EXPECT_TRUE(fake.wallpaper.paths.empty());
}

TEST_F(TrayMenuTest, ExitAsksFirstLikeTheWindowsExit) {
    StartWithList();
    // One answer per question: the No is used up by the first Exit, so the Yes added later meets
    // the second.
    fake.messages.answers.push_back(MessageAnswer::No);
    Item(kExit)->trigger();
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_EQ(fake.messages.shown[0].caption, "Confirmation");
    EXPECT_FALSE(window.ExitRequested());
    EXPECT_TRUE(window.Tray().IsAdded());

    fake.messages.answers.push_back(MessageAnswer::Yes);
    Item(kExit)->trigger();
    EXPECT_TRUE(window.ExitRequested());
    EXPECT_FALSE(window.Tray().IsAdded());
    // The minutes mode set at the beginning is still stored after the exit.
    EXPECT_EQ(fake.store.Get(kKey + "freq"), "0");
}

} // namespace
} // namespace velmora
