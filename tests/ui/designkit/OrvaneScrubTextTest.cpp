/*
 * Drives OrvaneScrubText through drags, wheel notches, keys, typed text, clicks and the clipboard,
 * and checks what reaches its parameter. Input goes in either as Frame events in Frame coordinates
 * or as direct calls in the control's own coordinates, which start at (20, 20). The parameter
 * counts begun and ended edits and changes made outside an edit, so tests clear those counters
 * after setting a start value and before the step they measure. Status texts are collected in
 * order next to it.
 */
#include "ui/designkit/OrvaneScrubText.h"

#include "ValueControlTestSupport.h"

#include "base/Clipboard.h"
#include "ui/designkit/OrvaneProperMenu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

using namespace ValueControlTest;

namespace {

// A scrub text at (20, 20) of the Frame on a parameter of 0 to 10 (two
// decimals, sensitivity 0.1 from the range).
class ScrubTextTest : public DesignKitTest {
protected:
    // The arguments are value, minimum and maximum. The first one is also the default that an
    // Option click returns to.
    ScrubTextTest() : m_param(5.0f, 0.0f, 10.0f) {}

    // Null means the fixture's own parameter. Controls made by one test share the same place, so a
    // test with two of them calls them directly instead of sending Frame events.
    UI::OrvaneScrubText& Make(Controller::FloatParam* pParam = nullptr)
    {
        auto* pText = new UI::OrvaneScrubText(&GetFrame(), &Root(), "Gain", pParam ? pParam : &m_param);
        pText->SetRect(20, 20, 30, 14);
        pText->m_sigStatusText.connect([this](const String& text) { m_vStatus.push_back(text); });
        return *pText;
    }

    // Press, move and release in Frame coordinates; the press lands at (10, 5) inside the control.
    // The flags go with the move and the release but not with the press, because a press with
    // Shift swaps values and starts no drag.
    void Drag(int dx, int dy, uint32_t uFlags = 0)
    {
        GetFrame().OnMouseEvent(0, UI::Point(30, 25), 0, 0);
        GetFrame().OnMouseEvent(6, UI::Point(30 + dx, 25 + dy), uFlags, 0);
        GetFrame().OnMouseEvent(1, UI::Point(30 + dx, 25 + dy), uFlags, 0);
    }

