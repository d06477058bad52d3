/*
 * Exercises a slider group bound to a float parameter through mouse, keys, wheel, typed text, the
 * clipboard and its own setters. Input goes through the Frame or straight to the group, and the
 * tests then read the parameter, the readout text and the status texts collected in m_vStatus. The
 * parameter counts begun and ended edits and changes made outside one, so a test can tell one
 * gesture from several. With the default range a track position equals a value, which lets pixel
 * distances be read as values. Changes made through SetFromElsewhere stand for those that do not
 * come from the user.
 */
#include "ui/designkit/OrvaneProperSliderGroup.h"

#include "ValueControlTestSupport.h"

#include "base/Clipboard.h"
#include "ui/core/Text.h"
#include "ui/designkit/OrvaneLabel.h"
#include "ui/designkit/OrvaneProperMenu.h"
#include "ui/designkit/OrvaneProperSlider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

using namespace ValueControlTest;

namespace {

// A horizontal group at (50, 40) of the Frame; with a range of 0 to 75 the
// 100-pixel track has 75 positions, one per unit of value.
class SliderGroupTest : public DesignKitTest {
protected:
    // The arguments are the default, the minimum and the maximum: the reset tests expect 10, and
    // the End key reaches 75.
    SliderGroupTest() : m_param(10.0f, 0.0f, 75.0f) {}

    // Builds a group under Root on the given parameter, or on m_param when it is null. The groups
    // a test makes all report into the same m_vStatus.
    UI::OrvaneProperSliderGroup& Make(Controller::FloatParam* pParam = nullptr, const char* pName = "Drive")
    {
        auto* pGroup = new UI::OrvaneProperSliderGroup(&GetFrame(), &Root(), pName, "Drive", 0,
                                                       pParam ? pParam : &m_param);
        // The 100 pixels hold 75 positions because the handle takes the other 25. Its centre is 12
        // pixels from its left edge, so position 5 is at Frame x 50 + 5 + 12 = 67.
        pGroup->SetRect(50, 40, 100, 21);
        pGroup->m_sigStatusText.connect([this](const String& text) { m_vStatus.push_back(text); });
        return *pGroup;
    }

    // Frame x of the handle centre at a position.
    static int HandleX(int nPosition) { return 50 + nPosition + 12; }

    // Sends a press, one move and a release, as event kinds 0, 6 and 1. The row 50 is inside the
    // group, which covers 40 to 60. With equal ends it is a plain click.
    void Drag(int nFromX, int nToX, uint32_t uFlags = 0)
    {
        GetFrame().OnMouseEvent(0, UI::Point(nFromX, 50), uFlags, 0);
        GetFrame().OnMouseEvent(6, UI::Point(nToX, 50), uFlags, 0);
        GetFrame().OnMouseEvent(1, UI::Point(nToX, 50), uFlags, 0);
    }

    // One key press and release with no repeats. It goes to whichever window has the focus, so a
    // test must focus the slider first.
    void Key(int nKey, uint32_t uFlags = 0)
    {
        GetFrame().OnKeyEvent(0, nKey, 0, uFlags, false);
        GetFrame().OnKeyEvent(1, nKey, 0, uFlags, false);
    }

    // Forgets what the setup of a test caused, so that the counts afterwards belong to the gesture
    // under test alone.
    void ResetCounts()
    {
        m_param.m_nBegins = m_param.m_nEnds = m_param.m_nChanges = m_param.m_nOutsideEdit = 0;
        m_vStatus.clear();
    }

