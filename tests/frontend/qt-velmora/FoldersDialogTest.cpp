// The Folders dialog on Qt: opened from the Application menu, its rows and
// status line from the logic, "Add folder..." through the folder chooser,
// "Remove" on the selected row, and the counts kept up to date while open.
#include "dialogs/FoldersDlg.h"
#include "frontend/qt-velmora/QtFoldersDialog.h"
#include "tests/frontend/qt-velmora/QtViewTestSupport.h"
#include "tests/support/FakeFolders.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

namespace velmora {
namespace {

using qttest::MainWindowFixture;
using qttest::WhenModalOpens;

// Finds a descendant by both its "controlId" property and its type, and gives null if either does
// not fit. The anonymous namespace keeps this copy apart from the one of the same name in
// DialogWiringTest.cpp.
template <class T>
T* ControlOf(QWidget* dialog, int id) {
    for (QWidget* child : dialog->findChildren<QWidget*>())
        if (child->property("controlId").toInt() == id && qobject_cast<T*>(child))
            return qobject_cast<T*>(child);
    return nullptr;
}

// Takes a copy of the row texts at this moment, so the result stays valid after the dialog is gone
// and can be compared once the modal call returns.
QStringList RowsOf(QWidget* dialog) {
    QStringList rows;
    QListWidget* list = ControlOf<QListWidget>(dialog, kCtlFolderList);
    for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
    return rows;
}

// Sets up two folders, "pics" with two pictures and "other" with one. The files exist on disk, for
// the folder chooser to find, and are also registered with the fake reader, which supplies the
// counts.
class FoldersDialogWiring : public MainWindowFixture {
protected:
    FoldersDialogWiring() {
        // Set in the constructor so that it is in place before a test calls Start().
        fake.services.folders = &reader;
        for (const char* name : {"pics/a.jpg", "pics/b.png", "other/c.gif"}) {
            fake.dir.Write(name, "x");
            reader.AddFile(fake.dir.File(name));
        }
    }
    // Builds the expected text of a row, the native path, a colon and the count: Row("other", "1
    // picture") ends in "other: 1 picture". An empty count gives the prefix for rows whose count
    // is not settled yet.
    QString Row(const char* folder, const char* count) {
        return QString::fromStdString(fakes::NativePath(fake.dir.File(folder)) + ": " + count);
    }

