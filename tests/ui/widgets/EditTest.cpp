/*
 * Tests the Edit widget without a real text field on the screen: a scripted runner or a callback
 * answers each request to edit. The answer is given inside the call that opens the field, so a
 * test queues it before the click, key or focus change that asks for it. Both signals write to one
 * log, which shows whether a text was committed by the user or set by the program. The script and
 * the installed runner are shared by the whole process, so the fixture resets them around each
 * test.
 */
#include "ui/widgets/Edit.h"

#include "ButtonTestSupport.h"
#include "ui/core/Text.h"
#include "ui/native/InlineEditor.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using UI::Point;
using UI::Rect;

// A runner that hands each run to the test: the callback answers whether
// the edit was accepted and may set the result.
class CallbackRunner : public UI::Native::InlineEditorRunner {
public:
    // The run is counted before the callback, so one that throws still counts. m_run must be set
    // first, as calling an empty std::function throws std::bad_function_call.
    bool Run(const UI::Native::InlineEditRequest& request, String& result) override
    {
        ++m_nRuns;
        return m_run(request, result);
    }
    std::function<bool(const UI::Native::InlineEditRequest&, String&)> m_run;
    int m_nRuns = 0;
};

class EditTest : public ButtonTest::WidgetTest {
protected:
    EditTest() { m_script.Reset(); }
    ~EditTest() override
    {
        // The runners that tests install are local variables, already gone by now, so the pointer
        // to one must not stay behind for the next test.
        UI::Native::SetInlineEditorRunner(nullptr);
        m_script.Reset();
    }

    // An Edit at (7, 8) in a container at (10, 5) of the Frame, counting
    // its signals.
    UI::Edit* Make(const String& text)
    {
        m_pContainer = new UI::Window(&GetFrame(), nullptr, "Container");
        m_pContainer->SetRect(10, 5, 180, 60);
        auto* pEdit = new UI::Edit(&GetFrame(), m_pContainer, "Value Edit", text);
        // Keeps the size the constructor chose. SetRect takes position and size, whereas a Rect
        // holds inclusive edges.
        pEdit->SetRect(7, 8, pEdit->GetWidth(), pEdit->GetHeight());
        // Connected after construction, so the first text is not logged. The handlers read
        // m_strText when the signal fires, so a log entry also proves that the new text was
        // already stored by then.
        pEdit->m_sigEdited.connect([this, pEdit] { m_vLog.push_back("edited " + std::string(pEdit->m_strText.CString())); });
        pEdit->m_sigTextChanged.connect(
            [this, pEdit] { m_vLog.push_back("changed " + std::string(pEdit->m_strText.CString())); });
        return pEdit;
    }

    // Kind 0 is the press and 1 the release, at a point in Frame coordinates; LeftDown, which some
    // tests call directly, takes a point within the Edit.
    bool Mouse(int nKind, const Point& framePoint) { return GetFrame().OnMouseEvent(nKind, framePoint, 0, 0); }
    bool Key(int nKey, uint32_t uFlags = 0)
    {
        return GetFrame().OnKeyEvent(0, nKey, static_cast<int8_t>(nKey), uFlags, false);
    }
    // Empties the log as it returns it, so each check sees only the signals since the previous
    // one.
    std::vector<std::string> Take()
    {
        std::vector<std::string> v;
        v.swap(m_vLog);
        return v;
    }

    UI::Native::InlineEditorScript& m_script = UI::Native::InlineEditorScript::Get();
    UI::Window* m_pContainer = nullptr;
    std::vector<std::string> m_vLog;
};

using Log = std::vector<std::string>;

