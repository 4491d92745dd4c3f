/*
 * Checks how the options dialog turns its three stored values into control states and back again.
 * Opening copies pick, frequency and minutes from the members to the view, clicks then change just
 * the view, and OK reads the controls into the members, shows a note and closes. Cancel closes
 * without touching the members. The tables cover unknown codes, events to be ignored and the
 * parsing of the minutes text, while help is tested through both the button and F1.
 */
#include "dialogs/OptionsDlg.h"

#include "uidata/Resources.h"
#include "rotation/Settings.h"
#include "tests/dialogs/FakeDialogViews.h"
#include "tests/support/FakeServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmora {
namespace {

using fakes::FakeOptionsView;
using fakes::FakeServices;
using fakes::ShownMessages;

// The services are declared ahead of the dialog because it is constructed from them.
class OptionsDlgTest : public ::testing::Test {
protected:
    // Opens the dialog with the given values.
    void Open(std::int32_t pick, std::int32_t freq, float mins) {
        // The members must be set before initialisation, which reads them to fill the controls.
        dialog.m_pick = pick;
        dialog.m_freq = freq;
        dialog.m_mins = mins;
        EXPECT_TRUE(dialog.OnInitDialog(view));
    }

    FakeServices fake;
    COptionsDlg dialog{fake};
    FakeOptionsView view;
};

// One row of stored values and the control states they should produce; the stored pick is the same
// for all rows.
struct OpeningCase {
    std::int32_t freq;
    float mins;
    int checkedRadio;
    bool minutesEnabled;
    const char* minutesText;
};

class OptionsOpening : public OptionsDlgTest, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(OptionsOpening, ShowsFrequencyAndMinutes) {
    const OpeningCase& c = GetParam();
    Open(PICK_IN_ORDER, c.freq, c.mins);
    // Checks all three radios, so a row fails if a second one is ticked along with the expected
    // one.
    for (int radio : {kCtlRadioMinutes, kCtlRadioDaily, kCtlRadioEachRun})
        EXPECT_EQ(view.checked[radio], radio == c.checkedRadio) << radio;
    EXPECT_EQ(view.enabled[kCtlMinutes], c.minutesEnabled);
    EXPECT_EQ(view.text[kCtlMinutes], c.minutesText);
    EXPECT_FALSE(view.endResult.has_value());
    EXPECT_TRUE(fake.messages.shown.empty());
}

// Minutes are shown with two decimals, so 0.333 appears as 0.33. Outside minutes mode the box
// starts disabled and empty even though 12 is stored, and the unknown codes 7 and -1 open as
// each-run.
INSTANTIATE_TEST_SUITE_P(Table, OptionsOpening,
                         ::testing::Values(OpeningCase{FREQ_MINUTES, 0.5f, kCtlRadioMinutes, true, "0.50"},
                                           OpeningCase{FREQ_MINUTES, 30.0f, kCtlRadioMinutes, true, "30.00"},
                                           OpeningCase{FREQ_MINUTES, 0.333f, kCtlRadioMinutes, true, "0.33"},
                                           OpeningCase{FREQ_DAILY, 12.0f, kCtlRadioDaily, false, ""},
                                           OpeningCase{FREQ_EACH_RUN, 12.0f, kCtlRadioEachRun, false, ""},
                                           OpeningCase{7, 12.0f, kCtlRadioEachRun, false, ""},
                                           OpeningCase{-1, 12.0f, kCtlRadioEachRun, false, ""}),
                         [](const ::testing::TestParamInfo<OpeningCase>& info) {
                             // Names rows by index because gtest allows no dots or minus signs in
                             // test names, which rules out names built from the values.
                             return std::to_string(info.index);
                         });

TEST_F(OptionsDlgTest, RandomBoxIsTickedOnlyForRandomCode) {
    for (auto [pick, ticked] : {std::pair{PICK_RANDOM, true}, std::pair{PICK_IN_ORDER, false},
                                std::pair{static_cast<PickCode>(7), false}}) {
        // A new view for each code, so that a tick left by PICK_RANDOM cannot carry over to the
        // codes that should stay unticked.
        FakeOptionsView fresh;
        dialog.m_pick = pick;
        dialog.m_freq = FREQ_DAILY;
        dialog.OnInitDialog(fresh);
        EXPECT_EQ(fresh.checked[kCtlRandom], ticked) << pick;
    }
}

TEST_F(OptionsDlgTest, RadioClicksFollowMinutesBoxState) {
    Open(PICK_IN_ORDER, FREQ_MINUTES, 2.0f);
    // Going to daily first disables the box, so the later click on minutes has a visible change to
    // make.
    view.Click(dialog, kCtlRadioDaily);
    EXPECT_FALSE(view.enabled[kCtlMinutes]);
    EXPECT_EQ(view.text[kCtlMinutes], "2.00") << "disabling keeps the text";

    view.Click(dialog, kCtlRadioMinutes);
    EXPECT_TRUE(view.enabled[kCtlMinutes]);
    // Choosing minutes also moves the focus to the box, ready for typing.
    EXPECT_EQ(view.focus, kCtlMinutes);

    view.Click(dialog, kCtlRadioEachRun);
    EXPECT_FALSE(view.enabled[kCtlMinutes]);
    EXPECT_FALSE(view.checked[kCtlRadioMinutes]);
}

// Events the dialog must not act on: only a click does anything, the minutes
// box's changes are taken quietly, and ids it does not know stay with the
// front end.
struct IgnoredEventCase {
    // The handled flag is the return value expected from the dialog: false passes the event on,
    // true means it was taken even if nothing changed.
    int id;
    ControlEvent event;
    bool handled;
};

class OptionsIgnoredEvent : public OptionsDlgTest, public ::testing::WithParamInterface<IgnoredEventCase> {};

TEST_P(OptionsIgnoredEvent, ChangesNothing) {
    const IgnoredEventCase& c = GetParam();
    // Starts in minutes mode with the box enabled, so a daily double click that was wrongly obeyed
    // would show as a disabled box.
    Open(PICK_IN_ORDER, FREQ_MINUTES, 2.0f);
    EXPECT_EQ(dialog.OnCommand(c.id, c.event), c.handled);
    EXPECT_FALSE(view.endResult.has_value());
    EXPECT_TRUE(view.enabled[kCtlMinutes]);
    EXPECT_FALSE(view.focus.has_value());
    EXPECT_TRUE(fake.messages.shown.empty());
    EXPECT_TRUE(fake.shell.opened.empty());
}

// A click on the random box is unhandled because the dialog needs no action at that moment; its
// tick is read when OK is clicked.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionsIgnoredEvent,
    ::testing::Values(IgnoredEventCase{kIdOk, ControlEvent::DoubleClicked, false},
                      IgnoredEventCase{kIdCancel, ControlEvent::Other, false},
                      IgnoredEventCase{kCtlOptionsHelp, ControlEvent::DoubleClicked, false},
                      IgnoredEventCase{kCtlRadioDaily, ControlEvent::DoubleClicked, false},
                      IgnoredEventCase{kCtlMinutes, ControlEvent::TextChanged, true},
                      IgnoredEventCase{kCtlMinutes, ControlEvent::Clicked, true},
                      IgnoredEventCase{kCtlRandom, ControlEvent::Clicked, false},
                      IgnoredEventCase{kCtlImageList, ControlEvent::Clicked, false}),
    [](const ::testing::TestParamInfo<IgnoredEventCase>& info) { return std::to_string(info.index); });

