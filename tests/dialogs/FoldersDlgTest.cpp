// The Folders dialog's logic: the rows and their counts, Add and Remove with
// the command line's rules and texts, the status line while the worker
// reads, and a system without a folder reader.
#include "dialogs/FoldersDlg.h"

#include "tests/dialogs/FakeDialogViews.h"
#include "tests/support/FakeFolders.h"
#include "tests/support/FakeServices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace velmora {
namespace {

using fakes::FakeFoldersView;
using fakes::NativePath;

// Polls every 5 ms for up to 10 seconds, for results that a worker thread produces in its own
// time. The condition is tried before the clock is looked at, so one that already holds returns at
// once.
template <typename Condition>
bool Eventually(Condition done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Holds the reading of one folder until opened, so that a test sees the
// dialog while the worker is in the middle of a read.
class GatedReader final : public FolderReader {
public:
    explicit GatedReader(FolderReader& inner) : inner_(inner) {}
    FolderContent Read(const std::string& folder) override {
        {
            // The lock covers the gate alone and is released before the inner read, so Open and
            // WaitHeld are not blocked while a folder is being read.
            std::unique_lock lock(mutex_);
            if (folder == gated_) {
                // Set before the wait, as it tells WaitHeld that the worker has arrived. It is
                // never reset, so a WaitHeld that comes late still succeeds.
                held_ = true;
                changed_.notify_all();
                // Waiting releases the mutex, without which Open could not get in to set the flag.
                // The condition also covers an Open that came before this read: the wait then ends
                // at once.
                changed_.wait(lock, [this] { return open_; });
            }
        }
        return inner_.Read(folder);
    }
    FolderContent Stamp(const std::string& folder) override { return inner_.Stamp(folder); }
    // Call it before the worker can reach the folder, or the read may already have gone through.
    // The text must equal the path the library passes to Read.
    void Gate(const std::string& folder) {
        std::lock_guard lock(mutex_);
        gated_ = folder;
    }
    // Gives up after 10 seconds and returns false, so a worker that never arrives fails the test
    // instead of hanging it.
    bool WaitHeld() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return held_; });
    }
    // Opens for good: later reads of the gated folder pass straight through.
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    FolderReader& inner_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string gated_;
    bool held_ = false;
    bool open_ = false;
};

class FoldersDlgTest : public ::testing::Test {
protected:
    // Under pics there are four pictures, two of them in subfolders, and under other there is one;
    // the counts expected below rest on this. The files go both on the disk and into the reader,
    // since counting goes through the reader.
    FoldersDlgTest() {
        // On the disk too: a folder to add is looked at there first.
        for (const char* name :
             {"pics/a.jpg", "pics/b.png", "pics/sub/c.gif", "other/d.bmp", "notes.txt", "pics/zz/f.jpg"}) {
            fake.dir.Write(name, "x");
            reader.AddFile(fake.dir.File(name));
        }
    }
    // This body runs before any member is destroyed, so a held read can finish before the library
    // goes.
    ~FoldersDlgTest() override {
        // The worker may be held in a read.
        gate.Open();
    }
    // Each call replaces the library, so a reference from an earlier call is dead afterwards, and
    // so is a dialog still using it. The files are the same each time, so Load picks up what an
    // earlier library stored there.
    FolderLibrary& Library(FolderReader& with) {
        library = std::make_unique<FolderLibrary>(fake.dir.File("data/Velmora.folders"),
                                                  fake.dir.File("cache/folder-index"), with, nullptr);
        library->Load();
        return *library;
    }
    FolderLibrary& Library() { return Library(reader); }
    std::string Path(const char* name) { return NativePath(fake.dir.File(name)); }
    std::vector<std::string> Rows(std::initializer_list<std::pair<const char*, const char*>> rows) {
        std::vector<std::string> texts;
        for (const auto& [folder, count] : rows) texts.push_back(Path(folder) + ": " + count);
        return texts;
    }
    // Adds through the dialog, as the user does.
    void Add(CFoldersDlg& dialog, const std::string& folder) {
        // The answer must be in place before the click, because the chooser is asked while the
        // click is being handled.
        view.folderToChoose = folder;
        view.Click(dialog, kCtlAddFolder);
    }