TEST_F(EditTest, NewEditIs100By20WithItsTextThreePixelsInAndCentred)
{
    const UI::Font& font = InstallFont(11.0f);
    UI::Edit* pEdit = Make("Gain");
    EXPECT_EQ(100, pEdit->GetWidth());
    EXPECT_EQ(20, pEdit->GetHeight());
    UI::Text* pText = pEdit->GetTextWindow();
    ASSERT_NE(nullptr, pText);
    EXPECT_EQ(pText, pEdit->FindChild("Edit Text"));
    EXPECT_EQ(4, pText->GetLayoutMode());
    EXPECT_EQ(String("Gain"), pText->GetText());
    const int h = pText->GetHeight();
    EXPECT_EQ(font.GetHeight(), h);
    // Edges are inclusive and the halves are whole numbers: with a font height of 13 in the 20
    // high Edit, the text runs from 10 - 6 = 4 to 4 + 13 - 1 = 16.
    EXPECT_EQ(Rect(3, 3 + pText->GetWidth() - 1, 10 - h / 2, 10 - h / 2 + h - 1), pText->GetRect());
    // A taller Edit keeps the text centred.
    pEdit->SetRect(7, 8, 100, 31);
    // 31 / 2 is 15 in whole numbers, so a height of 13 would put the top at 9.
    EXPECT_EQ(15 - h / 2, pText->GetRect().top);

    EXPECT_EQ(String("Edit"), pEdit->GetWindowType());
    EXPECT_TRUE(pEdit->IsTextEntry());
    EXPECT_FALSE(pEdit->HasAccessibleChildren());
    EXPECT_EQ(9, pEdit->GetCursor().GetType());
    EXPECT_TRUE(pEdit->GetToolTip().IsEmpty());
    EXPECT_FALSE(pEdit->GetCharIndexAt(Point(5, 5)).IsValid());
    // Going through the base pointer makes each dynamic_cast a real check at run time, the way
    // code that knows only a Window would ask.
    UI::Window* pWindow = pEdit;
    EXPECT_NE(nullptr, dynamic_cast<UI::DialogFadingControl*>(pWindow));
    EXPECT_NE(nullptr, dynamic_cast<UI::LayoutFullControl*>(pWindow));
    EXPECT_NE(nullptr, dynamic_cast<UI::Native::AccessibleEditControl*>(pWindow));
}

TEST_F(EditTest, SetTextAnnouncesOnlyAChangeAndNeverAsAnEdit)
{
    UI::Edit* pEdit = Make("one");
    pEdit->SetText("one");
    EXPECT_TRUE(Take().empty());
    // The tool tip stays empty for the text given at construction and for a repeat of it; only a
    // change fills it.
    EXPECT_TRUE(pEdit->GetToolTip().IsEmpty());
    pEdit->SetText("two");
    EXPECT_EQ((Log{"changed two"}), Take());
    EXPECT_EQ(String("two"), pEdit->GetTextWindow()->GetText());
    EXPECT_EQ(String("two"), pEdit->GetToolTip());
    EXPECT_TRUE(m_script.GetCalls().empty());
}