    fakes::FakeFolderReader reader;
};

// Finds the menus by their texts, including the & that marks the access key, so renaming an entry
// breaks this test.
TEST_F(FoldersDialogWiring, TheApplicationMenuOpensItAfterDisplay) {
    Start();
    QMenu* application = nullptr;
    for (QAction* action : window.menuBar()->actions())
        if (action->text() == "&Application") application = action->menu();
    ASSERT_NE(application, nullptr);
    QStringList items;
    for (QAction* action : application->actions()) items << action->text();
    const qsizetype display = items.indexOf("&Display...");
    ASSERT_GE(display, 0);
    // value() gives an empty string past the end, so a missing entry fails the comparison instead
    // of reading out of range.
    EXPECT_EQ(items.value(display + 1), "&Folders...");

    QString caption;
    WhenModalOpens([&](QWidget* modal) {
        caption = modal->windowTitle();
        ControlOf<QPushButton>(modal, kIdCancel)->click();
    });
    // Blocks until the dialog closes, so the hook has to be registered before it and the caption
    // is filled in afterwards.
    application->actions()[display + 1]->trigger();
    EXPECT_EQ(caption, "Velmora Folders");
}

// Covers one session with the dialog: a folder is added through a nested modal chooser, then the
// first row is removed. Changes reach the logic at once, so even Escape returns kIdOk and takes
// nothing back.
TEST_F(FoldersDialogWiring, AddsThroughTheChooserAndRemovesTheSelectedRow) {
    Start();
    ASSERT_NE(logic->Folders(), nullptr);
    logic->Folders()->Add(fake.dir.File("other"));
    // Reads "other" right away, so its row opens with "1 picture" and not with a text that depends
    // on the worker's timing.
    logic->Folders()->RefreshNow();
    CFoldersDlg dialog(fake, logic->Folders());
    struct Seen {
        QStringList opened, afterAdd, afterRemove;
        QString chooserTitle, statusAfterAdd, statusAfterRemove;
        bool removeEnabledAtFirst = true, removeEnabledOnSelection = false;
    } seen;
    WhenModalOpens([&](QWidget* modal) {
        seen.opened = RowsOf(modal);
        seen.removeEnabledAtFirst = ControlOf<QPushButton>(modal, kCtlRemoveFolder)->isEnabled();
        // The chooser opens inside the click: it is answered once it shows.
        WhenModalOpens([&](QWidget* chooser) {
            auto* files = qobject_cast<QFileDialog*>(chooser);
            // Leaves just this hook on failure, not the test, because the assertion returns from
            // the lambda.
            ASSERT_NE(files, nullptr);
            seen.chooserTitle = files->windowTitle();
            files->setDirectory(QString::fromStdString(fake.dir.File("")));
            files->selectFile(QStringLiteral("pics"));
            // accept() is protected in QFileDialog, so it is invoked by name through the
            // meta-object system.
            QMetaObject::invokeMethod(files, "accept");
        });
        // Returns after the nested chooser has been answered and closed, so the rows and the
        // status read next already include the new folder.
        ControlOf<QPushButton>(modal, kCtlAddFolder)->click();
        seen.afterAdd = RowsOf(modal);
        seen.statusAfterAdd = ControlOf<QLabel>(modal, kCtlFolderStatus)->text();

        // Row 0 is "other", added first, so "pics" is the folder that must remain.
        ControlOf<QListWidget>(modal, kCtlFolderList)->setCurrentRow(0);
        seen.removeEnabledOnSelection = ControlOf<QPushButton>(modal, kCtlRemoveFolder)->isEnabled();
        ControlOf<QPushButton>(modal, kCtlRemoveFolder)->click();
        seen.afterRemove = RowsOf(modal);
        seen.statusAfterRemove = ControlOf<QLabel>(modal, kCtlFolderStatus)->text();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    EXPECT_EQ(window.RunFoldersDialog(dialog), kIdOk);
    EXPECT_EQ(seen.opened, QStringList{Row("other", "1 picture")});
    EXPECT_FALSE(seen.removeEnabledAtFirst);
    EXPECT_EQ(seen.chooserTitle, "Choose a folder of pictures");
    ASSERT_EQ(seen.afterAdd.size(), 2);
    // The running velmora's worker may have read it already.
    EXPECT_TRUE(seen.afterAdd[1] == Row("pics", "being read") ||
                seen.afterAdd[1] == Row("pics", "2 pictures"))
        << seen.afterAdd[1].toStdString();
    // Or, while the running velmora's worker reads it, how far it got.
    EXPECT_TRUE(
        seen.statusAfterAdd ==
            QString::fromStdString("Added the folder " + fakes::NativePath(fake.dir.File("pics")) + ".") ||
        seen.statusAfterAdd.startsWith("Reading folders: "))
        << seen.statusAfterAdd.toStdString();
    EXPECT_TRUE(seen.removeEnabledOnSelection);
    ASSERT_EQ(seen.afterRemove.size(), 1);
    // Just the path part is compared, since the worker may or may not have counted the pictures by
    // now.
    EXPECT_TRUE(seen.afterRemove[0].startsWith(Row("pics", "")));
    ASSERT_EQ(logic->Folders()->Folders().size(), 1u);
    EXPECT_EQ(logic->Folders()->Folders()[0].path, fakes::NativePath(fake.dir.File("pics")));
}

// Starts with "pics" unmarked and "other" marked, and checks that the box follows the selection,
// that a click changes the selected folder, and that the row text and the logic both show it.
TEST_F(FoldersDialogWiring, ForDarkModeShowsAndSetsTheSelectedFoldersMark) {
    Start();
    logic->Folders()->Add(fake.dir.File("pics"));
    logic->Folders()->Add(fake.dir.File("other"), true);
    logic->Folders()->RefreshNow();
    CFoldersDlg dialog(fake, logic->Folders());
    struct Seen {
        bool enabledAtFirst = true, checkedOnDark = false, checkedAfterClick = false;
        QString text;
        QStringList rows;
    } seen;
    WhenModalOpens([&](QWidget* modal) {
        QCheckBox* box = ControlOf<QCheckBox>(modal, kCtlFolderDark);
        ASSERT_NE(box, nullptr);
        seen.text = box->text();
        seen.enabledAtFirst = box->isEnabled();
        ControlOf<QListWidget>(modal, kCtlFolderList)->setCurrentRow(1);
        seen.checkedOnDark = box->isChecked();
        // Moving from the marked row to the unmarked one has to clear the box first. If it stayed
        // checked, the click below would uncheck it and checkedAfterClick would be false.
        ControlOf<QListWidget>(modal, kCtlFolderList)->setCurrentRow(0);
        box->click();
        seen.checkedAfterClick = box->isChecked();
        seen.rows = RowsOf(modal);
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    window.RunFoldersDialog(dialog);
    EXPECT_EQ(seen.text, "For dark mode");
    EXPECT_FALSE(seen.enabledAtFirst) << "no folder selected";
    EXPECT_TRUE(seen.checkedOnDark);
    EXPECT_TRUE(seen.checkedAfterClick);
    EXPECT_EQ(seen.rows, (QStringList{Row("pics", "2 pictures; dark"), Row("other", "1 picture; dark")}));
    EXPECT_TRUE(logic->Folders()->Folders()[0].IsDark());
}

// The folder list changes behind the open dialog, which has to pick up the new row and its count
// without any action in the dialog.
TEST_F(FoldersDialogWiring, CountsMoveWhileItIsOpen) {
    Start();
    logic->Folders()->StartWorker();
    CFoldersDlg dialog(fake, logic->Folders());
    QStringList opened, later;
    WhenModalOpens([&](QWidget* modal) {
        opened = RowsOf(modal);
        // The command line adds a folder while the dialog is open; the
        // worker reads it and the dialog's refresh shows its count.
        logic->Folders()->Add(fake.dir.File("pics"));
        // qWaitFor keeps handling events while it waits, so the dialog's own refresh can run. It
        // ends as soon as the count is there; 10 seconds is just the upper limit for a slow
        // machine.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return RowsOf(modal) == QStringList{Row("pics", "2 pictures")}; }, 10000));
        later = RowsOf(modal);
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    window.RunFoldersDialog(dialog);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(later, QStringList{Row("pics", "2 pictures")});
}

TEST_F(FoldersDialogWiring, WithoutAFolderReaderItSaysSoAndOffersNothing) {
    // Undoes what the fixture's constructor set, and has to come before Start() so that the logic
    // comes up without a reader.
    fake.services.folders = nullptr;
    Start();
    CFoldersDlg dialog(fake, logic->Folders());
    QString status;
    bool addEnabled = true;
    WhenModalOpens([&](QWidget* modal) {
        status = ControlOf<QLabel>(modal, kCtlFolderStatus)->text();
        addEnabled = ControlOf<QPushButton>(modal, kCtlAddFolder)->isEnabled();
        // Enter still closes the dialog with kIdOk, although adding a folder is not on offer.
        QTest::keyClick(modal, Qt::Key_Return);
    });
    EXPECT_EQ(window.RunFoldersDialog(dialog), kIdOk);
    EXPECT_EQ(status, "Folders cannot be read on this system.");
    EXPECT_FALSE(addEnabled);
}

} // namespace
} // namespace velmora
