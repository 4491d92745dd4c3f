// The main window's wiring: menu items and hidden buttons carry the right
// command ids to the logic; Enter, Escape, the close box, the context menu
// and drops reach the right handlers.
#include "tests/frontend/qt-velmora/QtViewTestSupport.h"

#include <QContextMenuEvent>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

#include <map>
#include <string>
#include <thread>
#include <vector>

namespace velmora {
namespace {

using qttest::MainWindowFixture;
using qttest::WhenModalOpens;

// Drives a QtMainWindow joined to CWallpaperDlg over in-memory fakes and checks that user input
// ends in the right effect on the window, the message list, the store or the shell. Expected menus
// come from tables such as kMainMenu and kContextMenu; table and live QMenu are both flattened
// into SeenItem lists, so that they compare with ==. Tests that send input call Start() first,
// which forgets the boxes and writes of start-up, so later checks see only what the input caused.
// Dialogs and pop-ups run a nested event loop, so the code that answers them is queued before the
// action that opens them.
struct SeenItem {
    unsigned id;
    QString text;
    bool operator==(const SeenItem&) const = default;
};

// A separator becomes id 0 with no text, whatever its QAction holds. The overload for tables keeps
// the separator's own id, so the two lists match only if that id is 0 there too.
std::vector<SeenItem> ItemsOf(const QMenu* menu) {
    std::vector<SeenItem> items;
    for (QAction* action : menu->actions())
        items.push_back({action->isSeparator() ? 0u : action->data().toUInt(),
                         action->isSeparator() ? QString() : action->text()});
    return items;
}

// Texts keep their "&" mnemonic marks on both sides, so a comparison also covers the shortcut
// letters.
std::vector<SeenItem> ItemsOf(const MenuPopup& popup) {
    std::vector<SeenItem> items;
    for (const MenuItem& item : popup.items)
        items.push_back({item.id, item.IsSeparator() ? QString() : QString::fromUtf8(item.text)});
    return items;
}

// The pop-ups of the menu bar by title, with the bar each one sits on.
std::map<QString, std::pair<QMenu*, QMenuBar*>> PopupsOf(QMenuBar* bar) {
    // Keyed by title: two pop-ups with the same title would fall into one entry, which a
    // comparison with the size of the table brings to light.
    std::map<QString, std::pair<QMenu*, QMenuBar*>> found;
    std::vector<QMenuBar*> bars{bar};
    // A menu at the right end sits in a second QMenuBar set as the corner widget, and its actions
    // are not among those of the main bar. With no corner widget, or one of another kind, the cast
    // gives null and only the main bar is searched.
    if (auto* corner = qobject_cast<QMenuBar*>(bar->cornerWidget(Qt::TopRightCorner))) bars.push_back(corner);
    for (QMenuBar* each : bars)
        for (QAction* action : each->actions())
            if (action->menu()) found[action->text()] = {action->menu(), each};
    return found;
}

// Looks through the pop-ups in title order, corner bar included, but does not go down into
// submenus. Separators are skipped because an action without data reads as id 0. Returns null when
// no item carries the id, so callers have to check.
QAction* ActionFor(QMenuBar* bar, unsigned id) {
    for (auto& [title, popup] : PopupsOf(bar))
        for (QAction* action : popup.first->actions())
            if (!action->isSeparator() && action->data().toUInt() == id) return action;
    return nullptr;
}

// Built during static initialisation, before a test body runs, so LoadResString has to work
// without anything that a fixture sets up.
const std::string kExitQuestion(LoadResString(kStrExitQuestion));
const std::string kNoImage(LoadResString(kStrNoImage));

class MainWindowWiring : public MainWindowFixture {};

TEST_F(MainWindowWiring, MenuBarHoldsMenu135WithHelpAtTheRightEnd) {
    auto popups = PopupsOf(window.menuBar());
    // Equal counts, together with every table title being found below, also prove that the bar
    // holds no extra pop-up.
    ASSERT_EQ(popups.size(), std::size(kMainMenu));
    for (const MenuPopup& popup : kMainMenu) {
        const QString title = QString::fromUtf8(popup.text);
        ASSERT_TRUE(popups.count(title)) << popup.text;
        EXPECT_EQ(ItemsOf(popups[title].first), ItemsOf(popup)) << popup.text;
        // Sitting in a bar other than the main one means sitting in the corner bar, which is how
        // rightAligned shows in Qt.
        const bool onCorner = popups[title].second != window.menuBar();
        EXPECT_EQ(onCorner, popup.rightAligned) << popup.text;
    }
}

// The cases run from top to bottom on one window and one set of fakes, so effects add up and the
// message checks read the latest entry with back(). No picture is loaded, which is why adding to
// the list answers with kNoImage. Hide leaves the window hidden for Exit, which still works
// because triggering a QAction does not need a visible window.
TEST_F(MainWindowWiring, EveryMenuCommandReachesItsHandler) {
    Start();
    window.show();
    const std::string listFile = ListPath();
    struct Case {
        unsigned id;
        // Empty means that no dialog is expected; seenTitle then stays empty as well and the
        // comparison after the trigger holds.
        QString modalTitle; // a dialog that the command opens (closed with Escape)
        // May be empty where the dialog's title is the whole check, so it is tested before the
        // call.
        std::function<void()> check;
    } cases[] = {
        {kCmdOpenImage, QStringLiteral("Choose an image file"), nullptr},
        {kCmdAddToList, {}, [&] { EXPECT_EQ(fake.messages.Texts().back(), kNoImage); }},
        {kCmdSetWallpaper, {}, [&] { EXPECT_EQ(fake.messages.Texts().back(), kNoImage); }},
        {kCmdImageList, QStringLiteral("Velmora Image List"), nullptr},
        {kCmdOptions, QStringLiteral("Velmora Options"), [&] { EXPECT_FALSE(fake.store.writes.empty()); }},
        {kCmdAutoLaunch, {}, [&] { EXPECT_EQ(fake.links.calls.size(), 1u); }},
        {kCmdHelpTopics,
         {},
         [&] {
             ASSERT_FALSE(fake.shell.opened.empty());
             EXPECT_NE(fake.shell.opened.back().file.find("vmindex.htm"), std::string::npos);
         }},
        {kCmdAbout, QStringLiteral("About This Program"), nullptr},
        {kCmdHide, {}, [&] { EXPECT_FALSE(window.isVisible()); }},
        {kCmdExit,
         {},
         [&] {
             EXPECT_EQ(fake.messages.Texts().back(), kExitQuestion);
             EXPECT_FALSE(window.ExitRequested());
         }},
    };
    for (const Case& c : cases) {
        // An answer left unused by one case must not reach a question asked by a later one. Only
        // Exit gets an answer, and it is No, so the window lives on.
        fake.messages.answers.clear();
        if (c.id == kCmdExit) fake.messages.answers.push_back(MessageAnswer::No);
        QAction* action = ActionFor(window.menuBar(), c.id);
        ASSERT_NE(action, nullptr) << c.id;
        QString seenTitle;
        // Armed before trigger(), which does not return while a modal dialog is open. The helper
        // looks every 5 ms for up to 500 tries, about 2.5 seconds. Capturing the loop's locals by
        // reference works because the dialog opens and closes inside trigger().
        if (!c.modalTitle.isEmpty())
            WhenModalOpens([&](QWidget* modal) {
                seenTitle = modal->windowTitle();
                // Ends the dialog's own loop; without it trigger() would not return.
                qobject_cast<QDialog*>(modal)->reject();
            });
        action->trigger();
        EXPECT_EQ(seenTitle, c.modalTitle) << c.id;
        if (c.check) c.check();
    }
}

TEST_F(MainWindowWiring, HiddenButtonsCarryTheCommandIds) {
    Start();
    window.show();
    for (const ControlTemplate& control : kMainControls) {
        // The table holds other kinds of control too; only the push buttons stand for commands
        // here.
        if (control.kind != ControlKind::PushButton && control.kind != ControlKind::DefPushButton) continue;
        auto* button = qobject_cast<QPushButton*>(window.Controls().Control(control.id));
        ASSERT_NE(button, nullptr) << control.id;
        // isHidden() is true only if the button itself was hidden, so the check does not depend on
        // the state of its parents.
        EXPECT_TRUE(button->isHidden()) << control.id;
        EXPECT_EQ(button->text(), QString::fromUtf8(control.text));
        EXPECT_EQ(button->isDefault(), control.kind == ControlKind::DefPushButton);
    }
    // click() needs an enabled button, not a visible one, so it exercises the connection even
    // though the user can't see the button.
    qobject_cast<QPushButton*>(window.Controls().Control(kCmdAddToList))->click();
    EXPECT_EQ(fake.messages.Texts(), std::vector<std::string>{kNoImage});
    qobject_cast<QPushButton*>(window.Controls().Control(kCmdHelpTopics))->click();
    EXPECT_EQ(fake.shell.opened.size(), 1u);
    // The OK button hides the window, the same outcome that the Enter key has in the next test.
    qobject_cast<QPushButton*>(window.Controls().Control(kIdOk))->click();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(MainWindowWiring, EnterHidesAndEscapeAsksBeforeExit) {
    Start();
    window.show();
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_FALSE(window.isVisible());

    // Enter has hidden the window, so it has to be shown again before Escape can be tried.
    window.show();
    fake.messages.answers.push_back(MessageAnswer::No);
    QTest::keyClick(&window, Qt::Key_Escape);
    // Exactly one box in the list also proves that Enter asked nothing.
    EXPECT_EQ(fake.messages.shown, (fakes::ShownMessages{{kExitQuestion, "Confirmation",
                                                          MessageButtons::YesNo, MessageIcon::Question}}));
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.ExitRequested());
    EXPECT_TRUE(window.Tray().IsAdded());
    // Answering No must leave no trace: the settings are written on the way out, not when the
    // question is asked.
    EXPECT_TRUE(fake.store.writes.empty());
}

// Work handed over by another thread (a finished rendering) runs on the
// window's thread from the event loop; once Exit was asked, neither it nor a
// guarded handler (timers, monitors, look) reaches the logic any more.
TEST_F(MainWindowWiring, HandedOverWorkAndGuardedHandlersStopAtExit) {
    Start();
    const auto windowThread = std::this_thread::get_id();
    // Filled on the window's thread only, as the check inside the posted work confirms, so it
    // needs no lock.
    std::vector<std::string> ran;
    // Joining the thread means the work has been handed over when post() returns, while the
    // window's thread, blocked in join(), had no chance to run it. The name is copied into both
    // lambdas because the queued one outlives this call.
    const auto post = [&](std::string name) {
        std::thread([&, name] {
            window.RunOnWindowThread([&, name] {
                EXPECT_EQ(std::this_thread::get_id(), windowThread) << name;
                ran.push_back(name);
            });
        }).join();
    };
    const auto guarded =
        window.WhileRunning([&](unsigned id) { ran.push_back("timer " + std::to_string(id)); });

    post("before");
    EXPECT_TRUE(ran.empty()) << "runs from the event loop, not inside the call";
    QTRY_COMPARE_WITH_TIMEOUT(ran.size(), std::size_t{1}, 5000);
    // A guarded handler runs directly inside the call, with its argument passed on, so no event
    // loop is needed before the check.
    guarded(7u);
    EXPECT_EQ(ran, (std::vector<std::string>{"before", "timer 7"}));

    // Here the exit falls between handing over and running, so the test for a running program has
    // to be made when the work is about to run. The "after" post covers work handed over later.
    post("posted before Exit");
    window.ExitProcess(0);
    post("after");
    guarded(8u);
    // Gives the queued work its chance to run; otherwise the unchanged list would prove nothing.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(ran, (std::vector<std::string>{"before", "timer 7"}));
}

TEST_F(MainWindowWiring, CloseBoxAnsweredYesSavesRemovesTheTrayIconAndEnds) {
    Start();
    window.show();
    // The answer has to be waiting before close(), since the question is asked inside that call.
    fake.messages.answers.push_back(MessageAnswer::Yes);
    window.close();
    EXPECT_EQ(fake.messages.Texts(), std::vector<std::string>{kExitQuestion});
    EXPECT_TRUE(window.ExitRequested());
    EXPECT_EQ(window.ExitCode(), 0);
    EXPECT_FALSE(window.Tray().IsAdded());
    EXPECT_FALSE(window.isVisible());
    // Start() emptied the list of writes, so an entry here comes from the exit.
    EXPECT_FALSE(fake.store.writes.empty());
    EXPECT_FALSE(fake.timers.IsRunning(kChangeTimerId));
}

TEST_F(MainWindowWiring, CloseBoxAnsweredNoKeepsTheWindow) {
    Start();
    window.show();
    fake.messages.answers.push_back(MessageAnswer::No);
    // The close event must be refused after No, or Qt would hide the window in spite of the
    // answer.
    window.close();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.ExitRequested());
}

TEST_F(MainWindowWiring, RightClickInTheClientAreaOffersTheFileMenu) {
    Start();
    window.show();
    const QPoint inside = window.Client()->mapToGlobal(QPoint(10, 10));
    std::vector<SeenItem> offered;
    // The function holds a pointer to itself so that it can queue itself again until the menu is
    // open. Setting *poll to null at the end breaks that cycle. It may do so while running,
    // because the timer runs its own copy of the function.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [&offered, poll] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            QTimer::singleShot(5, *poll);
            return;
        }
        // Read before the key press, which closes the menu.
        offered = ItemsOf(menu);
        // Choose "&Add current image to list".
        menu->setActiveAction(menu->actions().at(1));
        QTest::keyClick(menu, Qt::Key_Return);
        *poll = nullptr;
    };
    // Queued before the event is sent: the menu runs its own loop inside sendEvent(), and only a
    // timer can act on it there.
    QTimer::singleShot(0, *poll);
    // The event carries the place twice: in window coordinates, to decide whether it lies in the
    // client area, and in screen coordinates.
    QContextMenuEvent event(QContextMenuEvent::Mouse, window.Client()->mapTo(&window, QPoint(10, 10)),
                            inside);
    QApplication::sendEvent(&window, &event);
    EXPECT_EQ(offered, ItemsOf(kContextMenu));
    // The chosen command arrives after the menu has closed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fake.messages.shown.empty(); }, 2000));
    EXPECT_EQ(fake.messages.Texts(), std::vector<std::string>{kNoImage});
}