    CountingParam m_param;
    std::vector<String> m_vStatus;
};

TEST_F(ScrubTextTest, DragsAddBothDirectionsScaledByModifiers)
{
    UI::OrvaneScrubText& text = Make();
    EXPECT_EQ(text.GetWidth(), 30);
    EXPECT_EQ(text.GetHeight(), 14);
    text.SetStatusLabel("Gain", " dB");
    struct Case {
        int dx, dy;
        uint32_t uFlags;
        float fDelta;
    };
    // The value moves by (dx - dy) times the sensitivity 0.1, so right and up add while left and
    // down subtract: (10, -10) gives 2.0 and (-10, -10) cancels to 0. Flag 0x10 makes it ten times
    // as large (2 pixels give 2.0), 0x20 a tenth, and both together cancel out.
    const Case cases[] = {{10, 0, 0, 1.0f},     {10, -10, 0, 2.0f},   {-10, -10, 0, 0.0f},
                          {2, 0, 0x10, 2.0f},    {10, 0, 0x20, 0.1f},  {10, 0, 0x30, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx * 100 + c.dy);
        m_param.SetFromElsewhere(3.0f);
        // Cleared after the start value is set, so that the counts below belong to the drag alone.
        m_param.m_nBegins = m_param.m_nEnds = m_param.m_nOutsideEdit = 0;
        m_vStatus.clear();
        Drag(c.dx, c.dy, c.uFlags);
        EXPECT_NEAR(m_param.GetValue(), 3.0f + c.fDelta, 1e-5);
        // Holds for the drag that sums to zero too: the gesture is opened and closed once even
        // though the value stays.
        EXPECT_EQ(m_param.m_nBegins, 1);
        EXPECT_EQ(m_param.m_nEnds, 1);
        EXPECT_EQ(m_param.m_nOutsideEdit, 0);
        // A status text appears when the value changed, once for the whole drag; the cancelled
        // drag gives none.
        EXPECT_EQ(m_vStatus.size(), c.fDelta != 0.0f ? 1u : 0u);
    }
    // From the last case, 3.0 + 1.0, with the two decimals of the range 0 to 10 between label and
    // unit.
    EXPECT_EQ(m_vStatus.back(), String("Gain: 4.00 dB"));
}

TEST_F(ScrubTextTest, MovesAtTheLastPointOrWithoutCaptureChangeNothing)
{
    UI::OrvaneScrubText& text = Make();
    // Without a press there is no capture, and the move is refused.
    EXPECT_FALSE(text.Move(UI::Point(5, 5), 0));
    GetFrame().OnMouseEvent(0, UI::Point(30, 25), 0, 0);
    const int nChanges = m_param.m_nChanges;
    // The same point as the press, (30, 25) less the control's origin (20, 20). The move is
    // handled but must not touch the parameter.
    EXPECT_TRUE(text.Move(UI::Point(10, 5), 0));
    EXPECT_EQ(m_param.m_nChanges, nChanges);
    // Ends the gesture that the press opened.
    GetFrame().OnMouseEvent(1, UI::Point(30, 25), 0, 0);
}

TEST_F(ScrubTextTest, WheelNotchesAreSingleEditsScaledByTheProperty)
{
    UI::OrvaneScrubText& text = Make();
    // One notch is 120 and counts as one sensitivity step, so 5.0 becomes 5.1.
    GetFrame().OnMouseEvent(7, UI::Point(30, 25), 0, 120);
    EXPECT_NEAR(m_param.GetValue(), 5.1f, 1e-5);
    EXPECT_EQ(m_param.m_nBegins, 1);
    EXPECT_EQ(m_param.m_nOutsideEdit, 0);
    // The property scales each notch: 5.1 + 0.1 * 2.5 = 5.35. The notch back with 0x10 is ten
    // times that step, 2.5, and ends at 2.85.
    text.FindProperty(UI::OrvaneScrubText::kWheelDeltaMultiplierProperty)->m_value = 2.5f;
    text.Wheel(UI::Point(5, 5), 120, 0);
    EXPECT_NEAR(m_param.GetValue(), 5.35f, 1e-5);
    text.Wheel(UI::Point(5, 5), -120, 0x10);
    EXPECT_NEAR(m_param.GetValue(), 2.85f, 1e-5);
    EXPECT_FALSE(text.GetPreviousValue().IsValid()) << "wheel steps leave the previous value alone";
}

TEST_F(ScrubTextTest, TheRangeSetsDecimalsAndSensitivity)
{
    struct Case {
        float fMin, fMax;
        int nDecimals;
        float fSensitivity;
    };
    // The sensitivity goes in steps and is not a fixed share of the range: 0 to 1 and 0 to 3 both
    // get 0.01, -60 to 0 and 0 to 100 both get 1.0. The range that ends at 0 shows that the
    // maximum alone does not decide.
    const Case cases[] = {{0, 1, 2, 0.01f},  {0, 100, 1, 1.0f}, {-60, 0, 1, 1.0f},
                          {20, 20000, 0, 10}, {0, 10, 2, 0.1f},  {0, 3, 2, 0.01f}};
    UI::OrvaneScrubText& text = Make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fMax);
        CountingParam param(c.fMin, c.fMin, c.fMax);
        text.SetParam(&param);
        EXPECT_EQ(text.GetDecimals(), c.nDecimals);
        EXPECT_FLOAT_EQ(text.m_fSensitivity, c.fSensitivity);
    }
    // Each param above lives for one pass of the loop, so the text goes back to the fixture's own.
    text.SetParam(&m_param);
}

