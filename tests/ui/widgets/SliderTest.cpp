/*
 * Feeds presses, moves, keys and clock ticks straight into a slider and a slider group, then
 * checks the signals, positions and edit brackets that come out. TestSlider turns its signals into
 * strings in the fixture's m_vLog, so one comparison covers both content and order. A test acts,
 * then calls Take, which hands over the log and empties it for the next step. The fixture installs
 * its own platform for scripted modifier keys and moves time by hand. RecordingParam and
 * ValueRecordingRoot record parameter edits and value notices in the same way.
 */
#include "ui/core/UITestSupport.h"

#include "params/FloatParam.h"
#include "ui/core/Text.h"
#include "ui/native/AccessibilityServerRoot.h"
#include "ui/native/InlineEditor.h"
#include "ui/widgets/Slider.h"
#include "ui/widgets/SliderGroup.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using UI::Point;
using UI::Rect;

// The window system with scriptable modifier keys.
class KeyPlatform : public UITest::FakePlatform {
public:
    // Option is read from here even when a test passes flags to LeftDown or KeyDown, so it has to
    // be set in these fields. Shift and Command reach KeyDown through its flags, 0x10 and 0x20.
    bool IsAltDown() override { return m_bAlt; }
    bool IsShiftDown() override { return m_bShift; }
    bool IsControlDown() override { return m_bControl; }
    bool IsCommandDown() override { return false; }

    bool m_bAlt = false;
    bool m_bShift = false;
    bool m_bControl = false;
};

// A slider that logs its signals; arrows, margins and a readout area can
// be switched on.
class TestSlider : public UI::Slider {
public:
    // The log is held by reference, so it must outlive the slider. The first word of an entry
    // names the signal and the rest are its arguments in order, with a bool written as 0 or 1.
    TestSlider(UI::Frame* pFrame, int nOrientation, std::vector<std::string>& vLog)
        : UI::Slider(pFrame, nullptr, "Gain", nOrientation), m_vLog(vLog)
    {
        m_sigPositionChanged.connect([this](uint32_t u) { Log("position " + std::to_string(u)); });
        m_sigUserPositionChanged.connect([this](uint32_t u) { Log("user " + std::to_string(u)); });
        m_sigFineDrag.connect(
            [this](uint32_t u, int n) { Log("fine " + std::to_string(u) + " " + std::to_string(n)); });
        m_sigReleased.connect([this] { Log("released"); });
        m_sigGestureEnded.connect([this] { Log("ended"); });
        m_sigPressed.connect([this] { Log("pressed"); });
        m_sigResetRequested.connect([this] { Log("reset"); });
        m_sigEditRequested.connect([this] { Log("edit"); });
        m_sigValueTextEntered.connect([this](const String& s) { Log(std::string("typed ") + s.CString()); });
        m_sigArrowStep.connect([this](bool bUp, uint32_t u, bool bRepeat) {
            Log("arrow " + std::to_string(bUp) + " " + std::to_string(u) + " " + std::to_string(bRepeat));
        });
        // A level that is not valid means "go to the end of the range" and is logged as "end"; Get
        // is called only after IsValid.
        m_sigKeyStep.connect([this](bool bUp, const checked_value<uint32_t>& level, bool bRepeat) {
            Log("key " + std::to_string(bUp) + " " + (level.IsValid() ? std::to_string(level.Get()) : "end") + " " +
                std::to_string(bRepeat));
        });
    }
    void Paint(UI::DrawContext&) override {}
    void GetThumbGrabMargins(int& nBefore, int& nAfter) override
    {
        nBefore = m_nMargin;
        nAfter = m_nMargin;
    }
    // Rect takes left, right, top, bottom with inclusive edges. With arrows on, each takes 10
    // columns: at width 122 they cover 0 to 9 and 112 to 121, which leaves the track 10 to 111,
    // again 102 columns as in a plain slider of width 102.
    Rect GetTrackRect() override { return m_bArrows ? Rect(10, GetWidth() - 11, 0, GetHeight() - 1) : Slider::GetTrackRect(); }
    Rect GetDecrementArrowRect() override { return m_bArrows ? Rect(0, 9, 0, GetHeight() - 1) : Rect(); }
    Rect GetIncrementArrowRect() override
    {
        return m_bArrows ? Rect(GetWidth() - 10, GetWidth() - 1, 0, GetHeight() - 1) : Rect();
    }
    Rect GetHorizontalReadoutRect() override { return m_readout; }