struct MinutesCase {
    const char* text;
    float minutes;
};

class OptionsMinutesText : public OptionsDlgTest, public ::testing::WithParamInterface<MinutesCase> {};

TEST_P(OptionsMinutesText, OkReadsLeadingNumber) {
    Open(PICK_IN_ORDER, FREQ_MINUTES, 5.0f);
    // Replaces the "5.00" put there on opening, so a row expecting 0 cannot pass by keeping the
    // earlier value.
    view.text[kCtlMinutes] = GetParam().text;
    view.Click(dialog, kIdOk);
    EXPECT_FLOAT_EQ(dialog.m_mins, GetParam().minutes) << '"' << GetParam().text << '"';
}

// Leading white space is skipped and reading stops at the first character that cannot continue the
// number: "2,5" gives 2 and "1.5e" gives 1.5. No number gives 0, and negatives pass unchanged. In
// the length rows a 1 in place 29 still counts, but in place 30 it is cut off and leaves zeros.
// The 31-digit row keeps 29 digits, hence about 1.23e28.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionsMinutesText,
    ::testing::Values(MinutesCase{"  12abc", 12.0f}, MinutesCase{"abc", 0.0f}, MinutesCase{"-5", -5.0f},
                      MinutesCase{"1e2", 100.0f}, MinutesCase{"0.333", 0.333f}, MinutesCase{"", 0.0f},
                      MinutesCase{"+3", 3.0f}, MinutesCase{".5", 0.5f}, MinutesCase{"1.5e", 1.5f},
                      MinutesCase{"2,5", 2.0f}, MinutesCase{"\t7 minutes", 7.0f},
                      // Only the first 29 characters are read.
                      MinutesCase{"0000000000000000000000000001", 1.0f},
                      MinutesCase{"00000000000000000000000000001", 1.0f},
                      MinutesCase{"000000000000000000000000000001", 0.0f},
                      MinutesCase{"1234567890123456789012345678999", 1.23456789e28f}),
    [](const ::testing::TestParamInfo<MinutesCase>& info) { return std::to_string(info.index); });

TEST_F(OptionsDlgTest, OkWithHugeMinutesGivesInfinityWithoutComplaint) {
    Open(PICK_IN_ORDER, FREQ_MINUTES, 5.0f);
    // Fits in a double but exceeds the float range of about 3.4e38, so storing it in the member
    // yields infinity.
    view.text[kCtlMinutes] = "1e300";
    view.Click(dialog, kIdOk);
    EXPECT_TRUE(std::isinf(dialog.m_mins));
    EXPECT_EQ(fake.messages.shown.size(), 1u) << "only the note";
}