    fakes::FakeServices fake;
    fakes::FakeFolderReader reader;
    GatedReader gate{reader};
    // Declared after the readers, so it is destroyed before them; the library holds on to the
    // reader it was given.
    std::unique_ptr<FolderLibrary> library;
    FakeFoldersView view;
};

// One picture takes the singular, thousands are set off by commas, and flags follow a semicolon. A
// folder that is away shows 0 even though its row still carries a count of 7.
TEST(FolderRowText, SaysTheCountTheStateAndTheFlags) {
    const struct {
        FolderRow row;
        const char* text;
    } cases[] = {
        {{"/p", FolderState::Read, 0, {}}, "/p: 0 pictures"},
        {{"/p", FolderState::Read, 1, {}}, "/p: 1 picture"},
        {{"/p", FolderState::Read, 12345, {}}, "/p: 12,345 pictures"},
        {{"/p", FolderState::Read, 100000, {}}, "/p: 100,000 pictures"},
        {{"/p", FolderState::BeingRead, 0, {}}, "/p: being read"},
        {{"/p", FolderState::Away, 7, {}}, "/p: 0 pictures (cannot be reached now)"},
        {{"/p", FolderState::Read, 2, {"dark"}}, "/p: 2 pictures; dark"},
        {{"/p", FolderState::Read, 2, {"dark", "x"}}, "/p: 2 pictures; dark, x"},
    };
    for (const auto& c : cases) EXPECT_EQ(FolderRowText(c.row), c.text);
}

TEST_F(FoldersDlgTest, OpensWithEachFolderAndItsCount) {
    FolderLibrary& folders = Library();
    ASSERT_EQ(folders.Add(fake.dir.File("pics")).result, FolderAddResult::Added);
    ASSERT_EQ(folders.Add(fake.dir.File("other")).result, FolderAddResult::Added);
    // Reads the folders on this thread, so the counts are there when the dialog opens and no
    // worker is needed.
    folders.RefreshNow();
    CFoldersDlg dialog(fake, &folders);
    EXPECT_TRUE(dialog.OnInitDialog(view));
    EXPECT_EQ(view.rows, Rows({{"pics", "4 pictures"}, {"other", "1 picture"}}));
    EXPECT_EQ(view.selected, -1);
    EXPECT_TRUE(view.enabled[kCtlAddFolder]);
    EXPECT_FALSE(view.enabled[kCtlRemoveFolder]) << "nothing selected to remove";
    EXPECT_EQ(view.text[kCtlFolderStatus], "");
    EXPECT_TRUE(fake.messages.shown.empty());
}