    void Log(const std::string& s) { m_vLog.push_back(s); }

    int m_nMargin = 0;
    bool m_bArrows = false;
    Rect m_readout;
    std::vector<std::string>& m_vLog;
};

class SliderTest : public UITest::FrameTest {
protected:
    // Installing m_keys replaces the platform that the base fixture provides, so the modifier
    // state comes from this object during the test.
    SliderTest() : m_clock(10000) { UI::Native::SetPlatformSupport(&m_keys); }
    ~SliderTest() override
    {
        // The script is a single shared object, so answers still queued and calls already recorded
        // would otherwise carry over into the next test.
        UI::Native::InlineEditorScript::Get().Reset();
        // The frame goes first, while m_keys and m_vLog still exist for whatever its windows do on
        // the way out.
        m_pFrame.reset();
        // m_keys is destroyed as soon as this body ends, before the base destructor runs, so the
        // pointer to it must be replaced here.
        UI::Native::SetPlatformSupport(&m_platform);
    }

    TestSlider* Make(int nWidth, int nHeight = 20, int nOrientation = 0)
    {
        TestSlider* p = new TestSlider(&GetFrame(), nOrientation, m_vLog);
        p->SetRect(0, 0, nWidth, nHeight);
        return p;
    }
    // Swapping returns the entries since the last call and leaves the log empty. A test also calls
    // it without using the result, to drop the signals of its own setup.
    std::vector<std::string> Take()
    {
        std::vector<std::string> v;
        v.swap(m_vLog);
        return v;
    }
    // Time moves first, then the frame gets exactly one idle pass, so timed work sees the new time
    // once per call.
    void Tick(uint32_t uMilliseconds)
    {
        m_clock.Advance(uMilliseconds);
        GetFrame().OnIdle();
    }

    KeyPlatform m_keys;
    UITest::ManualClock m_clock;
    std::vector<std::string> m_vLog;
};

// Expected lists stand in an extra pair of parentheses inside EXPECT_EQ, because the preprocessor
// would otherwise split the macro's arguments at the commas between the braces.
typedef std::vector<std::string> Log;

TEST_F(SliderTest, TrackPixelsArePositions)
{
    TestSlider* pSlider = Make(102);
    // The maximum is two less than the number of track columns: 102 columns, 0 to 101, give
    // positions 0 to 100. A press on the last column, 101, is therefore clamped to 100.
    EXPECT_EQ(100u, pSlider->GetMaximum());
    EXPECT_EQ(String("Slider"), pSlider->GetWindowType());
    EXPECT_EQ(String("Gain Readout Text"), pSlider->GetReadout()->GetName());
    // Presses away from the thumb make it jump, clamped to the track.
    EXPECT_TRUE(pSlider->LeftDown(Point(101, 5), 0));
    EXPECT_EQ(100u, pSlider->GetPosition());
    EXPECT_EQ(pSlider, GetFrame().GetCaptureWindow());
    pSlider->LeftUp(Point(101, 5), 0);
    pSlider->LeftDown(Point(30, 5), 0);
    EXPECT_EQ(30u, pSlider->GetPosition());
    pSlider->LeftUp(Point(30, 5), 0);
    // Without margins only the thumb's own pixel grabs it.
    pSlider->LeftDown(Point(31, 5), 0);
    EXPECT_EQ(31u, pSlider->GetPosition());
    pSlider->LeftUp(Point(31, 5), 0);
    Take();
    // The thumb already stands at 31, so this press grabs it without a jump and no position signal
    // appears between "pressed" and "released".
    pSlider->LeftDown(Point(31, 5), 0);
    pSlider->LeftUp(Point(31, 5), 0);
    EXPECT_EQ((Log{"pressed", "released", "ended"}), Take());

    // Resizing rescales the position silently.
    pSlider->SetPosition(50);
    Take();
    // The position keeps its share of the track: 50 of 100 becomes 25 of 50.
    pSlider->SetRect(0, 0, 52, 20);
    EXPECT_EQ(50u, pSlider->GetMaximum());
    EXPECT_EQ(25u, pSlider->GetPosition());
    EXPECT_TRUE(Take().empty());

    // Setting the same position does nothing; above the maximum stores it.
    GetFrame().Paint(true);
    // The paint just before has emptied the dirty list, so a rectangle found there now could only
    // come from this call.
    pSlider->SetPosition(25);
    EXPECT_TRUE(GetFrame().GetDirtyRects().empty());
    pSlider->SetPosition(1000);
    EXPECT_EQ(50u, pSlider->GetPosition());
    EXPECT_EQ((Log{"position 50"}), Take());
}

