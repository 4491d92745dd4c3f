// The modal dialogs' wiring: the Options dialog shows and returns the three
// values, the Image List dialog deletes exactly the selected line, keys and
// buttons reach the right handlers.
#include "dialogs/AboutDlg.h"
#include "dialogs/DisplayDlg.h"
#include "dialogs/ImageListDlg.h"
#include "dialogs/OptionsDlg.h"
#include "frontend/qt-velmora/DialogWindow.h"
#include "frontend/qt-velmora/QtAboutDialog.h"
#include "frontend/qt-velmora/QtDisplayDialog.h"
#include "frontend/qt-velmora/QtImageListDialog.h"
#include "tests/frontend/qt-velmora/QtViewTestSupport.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QUrl>

namespace velmora {
namespace {

using qttest::MainWindowFixture;
using qttest::WhenModalOpens;

// Searches all descendants of the dialog, not just direct children, for a widget whose "controlId"
// property equals the id and which is a T. Both conditions count, so asking for the wrong widget
// type gives null even when the id exists. A widget without the property reads as 0, so 0 is no
// usable id here. Most callers dereference the result at once and so rely on the control being
// there.
template <class T>
T* ControlOf(QWidget* dialog, int id) {
    for (QWidget* child : dialog->findChildren<QWidget*>())
        if (child->property("controlId").toInt() == id && qobject_cast<T*>(child))
            return qobject_cast<T*>(child);
    return nullptr;
}

const std::string kSelectFirst(LoadResString(kStrSelectItemFirst));
const std::string kConfirmRemove(LoadResString(kStrConfirmRemove));

// ------------------------------------------------------------------ Options

class OptionsDialogWiring : public MainWindowFixture {};

// RunOptionsDialog blocks until the dialog closes, so the hook that drives it has to be registered
// first. The hook just records what it sees, and the checks follow after the return. Each flag in
// Seen starts at the opposite of its expected value, so a hook that did not run cannot pass.
TEST_F(OptionsDialogWiring, ShowsTheValuesAndTakesTheChangedOnesBackOnOk) {
    Start();
    COptionsDlg dialog(fake);
    dialog.m_pick = PICK_RANDOM;
    dialog.m_freq = FREQ_MINUTES;
    // Half a minute must come up as "0.50": the box shows two decimals.
    dialog.m_mins = 0.5f;
    struct Seen {
        bool random = false, minutes = false, editEnabled = false, editEnabledAfterDaily = true;
        QString minutesText, textAfterDaily;
    } seen;
    WhenModalOpens([&](QWidget* modal) {
        seen.random = ControlOf<QCheckBox>(modal, kCtlRandom)->isChecked();
        seen.minutes = ControlOf<QRadioButton>(modal, kCtlRadioMinutes)->isChecked();
        auto* edit = ControlOf<QLineEdit>(modal, kCtlMinutes);
        seen.editEnabled = edit->isEnabled();
        seen.minutesText = edit->text();
        // Choosing Daily disables the minutes box but leaves its text in place. That is why m_mins
        // is still 0.5 after OK although the frequency has changed.
        ControlOf<QRadioButton>(modal, kCtlRadioDaily)->click();
        seen.editEnabledAfterDaily = edit->isEnabled();
        seen.textAfterDaily = edit->text();
        // The box started checked for PICK_RANDOM, so this click clears it and OK must hand back
        // PICK_IN_ORDER.
        ControlOf<QCheckBox>(modal, kCtlRandom)->click();
        // Enter presses the default button, OK.
        QTest::keyClick(modal, Qt::Key_Return);
    });
    EXPECT_EQ(window.RunOptionsDialog(dialog), kIdOk);
    EXPECT_TRUE(seen.random);
    EXPECT_TRUE(seen.minutes);
    EXPECT_TRUE(seen.editEnabled);
    EXPECT_EQ(seen.minutesText, QStringLiteral("0.50"));
    EXPECT_FALSE(seen.editEnabledAfterDaily);
    EXPECT_EQ(seen.textAfterDaily, QStringLiteral("0.50"));

    EXPECT_EQ(dialog.m_pick, PICK_IN_ORDER);
    EXPECT_EQ(dialog.m_freq, FREQ_DAILY);
    EXPECT_FLOAT_EQ(dialog.m_mins, 0.5f);
    ASSERT_EQ(fake.messages.shown.size(), 1u); // the note
    EXPECT_EQ(fake.messages.shown[0].icon, MessageIcon::Information);
}

// Starts from FREQ_EACH_RUN so that the minutes box is disabled at first, and the click on the
// radio button has to both enable it and move the focus there.
TEST_F(OptionsDialogWiring, MinutesRadioEnablesAndFocusesTheBox) {
    Start();
    window.show();
    COptionsDlg dialog(fake);
    dialog.m_freq = FREQ_EACH_RUN;
    bool enabledBefore = true, enabledAfter = false, focused = false;
    WhenModalOpens([&](QWidget* modal) {
        auto* edit = ControlOf<QLineEdit>(modal, kCtlMinutes);
        enabledBefore = edit->isEnabled();
        ControlOf<QRadioButton>(modal, kCtlRadioMinutes)->click();
        enabledAfter = edit->isEnabled();
        // Asks the dialog which child holds its focus instead of calling edit->hasFocus(), which
        // would also need the window to be active on the platform.
        focused = modal->focusWidget() == edit;
        // Leading blanks are skipped and reading stops at the first character that is no part of a
        // number, so "  12abc" comes back as 12.0 and OK still closes the dialog.
        edit->setText(QStringLiteral("  12abc"));
        ControlOf<QPushButton>(modal, kIdOk)->click();
    });
    EXPECT_EQ(window.RunOptionsDialog(dialog), kIdOk);
    EXPECT_FALSE(enabledBefore);
    EXPECT_TRUE(enabledAfter);
    EXPECT_TRUE(focused);
    EXPECT_EQ(dialog.m_freq, FREQ_MINUTES);
    EXPECT_FLOAT_EQ(dialog.m_mins, 12.0f);
}

// Looks at the radio buttons through Qt's accessibility interface, as a screen reader does: each
// must have the radio button role, be checkable, and report its state so that exactly one of the
// three is checked.
TEST_F(OptionsDialogWiring, TheFrequencyChoicesAreOneOfThreeRadioButtonsToAssistiveTechnology) {
    Start();
    window.show();
    COptionsDlg dialog(fake);
    dialog.m_freq = FREQ_MINUTES;
    struct Seen {
        std::vector<QAccessible::Role> roles;
        std::vector<bool> checkable, checkedAtStart, checkedAfterDaily;
        bool dailyLanded = false;
    } seen;
    // The order here fixes the order of the recorded vectors: minutes, daily, each run. With
    // FREQ_MINUTES given, the start is {true, false, false}, and after Daily is pressed {false,
    // true, false}.
    const int choices[] = {kCtlRadioMinutes, kCtlRadioDaily, kCtlRadioEachRun};
    WhenModalOpens([&](QWidget* modal) {
        // Gives null when the control has no accessible interface. The first loop turns that into
        // NoRole and false, so the comparisons at the end fail with readable values instead of a
        // crash.
        const auto accessible = [&](int id) {
            return QAccessible::queryAccessibleInterface(ControlOf<QRadioButton>(modal, id));
        };
        for (int id : choices) {
            QAccessibleInterface* choice = accessible(id);
            seen.roles.push_back(choice ? choice->role() : QAccessible::NoRole);
            seen.checkable.push_back(choice && choice->state().checkable);
            seen.checkedAtStart.push_back(choice && choice->state().checked);
        }
        // Chosen the way a screen reader chooses it: its press action.
        if (QAccessibleInterface* daily = accessible(kCtlRadioDaily); daily && daily->actionInterface())
            daily->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The press is animated: it lands a moment later.
        seen.dailyLanded = QTest::qWaitFor([&] { return accessible(kCtlRadioDaily)->state().checked; }, 5000);
        // Read after the wait, because until the animated press has landed the old choice would
        // still be reported as checked.
        for (int id : choices) seen.checkedAfterDaily.push_back(accessible(id)->state().checked);
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    window.RunOptionsDialog(dialog);
    EXPECT_EQ(seen.roles, std::vector<QAccessible::Role>(3, QAccessible::RadioButton));
    EXPECT_EQ(seen.checkable, std::vector<bool>(3, true));
    EXPECT_EQ(seen.checkedAtStart, (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(seen.dailyLanded);
    EXPECT_EQ(seen.checkedAfterDaily, (std::vector<bool>{false, true, false}));
}

// Changes both a radio button and the check box before Escape, so unchanged members show that the
// controls are copied into the dialog object on OK and not on each click.
TEST_F(OptionsDialogWiring, EscapeCancelsWithTheValuesAsGivenAndF1OpensItsPage) {
    Start();
    window.show();
    COptionsDlg dialog(fake);
    dialog.m_pick = PICK_IN_ORDER;
    dialog.m_freq = FREQ_DAILY;
    dialog.m_mins = 7.0f;
    bool stillOpenAfterHelp = false;
    WhenModalOpens([&](QWidget* modal) {
        ControlOf<QRadioButton>(modal, kCtlRadioMinutes)->click();
        ControlOf<QCheckBox>(modal, kCtlRandom)->click();
        QTest::keyClick(modal, Qt::Key_F1);
        // F1 and the Help button are two ways to the same page, which is why two shell calls are
        // expected below. Neither may close the dialog.
        ControlOf<QPushButton>(modal, kCtlOptionsHelp)->click();
        stillOpenAfterHelp = modal->isVisible();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    EXPECT_EQ(window.RunOptionsDialog(dialog), kIdCancel);
    EXPECT_TRUE(stillOpenAfterHelp);
    EXPECT_EQ(dialog.m_pick, PICK_IN_ORDER);
    EXPECT_EQ(dialog.m_freq, FREQ_DAILY);
    EXPECT_FLOAT_EQ(dialog.m_mins, 7.0f);
    ASSERT_EQ(fake.shell.opened.size(), 2u);
    for (const auto& call : fake.shell.opened) EXPECT_NE(call.file.find("options.htm"), std::string::npos);
    EXPECT_TRUE(fake.messages.shown.empty());
}

// Goes through the menu command instead of calling RunOptionsDialog, so it also covers what
// happens after OK: the values reach the logic's settings, the store is written and the change
// timer starts.
TEST_F(OptionsDialogWiring, MenuCommandSavesWhatTheDialogReturned) {
    Start();
    window.show();
    WhenModalOpens([&](QWidget* modal) {
        ControlOf<QRadioButton>(modal, kCtlRadioMinutes)->click();
        ControlOf<QLineEdit>(modal, kCtlMinutes)->setText(QStringLiteral("45"));
        ControlOf<QPushButton>(modal, kIdOk)->click();
    });
    window.Command(kCmdOptions);
    EXPECT_EQ(logic->Settings().freq, FREQ_MINUTES);
    EXPECT_FLOAT_EQ(logic->Settings().mins, 45.0f);
    // The store holds the frequency as a number in text form, and FREQ_MINUTES is written as "0".
    // A different number here would change the meaning of settings that users have already saved.
    EXPECT_EQ(fake.store.Get(std::string(kSettingsKey) + "\\freq"), "0");
    EXPECT_TRUE(fake.timers.IsRunning(kChangeTimerId));
}

// Builds the view directly and never runs it, so the geometry is checked as constructed, with no
// modal loop involved.
TEST_F(OptionsDialogWiring, LayoutFollowsTheTemplate) {
    COptionsDlg dialog(fake);
    DialogWindow<OptionsDialogView, COptionsDlg> view(kOptionsDialog, dialog, &window);
    // The template is in dialog units, which depend on the font. Taking them from the view's own
    // font keeps the expected pixels right whatever font the test machine has.
    const DialogUnits units(view.font());
    EXPECT_EQ(view.size(), units.Size(kOptionsDialog.cx, kOptionsDialog.cy));
    EXPECT_EQ(view.windowTitle(), QStringLiteral("Velmora Options"));
    for (const ControlTemplate& control : kOptionsControls) {
        // Entries with kIdStatic are passed over, so their positions are not checked by this loop.
        if (control.id == kIdStatic) continue;
        QWidget* widget = view.Controls().Control(control.id);
        ASSERT_NE(widget, nullptr) << control.id;
        EXPECT_EQ(widget->geometry(), units.Rect(control.x, control.y, control.cx, control.cy));
    }
    EXPECT_EQ(view.palette().color(QPalette::Window), QColor(255, 255, 255));
    EXPECT_EQ(view.Controls().Control(kCtlRandom)->palette().color(QPalette::WindowText), QColor(0, 0, 255));
}

// --------------------------------------------------------------- Image List

class ImageListDialogWiring : public MainWindowFixture {
protected:
    // Writes the bytes as given, so a test decides the line endings and the encoding of the list
    // itself.
    void WriteList(const std::string& bytes) { fakes::TempDir::WriteBytes(ListPath(), bytes); }
};

// The list holds the same path at rows 0 and 2, so a deletion that searched by text could hit the
// wrong one. Removing row 2 leaves a, b, c; removing row 0 would leave b, a, c. The file is
// compared as well as the rows on screen.
TEST_F(ImageListDialogWiring, DeletesExactlyTheSelectedLine) {
    Start();
    window.show();
    WriteList("/p/a.bmp\r\n/p/b.bmp\r\n/p/a.bmp\r\n/p/c.bmp\r\n");
    CImageListDlg dialog(fake, logic->List());
    QStringList shown, after;
    int selectedAfter = 0;
    WhenModalOpens([&](QWidget* modal) {
        auto* list = ControlOf<QListWidget>(modal, kCtlImageList);
        for (int i = 0; i < list->count(); ++i) shown << list->item(i)->text();
        list->setCurrentRow(2); // the second of the two identical lines
        // No answer is queued in the fake, and the deletion goes ahead on its default answer to
        // the confirmation.
        ControlOf<QPushButton>(modal, kCtlDeleteSelection)->click();
        for (int i = 0; i < list->count(); ++i) after << list->item(i)->text();
        // The cast is unchecked and relies on the open modal being the Image List dialog. After a
        // deletion no row is selected, reported as -1.
        selectedAfter = static_cast<QtImageListDialog*>(modal)->SelectedListItem();
        // The deletion is already in the file by now. Closing with Cancel does not bring the line
        // back.
        ControlOf<QPushButton>(modal, kIdCancel)->click();
    });
    EXPECT_EQ(window.RunImageListDialog(dialog), kIdCancel);
    EXPECT_EQ(shown, QStringList({"/p/a.bmp", "/p/b.bmp", "/p/a.bmp", "/p/c.bmp"}));
    EXPECT_EQ(after, QStringList({"/p/a.bmp", "/p/b.bmp", "/p/c.bmp"}));
    EXPECT_EQ(selectedAfter, -1);
    EXPECT_EQ(LoadListFile(logic->List()), (std::vector<std::string>{"/p/a.bmp", "/p/b.bmp", "/p/c.bmp"}));
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_EQ(fake.messages.shown[0].text, kConfirmRemove);
}

// The byte E9 followed by a dot is not valid UTF-8. If the list were rewritten from the text shown
// in the widget, that byte would be replaced and the entry would no longer name its file, so
// deleting another row must keep the stored bytes.
TEST_F(ImageListDialogWiring, NamesInAnotherEncodingSurviveADeletion) {
    Start();
    const std::string latin1 = "/p/caf\xe9.bmp";
    WriteList(latin1 + "\r\n/p/gone.bmp\r\n");
    CImageListDlg dialog(fake, logic->List());
    WhenModalOpens([&](QWidget* modal) {
        ControlOf<QListWidget>(modal, kCtlImageList)->setCurrentRow(1);
        ControlOf<QPushButton>(modal, kCtlDeleteSelection)->click();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    window.RunImageListDialog(dialog);
    EXPECT_EQ(LoadListFile(logic->List()), std::vector<std::string>{latin1});
}

TEST_F(ImageListDialogWiring, NothingSelectedAnswersNoAndViewing) {
    Start();
    WriteList("/p/a.bmp\r\n/p/b.bmp\r\n");
    CImageListDlg dialog(fake, logic->List());
    int countAfterNo = 0;
    // Consumed in order: Ok closes the "select an item first" message, No declines the
    // confirmation. Swapping them, or adding a message before them, would shift which question
    // gets which answer.
    fake.messages.answers = {MessageAnswer::Ok, MessageAnswer::No};
    WhenModalOpens([&](QWidget* modal) {
        auto* list = ControlOf<QListWidget>(modal, kCtlImageList);
        ControlOf<QPushButton>(modal, kCtlDeleteSelection)->click(); // nothing selected
        list->setCurrentRow(1);
        ControlOf<QPushButton>(modal, kCtlDeleteSelection)->click(); // answered No
        countAfterNo = list->count();
        // The declined deletion has left row 1 selected, so this views /p/b.bmp.
        ControlOf<QPushButton>(modal, kCtlViewFullImage)->click();
        // A double click on an item views it too.
        QListWidgetItem* item = list->item(0);
        // Emitting the signal stands in for a real double click, which would need the item's
        // position on screen. It accounts for the second of the two expected shell calls.
        emit list->itemDoubleClicked(item);
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    window.RunImageListDialog(dialog);
    ASSERT_GE(fake.messages.shown.size(), 2u);
    EXPECT_EQ(fake.messages.shown[0].text, kSelectFirst);
    EXPECT_EQ(fake.messages.shown[1].text, kConfirmRemove);
    EXPECT_EQ(countAfterNo, 2);
    EXPECT_EQ(LoadListFile(logic->List()), (std::vector<std::string>{"/p/a.bmp", "/p/b.bmp"}));
    ASSERT_EQ(fake.shell.opened.size(), 2u);
    EXPECT_EQ(fake.shell.opened[0].file, "/p/b.bmp");
}

// F1 must open no page here, a dropped file must be refused with a message, and Enter in the list
// must close the dialog with kIdCancel. The list file has to come out unchanged.
TEST_F(ImageListDialogWiring, EnterInTheListClosesAndF1AndDropsAddNothing) {
    Start();
    WriteList("/p/a.bmp\r\n");
    CImageListDlg dialog(fake, logic->List());
    bool listHadFocus = false;
    WhenModalOpens([&](QWidget* modal) {
        auto* list = ControlOf<QListWidget>(modal, kCtlImageList);
        QTest::keyClick(modal, Qt::Key_F1);
        // The events below just point to this object, so it has to outlive both of them. sendEvent
        // delivers at once and does not take ownership, which makes stack objects fine here.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QStringLiteral("/p/new.bmp"))});
        // A drop is preceded by a drag enter, so the events are sent in that order, as the
        // platform would.
        QDragEnterEvent enter(QPoint(30, 60), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(modal, &enter);
        QDropEvent drop(QPointF(30, 60), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(modal, &drop);
        list->setFocus();
        // The window is not shown in this test, so the list may lack real keyboard focus. Being
        // the dialog's focus widget counts too.
        listHadFocus = list->hasFocus() || modal->focusWidget() == list;
        QTest::keyClick(list, Qt::Key_Return);
    });
    EXPECT_EQ(window.RunImageListDialog(dialog), kIdCancel);
    EXPECT_TRUE(listHadFocus);
    EXPECT_TRUE(fake.shell.opened.empty());
    ASSERT_EQ(fake.messages.shown.size(), 1u); // the drop refusal
    EXPECT_NE(fake.messages.shown[0].text.find("You must add images"), std::string::npos);
    EXPECT_EQ(LoadListFile(logic->List()), std::vector<std::string>{"/p/a.bmp"});
}

// Starting on "Back to Main" means that a stray Enter leaves the dialog and does not delete
// anything.
TEST_F(ImageListDialogWiring, FocusStartsOnBackToMainAndHiddenControlsStayHidden) {
    Start();
    window.show();
    CImageListDlg dialog(fake, logic->List());
    QString focused;
    bool okHidden = false, bannerShown = false;
    WhenModalOpens([&](QWidget* modal) {
        if (auto* button = qobject_cast<QPushButton*>(modal->focusWidget())) focused = button->text();
        // isHidden() tells that the button itself was hidden. isVisible() would also be false just
        // because a parent is not shown.
        okHidden = ControlOf<QPushButton>(modal, kIdOk)->isHidden();
        // One label with a 230 by 30 pixmap is enough. The others may be empty or of another size.
        for (QLabel* label : modal->findChildren<QLabel*>())
            bannerShown |= !label->pixmap().isNull() && label->pixmap().size() == QSize(230, 30);
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    window.RunImageListDialog(dialog);
    EXPECT_EQ(focused, QStringLiteral("Back to Main"));
    EXPECT_TRUE(okHidden);
    EXPECT_TRUE(bannerShown);
}

// -------------------------------------------------------------------- About

class AboutDialogWiring : public MainWindowFixture {};

TEST_F(AboutDialogWiring, EnterClosesWithOkAndEscapeWithCancel) {
    Start();
    // Each key gets a fresh dialog and a fresh hook, since the first pass has already closed its
    // dialog.
    for (auto [key, result] : {std::pair{Qt::Key_Return, kIdOk}, std::pair{Qt::Key_Escape, kIdCancel}}) {
        CAboutDlg dialog(fake);
        dialog.m_title = ApplicationTitle();
        // The init capture makes a copy of the structured binding, which a lambda cannot capture
        // by its plain name before C++20.
        WhenModalOpens([key = key](QWidget* modal) { QTest::keyClick(modal, key); });
        EXPECT_EQ(window.RunAboutDialog(dialog), result);
    }
}

// Renders the dialog twice, with and without its texts, and compares the two images. The
// difference shows where text was painted without depending on the exact shapes of the letters.
TEST_F(AboutDialogWiring, PaintsTheStretchedWallAndTheTexts) {
    CAboutDlg dialog(fake);
    dialog.m_title = ApplicationTitle();
    dialog.m_notice = std::string(LoadResString(kStrOwnershipNotice));
    QtAboutDialog view(dialog, &window);
    const DialogUnits units(view.font());
    EXPECT_EQ(view.size(), units.Size(kAboutDialog.cx, kAboutDialog.cy));
    // The Cancel button exists but is hidden, while Escape still ends the dialog with kIdCancel.
    EXPECT_TRUE(view.Controls().Control(kIdCancel)->isHidden());

    // Without texts: the wall alone, every pixel painted (no dialog white).
    CAboutDlg empty(fake);
    QtAboutDialog bare(empty, &window);
    // Both images need the same size, or the comparison pixel by pixel would run past the smaller
    // one.
    bare.resize(view.size());
    const QImage wall = bare.grab().toImage();
    const QImage full = view.grab().toImage();
    ASSERT_EQ(wall.size(), full.size());
    int whitePixels = 0, differing = 0;
    for (int y = 0; y < wall.height(); ++y)
        for (int x = 0; x < wall.width(); ++x) {
            whitePixels += wall.pixel(x, y) == qRgb(255, 255, 255);
            differing += wall.pixel(x, y) != full.pixel(x, y);
        }
    // Less than a fiftieth may be pure white: at 400 by 300 pixels that is fewer than 2400. An
    // unpainted strip of dialog background would exceed it, while a few white pixels in the
    // picture itself do not matter.
    EXPECT_LT(whitePixels, wall.width() * wall.height() / 50);
    // The texts changed pixels in the title's row near the top left.
    int inTitleRow = 0;
    // Samples one line of text from y = 5 and columns 2 to 59, enough to catch the start of the
    // title.
    for (int y = 5; y < 5 + view.LineHeight(); ++y)
        for (int x = 2; x < 60; ++x) inTitleRow += wall.pixel(x, y) != full.pixel(x, y);
    EXPECT_GT(inTitleRow, 10);
    // Changes must also lie outside that patch, so a painted title start alone does not pass.
    EXPECT_GT(differing, inTitleRow);
}

// ------------------------------------------------------------------ Display

class DisplayDialogWiring : public MainWindowFixture {};

// Two monitors side by side with their tops level: the second starts at x = 2560, where the first
// ends. Their different sizes give two distinct shapes to draw.
class TwoMonitors final : public MonitorSource {
public:
    std::vector<Monitor> Monitors() override {
        return {{"DP-1", 0, 0, 2560, 1440}, {"HDMI-1", 2560, 0, 1280, 1024}};
    }
};

// The dialog has two independent runs of radio buttons, placement and monitors. Both are changed
// from their defaults, and OK must store both and apply the picture again once, not once for each
// value.
TEST_F(DisplayDialogWiring, TheMenuItemOpensItAndOkStoresBothRunsAndAppliesAgain) {
    // Written before Start() so that the list is there when the logic comes up, with /p/a.bmp as
    // the current entry to be applied again.
    fake.dir.Write("windows/Velmora.LST", "/p/a.bmp\r\n/p/b.bmp\r\n");
    Start();
    struct Seen {
        bool desktop = false, same = false, sameAfterFill = false, fillAfterSpan = false;
    } seen;
    WhenModalOpens([&](QWidget* modal) {
        seen.desktop = ControlOf<QRadioButton>(modal, kCtlPlacementDesktop)->isChecked();
        seen.same = ControlOf<QRadioButton>(modal, kCtlMonitorsSame)->isChecked();
        // A click in one run leaves the other run's choice alone.
        ControlOf<QRadioButton>(modal, kCtlPlacementFill)->click();
        seen.sameAfterFill = ControlOf<QRadioButton>(modal, kCtlMonitorsSame)->isChecked();
        ControlOf<QRadioButton>(modal, kCtlMonitorsSpan)->click();
        seen.fillAfterSpan = ControlOf<QRadioButton>(modal, kCtlPlacementFill)->isChecked();
        QTest::keyClick(modal, Qt::Key_Return);
    });
    logic->OnCommand(kCmdDisplay);
    EXPECT_TRUE(seen.desktop);
    EXPECT_TRUE(seen.same);
    EXPECT_TRUE(seen.sameAfterFill);
    EXPECT_TRUE(seen.fillAfterSpan);
    const std::string key = "Software\\Zavorovaz\\Velmora\\3.0\\";
    EXPECT_EQ(fake.store.Get(key + "placement"), "fill");
    EXPECT_EQ(fake.store.Get(key + "monitors"), "span");
    EXPECT_EQ(fake.wallpaper.pictures, std::vector<std::string>{"/p/a.bmp"})
        << "the current entry applied again";
}

TEST_F(DisplayDialogWiring, EscapeStoresNothingAndTheMonitorsAreDrawn) {
    // Declared ahead of the dialog and the view, so it is destroyed after both of them.
    TwoMonitors monitors;
    fake.services.monitors = &monitors;
    CDisplayDlg dialog(fake);
    QtDisplayDialog view(dialog, &window);
    // Called by hand because the drawing is grabbed before Run(), when no modal loop has been
    // started yet.
    dialog.OnInitDialog(view);
    QWidget* drawing = view.Controls().Control(kCtlMonitorDrawing);
    ASSERT_NE(drawing, nullptr);
    const QImage image = drawing->grab().toImage();
    const QRgb face = qRgb(kMonitorFace.red, kMonitorFace.green, kMonitorFace.blue);
    // Inside each monitor (clear of its centred name) the monitor face; the
    // area's corner stays white.
    const std::vector<MonitorShape> shapes = dialog.MonitorShapes(image.width(), image.height());
    ASSERT_EQ(shapes.size(), 2u);
    // Samples a quarter of the way in from the left and top. For a shape from 100 to 300 across,
    // that is x = 150, well away from the name around x = 200.
    for (const MonitorShape& shape : shapes)
        EXPECT_EQ(image.pixel(shape.left + (shape.right - shape.left) / 4,
                              shape.top + (shape.bottom - shape.top) / 4),
                  face)
            << shape.name;
    EXPECT_EQ(image.pixel(1, 1), qRgb(255, 255, 255));

    WhenModalOpens([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_EQ(view.Run(), kIdCancel);
    EXPECT_TRUE(fake.store.writes.empty());
}

} // namespace
} // namespace velmora
