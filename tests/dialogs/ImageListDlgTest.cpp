/*
 * Drives the image list dialog against an in-memory view and recorded messages, errors and shell
 * calls, and checks what the list file holds afterwards. A test writes the file, lets the dialog
 * load it, sets the selection by zero-based index, clicks a control, then compares the view, the
 * file bytes and the recorded calls. The file is compared byte for byte, so an unwanted rewrite
 * shows up even when the listed entries look the same. Selection has to be set after loading, and
 * queued answers before the click that asks the question.
 */
#include "dialogs/ImageListDlg.h"

#include "uidata/Resources.h"
#include "tests/dialogs/FakeDialogViews.h"
#include "tests/support/FakeServices.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using fakes::FakeImageListView;
using fakes::FakeServices;
using fakes::ShownMessages;

const std::string kSelectFirst = "Please click on an item (hilight) in the Image List first.";

// The members depend on their order: the dialog is constructed from the services and the list
// state, so both must be declared before it.
class ImageListDlgTest : public ::testing::Test {
protected:
    // Sets the path only; the file does not exist until a test writes it, which the missing-file
    // test relies on.
    ImageListDlgTest() { list.listPath = fake.dir.File("windows/Velmora.LST"); }

    // Writes the file before initialising the dialog, because initialisation is what fills the
    // view from it.
    void Open(const std::string& fileBytes) {
        fake.dir.Write("windows/Velmora.LST", fileBytes);
        EXPECT_TRUE(dialog.OnInitDialog(view));
    }
    std::string File() const { return fake.dir.Read("windows/Velmora.LST"); }

    FakeServices fake;
    ListState list;
    CImageListDlg dialog{fake, list};
    FakeImageListView view;
};

TEST_F(ImageListDlgTest, ShowsEntriesInFileOrderWithoutBlankLines) {
    Open("/p/a.bmp\r\n\r\n/p/b.bmp\n\r\n/p/c.bmp");
    // Blank lines are skipped whether they end in CR LF or follow a bare LF. The last line has no
    // line end and is listed one character shorter than its bytes: /p/c.bmp becomes /p/c.bm.
    EXPECT_EQ(view.items, (std::vector<std::string>{"/p/a.bmp", "/p/b.bmp", "/p/c.bm"}));
    EXPECT_TRUE(fake.messages.shown.empty());
}

TEST_F(ImageListDlgTest, MissingListFileGivesEmptyListSilently) {
    EXPECT_TRUE(dialog.OnInitDialog(view));
    EXPECT_TRUE(view.items.empty());
    EXPECT_TRUE(fake.messages.shown.empty());
}

TEST_F(ImageListDlgTest, DeleteRemovesExactlySelectedLineAndDropsBlankLines) {
    Open("/p/same.bmp\r\n\r\n/p/same.bmp\r\n/p/other.bmp\r\n");
    // Index 0 is the first of two identical lines. One of them has to survive, which a deletion of
    // all matching text would fail.
    view.selected = 0;
    fake.messages.answers = {MessageAnswer::Yes};
    view.Click(dialog, kCtlDeleteSelection);

    EXPECT_EQ(fake.messages.shown,
              (ShownMessages{{"Are you sure you want to remove this image from the Image List?",
                              "Confirmation", MessageButtons::YesNo, MessageIcon::Question}}));
    EXPECT_EQ(view.items, (std::vector<std::string>{"/p/same.bmp", "/p/other.bmp"}));
    // The blank line between the entries is gone because a deletion writes the file anew from the
    // listed entries, each ended by CR LF.
    EXPECT_EQ(File(), "/p/same.bmp\r\n/p/other.bmp\r\n");
}

TEST_F(ImageListDlgTest, DeleteOfSecondIdenticalLineKeepsTheFirst) {
    Open("/p/x.bmp\r\n/p/same.bmp\r\n/p/y.bmp\r\n/p/same.bmp\r\n");
    // Index 3 is the later duplicate. Removing the first match by text would take index 1 instead
    // and leave x, y, same rather than x, same, y.
    view.selected = 3;
    view.Click(dialog, kCtlDeleteSelection); // the fake answers Yes
    EXPECT_EQ(File(), "/p/x.bmp\r\n/p/same.bmp\r\n/p/y.bmp\r\n");
}

TEST_F(ImageListDlgTest, NothingSelectedShowsMessage8AndChangesNothing) {
    // The trailing blank line acts as a marker: a rewrite would drop it, so finding it afterwards
    // proves the file was not written.
    const std::string before = "/p/a.bmp\r\n\r\n";
    Open(before);
    view.Click(dialog, kCtlDeleteSelection);
    view.Click(dialog, kCtlViewFullImage);
    // Two clicks give two messages, so neither the deletion nor the viewing went on to a
    // confirmation or a shell call.
    ASSERT_EQ(fake.messages.shown.size(), 2u);
    for (const auto& shown : fake.messages.shown) {
        EXPECT_EQ(shown.text, kSelectFirst);
        EXPECT_EQ(shown.caption, "Velmora");
        EXPECT_EQ(shown.buttons, MessageButtons::Ok);
    }
    EXPECT_EQ(File(), before);
    EXPECT_TRUE(fake.shell.opened.empty());
}