TEST_F(FoldersDlgTest, ForDarkModeMarksAndUnmarksTheSelectedFolder) {
    FolderLibrary& folders = Library();
    ASSERT_EQ(folders.Add(fake.dir.File("pics")).result, FolderAddResult::Added);
    ASSERT_EQ(folders.Add(fake.dir.File("other"), true).result, FolderAddResult::Added);
    folders.RefreshNow();
    CFoldersDlg dialog(fake, &folders);
    dialog.OnInitDialog(view);
    EXPECT_EQ(view.rows, Rows({{"pics", "4 pictures"}, {"other", "1 picture; dark"}}));
    // The box acts on the selected row, so without one it is disabled and unchecked.
    EXPECT_FALSE(view.enabled[kCtlFolderDark]) << "no folder selected";
    EXPECT_FALSE(view.checked[kCtlFolderDark]);
    view.Select(dialog, 1);
    EXPECT_TRUE(view.enabled[kCtlFolderDark]);
    EXPECT_TRUE(view.checked[kCtlFolderDark]) << "the selected folder's mark";
    view.Select(dialog, 0);
    EXPECT_FALSE(view.checked[kCtlFolderDark]);

    // The view toggles the box first, then the logic marks the folder and gives the rows again.
    // The selection has to survive that, or the next click would have no folder to act on.
    view.Click(dialog, kCtlFolderDark);
    EXPECT_EQ(view.rows, Rows({{"pics", "4 pictures; dark"}, {"other", "1 picture; dark"}}));
    EXPECT_EQ(view.selected, 0) << "the selection stays on its folder";
    EXPECT_TRUE(view.checked[kCtlFolderDark]);
    EXPECT_EQ(view.text[kCtlFolderStatus], "The folder " + Path("pics") + " is now marked for dark mode.");
    view.Select(dialog, 1);
    view.Click(dialog, kCtlFolderDark);
    EXPECT_EQ(view.text[kCtlFolderStatus],
              "The folder " + Path("other") + " is no longer marked for dark mode.");
    EXPECT_FALSE(view.checked[kCtlFolderDark]);
    EXPECT_TRUE(fake.messages.shown.empty()) << "said in the status line, no box";

    // Stored as the command line stores it.
    auto again = std::make_unique<FolderLibrary>(fake.dir.File("data/Velmora.folders"),
                                                 fake.dir.File("cache/folder-index"), reader, nullptr);
    // A second library loads the same list file, which shows that both marks reached the disk and
    // not just the open library.
    again->Load();
    ASSERT_EQ(again->Folders().size(), 2u);
    EXPECT_TRUE(again->Folders()[0].IsDark());
    EXPECT_FALSE(again->Folders()[1].IsDark());
}