// A track under 2 pixels leaves no room: the maximum is 0, not a wrapped
// unsigned, and every point gives position 0.
TEST_F(SliderTest, TooShortATrackHasMaximumZero)
{
    TestSlider* pSlider = Make(22);
    pSlider->m_bArrows = true;
    // With the arrows on, the track runs from 10 to width - 11: one column at width 21, none at
    // 20, and a right edge of -8 at width 3.
    for (int nWidth : {21, 20, 3}) {
        pSlider->SetRect(0, 0, nWidth, 20);
        EXPECT_EQ(0u, pSlider->GetMaximum()) << nWidth;
        EXPECT_EQ(0, pSlider->GetPositionFromPoint(Point(15, 5), true));
        pSlider->SetPosition(7);
        EXPECT_EQ(0u, pSlider->GetPosition());
    }
}

TEST_F(SliderTest, GrabbedThumbKeepsItsDistanceToThePointer)
{
    TestSlider* pSlider = Make(102);
    pSlider->m_nMargin = 5;
    pSlider->SetPosition(40);
    Take();
    // The margin of 5 lets columns 35 to 45 grab the thumb at 40. The press at 43 is 3 to the
    // right of it, and the drag keeps that distance, so the pointer at 60 gives 60 - 3 = 57.
    pSlider->LeftDown(Point(43, 5), 0);
    EXPECT_EQ(40u, pSlider->GetPosition());
    pSlider->Move(Point(60, 5), 0);
    EXPECT_EQ(57u, pSlider->GetPosition());
    // Command: a fine drag from the start, the position stays.
    pSlider->Move(Point(70, 5), 0x20);
    EXPECT_EQ(57u, pSlider->GetPosition());
    pSlider->LeftUp(Point(70, 5), 0);
    EXPECT_EQ((Log{"pressed", "position 57", "user 57", "fine 57 12", "released", "ended"}), Take());
    // Moves and releases without the capture do nothing.
    EXPECT_FALSE(pSlider->Move(Point(10, 5), 0));
    // A release is reported as handled even when no drag is running, unlike the move above.
    EXPECT_TRUE(pSlider->LeftUp(Point(10, 5), 0));
    EXPECT_TRUE(Take().empty());
}

TEST_F(SliderTest, SignalOrderOfATrackPress)
{
    TestSlider* pSlider = Make(102);
    pSlider->LeftDown(Point(70, 5), 0);
    pSlider->LeftUp(Point(70, 5), 0);
    EXPECT_EQ((Log{"pressed", "position 70", "user 70", "released", "ended"}), Take());
}

// A change made for the user by other means (a screen reader) is signalled
// as the track press is, so that its owner opens and ends its edit around
// it; inside a drag it is one more move of that drag, which ends it.
TEST_F(SliderTest, AChangeAsTheUsersIsSignalledAsATrackPress)
{
    TestSlider* pSlider = Make(102);
    pSlider->SetPositionAsUser(70);
    EXPECT_EQ((Log{"pressed", "position 70", "user 70", "released", "ended"}), Take());
    // The press is only signalled, not really begun: no capture may stay behind, or later mouse
    // moves would go on dragging.
    EXPECT_EQ(nullptr, GetFrame().GetCaptureWindow());
    // Clamped as a drag past the end is.
    pSlider->SetPositionAsUser(1000);
    EXPECT_EQ((Log{"pressed", "position 100", "user 100", "released", "ended"}), Take());

    pSlider->LeftDown(Point(30, 5), 0);
    Take();
    // The mouse press has already sent "pressed", so only the two position signals may appear
    // here. "released" and "ended" wait for the real button release.
    pSlider->SetPositionAsUser(40);
    EXPECT_EQ((Log{"position 40", "user 40"}), Take());
    pSlider->LeftUp(Point(40, 5), 0);
    EXPECT_EQ((Log{"released", "ended"}), Take());
}