TEST_F(ImageListDlgTest, AnsweringNoLeavesListAndFile) {
    const std::string before = "/p/a.bmp\r\n\r\n/p/b.bmp\r\n";
    Open(before);
    view.selected = 1;
    // Queued before the click, since the question is answered while the click is being handled.
    fake.messages.answers = {MessageAnswer::No};
    view.Click(dialog, kCtlDeleteSelection);
    EXPECT_EQ(view.items.size(), 2u);
    EXPECT_EQ(view.selected, 1);
    // The blank line is still there, so answering No skips the rewrite altogether and does not
    // just keep the entry.
    EXPECT_EQ(File(), before);
}

TEST_F(ImageListDlgTest, DeletingLastItemLeavesEmptyFileAndNoSelection) {
    Open("/p/only.bmp\r\n");
    view.selected = 0;
    view.Click(dialog, kCtlDeleteSelection);
    // An emptied list keeps its file at zero length; the file is not removed.
    EXPECT_TRUE(fake.dir.Exists("windows/Velmora.LST"));
    EXPECT_EQ(File(), "");
    // No selection is set again here, so this click shows that the deletion cleared the old index
    // 0. It yields the select-first text as the second message, after the confirmation.
    view.Click(dialog, kCtlDeleteSelection);
    ASSERT_EQ(fake.messages.shown.size(), 2u);
    EXPECT_EQ(fake.messages.shown[1].text, kSelectFirst);
}

TEST_F(ImageListDlgTest, FileEditedMeanwhileIsNotOverwrittenByDelete) {
    Open("/p/a.bmp\r\n/p/b.bmp\r\n");
    view.Click(dialog, kCtlPowerEdit);
    const std::string edited = "/p/a.bmp\r\n/p/b.bmp\r\n/p/typed-in.bmp\r\n";
    // Plays the part of the editor saving its work while the dialog still shows two entries.
    fake.dir.Write("windows/Velmora.LST", edited);
    view.selected = 0;
    fake.messages.answers = {MessageAnswer::Yes};
    view.Click(dialog, kCtlDeleteSelection);

    // Although the answer was Yes, the file differs from what was loaded, so the deletion is
    // dropped, the typed-in line survives and the view is reloaded from the file. The selection is
    // cleared because an old index could now mean another entry.
    EXPECT_EQ(File(), edited);
    EXPECT_EQ(view.items, (std::vector<std::string>{"/p/a.bmp", "/p/b.bmp", "/p/typed-in.bmp"}));
    EXPECT_EQ(view.selected, -1);
    ASSERT_EQ(fake.messages.shown.size(), 2u);
    EXPECT_EQ(fake.messages.shown[1], (fakes::ShownMessage{kListChangedOutside, "Velmora", MessageButtons::Ok,
                                                           MessageIcon::Information}));

    // Now that the list shows the file, a deletion goes through.
    view.selected = 2;
    view.Click(dialog, kCtlDeleteSelection);
    EXPECT_EQ(File(), "/p/a.bmp\r\n/p/b.bmp\r\n");
}

TEST_F(ImageListDlgTest, ListWithUnendedLastLineCanStillBeEdited) {
    // The final X is the character given up by a last line without a line end, so the entry reads
    // /p/c.bmp.
    Open("/p/a.bmp\r\n/p/c.bmpX");
    view.selected = 0;
    view.Click(dialog, kCtlDeleteSelection);
    // That shortened line must not count as an outside change, or the deletion would be refused
    // with a second message. The rewrite gives the remaining entry its CR LF.
    EXPECT_EQ(File(), "/p/c.bmp\r\n");
    EXPECT_EQ(fake.messages.shown.size(), 1u) << "only the confirmation";
}

TEST_F(ImageListDlgTest, ViewFullImageOpensSelectedEntryAsData) {
    Open("/p/a.bmp\r\n/p/b; rm -rf ~ $(x).bmp\r\n");
    view.selected = 1;
    view.Click(dialog, kCtlViewFullImage);
    // Spaces, semicolon and $(x) arrive unchanged in one file argument, with the second field left
    // empty; nothing is split off or expanded.
    EXPECT_EQ(fake.shell.opened, (std::vector<fakes::ShellCall>{{"/p/b; rm -rf ~ $(x).bmp", ""}}));
    EXPECT_TRUE(fake.messages.shown.empty());
}

// Of the list box's events only a double click opens the selected picture;
// the buttons act on a click alone.
struct ListEventCase {
    int id;
    ControlEvent event;
    bool opens;
};

// Inherits the fixture as well as the parameter interface, so the table rows can use the same
// opening helper and fakes.
class ImageListEvent : public ImageListDlgTest, public ::testing::WithParamInterface<ListEventCase> {};