// Each case opens a dialog on its own list, makes one choice in the chooser and compares rows,
// selection, message box, status line and list file.
TEST_F(FoldersDlgTest, AddingFollowsTheCommandLinesRulesAndTexts) {
    const struct {
        const char* name;
        const char* onList; // added before the dialog opens, or null
        const char* chosen; // null: the chooser is cancelled
        std::vector<std::pair<const char*, const char*>> rows;
        // The row selected afterwards. When the chosen folder is a duplicate or lies inside a
        // listed one, the row already on the list is selected.
        int selected;
        const char* box; // the box's text with FOLDER for the chosen one, or null for none
        MessageIcon icon;
        const char* status;
    } cases[] = {
        {"a new folder",
         nullptr,
         "pics",
         {{"pics", "being read"}},
         0,
         nullptr,
         MessageIcon::None,
         "Added the folder FOLDER."},
        {"the chooser cancelled", nullptr, nullptr, {}, -1, nullptr, MessageIcon::None, ""},
        {"one already added",
         "pics",
         "pics",
         {{"pics", "4 pictures"}},
         0,
         "The folder FOLDER is already on the list; nothing was added.",
         MessageIcon::Information,
         ""},
        {"one inside a folder added",
         "pics",
         "pics/sub",
         {{"pics", "4 pictures"}},
         0,
         "The folder FOLDER is inside ONLIST, which is already on the list; nothing was added.",
         MessageIcon::Information,
         ""},
        {"one above a folder added",
         "pics/sub",
         "pics",
         {{"pics", "being read"}},
         0,
         "Added the folder FOLDER.\nThe folder ONLIST is inside it and was taken off the list.",
         MessageIcon::Information,
         "Added the folder FOLDER."},
        {"a missing folder",
         nullptr,
         "gone",
         {},
         -1,
         "The folder FOLDER does not exist; nothing was added.",
         MessageIcon::Exclamation,
         ""},
        {"a file",
         nullptr,
         "notes.txt",
         {},
         -1,
         "FOLDER is not a folder; nothing was added.",
         MessageIcon::Exclamation,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh services give each case an empty list file and no earlier messages. The folders to
        // choose from still lie in the fixture's directory.
        fakes::FakeServices services;
        FakeFoldersView caseView;
        FolderLibrary folders(services.dir.File("Velmora.folders"), "", reader, nullptr);
        if (c.onList) {
            ASSERT_EQ(folders.Add(fake.dir.File(c.onList)).result, FolderAddResult::Added);
            // Gives the folder already on the list its count. Nothing reads after the dialog adds
            // one, so a newly added row stays at "being read".
            folders.RefreshNow();
        }
        CFoldersDlg dialog(services, &folders);
        dialog.OnInitDialog(caseView);
        // Left empty for the cancelled case; the click must still count as handled and the chooser
        // must still have been opened.
        if (c.chosen) caseView.folderToChoose = fake.dir.File(c.chosen);
        EXPECT_TRUE(caseView.Click(dialog, kCtlAddFolder));
        EXPECT_EQ(caseView.chooserTitle, "Choose a folder of pictures");

        std::vector<std::string> rows;
        for (const auto& [folder, count] : c.rows) rows.push_back(Path(folder) + ": " + count);
        EXPECT_EQ(caseView.rows, rows);
        EXPECT_EQ(caseView.selected, c.selected);
        // Puts real paths in place of the words FOLDER and ONLIST, the first occurrence of each.
        // With pics/sub chosen and pics listed, "FOLDER is inside ONLIST" names pics/sub and then
        // pics. A word whose folder is null is left as it stands.
        const auto named = [&](std::string text) {
            for (const auto& [word, folder] : {std::pair{"FOLDER", c.chosen}, {"ONLIST", c.onList}}) {
                const std::size_t at = text.find(word);
                if (at != std::string::npos && folder)
                    text.replace(at, std::string(word).size(), Path(folder));
            }
            return text;
        };
        if (c.box) {
            ASSERT_EQ(services.messages.shown.size(), 1u);
            EXPECT_EQ(services.messages.shown[0].text, named(c.box));
            EXPECT_EQ(services.messages.shown[0].icon, c.icon);
        } else {
            EXPECT_TRUE(services.messages.shown.empty());
        }
        // The status may say less than the box: when a parent replaces its subfolder, the box has
        // two lines and the status keeps the first.
        EXPECT_EQ(caseView.text[kCtlFolderStatus], named(c.status));
        // The list holds exactly what the rows show.
        EXPECT_EQ(LoadFolderList(services.dir.File("Velmora.folders")).folders.size(), c.rows.size());
    }
}

TEST_F(FoldersDlgTest, AddingAFolderMarkedDarkAgainKeepsItsMark) {
    // --add-folder without --dark takes the mark off; the dialog cannot ask
    // for the mark, so it leaves it as it is.
    FolderLibrary& folders = Library();
    ASSERT_EQ(folders.Add(fake.dir.File("pics"), /*dark*/ true).result, FolderAddResult::Added);
    folders.RefreshNow();
    CFoldersDlg dialog(fake, &folders);
    dialog.OnInitDialog(view);
    EXPECT_EQ(view.rows, Rows({{"pics", "4 pictures; dark"}}));
    // No second argument for the mark exists on this path, so the dialog has to find the existing
    // mark itself and change nothing.
    Add(dialog, fake.dir.File("pics"));
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_EQ(fake.messages.shown[0].text,
              "The folder " + Path("pics") + " is already on the list for dark mode; nothing was changed.");
    ASSERT_EQ(folders.Folders().size(), 1u);
    EXPECT_TRUE(folders.Folders()[0].HasFlag(kDarkFlag));
    EXPECT_EQ(view.rows, Rows({{"pics", "4 pictures; dark"}}));
}

TEST_F(FoldersDlgTest, RemoveTakesTheSelectedFolderOffTheList) {
    FolderLibrary& folders = Library();
    folders.Add(fake.dir.File("pics"));
    folders.Add(fake.dir.File("other"));
    folders.RefreshNow();
    CFoldersDlg dialog(fake, &folders);
    dialog.OnInitDialog(view);
    // Remove is disabled until a row is selected, and it acts on that row.
    view.Select(dialog, 0);
    EXPECT_TRUE(view.enabled[kCtlRemoveFolder]);
    EXPECT_TRUE(view.Click(dialog, kCtlRemoveFolder));

    EXPECT_EQ(view.rows, Rows({{"other", "1 picture"}}));
    // No neighbouring row takes over the selection, so a second click on Remove cannot take off
    // another folder by accident.
    EXPECT_EQ(view.selected, -1);
    EXPECT_FALSE(view.enabled[kCtlRemoveFolder]);
    EXPECT_EQ(view.text[kCtlFolderStatus], "Removed the folder " + Path("pics") + ".");
    EXPECT_TRUE(fake.messages.shown.empty());
    // Read back from the file, so the removal is known to be stored and not just shown.
    const std::vector<SourceFolder> stored = LoadFolderList(fake.dir.File("data/Velmora.folders")).folders;
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].path, Path("other"));
    // No refresh has run since the removal: the four pictures from pics are gone and the one from
    // other remains.
    EXPECT_EQ(folders.Pictures()->Count(), 1u) << "its pictures left the rotation at once";
}