TEST_F(MainWindowWiring, ContextMenuFromTheKeyboardOrOutsideTheClientAreaOpensNothing) {
    Start();
    window.show();
    bool popupSeen = false;
    // One probe serves both events. Should a menu open, the timer fires inside the menu's loop,
    // notes it and closes it, so the test fails instead of hanging.
    QTimer::singleShot(0, [&] {
        popupSeen = QApplication::activePopupWidget() != nullptr;
        if (auto* popup = QApplication::activePopupWidget()) popup->close();
    });
    QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, QPoint(5, 5), window.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&window, &keyboard);
    // A mouse event this time, but over the menu bar, so the place alone has to rule it out.
    const QPoint onMenuBar = window.menuBar()->mapTo(&window, QPoint(3, 3));
    QContextMenuEvent bar(QContextMenuEvent::Mouse, onMenuBar, window.mapToGlobal(onMenuBar));
    QApplication::sendEvent(&window, &bar);
    // With no menu open nothing has run the event loop yet; this wait lets the probe fire, so that
    // a false popupSeen means something.
    QTest::qWait(50);
    EXPECT_FALSE(popupSeen);
    EXPECT_TRUE(fake.messages.shown.empty());
}

TEST_F(MainWindowWiring, ADropHandsOnlyTheFirstFileToTheLogic) {
    Start();
    window.show();
    const std::string first = fake.dir.File("notes.txt");
    const std::string second = fake.dir.File("other.txt");
    // Plain text is enough: the test follows the path through the logic and does not need a file
    // that decodes as a picture.
    fake.dir.Write("notes.txt", "text");
    fake.dir.Write("other.txt", "text");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(first)),
                  QUrl::fromLocalFile(QString::fromStdString(second))});
    const QPoint at = window.Client()->mapTo(&window, QPoint(20, 20));
    // A drop target has to accept the drag on entry before it is offered the drop, so both events
    // are sent in that order.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);

    EXPECT_EQ(logic->CurrentPicturePath(), first);
    // Reads the list back through LoadListFile: one entry, so the second file was not added
    // either.
    EXPECT_EQ(LoadListFile(logic->List()), std::vector<std::string>{first});
    EXPECT_TRUE(window.Controls().Control(kCtlStartPicture)->isHidden());
}