// The press gives the Edit the focus; the focus hook must not open a
// second field on top of the click's.
TEST_F(EditTest, ClickRunsOneInlineFieldCentredOnTheEdit)
{
    UI::Edit* pEdit = Make("-3.0");
    // Half of 120 by 24 is (60, 12), so the expected centre works out as (75, 24): two pixels left
    // of the Edit's middle and one above it.
    pEdit->SetRect(7, 8, 120, 24);
    m_script.QueueAccept("-3.0");
    EXPECT_TRUE(Mouse(0, Point(40, 20)));
    Mouse(1, Point(40, 20));
    EXPECT_EQ(pEdit, GetFrame().GetFocus());
    ASSERT_EQ(1u, m_script.GetCalls().size());
    const UI::Native::InlineEditRequest& call = m_script.GetCalls()[0];
    // Frame coordinates: the Edit's top-left is (17, 13).
    EXPECT_EQ(Point(17 + 60 - 2, 13 + 12 - 1), call.centre);
    EXPECT_EQ(checked_value<int>(120), call.width);
    EXPECT_EQ(String("-3.0"), call.sText);
    EXPECT_TRUE(call.vCharacters.empty());
    EXPECT_EQ(0, call.nAlignment);
    EXPECT_EQ(&GetFrame(), call.pFrame);
    // An unchanged commit is still an edit, and no text change.
    EXPECT_EQ((Log{"edited -3.0"}), Take());
    EXPECT_FALSE(pEdit->IsEditorOpen());
    EXPECT_FALSE(pEdit->m_bOpeningFromClick);

    // Clicked again while it holds the focus: again one run.
    m_script.QueueAccept("-6.5");
    // The focus does not move this time, so the press alone has to open the field.
    EXPECT_TRUE(pEdit->LeftDown(Point(2, 2), 0));
    EXPECT_EQ(2u, m_script.GetCalls().size());
    // The text did change, yet only the edit is announced: a commit from the field does not fire
    // m_sigTextChanged, while SetText does. Listeners that need both kinds of change must connect
    // to both signals.
    EXPECT_EQ((Log{"edited -6.5"}), Take());
    EXPECT_EQ(String("-6.5"), pEdit->GetTextWindow()->GetText());
    EXPECT_EQ(String("-6.5"), pEdit->GetToolTip());

    // A cancel leaves text, display and signals alone.
    m_script.QueueCancel();
    EXPECT_TRUE(pEdit->LeftDown(Point(2, 2), 0));
    EXPECT_EQ(3u, m_script.GetCalls().size());
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(String("-6.5"), pEdit->m_strText);
    EXPECT_EQ(String("-6.5"), pEdit->GetTextWindow()->GetText());
    EXPECT_EQ(0u, m_script.GetFailureCount());
}

TEST_F(EditTest, TabIntoTheEditOpensTheField)
{
    UI::Edit* pEdit = Make("abc");
    UI::Window* pOther = new UI::Window(&GetFrame(), nullptr, "Other");
    pOther->SetRect(0, 80, 10, 10);
    GetFrame().SetTabOrder({pOther, pEdit});
    GetFrame().SetFocus(pOther);
    // One answer is enough, since the field runs inside the focus change and closes before Key
    // returns.
    m_script.QueueAccept("abcd");
    // The first Tab may only show the focus indicator.
    for (int n = 0; n < 2 && GetFrame().GetFocus() != pEdit; ++n)
        Key(9);
    ASSERT_EQ(pEdit, GetFrame().GetFocus());
    EXPECT_EQ(1u, m_script.GetCalls().size());
    EXPECT_EQ((Log{"edited abcd"}), Take());
    // Tab on: leaving the Edit opens nothing.
    Key(9);
    // The order has two entries, so Tab from the last one wraps round to the first.
    EXPECT_EQ(pOther, GetFrame().GetFocus());
    EXPECT_EQ(1u, m_script.GetCalls().size());
}

TEST_F(EditTest, OnlyF2AndKeypadEnterOpenTheField)
{
    UI::Edit* pEdit = Make("x");
    // 112 and 114 are the neighbours of F2's 113, and 13 is the main Enter key, which is left
    // unhandled unlike the keypad's 4096.
    for (int nKey : {13, 9, 27, 65, 32, 112, 114}) {
        EXPECT_FALSE(pEdit->KeyDown(nKey, 0, false)) << nKey;
    }
    EXPECT_TRUE(m_script.GetCalls().empty());
    // Answers are used in order: F2 gets the cancel and keypad Enter the accept, which is why two
    // runs leave a single log entry.
    m_script.QueueCancel();
    m_script.QueueAccept("y");
    EXPECT_TRUE(pEdit->KeyDown(113, 0, false));
    EXPECT_TRUE(pEdit->KeyDown(4096, 0, false));
    EXPECT_EQ(2u, m_script.GetCalls().size());
    EXPECT_EQ((Log{"edited y"}), Take());
}