TEST_F(FoldersDlgTest, AFolderRemovedBehindItsBackIsToldAndTheRowsFollowTheList) {
    FolderLibrary& folders = Library();
    folders.Add(fake.dir.File("pics"));
    folders.Add(fake.dir.File("other"));
    folders.RefreshNow();
    CFoldersDlg dialog(fake, &folders);
    dialog.OnInitDialog(view);
    // Selects other, the second row. Once pics is gone it becomes row 0, so the dialog has to
    // follow the folder and not the row number.
    view.Select(dialog, 1);
    // The command line removes the first while the dialog is open: the
    // selection stays on its folder, now the first row.
    ASSERT_TRUE(folders.Remove(Path("pics")));
    dialog.OnRefresh();
    EXPECT_EQ(view.rows, Rows({{"other", "1 picture"}}));
    EXPECT_EQ(view.selected, 0);

    // And then the selected one too, before the next refresh.
    ASSERT_TRUE(folders.Remove(Path("other")));
    // The dialog has not refreshed since, so it still offers the folder. The library's refusal
    // becomes a message, and the rows are then brought in line with the now empty list.
    view.Click(dialog, kCtlRemoveFolder);
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_EQ(fake.messages.shown[0].text,
              "The folder " + Path("other") + " is not on the list; nothing was removed.");
    EXPECT_EQ(fake.messages.shown[0].icon, MessageIcon::Exclamation);
    EXPECT_TRUE(view.rows.empty());
}

TEST_F(FoldersDlgTest, WhileTheWorkerReadsTheStatusCountsAndTheDialogIsNotHeld) {
    // Makes four pictures outside pics/zz and one inside it, so the count stands at 4 while the
    // worker is held and reaches 5 at the end.
    reader.AddFile(fake.dir.File("pics/sub/e.jpg"));
    // Set before the worker starts, so the worker cannot slip past the gate.
    gate.Gate(Path("pics/zz"));
    FolderLibrary& folders = Library(gate);
    CFoldersDlg dialog(fake, &folders);
    dialog.OnInitDialog(view);
    folders.StartWorker();
    Add(dialog, fake.dir.File("pics"));
    // Cannot race with the worker: the folder is not finished until the gate opens.
    EXPECT_EQ(view.rows, Rows({{"pics", "being read"}}));

    // The worker is held inside the folder: the dialog goes on refreshing.
    ASSERT_TRUE(gate.WaitHeld());
    dialog.OnRefresh();
    EXPECT_EQ(view.text[kCtlFolderStatus], "Reading folders: 4 pictures so far");
    EXPECT_EQ(view.rows, Rows({{"pics", "being read"}}));
    // Counts the updates across one more refresh while nothing changes. Giving the same rows again
    // would be needless work on every refresh.
    const int updates = view.rowUpdates;
    dialog.OnRefresh();
    EXPECT_EQ(view.rowUpdates, updates) << "rows given again though none changed";

    gate.Open();
    // Refreshes inside the condition, because the view changes only when the dialog is told to
    // look again.
    ASSERT_TRUE(Eventually([&] {
        dialog.OnRefresh();
        return view.rows == Rows({{"pics", "5 pictures"}});
    }));
    // Waited for separately, since the final row and the end of reading need not show in the same
    // refresh. The progress text then gives way to the earlier message about the added folder.
    EXPECT_TRUE(Eventually([&] {
        dialog.OnRefresh();
        return view.text[kCtlFolderStatus] == "Added the folder " + Path("pics") + ".";
    }));
    EXPECT_EQ(view.selected, 0) << "the selection outlived the refreshes";
}

