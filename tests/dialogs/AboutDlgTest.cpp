/*
 * Checks CAboutDlg without a window: the text rows are read straight from the dialog for a given
 * line height, and the closing buttons go through a FakeAboutView that keeps the result.
 */
#include "dialogs/AboutDlg.h"

#include "tests/dialogs/FakeDialogViews.h"
#include "tests/support/FakeServices.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(AboutDlgTest, TextRowsStandAtLinesZeroFourAndSix) {
    fakes::FakeServices fake;
    fake.paths.programFile = fakes::NativePath("/opt/velmora dir/velmora");
    CAboutDlg dialog(fake);
    dialog.m_title = "Velmora 3.0  ";
    dialog.m_notice = "notice";

    const std::vector<AboutTextRow> rows = dialog.TextRows(13);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].text, "Velmora 3.0  ");
    EXPECT_EQ(rows[1].text, fakes::NativePath("/opt/velmora dir/"));
    EXPECT_EQ(rows[2].text, "notice");
    for (const AboutTextRow& row : rows) EXPECT_EQ(row.x, 2);
    EXPECT_EQ(rows[0].y, 5);
    EXPECT_EQ(rows[1].y, 4 * 13 + 5);
    EXPECT_EQ(rows[2].y, 6 * 13 + 5);
    EXPECT_EQ(rows[0].colour, (Rgb{0, 0, 0}));
    EXPECT_EQ(rows[1].colour, (Rgb{0, 0, 0}));
    EXPECT_EQ(rows[2].colour, (Rgb{0, 100, 200}));
}

TEST(AboutDlgTest, OkAndCancelCloseF1DoesNothing) {
    fakes::FakeServices fake;
    for (int result : {kIdOk, kIdCancel}) {
        CAboutDlg dialog(fake);
        fakes::FakeAboutView view;
        EXPECT_TRUE(dialog.OnInitDialog(view));
        // The event counts as handled, yet endResult must still be empty. This is checked before
        // the click, which sets it.
        EXPECT_TRUE(dialog.OnHelpInfo());
        EXPECT_FALSE(view.endResult.has_value());
        EXPECT_TRUE(view.Click(dialog, result));
        EXPECT_EQ(view.endResult, result);
    }
    EXPECT_TRUE(fake.shell.opened.empty());
    EXPECT_TRUE(fake.messages.shown.empty());
}

} // namespace
} // namespace velmora