TEST_F(ScrubTextTest, DisplayTextsFollowThePrecisionModes)
{
    CountingParam param(50.0f, 0.0f, 20000.0f);
    UI::OrvaneScrubText& text = Make(&param);
    struct Case {
        int nMode; // 0 compact, 1 logarithmic on 20..20000
        float fValue;
        const char* pText;
    };
    // Compact precision goes by the value, keeping about three digits: 0.50, 50.0, 100. The rows
    // of mode 1 must come last, because they narrow the range to start at 20 and turn on the
    // automatic precision, and nothing sets either back.
    const Case cases[] = {{0, 0.5f, "0.50"}, {0, 1.0f, "1.00"}, {0, 50.0f, "50.0"}, {0, 100.0f, "100"},
                          {1, 50.0f, "50.0"}, {1, 500.0f, "500"}, {1, 5000.0f, "5000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pText);
        if (c.nMode == 0) {
            text.SetCompactPrecision(true);
        } else {
            text.SetCompactPrecision(false);
            param.SetRange(value_range<float>(20.0f, 20000.0f));
            // Binding again after the range has changed, since SetParam is where the decimals are
            // derived from it.
            text.SetParam(&param);
            text.SetAutoPrecision(true, 1.0f, 0.0f);
        }
        param.SetFromElsewhere(c.fValue);
        EXPECT_EQ(text.GetDisplayText(), String(c.pText));
    }
    // Tiny magnitudes show no decimals.
    CountingParam small(0.0f, -1.0f, 1.0f);
    // The text still has the automatic precision from the last case here.
    text.SetParam(&small);
    small.SetFromElsewhere(0.000001f);
    EXPECT_EQ(text.GetDisplayText(), String("0"));
}

TEST_F(ScrubTextTest, TypedTextsTakeUnitsAndKilo)
{
    CountingParam param(440.0f, 20.0f, 20000.0f);
    UI::OrvaneScrubText& text = Make(&param);
    struct Case {
        const char* pText;
        float fExpected;
    };
    // Covers "k" in either case with or without a unit, a plain unit, and a comma as decimal sign
    // with spaces around. Text without a number leaves the value at 440, and 99999 is held at the
    // maximum.
    const Case cases[] = {{"1.5k", 1500}, {"2 kHz", 2000}, {"2khz", 2000}, {"440Hz", 440},
                          {"abc", 440},   {"99999", 20000}, {" 2,5 K ", 2500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pText);
        param.SetFromElsewhere(440.0f);
        text.SetValueFromText(c.pText);
        EXPECT_FLOAT_EQ(param.GetValue(), c.fExpected);
    }
    // Through the inline editor, as a double click opens it.
    UI::Native::InlineEditorScript::Get().QueueAccept("1.5k");
    // The answer has to be queued before this call: the editor takes it during the double click,
    // and the value is in place when the call returns.
    text.LeftDblClk(UI::Point(3, 3), 0x02);
    EXPECT_FLOAT_EQ(param.GetValue(), 1500.0f);
    ASSERT_EQ(UI::Native::InlineEditorScript::Get().GetCalls().size(), 1u);
    EXPECT_EQ(UI::Native::InlineEditorScript::Get().GetCalls()[0].nAlignment, 1);
}

TEST_F(ScrubTextTest, KeysStepAndHoldOneGestureToTheRelease)
{
    UI::OrvaneScrubText& text = Make();
    text.SetStatusLabel("Gain", String());
    // Key events sent to the Frame go to the window with the focus.
    GetFrame().SetFocus(&text);
    struct Case {
        int nKey;
        uint32_t uFlags;
        float fExpected;
    };
    // A key step is 1.0 here, ten times as large with 0x10 and a tenth with 0x20. So Up gives 6.0,
    // Left with 0x10 would give -5 and is held at 0, and Right with 0x20 gives 5.1.
    const Case cases[] = {{38, 0, 6.0f}, {37, 0x10, 0.0f}, {39, 0x20, 5.1f}, {35, 0, 10.0f}, {36, 0, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nKey);
        m_param.SetFromElsewhere(5.0f);
        m_param.m_nBegins = m_param.m_nEnds = m_param.m_nOutsideEdit = 0;
        m_vStatus.clear();
        GetFrame().OnKeyEvent(0, c.nKey, 0, c.uFlags, false);
        EXPECT_EQ(m_param.m_nBegins, 2) << "the first step's own edit, then the gesture";
        EXPECT_TRUE(m_vStatus.empty());
        // The gesture stays open while the key is down; the release closes it, which makes the
        // ends match the two begins, and sends the single status text.
        GetFrame().OnKeyEvent(1, c.nKey, 0, c.uFlags, false);
        EXPECT_EQ(m_param.m_nEnds, 2);
        EXPECT_EQ(m_param.m_nOutsideEdit, 0);
        EXPECT_NEAR(m_param.GetValue(), c.fExpected, 1e-5);
        EXPECT_EQ(m_vStatus.size(), 1u);
    }
    // On a logarithmic readout End and Home reach the ends of any range.
    CountingParam wide(1000.0f, 20.0f, 2.0e6f);
    text.SetParam(&wide);
    text.SetAutoPrecision(true, 1.0f, 0.0f);
    text.KeyDown(35, 0, false);
    text.KeyUp(35, 0);
    // Compared exactly: the end itself must be reached, with no rounding from a logarithmic scale.
    EXPECT_EQ(wide.GetValue(), 2.0e6f);
    text.KeyDown(36, 0, false);
    text.KeyUp(36, 0);
    EXPECT_EQ(wide.GetValue(), 20.0f);
    m_modifiers.m_bAlt = true;
    // With Option held the control declines the key.
    EXPECT_FALSE(text.KeyDown(38, 0, false));
}

TEST_F(ScrubTextTest, OptionClickResetsAndShiftClicksSwapBack)
{
    UI::OrvaneScrubText& text = Make();
    (void)text;
    m_param.SetFromElsewhere(8.0f);
    // Option is taken from the modifier state, since the flags of this press are 0. The reset
    // happens on the press and keeps 8.0 as the previous value.
    m_modifiers.m_bAlt = true;
    GetFrame().OnMouseEvent(0, UI::Point(30, 25), 0, 0);
    m_modifiers.m_bAlt = false;
    EXPECT_EQ(m_param.GetValue(), 5.0f);
    m_modifiers.m_bShift = true;
    GetFrame().OnMouseEvent(0, UI::Point(30, 25), 0x10, 0);
    EXPECT_EQ(m_param.GetValue(), 8.0f);
    // Current and previous value change places each time, so a second Shift press brings 5.0 back.
    GetFrame().OnMouseEvent(0, UI::Point(30, 25), 0x10, 0);
    EXPECT_EQ(m_param.GetValue(), 5.0f);
    EXPECT_EQ(GetFrame().GetCaptureWindow(), nullptr) << "no drag starts";
}

TEST_F(ScrubTextTest, CopyAndPasteCarryTheExactFloat)
{
    // The text fills the Frame's shared menu, so it has to exist before the first right click. The
    // same object is filled again later, which keeps pMenu valid.
    GetFrame().SetContextMenu(new UI::OrvaneProperMenu(&GetFrame(), nullptr, "Shared Context Menu"));
    CountingParam other(0.0f, 0.0f, 10.0f);
    UI::OrvaneScrubText& source = Make();
    UI::OrvaneScrubText& target = Make(&other);
    EXPECT_EQ(source.GetClipboardFormat(), 0x48764154u);
    Util::Clipboard::Put(nullptr, checked_value<unsigned>(), {}, String("none"));
    EXPECT_TRUE(target.RightDown(UI::Point(3, 3), 0x04));
    auto* pMenu = dynamic_cast<UI::Menu*>(GetFrame().GetContextMenu());
    ASSERT_NE(pMenu, nullptr);
    EXPECT_EQ(pMenu->GetItems().size(), 1u) << "no Paste without a value on the clipboard";
    pMenu->Close();
    // A value that six digits cannot hold: the text copy reads 3.33333, so the exact comparison
    // after the paste proves that the float itself was carried.
    const float fExact = 10.0f / 3.0f;
    m_param.SetFromElsewhere(fExact);
    source.OnMenuCommand(0);
    EXPECT_EQ(Util::Clipboard::GetText(nullptr, 100), String("3.33333"));
    EXPECT_TRUE(target.RightDown(UI::Point(3, 3), 0x04));
    ASSERT_EQ(pMenu->GetItems().size(), 2u);
    (*pMenu->GetItems()[1].m_pActivated)();
    EXPECT_EQ(other.GetValue(), fExact);

    // With text alone on the clipboard, the paste reads the text, comma included.
    Util::Clipboard::Put(nullptr, checked_value<unsigned>(), {}, String("0,75"));
    target.OnMenuCommand(1);
    EXPECT_FLOAT_EQ(other.GetValue(), 0.75f);

    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    std::vector<uint8_t> vBytes(4);
    std::memcpy(vBytes.data(), &fNaN, 4);
    // The bytes hold a NaN while the text beside them says 2. The value must stay at 0.75, so a
    // bad number is neither taken nor replaced by the text. The two-byte block further down is too
    // short for a float and must be refused in the same way.
    Util::Clipboard::Put(nullptr, checked_value<unsigned>(target.GetClipboardFormat()), vBytes, String("2"));
    target.OnMenuCommand(1);
    Util::Clipboard::Put(nullptr, checked_value<unsigned>(target.GetClipboardFormat()), {1, 2}, String("2"));
    target.OnMenuCommand(1);
    EXPECT_FLOAT_EQ(other.GetValue(), 0.75f);

}

TEST_F(ScrubTextTest, TheFocusRectangleFollowsTheText)
{
    UI::OrvaneScrubText& text = Make();
    text.m_alignment = 2;
    const UI::Rect narrow = text.GetFocusRect();
    // The rectangle is in the parent's coordinates with inclusive edges. With alignment 2 it ends
    // at the control's right edge, 49, and it is two pixels in from the top and bottom.
    EXPECT_EQ(narrow.right, 20 + 30 - 1);
    EXPECT_EQ(narrow.top, 22);
    EXPECT_EQ(narrow.bottom, 20 + 14 - 3);
    CountingParam wide(5.0f, 0.0f, 100000.0f);
    text.SetParam(&wide);
    wide.SetFromElsewhere(12345.0f);
    // The longer text of 12345 pushes the left edge outwards, since the right one is fixed by the
    // alignment.
    EXPECT_LT(text.GetFocusRect().left, narrow.left);
    // A set width replaces the measured one and starts at the control's left edge whatever the
    // alignment: 20 to 69, wider than the control's 30 pixels.
    text.m_focusWidth = 50;
    EXPECT_EQ(text.GetFocusRect().left, 20);
    EXPECT_EQ(text.GetFocusRect().right, 69);
}

} // namespace