TEST(OpenDialogFilters, ShownTextsStayAndPatternsIgnoreCase) {
    const QStringList filters = OpenDialogNameFilters(kOpenFilters);
    ASSERT_EQ(filters.size(), 5);
    // The shown text is kept and the patterns follow in a second pair of brackets. The ";" after
    // "*.webp" adds no empty pattern: six extensions give six patterns.
    EXPECT_EQ(filters[0], QStringLiteral("Supported Files Types(*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.webp;) "
                                         "(*.[bB][mM][pP] *.[gG][iI][fF] *.[jJ][pP][gG] *.[jJ][pP][eE][gG] "
                                         "*.[pP][nN][gG] *.[wW][eE][bB][pP])"));
    EXPECT_EQ(filters[3], QStringLiteral("JPEG Files (*.jpg) (*.[jJ][pP][gG])"));
    EXPECT_EQ(filters[4],
              QStringLiteral("PNG and WebP Files (*.png;*.webp) (*.[pP][nN][gG] *.[wW][eE][bB][pP])"));
    // Matches with regard to case, so an upper-case name is found through the letter pairs alone.
    const auto matches = [](const char* pattern, const char* name) {
        return QRegularExpression::fromWildcard(QString::fromUtf8(pattern), Qt::CaseSensitive)
            .match(QString::fromUtf8(name))
            .hasMatch();
    };
    EXPECT_TRUE(matches("*.[jJ][pP][gG]", "SEA.JPG"));
    EXPECT_TRUE(matches("*.[jJ][pP][gG]", "sea.Jpg"));
    // After ".jp" the pattern wants g or G but finds e, so the JPEG filter does not take in the
    // longer extension.
    EXPECT_FALSE(matches("*.[jJ][pP][gG]", "sea.jpeg"));
}