TEST_F(FoldersDlgTest, AFolderThatIsAwayCountsNothingAndSaysSo) {
    FolderLibrary& folders = Library();
    folders.Add(fake.dir.File("pics"));
    folders.RefreshNow();
    // Taken from the reader alone. The folder had been read before, yet after the second refresh
    // its row must show 0 and not the old four pictures.
    reader.Remove(fake.dir.File("pics"));
    folders.RefreshNow();
    CFoldersDlg dialog(fake, &folders);
    dialog.OnInitDialog(view);
    EXPECT_EQ(view.rows, Rows({{"pics", "0 pictures (cannot be reached now)"}}));
}

TEST_F(FoldersDlgTest, WithoutAFolderReaderItSaysSoAndOffersNothing) {
    CFoldersDlg dialog(fake, nullptr);
    dialog.OnInitDialog(view);
    EXPECT_TRUE(view.rows.empty());
    EXPECT_EQ(view.text[kCtlFolderStatus], "Folders cannot be read on this system.");
    EXPECT_FALSE(view.enabled[kCtlAddFolder]);
    EXPECT_FALSE(view.enabled[kCtlRemoveFolder]);
    // An answer is ready, and Click ignores that the button is disabled, so an empty chooser title
    // proves that the logic itself refused.
    view.folderToChoose = fake.dir.File("pics");
    view.Click(dialog, kCtlAddFolder);
    // A refresh must cope with having no library and must leave the explanation in the status
    // line.
    dialog.OnRefresh();
    EXPECT_TRUE(view.chooserTitle.empty()) << "no chooser where nothing can be added";
    EXPECT_EQ(view.text[kCtlFolderStatus], "Folders cannot be read on this system.");
    EXPECT_TRUE(fake.messages.shown.empty());
}

TEST_F(FoldersDlgTest, CloseEnterAndEscEndItAndOtherEventsAreLeftAlone) {
    for (int id : {kIdCancel, kIdOk}) {
        FakeFoldersView closing;
        // Library() replaces the one from the previous round, whose dialog is already gone by
        // then.
        CFoldersDlg dialog(fake, &Library());
        dialog.OnInitDialog(closing);
        EXPECT_TRUE(closing.Click(dialog, id));
        // Cancel gives kIdOk as well: changes are stored as they are made, so there is nothing to
        // undo.
        EXPECT_EQ(closing.endResult, kIdOk);
    }
    CFoldersDlg dialog(fake, &Library());
    dialog.OnInitDialog(view);
    // False tells the front end that the event was not handled. Adding needs the Clicked event;
    // any other event from the same button must not open the chooser.
    EXPECT_FALSE(dialog.OnCommand(kCtlFolderList, ControlEvent::DoubleClicked));
    EXPECT_FALSE(dialog.OnCommand(kCtlAddFolder, ControlEvent::Other));
    EXPECT_FALSE(view.endResult.has_value());
}

} // namespace
} // namespace velmora