// Whatever reaches the Edit while its field runs opens no second one.
TEST_F(EditTest, NoSecondFieldWhileOneRuns)
{
    UI::Edit* pEdit = Make("a");
    CallbackRunner runner;
    // Runs inside OpenInlineEditor. The click and the key are still reported as handled although
    // they open nothing; if one of these calls did start a field, this callback would be entered
    // again from within itself.
    runner.m_run = [&](const UI::Native::InlineEditRequest&, String& result) {
        EXPECT_TRUE(pEdit->IsEditing());
        EXPECT_TRUE(pEdit->LeftDown(Point(1, 1), 0));
        EXPECT_TRUE(pEdit->KeyDown(113, 0, false));
        pEdit->OnFocusGained();
        pEdit->BeginInlineEdit();
        result = "b";
        return true;
    };
    UI::Native::SetInlineEditorRunner(&runner);
    pEdit->OpenInlineEditor();
    EXPECT_EQ(1, runner.m_nRuns);
    EXPECT_FALSE(pEdit->IsEditing());
    EXPECT_EQ((Log{"edited b"}), Take());
}

TEST_F(EditTest, AFailingFieldStillClosesAndAnEditGoneDuringItIsLeftAlone)
{
    UI::Edit* pEdit = Make("a");
    CallbackRunner runner;
    // The return type is spelled out because a body that only throws would be deduced as void,
    // which does not fit the bool that m_run returns.
    runner.m_run = [](const UI::Native::InlineEditRequest&, String&) -> bool { throw std::runtime_error("gone"); };
    UI::Native::SetInlineEditorRunner(&runner);
    EXPECT_THROW(pEdit->OpenInlineEditor(), std::runtime_error);
    // The open state has to be cleared on the way out of an exception too, or the click below
    // would be taken for one during a running field.
    EXPECT_FALSE(pEdit->IsEditorOpen());

    // The field's owner deletes the Edit while the field runs.
    runner.m_run = [&](const UI::Native::InlineEditRequest&, String& result) {
        // The Edit goes with its container, so pEdit dangles from here on and nothing after the
        // LeftDown call may use it. That call itself must return without touching the deleted
        // Edit.
        delete m_pContainer;
        m_pContainer = nullptr;
        result = "b";
        return true;
    };
    EXPECT_TRUE(pEdit->LeftDown(Point(1, 1), 0));
    EXPECT_EQ(2, runner.m_nRuns);
    // The field was accepted with "b", but with the Edit gone the result is dropped and no signal
    // fires.
    EXPECT_TRUE(Take().empty());
}

TEST_F(EditTest, DisablingDimsAndColourAndAlphaReachTheText)
{
    UI::Edit* pEdit = Make("a");
    pEdit->SetEnabled(false);
    // Disabling lowers the opacity of the Edit itself, while SetAlpha further down is passed on to
    // the text window.
    EXPECT_EQ(120, pEdit->GetOpacity());
    pEdit->SetEnabled(true);
    EXPECT_EQ(255, pEdit->GetOpacity());
    pEdit->SetColor(0xFF123456u);
    EXPECT_EQ(0xFF123456u, pEdit->GetTextWindow()->GetColor());
    pEdit->SetAlpha(90);
    EXPECT_EQ(90, pEdit->GetTextWindow()->GetAlpha());
}

// The accessibility model sets the value as a user edit and presses to
// open the field.
TEST_F(EditTest, AccessibilityControlInterface)
{
    UI::Edit* pEdit = Make("a");
    UI::Native::AccessibleEditControl& control = *pEdit;
    EXPECT_EQ(String("a"), control.GetText());
    EXPECT_FALSE(control.IsEditing());
    control.SetText("b");
    // SetText alone counts as a change by the program, so the caller fires the edit signal itself,
    // after the text is set, to have it taken as the user's.
    control.GetUserEditSignal()();
    EXPECT_EQ((Log{"changed b", "edited b"}), Take());
    // Compares addresses: the interface hands out the Edit's own signal, so listeners on either
    // side hear the same changes.
    EXPECT_EQ(&pEdit->m_sigTextChanged, &control.GetTextChangedSignal());
    m_script.QueueAccept("c");
    control.BeginInlineEdit();
    EXPECT_EQ((Log{"edited c"}), Take());
}

} // namespace