TEST_F(MainWindowWiring, OpenDialogShowsTheTitleAndFiltersAndFindsUpperCaseNames) {
    Start();
    window.show();
    fake.dir.Write("pictures/SEA.JPG", "not really a picture");
    QStringList shownFilters;
    QString selectedFilter;
    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        shownFilters = dialog->nameFilters();
        selectedFilter = dialog->selectedNameFilter();
        dialog->reject();
    });
    // A dismissed dialog gives an empty optional, which callers can tell from a path.
    EXPECT_FALSE(window.ChooseFileToOpen(kOpenDialogTitle, kOpenFilters).has_value());
    EXPECT_EQ(shownFilters, OpenDialogNameFilters(kOpenFilters));
    // The dialog shows each filter's text as given.
    EXPECT_EQ(selectedFilter,
              QStringLiteral("Supported Files Types(*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.webp;)"));

    // A chosen file comes back as its full path.
    const std::string picture = fake.dir.File("pictures/SEA.JPG");
    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        dialog->selectFile(QString::fromStdString(picture));
        // QFileDialog makes accept() protected, while QDialog has it public; the call through the
        // base still reaches the override.
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(window.ChooseFileToOpen(kOpenDialogTitle, kOpenFilters), picture);
}

} // namespace
} // namespace velmora