TEST_P(ImageListEvent, OpensOnlyOnDoubleClickOfAnItem) {
    const ListEventCase& c = GetParam();
    Open("/p/a.bmp\r\n/p/b.bmp\r\n");
    view.selected = 1;
    // Calls the dialog directly because the event kind varies by row, while the view's click
    // helper takes just a control id.
    dialog.OnCommand(c.id, c.event);
    EXPECT_EQ(fake.shell.opened.size(), c.opens ? 1u : 0u);
    if (c.opens) {
        EXPECT_EQ(fake.shell.opened[0].file, "/p/b.bmp");
    }
    // With entry 1 selected, a wrongly accepted event would leave a trace: a delete would ask for
    // confirmation and a cancel would set the end result.
    EXPECT_TRUE(fake.messages.shown.empty());
    EXPECT_FALSE(view.endResult.has_value());
    EXPECT_EQ(view.items.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ImageListEvent,
    ::testing::Values(ListEventCase{kCtlImageList, ControlEvent::DoubleClicked, true},
                      ListEventCase{kCtlViewFullImage, ControlEvent::Clicked, true},
                      ListEventCase{kCtlImageList, ControlEvent::SelectionChanged, false},
                      ListEventCase{kCtlImageList, ControlEvent::Clicked, false},
                      ListEventCase{kCtlViewFullImage, ControlEvent::DoubleClicked, false},
                      ListEventCase{kCtlDeleteSelection, ControlEvent::DoubleClicked, false},
                      ListEventCase{kIdCancel, ControlEvent::DoubleClicked, false}),
    [](const ::testing::TestParamInfo<ListEventCase>& info) { return std::to_string(info.index); });

TEST_F(ImageListDlgTest, ViewerThatCannotStartIsReported) {
    Open("/p/a.bmp\r\n");
    view.selected = 0;
    fake.shell.succeed = false;
    // The failed start is looked up by error number, and the text filed under 2 becomes the
    // message.
    fake.errors.texts[2] = "No such file or directory";
    view.Click(dialog, kCtlViewFullImage);
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_EQ(fake.messages.shown[0].text, "No such file or directory");
    EXPECT_EQ(fake.messages.shown[0].icon, MessageIcon::Exclamation);
    // Lower case here, unlike the "Velmora" caption on the dialog's own notices, so the two must
    // not be merged into one constant.
    EXPECT_EQ(fake.messages.shown[0].caption, "velmora");
}

TEST_F(ImageListDlgTest, AMissingHelperIsNamedOnceForViewAndEdit) {
    Open("/p/a.bmp\r\n");
    view.selected = 0;
    fake.shell.succeed = false;
    // A failure text from the shell takes precedence over the system text, which is set as well to
    // show that it goes unused.
    fake.shell.failureText = "the helper xdg-open is not installed";
    fake.errors.texts[2] = "No such file or directory";
    view.Click(dialog, kCtlViewFullImage);
    view.Click(dialog, kCtlPowerEdit);
    EXPECT_EQ(fake.messages.shown, (ShownMessages{{"the helper xdg-open is not installed", "velmora",
                                                   MessageButtons::Ok, MessageIcon::Exclamation},
                                                  {"the helper xdg-open is not installed", "velmora",
                                                   MessageButtons::Ok, MessageIcon::Exclamation}}));
}

TEST_F(ImageListDlgTest, PowerEditOpensListFileInTextEditor) {
    Open("/p/a.bmp\r\n");
    view.Click(dialog, kCtlPowerEdit);
    // Editing is recorded apart from opening, so this also tells the text editor route from the
    // picture viewer route.
    EXPECT_EQ(fake.shell.edited, std::vector<std::string>{list.listPath});
    EXPECT_EQ(view.items, std::vector<std::string>{"/p/a.bmp"});
}

TEST_F(ImageListDlgTest, DropIsRefusedAndAddsNothing) {
    const std::string before = "/p/a.bmp\r\n";
    Open(before);
    dialog.OnDropFiles();
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_EQ(fake.messages.shown[0].text,
              "You must add images to Image List by choosing Open Image command in main window "
              "or by dropping it there.");
    EXPECT_EQ(fake.messages.shown[0].caption, "Velmora");
    EXPECT_EQ(File(), before);
    EXPECT_FALSE(view.endResult.has_value());
}

TEST_F(ImageListDlgTest, OkDoesNothingCancelCloses) {
    Open("/p/a.bmp\r\n");
    view.Click(dialog, kIdOk);
    // Help counts as handled, yet opens nothing and leaves the dialog running.
    EXPECT_TRUE(dialog.OnHelpInfo());
    EXPECT_FALSE(view.endResult.has_value());
    EXPECT_TRUE(fake.shell.opened.empty());
    view.Click(dialog, kIdCancel);
    EXPECT_EQ(view.endResult, kIdCancel);
}

} // namespace
} // namespace velmora