TEST_F(OptionsDlgTest, OkReadsControlsShowsNoteAndCloses) {
    Open(PICK_IN_ORDER, FREQ_DAILY, 9.0f);
    // Opened in order, the box starts unticked and this click ticks it.
    view.Click(dialog, kCtlRandom);
    view.Click(dialog, kCtlRadioMinutes);
    // Typed after switching from daily, where the box had opened empty despite the stored 9.
    view.text[kCtlMinutes] = "0.75";
    view.Click(dialog, kIdOk);

    EXPECT_EQ(dialog.m_pick, PICK_RANDOM);
    EXPECT_EQ(dialog.m_freq, FREQ_MINUTES);
    EXPECT_FLOAT_EQ(dialog.m_mins, 0.75f);
    EXPECT_EQ(fake.messages.shown,
              (ShownMessages{{"NOTE: Not all settings will take effect until next session.\r\n"
                              "Alternatively, you can restart Velmora to use the latest "
                              "settings immediately.",
                              "Velmora", MessageButtons::Ok, MessageIcon::Information}}));
    EXPECT_EQ(view.endResult, kIdOk);
}

TEST_F(OptionsDlgTest, OkAfterOpeningDailyKeepsDailyAndZeroMinutes) {
    Open(PICK_RANDOM, FREQ_DAILY, 45.0f);
    view.Click(dialog, kIdOk);
    EXPECT_EQ(dialog.m_freq, FREQ_DAILY);
    // The stored 45 is lost: daily mode opens with an empty box, and OK reads that as 0 whatever
    // frequency is chosen.
    EXPECT_EQ(dialog.m_mins, 0.0f);
    EXPECT_EQ(dialog.m_pick, PICK_RANDOM);
}

TEST_F(OptionsDlgTest, OkWithEachRunAndClearedBox) {
    Open(PICK_RANDOM, FREQ_MINUTES, 1.0f);
    // Unticks the box that PICK_RANDOM had ticked, so OK stores PICK_IN_ORDER.
    view.Click(dialog, kCtlRandom);
    view.Click(dialog, kCtlRadioEachRun);
    view.Click(dialog, kIdOk);
    EXPECT_EQ(dialog.m_pick, PICK_IN_ORDER);
    EXPECT_EQ(dialog.m_freq, FREQ_EACH_RUN);
    // Contrast with opening in daily mode: this box was filled with "1.00" before it was disabled,
    // and OK reads a disabled box too.
    EXPECT_FLOAT_EQ(dialog.m_mins, 1.0f) << "the disabled box still holds 1.00";
}

TEST_F(OptionsDlgTest, CancelLeavesMembersAsGiven) {
    // Codes 7 and 9 and a negative time match no control state, so any write-back from the
    // controls would alter them.
    Open(7, 9, -2.5f);
    view.Click(dialog, kCtlRandom);
    view.Click(dialog, kCtlRadioMinutes);
    view.text[kCtlMinutes] = "99";
    view.Click(dialog, kIdCancel);
    EXPECT_EQ(dialog.m_pick, 7);
    EXPECT_EQ(dialog.m_freq, 9);
    EXPECT_EQ(dialog.m_mins, -2.5f);
    EXPECT_EQ(view.endResult, kIdCancel);
    // The note about the next session belongs to OK, so cancelling stays silent.
    EXPECT_TRUE(fake.messages.shown.empty());
}

TEST_F(OptionsDlgTest, HelpButtonAndF1OpenOptionsPageAndKeepDialogOpen) {
    Open(PICK_IN_ORDER, FREQ_MINUTES, 1.0f);
    // Set after opening, so the help path has to be worked out when help is asked for, not when
    // the dialog starts.
    fake.paths.programFile = fakes::NativePath("/opt/my apps/velmora");
    EXPECT_TRUE(view.Click(dialog, kCtlOptionsHelp));
    EXPECT_TRUE(dialog.OnHelpInfo());
    // The page sits beside the program file. The folder goes along as the second field with its
    // trailing separator, and the space in it needs no quoting.
    const fakes::ShellCall expected{fakes::NativePath("/opt/my apps/options.htm"),
                                    fakes::NativePath("/opt/my apps/")};
    // Two equal entries, one from the button and one from F1, show that both take the same route.
    EXPECT_EQ(fake.shell.opened, (std::vector<fakes::ShellCall>{expected, expected}));
    EXPECT_FALSE(view.endResult.has_value());
}

TEST_F(OptionsDlgTest, HelpPageFailureShowsSystemText) {
    Open(PICK_IN_ORDER, FREQ_MINUTES, 1.0f);
    fake.shell.succeed = false;
    fake.errors.texts[2] = "No such file or directory";
    view.Click(dialog, kCtlOptionsHelp);
    // A page that cannot be opened gives one exclamation message with the system text for error 2,
    // under the lower-case caption.
    EXPECT_EQ(fake.messages.shown, (ShownMessages{{"No such file or directory", "velmora", MessageButtons::Ok,
                                                   MessageIcon::Exclamation}}));
}

} // namespace
} // namespace velmora