TEST_F(SliderTest, OptionClicksAskForAReset)
{
    TestSlider* pSlider = Make(102);
    struct Case {
        bool bAlt, bShift, bControl;
        Log expected;
    };
    // Shift turns an Option click back into a plain press unless Control is held too. A reset
    // replaces the whole gesture, so neither the press nor the release that follows it logs
    // anything else.
    const Case cases[] = {
        {true, false, false, {"reset"}},
        {true, false, true, {"reset"}},
        {true, true, false, {"pressed", "position 20", "user 20", "released", "ended"}},
        {true, true, true, {"reset"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.size());
        // Starting from 0, away from the pressed column 20, makes sure that a press which is not a
        // reset has a change to signal.
        pSlider->SetPosition(0);
        Take();
        m_keys.m_bAlt = c.bAlt;
        m_keys.m_bShift = c.bShift;
        m_keys.m_bControl = c.bControl;
        EXPECT_TRUE(pSlider->LeftDown(Point(20, 5), 0));
        pSlider->LeftUp(Point(20, 5), 0);
        EXPECT_EQ(c.expected, Take());
    }
}

TEST_F(SliderTest, HeldArrowsRepeatOnTheClock)
{
    TestSlider* pSlider = Make(120);
    pSlider->m_bArrows = true;
    // The arrows are switched on before this call, so the resize already sees the narrowed track:
    // 122 less two arrows of 10 leaves 102 columns and a maximum of 100.
    pSlider->SetRect(0, 0, 122, 20);
    ASSERT_EQ(100u, pSlider->GetMaximum());
    pSlider->SetPosition(50);
    Take();
    // The two fakes hold separate pointer positions, so both are placed on the increment arrow,
    // columns 112 to 121, where the press will be.
    m_platform.m_mouse = Point(115, 5);
    m_keys.m_mouse = Point(115, 5);
    pSlider->LeftDown(Point(115, 5), 0);
    EXPECT_EQ(4, pSlider->GetDragMode());
    // For an arrow the step comes before "pressed", the reverse of a track press. No "position"
    // entry follows, because the slider only asks for the step and leaves the move to whoever
    // listens.
    EXPECT_EQ((Log{"arrow 1 100 0", "pressed"}), Take());
    // The first repeat is due 500 ms after the press and not a millisecond earlier; after that one
    // comes with each 100 ms tick, marked by the final 1.
    Tick(499);
    EXPECT_TRUE(Take().empty());
    Tick(1);    // 500 ms
    Tick(100);  // 600 ms
    Tick(100);  // 700 ms
    EXPECT_EQ((Log{"arrow 1 105 1", "arrow 1 105 1", "arrow 1 105 1"}), Take());
    EXPECT_EQ(5, pSlider->GetDragMode());
    pSlider->LeftUp(Point(115, 5), 0);
    // What the release itself logs is dropped here, so the empty log after another 500 ms shows
    // that the repeat has stopped.
    Take();
    Tick(500);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(0, pSlider->GetDragMode());
}

TEST_F(SliderTest, KeysStepByLevels)
{
    TestSlider* pSlider = Make(102);
    struct Case {
        int nKey;
        unsigned uFlags;
        const char* pExpected;
    };
    // The level is a base, 1 for keys 37 to 40 and 2 for 33 and 34, plus one for flag 0x10 and
    // minus one for 0x20. Key 34 with 0x10 gives 2 + 1 = 3, and key 39 with both flags is back at
    // 1. No position is logged: the slider leaves the step to its listeners.
    const Case cases[] = {
        {39, 0, "key 1 1 0"},    {39, 0x10, "key 1 2 0"}, {39, 0x20, "key 1 0 0"},
        {39, 0x30, "key 1 1 0"}, {33, 0, "key 1 2 0"},    {34, 0x10, "key 0 3 0"},
        {37, 0, "key 0 1 0"},    {40, 0, "key 0 1 0"},    {38, 0, "key 1 1 0"},
        {35, 0, "key 1 end 0"},  {36, 0, "key 0 end 0"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(pSlider->KeyDown(c.nKey, c.uFlags, false));
        EXPECT_EQ((Log{c.pExpected}), Take()) << c.nKey << " " << c.uFlags;
    }
    EXPECT_FALSE(pSlider->KeyDown(65, 0, false));
    // Option cancels the Shift level.
    m_keys.m_bAlt = true;
    // Shift comes in the flags and Option from m_keys. Without Option the level would be 2, as in
    // the table above; the last 1 is the repeat argument passed through.
    pSlider->KeyDown(39, 0x10, true);
    EXPECT_EQ((Log{"key 1 1 1"}), Take());
    m_keys.m_bAlt = false;

    TestSlider* pVertical = Make(20, 102, 1);
    EXPECT_EQ(100u, pVertical->GetMaximum());
    // Keys 35 and 36 swap direction on a vertical slider: 36 now goes up to the end and 35 down.
    pVertical->KeyDown(36, 0, false);
    pVertical->KeyDown(35, 0, false);
    EXPECT_EQ((Log{"key 1 end 0", "key 0 end 0"}), Take());
    // Vertical positions grow upwards.
    pVertical->LeftDown(Point(5, 101), 0);
    EXPECT_EQ(0u, pVertical->GetPosition());
    // The bottom row, 101, is position 0, so row 31 gives 101 - 31 = 70.
    pVertical->Move(Point(5, 31), 0);
    EXPECT_EQ(70u, pVertical->GetPosition());
}

TEST_F(SliderTest, InlineValueEditor)
{
    UI::Native::InlineEditorScript& script = UI::Native::InlineEditorScript::Get();
    script.Reset();
    TestSlider* pSlider = Make(102);
    // Without a readout area F2 only asks the owner; Shift-F2 is not ours.
    EXPECT_TRUE(pSlider->KeyDown(113, 0, false));
    EXPECT_FALSE(pSlider->KeyDown(113, 0x10, false));
    EXPECT_EQ((Log{"edit"}), Take());
    EXPECT_TRUE(script.GetCalls().empty());

    pSlider->m_readout = Rect(52, 101, 0, 19);
    pSlider->SetReadoutText("-3.0 dB");
    // The answer has to be queued before the key arrives, since the editor's result is expected as
    // soon as KeyDown returns.
    script.QueueAccept("-12.5");
    EXPECT_TRUE(pSlider->KeyDown(4096, 0, false));
    // With a readout area the slider runs the editor itself and passes on the accepted text, so
    // "edit" is not logged this time.
    EXPECT_EQ((Log{"typed -12.5"}), Take());
    // The slider leaves its readout to the owner.
    EXPECT_EQ(String("-3.0 dB"), pSlider->GetReadoutText());
    ASSERT_EQ(1u, script.GetCalls().size());
    EXPECT_EQ(String("-3.0 dB"), script.GetCalls()[0].sText);
    EXPECT_EQ(pSlider, GetFrame().GetFocus());

    script.QueueCancel();
    // Column 60 lies inside the readout, 52 to 101, so the double click opens the editor.
    // Cancelling logs nothing, but the opening still counts as the second call.
    EXPECT_TRUE(pSlider->LeftDblClk(Point(60, 5), 0));
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(2u, script.GetCalls().size());
    EXPECT_EQ(0u, script.GetFailureCount());

    // The field refuses letters and blanks but not numbers' characters.
    const std::vector<char> vRefused = UI::Slider::GetRefusedValueCharacters();
    for (char c : {'a', 'Z', ' ', '\t', '+', '%', '$'})
        EXPECT_NE(vRefused.end(), std::find(vRefused.begin(), vRefused.end(), c)) << int(c);
    // The minus sign is accepted although plus is refused. Some of these characters cannot be
    // printed, so a failure shows their number.
    for (char c : {'0', '9', ',', '-', '.', '\xB2', '\xBD', '\x01'})
        EXPECT_EQ(vRefused.end(), std::find(vRefused.begin(), vRefused.end(), c)) << int(c);
}

// Counts the edit brackets it receives.
class RecordingParam : public Controller::FloatParam {
public:
    void SetValue(const float& f) override
    {
        // The call is recorded even when the value stays the same, while the signal goes out only
        // on a change. The two tests below depend on this difference.
        m_vEvents.push_back("set");
        if (f != m_fValue) {
            m_fValue = f;
            m_sigValueChanged(m_fValue);
        }
    }
    float GetValue() const override { return m_fValue; }
    value_range<float> GetRange() const override { return value_range<float>(-1.0f, 1.0f); }
    float GetDefault() const override { return 0.0f; }
    void BeginEdit() override { m_vEvents.push_back("begin"); }
    void EndEdit() override { m_vEvents.push_back("end"); }

    float m_fValue = 0.0f;
    std::vector<std::string> m_vEvents;
};

class TestGroup : public UI::SliderGroup {
public:
    TestGroup(UI::Frame* pFrame, Controller::FloatParam* pParam) : UI::SliderGroup(pFrame, nullptr, "Group", pParam)
    {
    }
    String GetLabelText() override { return "Drive"; }
    UI::Slider* GetSlider() override { return nullptr; }
};

TEST_F(SliderTest, GroupSetsItsParameterInsideAnEdit)
{
    // A null parameter is allowed: GetParam then still returns a working one, which starts at 0
    // and limits values at the top, so 5 is stored as 1.
    TestGroup unbound(&GetFrame(), nullptr);
    EXPECT_EQ(0.0f, unbound.GetParam()->GetValue());
    unbound.SetValue(0.25f);
    EXPECT_EQ(0.25f, unbound.GetParam()->GetValue());
    unbound.SetValue(5.0f);
    EXPECT_EQ(1.0f, unbound.GetParam()->GetValue());

    // Declared before the group, which is given its address, so that it is destroyed after it.
    RecordingParam param;
    TestGroup group(&GetFrame(), &param);
    EXPECT_EQ(String("SliderGroup"), group.GetWindowType());
    group.SetValue(0.5f);
    // The value it already holds is bracketed all the same.
    group.SetValue(0.5f);
    EXPECT_EQ((Log{"begin", "set", "end", "begin", "set", "end"}), param.m_vEvents);
    EXPECT_FALSE(param.m_bEditInProgress);
    param.m_vEvents.clear();
    // Inside a gesture: no second bracket.
    group.Grab();
    // Here "begin" comes from Grab and "end" from Ungrab; SetValue adds only the "set" between
    // them.
    group.SetValue(-0.5f);
    group.Ungrab();
    EXPECT_EQ((Log{"begin", "set", "end"}), param.m_vEvents);
    // What the accessibility layer sees.
    UI::Native::AccessibleSliderGroupControl& control = group;
    EXPECT_EQ(String("Drive"), control.GetLabel());
    EXPECT_EQ(&param, control.GetParam());
}

// A root that writes down the windows it is told changed their values.
class ValueRecordingRoot : public UI::Native::AccessibilityServerRootModel {
public:
    using AccessibilityServerRootModel::AccessibilityServerRootModel;
    void OnWindowValueChanged(UI::Window* pWindow) override { m_vChanged.push_back(pWindow); }

    std::vector<const UI::Window*> m_vChanged;
};

// Whatever moves a slider or a group's parameter (a key, the mouse, a
// client, an undo, a preset, automation: all of them end in a position set
// or a parameter set) tells the Frame's root, once per change, of the
// window whose node shows the value; a set to what is held tells nothing.
TEST_F(SliderTest, EveryChangeOfAValueTellsTheRootOfItsWindow)
{
    auto pOwned = std::make_unique<ValueRecordingRoot>(&GetFrame());
    // The reference stays good after the move below, which passes on ownership but leaves the
    // object where it is.
    ValueRecordingRoot& root = *pOwned;
    TestSlider* pSlider = Make(102);
    RecordingParam param;
    TestGroup group(&GetFrame(), &param);
    GetFrame().SetAccessibilityServer(std::move(pOwned));

    // The cases run in order and each starts from the value the one before left, so they cannot be
    // reordered freely. Position 200 is held as 100, which is why 300 afterwards changes nothing.
    const struct {
        const char* pWhat;
        std::function<void()> change;
        const UI::Window* pTold; // null: nothing
    } cases[] = {
        {"a position set by code", [&] { pSlider->SetPosition(40); }, pSlider},
        {"the same position", [&] { pSlider->SetPosition(40); }, nullptr},
        {"a position beyond the end, held", [&] { pSlider->SetPosition(200); }, pSlider},
        {"beyond the end again", [&] { pSlider->SetPosition(300); }, nullptr},
        {"a point under the mouse", [&] { pSlider->SetPositionFromPoint(Point(11, 5)); }, pSlider},
        {"a client's position", [&] { pSlider->SetPositionAsUser(3); }, pSlider},
        {"the group's own set", [&] { group.SetValue(0.5f); }, &group},
        {"the parameter set from elsewhere", [&] { param.SetValue(-0.25f); }, &group},
        {"the parameter's value again", [&] { param.SetValue(-0.25f); }, nullptr},
        {"the parameter announced unchanged", [&] { param.NotifyValueChanged(); }, &group},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pWhat);
        root.m_vChanged.clear();
        c.change();
        // The whole list is compared, so a second notice for one change fails just as a missing
        // one does.
        EXPECT_EQ(root.m_vChanged, c.pTold ? std::vector<const UI::Window*>{c.pTold} : std::vector<const UI::Window*>());
    }
}

} // namespace