    CountingParam m_param;
    std::vector<String> m_vStatus;
};

TEST_F(SliderGroupTest, AGroupIsItsTrackWithLabelsAndReadoutBesideIt)
{
    UI::OrvaneProperSliderGroup& group = Make();
    EXPECT_EQ(group.GetWidth(), 100);
    EXPECT_EQ(group.GetHeight(), 21);
    // The labels and the readout are children of Root, next to the group and not inside it. Hiding
    // the group therefore does not reach them by itself; the group has to pass it on, which the
    // last test checks.
    EXPECT_EQ(group.GetLabel()->GetParent(), &Root());
    EXPECT_EQ(group.GetUnitsLabel()->GetParent(), &Root());
    EXPECT_EQ(group.GetSlider()->GetReadout()->GetParent(), &Root());
    EXPECT_EQ(group.GetSlider()->GetParent(), &group);
    // Right edges are inclusive: the label ends at column 49, directly before the group's first
    // column, 50.
    EXPECT_EQ(group.GetLabel()->GetRect().right, 50 - 1);
    EXPECT_EQ(group.GetLabel()->GetText(), String("Drive"));
    EXPECT_EQ(group.GetLayoutMode(), 1);
    EXPECT_EQ(group.GetLabel()->GetLayoutMode(), 4);
    EXPECT_EQ(group.GetMetricName(3), String("Readout Y Offset"));
    EXPECT_EQ(group.GetFocusTarget(), group.GetSlider());
}

TEST_F(SliderGroupTest, ALineFeedInTheLabelMakesASecondLabelUnderIt)
{
    UI::OrvaneProperSliderGroup& group = Make();
    // Kept for the end of the test, where going back to one line must put the label exactly here
    // again.
    const int nSingleTop = group.GetLabel()->GetRect().top;
    group.SetLabelText("Drive\nAmount");
    UI::OrvaneLabel* pSecond = group.GetSecondLabel();
    ASSERT_NE(pSecond, nullptr);
    EXPECT_EQ(group.GetLabel()->GetText(), String("Drive"));
    EXPECT_EQ(pSecond->GetText(), String("Amount"));
    const int lh = group.GetLabel()->GetHeight();
    // The first label moves up by half its height less 2 pixels; a height of 14 would move it by
    // 5. This makes room for the second, which starts at the group's middle row, 40 + 10, and is
    // centred under the first.
    EXPECT_EQ(group.GetLabel()->GetRect().top, nSingleTop - (lh / 2 - 2));
    const UI::Rect label = group.GetLabel()->GetRect();
    EXPECT_EQ(pSecond->GetRect().left, label.left + label.GetWidth() / 2 - pSecond->GetWidth() / 2);
    EXPECT_EQ(pSecond->GetRect().top, 40 + 10);
    // The second label is a window of its own under Root, so it must be pointed at the group to
    // show the group's tool tip.
    EXPECT_EQ(pSecond->GetToolTipSource(), &group);
    group.SetLabelText("Drive");
    EXPECT_EQ(group.GetSecondLabel(), nullptr);
    // The label must be gone from Root as well, not just from the group's pointer, or it would
    // stay on screen.
    EXPECT_EQ(Root().FindChild("Drive Second Label"), nullptr);
    EXPECT_EQ(group.GetLabel()->GetRect().top, nSingleTop);
}

TEST_F(SliderGroupTest, ReadoutTextsFollowDecimalsSignAndLength)
{
    UI::OrvaneProperSliderGroup& group = Make();
    // The range is widened so that none of the values below is clamped before it is shown.
    m_param.SetRange(value_range<float>(-5000.0f, 5000.0f));
    // With a plus sign, 0.04 reads "+0.0" because the value itself is above zero, while 0 has no
    // sign. The length limit counts the minus but not the point: with 4, "123.46" has five
    // characters and drops to "123.5", and "-12.50" drops to "-12.5". Type 2 is a ratio, and a
    // value below one is shown as its reciprocal in brackets: 0.25 gives "(4.0)".
    struct Case {
        float fValue;
        int nDecimals;
        bool bPlus;
        int nMaxChars;
        int nType;
        const char* pExpected;
    };
    const Case cases[] = {
        {0.04f, 1, false, 0, 0, "0.0"},    {-0.04f, 1, false, 0, 0, "0.0"},   {-0.004f, 2, false, 0, 0, "-0.00"},
        {3.0f, 1, true, 0, 0, "+3.0"},     {0.04f, 1, true, 0, 0, "+0.0"},    {0.0f, 1, true, 0, 0, "0.0"},
        {-3.0f, 1, true, 0, 0, "-3.0"},    {123.456f, 2, false, 4, 0, "123.5"}, {-12.5f, 2, false, 4, 0, "-12.5"},
        {1234.6f, 2, false, 4, 0, "1235"}, {4.0f, 1, false, 0, 2, "4.0"},     {1.0f, 1, false, 0, 2, "1.0"},
        {0.25f, 1, false, 0, 2, "(4.0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pExpected);
        group.m_bPlusSign = c.bPlus;
        group.m_nValueType = c.nType;
        group.SetMaxReadoutChars(c.nMaxChars ? checked_value<int>(c.nMaxChars) : checked_value<int>());
        group.SetReadoutPrecision(c.nDecimals);
        m_param.SetFromElsewhere(c.fValue);
        // The sign and type are plain members, and assigning them refreshes nothing. This call
        // rebuilds the text from the settings of the current case.
        group.UpdateReadout();
        EXPECT_EQ(group.GetSlider()->GetReadoutText(), String(c.pExpected));
    }
    // A text set by hand stays while the value changes, and an empty one returns to the value. The
    // settings of the last case still hold, so 17 is shown with one decimal.
    group.SetReadoutText("Auto");
    m_param.SetFromElsewhere(17.0f);
    EXPECT_EQ(group.GetSlider()->GetReadoutText(), String("Auto"));
    group.SetReadoutText(String());
    EXPECT_EQ(group.GetSlider()->GetReadoutText(), String("17.0"));
}

TEST_F(SliderGroupTest, TypedTextsFollowTheSpecialSignAndRatioRules)
{
    // In a ratio both "(4)" and "-4" mean one to four, 0.25. A plain 12 is clamped to 10 in a
    // range up to 10, but becomes -12 in a range from -60 to 0, which has no positive values.
    // Blanks and a decimal comma are accepted. "abc" and "nan" are rejected, so the starting 5
    // remains.
    struct Case {
        int nType;
        float fMin, fMax;
        const char* pText;
        float fExpected;
    };
    const Case cases[] = {
        {2, 0.1f, 10.0f, "(4)", 0.25f},  {2, 0.1f, 10.0f, "-4", 0.25f},   {2, 0.1f, 10.0f, "abc", 5.0f},
        {0, 0.0f, 10.0f, "12", 10.0f},   {0, -60.0f, 0.0f, "12", -12.0f}, {0, 0.0f, 10.0f, " 2,5 ", 2.5f},
        {0, 0.0f, 10.0f, "nan", 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pText);
        CountingParam param(5.0f, c.fMin, c.fMax);
        // The range from -60 to 0 cannot hold 5, so that case starts at -30.
        param.SetFromElsewhere(c.fMax == 0.0f ? -30.0f : 5.0f);
        UI::OrvaneProperSliderGroup& group = Make(&param, "Typed");
        group.m_nValueType = c.nType;
        const float fBefore = param.GetValue();
        group.SetValueFromText(c.pText);
        EXPECT_FLOAT_EQ(param.GetValue(), c.fExpected == 5.0f && c.fMax == 0.0f ? fBefore : c.fExpected);
        EXPECT_EQ(param.m_nOutsideEdit, 0);
        // The group points to the parameter, which goes out of scope at the end of this pass, so
        // the group has to be destroyed first.
        delete &group;
    }
}

// Typing "-inf" into a group on a parameter whose minimum stands for minus
// infinity selects the minimum, which reads "-Inf"; so does its number.
TEST_F(SliderGroupTest, MinusInfinityIsTypedAndShown)
{
    // The last argument makes the minimum, -60, stand for minus infinity.
    CountingParam param(0.0f, -60.0f, 12.0f, true);
    UI::OrvaneProperSliderGroup& group = Make(&param);
    group.m_statusLabel = "Gain";
    // The answer is queued before the request is emitted, since the scripted editor replies during
    // the emission. The blanks and the capitals check that the text is trimmed and compared
    // without regard to case.
    UI::Native::InlineEditorScript::Get().QueueAccept("  -INF ");
    group.m_sigEditRequest();
    EXPECT_EQ(param.GetValue(), -60.0f);
    EXPECT_EQ(group.GetSlider()->GetReadoutText(), String("-Inf"));
    EXPECT_EQ(group.GetSlider()->GetPosition(), 0u);
    ASSERT_EQ(m_vStatus.size(), 1u);
    EXPECT_EQ(m_vStatus[0], String("Gain: -Inf"));
    // A typed value is one complete edit: begun once, ended once and reported once.
    EXPECT_EQ(param.m_nBegins, 1);
    EXPECT_EQ(param.m_nEnds, 1);

    group.SetValue(3.0f);
    EXPECT_EQ(group.GetSlider()->GetReadoutText(), String("3.0"));
    // From here on 3 is the current value, so typing the number -60 is a real change. It must read
    // "-Inf" just as the word did.
    group.SetValueFromText("-60");
    EXPECT_EQ(param.GetValue(), -60.0f);
    EXPECT_EQ(group.GetSlider()->GetReadoutText(), String("-Inf"));
}

TEST_F(SliderGroupTest, ADragIsOneGestureAndReportsOnceAtTheRelease)
{
    UI::OrvaneProperSliderGroup& group = Make();
    group.m_statusLabel = "Drive";
    group.m_statusUnit = " %";
    m_param.SetFromElsewhere(3.0f);
    EXPECT_TRUE(m_vStatus.empty()) << "a change from elsewhere is not the user's";
    ResetCounts();
    // Two pixels are two positions and so two units, from 3 to 5.
    Drag(HandleX(3), HandleX(5));
    EXPECT_FLOAT_EQ(m_param.GetValue(), 5.0f);
    EXPECT_EQ(m_param.m_nBegins, 1);
    EXPECT_EQ(m_param.m_nEnds, 1);
    EXPECT_EQ(m_param.m_nOutsideEdit, 0);
    ASSERT_EQ(m_vStatus.size(), 1u);
    EXPECT_EQ(m_vStatus[0], String("Drive: 5.0 %"));

    // Released where it started: no report.
    ResetCounts();
    // The handle goes to 9 and back to 5 before the release. The gesture is still begun, but the
    // value ends where it started, so there is nothing to report.
    GetFrame().OnMouseEvent(0, UI::Point(HandleX(5), 50), 0, 0);
    GetFrame().OnMouseEvent(6, UI::Point(HandleX(9), 50), 0, 0);
    GetFrame().OnMouseEvent(6, UI::Point(HandleX(5), 50), 0, 0);
    GetFrame().OnMouseEvent(1, UI::Point(HandleX(5), 50), 0, 0);
    EXPECT_TRUE(m_vStatus.empty());
    EXPECT_EQ(m_param.m_nBegins, 1);

    // Shift-clicks swap with the value from before the last change.
    m_modifiers.m_bShift = true;
    // The click is at position 40, but its place does not matter. The last gesture began at 5 and
    // ended at 5, so the swap leaves 5.
    Drag(HandleX(40), HandleX(40), 0x10);
    EXPECT_FLOAT_EQ(m_param.GetValue(), 5.0f);
    m_modifiers.m_bShift = false;
    Drag(HandleX(5), HandleX(7));
    m_modifiers.m_bShift = true;
    // After the drag from 5 to 7 the first shift-press brings back 5 and the second 7. No release
    // comes between them, so the swap happens at the press.
    GetFrame().OnMouseEvent(0, UI::Point(HandleX(40), 50), 0x10, 0);
    EXPECT_FLOAT_EQ(m_param.GetValue(), 5.0f);
    GetFrame().OnMouseEvent(0, UI::Point(HandleX(40), 50), 0x10, 0);
    EXPECT_FLOAT_EQ(m_param.GetValue(), 7.0f);
}

TEST_F(SliderGroupTest, ShiftClickOnAFreshGroupSetsZeroClampedIntoTheRange)
{
    CountingParam param(10.0f, 2.0f, 20.0f);
    UI::OrvaneProperSliderGroup& group = Make(&param);
    (void)group;
    // A new group has no earlier change to go back to, so its stored value is zero. Zero is below
    // the range of 2 to 20 and is raised to 2.
    m_modifiers.m_bShift = true;
    GetFrame().OnMouseEvent(0, UI::Point(HandleX(40), 50), 0x10, 0);
    EXPECT_EQ(param.GetValue(), 2.0f);
}

TEST_F(SliderGroupTest, OptionClickAndDoubleClickResetToTheDefault)
{
    UI::OrvaneProperSliderGroup& group = Make();
    group.m_statusLabel = "Drive";
    int nResets = 0;
    // Counts only a signal that names this group, so a wrong pointer fails the count at the end.
    group.m_sigResetToDefault.connect([&](UI::OrvaneProperSliderGroup* p) { nResets += p == &group; });
    m_param.SetFromElsewhere(40.0f);
    m_modifiers.m_bAlt = true;
    GetFrame().OnMouseEvent(0, UI::Point(HandleX(60), 50), 0, 0);
    GetFrame().OnMouseEvent(1, UI::Point(HandleX(60), 50), 0, 0);
    // The modifier is lifted before the double click, so that the second reset is due to the
    // double click alone.
    m_modifiers.m_bAlt = false;
    EXPECT_EQ(m_param.GetValue(), 10.0f);
    // Moved away from the default again; otherwise the second reset could not be told from doing
    // nothing.
    m_param.SetFromElsewhere(40.0f);
    EXPECT_TRUE(group.GetSlider()->LeftDblClk(UI::Point(30, 10), 0x02));
    EXPECT_EQ(m_param.GetValue(), 10.0f);
    EXPECT_EQ(nResets, 2);
    EXPECT_EQ(m_vStatus.size(), 2u);
}

TEST_F(SliderGroupTest, KeyStepsFollowDecimalsModifiersAndTheStep)
{
    UI::OrvaneProperSliderGroup& group = Make();
    // The codes are the Windows ones: 38 to 40 are Up, Right and Down, 33 and 34 Page Up and Page
    // Down, 36 Home and 35 End. From 30 a plain step is 1; flag 0x10 makes it 10 and flag 0x20
    // makes it 0.1. The page keys move by 10, and Home and End go to the limits. A step of 0 in
    // the table means that none is set.
    struct Case {
        int nKey;
        uint32_t uFlags;
        float fStep;
        float fExpected;
    };
    const Case cases[] = {
        {38, 0, 0, 31.0f},    {39, 0x10, 0, 40.0f}, {40, 0x20, 0, 29.9f},
        {33, 0, 0, 40.0f},    {34, 0, 0, 20.0f},    {38, 0, 0.01f, 30.01f},
        {36, 0, 0, 0.0f},     {35, 0, 0, 75.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nKey * 100 + int(c.uFlags));
        m_param.SetFromElsewhere(30.0f);
        group.m_step = c.fStep ? checked_value<float>(c.fStep) : checked_value<float>();
        GetFrame().SetFocus(group.GetSlider());
        Key(c.nKey, c.uFlags);
        // Steps such as 0.1 and 0.01 have no exact float, so a small difference is allowed.
        EXPECT_NEAR(m_param.GetValue(), c.fExpected, 1e-4);
    }
}

TEST_F(SliderGroupTest, KeyRunIsItsFirstEditThenOneGestureToTheRelease)
{
    UI::OrvaneProperSliderGroup& group = Make();
    group.m_statusLabel = "Drive";
    m_param.SetFromElsewhere(30.0f);
    GetFrame().SetFocus(group.GetSlider());
    ResetCounts();
    GetFrame().OnKeyEvent(0, 38, 0, 0, false);
    // One edit is already closed and a second is open after a single key press. The repeats must
    // go into that open one.
    EXPECT_EQ(m_param.m_nBegins, 2) << "the first step's own edit, then the gesture";
    EXPECT_EQ(m_param.m_nEnds, 1);
    GetFrame().OnKeyEvent(0, 38, 0, 0, true);
    GetFrame().OnKeyEvent(0, 38, 0, 0, true);
    // Three steps of 1 from 30: the press and two repeats. The number of begun edits stays at 2,
    // and nothing is reported while the key is down.
    EXPECT_EQ(m_param.GetValue(), 33.0f);
    EXPECT_EQ(m_param.m_nBegins, 2);
    EXPECT_TRUE(m_vStatus.empty());
    GetFrame().OnKeyEvent(1, 38, 0, 0, false);
    // The release closes the open gesture, and only then is the run reported, once and with its
    // final value.
    EXPECT_EQ(m_param.m_nEnds, 2);
    EXPECT_EQ(m_param.m_nOutsideEdit, 0);
    ASSERT_EQ(m_vStatus.size(), 1u);
    EXPECT_EQ(m_vStatus[0], String("Drive: 33.0"));
}

TEST_F(SliderGroupTest, RatioStepsRunThroughOneIntoTheReciprocals)
{
    CountingParam param(1.0f, 0.1f, 10.0f);
    UI::OrvaneProperSliderGroup& group = Make(&param);
    // The steps count in the ratio as it is read. Down from 1.0 goes to "(2.0)", which is the
    // value 0.5, and not to 0. Up from there returns to 1.
    group.SetValueType(2);
    GetFrame().SetFocus(group.GetSlider());
    Key(40);
    EXPECT_FLOAT_EQ(param.GetValue(), 0.5f);
    EXPECT_EQ(group.GetSlider()->GetReadoutText(), String("(2.0)"));
    Key(38);
    EXPECT_FLOAT_EQ(param.GetValue(), 1.0f);
}

TEST_F(SliderGroupTest, KeyStepsWalkTheDetents)
{
    UI::OrvaneProperSliderGroup& group = Make();
    // The detents are given out of order and with 50 twice. With detents set, a key moves to one
    // of them and not by a step: from 60, which is not a detent, Up lands on 50 and Down on 0.
    group.GetThemedSlider()->SetDetents({100, 0, 50, 50});
    GetFrame().SetFocus(group.GetSlider());
    m_param.SetFromElsewhere(60.0f);
    Key(38);
    EXPECT_EQ(m_param.GetValue(), 50.0f);
    m_param.SetFromElsewhere(60.0f);
    Key(40);
    EXPECT_EQ(m_param.GetValue(), 0.0f);
}

TEST_F(SliderGroupTest, WheelNotchesAreSingleEdits)
{
    UI::OrvaneProperSliderGroup& group = Make();
    group.m_statusLabel = "Drive";
    m_param.SetFromElsewhere(30.0f);
    ResetCounts();
    // Event 7 is the wheel and 120 is one notch. The pointer is at position 70, far from the
    // handle at 30, because a notch changes the value relative to where it is and does not jump to
    // the pointer.
    GetFrame().OnMouseEvent(7, UI::Point(HandleX(70), 50), 0, 120);
    EXPECT_FLOAT_EQ(m_param.GetValue(), 31.0f);
    GetFrame().OnMouseEvent(7, UI::Point(HandleX(70), 50), 0x10, -120);
    EXPECT_FLOAT_EQ(m_param.GetValue(), 21.0f);
    // Unlike a held key, a notch has no release to wait for, so it opens, closes and reports its
    // own edit.
    EXPECT_EQ(m_param.m_nBegins, 2);
    EXPECT_EQ(m_param.m_nEnds, 2);
    EXPECT_EQ(m_vStatus.size(), 2u);

    // Pixel stepping on a range of 0 to 150 (two units a position).
    CountingParam wide(0.0f, 0.0f, 150.0f);
    group.SetParam(&wide);
    group.m_bPixelStepping = true;
    group.m_step = 1.0f;
    wide.SetFromElsewhere(20.0f);
    // Position 10 stands for 20. One notch moves to position 11, which is 22, although m_step asks
    // for 1: pixel stepping goes by positions. With flag 0x20 the step is a tenth of the two
    // units, 0.2.
    group.Wheel(UI::Point(30, 10), 120, 0);
    EXPECT_EQ(group.GetSlider()->GetPosition(), 11u);
    EXPECT_FLOAT_EQ(wide.GetValue(), 22.0f);
    group.Wheel(UI::Point(30, 10), 120, 0x20);
    EXPECT_NEAR(wide.GetValue(), 22.2f, 1e-4) << "a tenth of a notch of one position's value step";
    group.m_bWheelDisabled = true;
    // A disabled wheel returns false, so the event counts as not handled.
    EXPECT_FALSE(group.Wheel(UI::Point(30, 10), 120, 0));
}

TEST_F(SliderGroupTest, CopyAndPasteCarryTheExactFloatAndReadPlainText)
{
    UI::OrvaneProperMenu* pMenu = new UI::OrvaneProperMenu(&GetFrame(), nullptr, "Shared Context Menu");
    GetFrame().SetContextMenu(pMenu);
    CountingParam other(0.0f, 0.0f, 75.0f);
    UI::OrvaneProperSliderGroup& source = Make(&m_param, "Source");
    UI::OrvaneProperSliderGroup& target = Make(&other, "Target");
    // Both groups are made at the same place, so the target is moved down clear of the source.
    target.SetRect(50, 70, 100, 21);
    EXPECT_EQ(source.GetClipboardFormat(), 0x48764153u);

    // The text is not a number, so there is nothing to paste and the menu has only Copy and Edit.
    Util::Clipboard::Put(nullptr, checked_value<unsigned>(), {}, String("words"));
    EXPECT_TRUE(source.RightDown(UI::Point(30, 10), 0x04));
    ASSERT_EQ(pMenu->GetItems().size(), 2u) << "no Paste without a value on the clipboard";
    EXPECT_EQ(pMenu->GetItems()[1].m_pText->GetText(), String("Edit"));
    pMenu->Close();

    // 13/7 cannot be written exactly in a few digits. The text reads 1.85714, so the target can
    // match the float exactly only if the paste used the binary data and not the text.
    const float fExact = 13.0f / 7.0f;
    m_param.SetFromElsewhere(fExact);
    source.OnMenuCommand(0);
    EXPECT_EQ(Util::Clipboard::GetText(nullptr, 100), String("1.85714"));
    EXPECT_TRUE(target.RightDown(UI::Point(30, 10), 0x04));
    ASSERT_EQ(pMenu->GetItems().size(), 3u);
    EXPECT_EQ(pMenu->GetItems()[1].m_pText->GetText(), String("Paste"));
    (*pMenu->GetItems()[1].m_pActivated)();
    EXPECT_EQ(other.GetValue(), fExact);

    // Only text is on the clipboard now, so the paste falls back to reading it, with the comma
    // taken as the decimal point.
    Util::Clipboard::Put(nullptr, checked_value<unsigned>(), {}, String("0,75"));
    target.OnMenuCommand(1);
    EXPECT_FLOAT_EQ(other.GetValue(), 0.75f);

    // Edit closes the menu and types into the value editor.
    EXPECT_TRUE(target.RightDown(UI::Point(30, 10), 0x04));
    EXPECT_TRUE(pMenu->IsVisible());
    // The editor's answer is queued before the last menu item, Edit, is activated, because the
    // value is expected as soon as that call returns.
    UI::Native::InlineEditorScript::Get().QueueAccept("12");
    (*pMenu->GetItems().back().m_pActivated)();
    EXPECT_FALSE(pMenu->IsVisible());
    EXPECT_EQ(other.GetValue(), 12.0f);
}

TEST_F(SliderGroupTest, PastedDataThatIsNoFiniteFloatIsIgnored)
{
    UI::OrvaneProperSliderGroup& group = Make();
    group.m_statusLabel = "Drive";
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    const float fInf = std::numeric_limits<float>::infinity();
    // A block that is too short, a NaN and an infinity. The text beside them, "40", is a valid
    // number, so a value still at 10 shows that a bad block ends the paste and does not fall back
    // to the text.
    std::vector<std::vector<uint8_t>> vBlocks = {{1, 2, 3}, std::vector<uint8_t>(4), std::vector<uint8_t>(4)};
    std::memcpy(vBlocks[1].data(), &fNaN, 4);
    std::memcpy(vBlocks[2].data(), &fInf, 4);
    for (const auto& vBlock : vBlocks) {
        Util::Clipboard::Put(nullptr, checked_value<unsigned>(group.GetClipboardFormat()), vBlock, String("40"));
        group.OnMenuCommand(1);
        EXPECT_EQ(m_param.GetValue(), 10.0f);
    }
    EXPECT_TRUE(m_vStatus.empty());
}

TEST_F(SliderGroupTest, RightClicksNeedAMenuAndNoCapture)
{
    UI::OrvaneProperSliderGroup& group = Make();
    EXPECT_FALSE(group.RightDown(UI::Point(30, 10), 0x04)) << "no shared menu";
    UI::OrvaneProperMenu* pMenu = new UI::OrvaneProperMenu(&GetFrame(), nullptr, "Shared Context Menu");
    GetFrame().SetContextMenu(pMenu);
    // Another window holds the mouse. The click is still reported as handled, but no menu may open
    // until the capture is released.
    GetFrame().SetMouseCapture(&Root());
    EXPECT_TRUE(group.RightDown(UI::Point(30, 10), 0x04));
    EXPECT_FALSE(pMenu->IsShown());
    GetFrame().ReleaseMouseCapture();
    // x = 95 in the group is 145 in the Frame, close enough to the right edge that the menu may
    // have to move to fit.
    EXPECT_TRUE(group.RightDown(UI::Point(95, 10), 0x04));
    EXPECT_TRUE(pMenu->IsShown());
    // Kept inside the 200 x 100 Frame.
    EXPECT_LE(pMenu->GetFrameRect().right, 199);
    EXPECT_LE(pMenu->GetFrameRect().bottom, 99);
}

TEST_F(SliderGroupTest, StatusTextUsesTheReadoutOrTheDecimals)
{
    UI::OrvaneProperSliderGroup& group = Make();
    group.m_statusLabel = "Drive";
    group.m_statusUnit = " %";
    group.SetValue(3.5f);
    // With the readout hidden there is no text to borrow, so the status text is formatted from the
    // value with the precision set here: 4 becomes "4.00".
    group.ShowReadout(false);
    group.SetReadoutPrecision(2);
    group.SetValue(3.5f);
    group.SetValue(4.0f);
    // Three calls give three reports, although the second sets the 3.5 that is already there. A
    // drag that ends where it began, in contrast, reports nothing.
    ASSERT_EQ(m_vStatus.size(), 3u);
    EXPECT_EQ(m_vStatus[0], String("Drive: 3.5 %"));
    EXPECT_EQ(m_vStatus[2], String("Drive: 4.00 %"));
}

TEST_F(SliderGroupTest, VerticalGroupsCentreTheirLabelsAndDisablingDimsThem)
{
    auto* pGroup = new UI::OrvaneProperSliderGroup(&GetFrame(), &Root(), "Mix", "Mix", 1, &m_param);
    pGroup->SetRect(100, 10, 41, 100);
    EXPECT_EQ(pGroup->GetWidth(), 41);
    pGroup->SetUnitsText("%");
    pGroup->SetUnitsOffset(0, 2);
    const UI::Rect label = pGroup->GetLabel()->GetRect();
    // The group is 41 wide, so its middle column is 100 + 20, and the label is centred on it.
    EXPECT_EQ(label.left, 100 + 20 - label.GetWidth() / 2);
    EXPECT_EQ(label.top, 10);
    const UI::Rect units = pGroup->GetUnitsLabel()->GetRect();
    EXPECT_EQ(units.top, 10 + 100 + 2);
    // Metric 5 returns the vertical units offset, the second argument of SetUnitsOffset. It is
    // also the 2 in the position checked above.
    EXPECT_EQ(pGroup->GetMetric(5), 2);
    EXPECT_EQ(pGroup->GetSlider()->GetReadout()->GetRect().top, 10 + 100);

    pGroup->SetEnabled(false);
    // The group dims to 50 and its label to 90. The label is not a child of the group, so it has
    // an opacity of its own.
    EXPECT_EQ(pGroup->GetOpacity(), 50);
    EXPECT_EQ(pGroup->GetLabel()->GetOpacity(), 90);
    EXPECT_FALSE(pGroup->GetSlider()->IsEnabled());
    pGroup->SetEnabled(true);
    EXPECT_EQ(pGroup->GetOpacity(), 255);
    // Hiding and showing must reach the labels and the readout too, as they are children of Root
    // and would otherwise stay on screen.
    pGroup->Hide();
    EXPECT_FALSE(pGroup->GetLabel()->IsVisible());
    EXPECT_FALSE(pGroup->GetSlider()->GetReadout()->IsVisible());
    pGroup->Show();
    EXPECT_TRUE(pGroup->GetUnitsLabel()->IsVisible());
    EXPECT_TRUE(pGroup->GetSlider()->GetReadout()->IsVisible());
}

} // namespace
