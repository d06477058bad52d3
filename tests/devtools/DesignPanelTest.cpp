/*
 * Drives a design panel that sits in one Frame while it edits the windows of another. Selecting a
 * window through the edited Frame's design object makes the panel refill its rows, title, combo
 * box and tree, and the tests read these back. Name prompts and alerts go to scripted runners, so
 * a test queues its answer before it triggers the action and inspects the recorded calls
 * afterwards. The panel is built on first use, so settings stored before that moment are the ones
 * it starts with. The last two tests draw the panel and judge pixels and text positions.
 */
#include "ui/core/UITestSupport.h"

#include "base/ConfigFile.h"
#include "devtools/DesignPanel.h"
#include "devtools/DesignPanelControls.h"
#include "devtools/WindowTreeView.h"
#include "support/TemporaryPreferences.h"
#include "support/TextLayoutCheck.h"
#include "ui/core/Design.h"
#include "ui/core/ScrollView.h"
#include "ui/core/WindowFactory.h"
#include "ui/core/Text.h"
#include "ui/graphics/DIBits.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/FontLookup.h"
#include "ui/native/InlineEditor.h"
#include "ui/native/MessageBox.h"
#include "ui/widgets/HorizontalPanes.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using UI::Window;

class MadeWindow : public Window {
public:
    using Window::Window;
};

// The edited Frame with design mode enabled, and the panel in a Frame of
// its own on the same Canvas.
class DesignPanelTest : public UITest::FrameTest {
protected:
    DesignPanelTest() : m_preferences("design-panel-test"), m_settings("com.halvorn.test")
    {
        // m_preferences is the first member, so it already exists when this flag is written, and
        // it is destroyed after the other members.
        Util::ConfigFile("com.halvorn").SetBool("RuntimeDesignEnable", true);
        // This one registered type becomes the combo's entry at index 1, behind "Select type..."
        // at index 0.
        m_canvas.GetWindowFactory().Register<MadeWindow>(
            "Made", [](UI::Frame* pFrame, Window* pParent, const String& name) {
                return new MadeWindow(pFrame, pParent, name);
            });
        // The scripts are shared objects that outlive a test, so calls and queued answers from an
        // earlier test are cleared before they are installed. The runners they replace are kept
        // for the destructor.
        UI::Native::InlineEditorScript::Get().Reset();
        m_pPreviousEditor = UI::Native::SetInlineEditorRunner(&UI::Native::InlineEditorScript::Get());
        UI::Native::AlertScript::Get().Reset();
        m_pPreviousAlerts = UI::Native::SetAlertRunner(&UI::Native::AlertScript::Get());
        m_pTarget = new Window(&GetFrame(), nullptr, "Target");
        // Two properties, so the panel shows two rows once this window is selected.
        m_pTarget->AddProperty<int32_t>("Size", 5);
        m_pTarget->AddProperty<String>("Caption Text", String("Go"));
        m_pOther = new Window(&GetFrame(), nullptr, "Other");
    }
    ~DesignPanelTest() override
    {
        // The panel was given a pointer to its Frame and to m_settings, so it goes first and the
        // Frame second, both while the base class still holds the Canvas and the edited Frame.
        m_pPanel.reset();
        m_pPanelFrame.reset();
        UI::Native::SetInlineEditorRunner(m_pPreviousEditor);
        UI::Native::SetAlertRunner(m_pPreviousAlerts);
    }

    // Builds the Frame and the panel at the first call and returns the same panel afterwards.
    // Tests call it bare before selecting a window, so that the panel is there to see the
    // selection change.
    UI::DesignPanel::DesignPanel& Panel()
    {
        if (!m_pPanel) {
            // Rect takes left, right, top and bottom with inclusive ends: 0 to 799 by 0 to 599 is
            // the same area as the 800 by 600 given to SetRect below.
            m_pPanelFrame.reset(new UI::Frame(&m_canvas, nullptr, nullptr, UI::Point(), "Panel Frame",
                                              UI::Rect(0, 799, 0, 599)));
            m_pPanel.reset(new UI::DesignPanel::DesignPanel(m_pPanelFrame.get(), nullptr, "Design Panel",
                                                            &GetFrame().GetDesign(), &m_settings));
            m_pPanel->SetRect(0, 0, 800, 600);
        }
        return *m_pPanel;
    }
    UI::DesignPanel::ComboBox& Combo() { return *Panel().GetLeftPane()->GetComboBox(); }
    std::string Title() { return Panel().GetTitle()->GetText().CString(); }
    // Plays a user's pick: the index is set first, then the change signal is raised by hand, so
    // that its handlers read the new index.
    void Choose(unsigned uIndex)
    {
        Combo().SetSelection(uIndex);
        Combo().m_sigChanged();
    }

    TemporaryPreferences m_preferences;
    Util::ConfigFile m_settings;
    UI::Native::InlineEditorRunner* m_pPreviousEditor = nullptr;
    UI::Native::AlertRunner* m_pPreviousAlerts = nullptr;
    Window* m_pTarget;
    Window* m_pOther;
    std::unique_ptr<UI::Frame> m_pPanelFrame;
    std::unique_ptr<UI::DesignPanel::DesignPanel> m_pPanel;
};

TEST_F(DesignPanelTest, TheRowsTitleAndComboFollowTheSelection)
{
    EXPECT_EQ(Title(), "");
    EXPECT_EQ(Panel().GetPropertiesList()->GetContentCount(), 0u);
    EXPECT_FALSE(Combo().IsEnabled());
    EXPECT_EQ(Panel().GetLeftPane()->GetTreeView()->GetTarget(), nullptr);

    GetFrame().GetDesign().SelectWindow(m_pTarget);
    EXPECT_EQ(Title(), "Target");
    ASSERT_EQ(Panel().GetPropertiesList()->GetContentCount(), 2u);
    EXPECT_EQ(std::string(Panel().GetPropertiesList()->GetContentWindow(0)->GetName().CString()), "Property View 0");
    EXPECT_TRUE(Combo().IsEnabled());
    EXPECT_EQ(Panel().GetLeftPane()->GetTreeView()->GetTarget(), m_pTarget);

    // A destroyed window's rows go at the next tick.
    delete m_pTarget;
    m_pTarget = nullptr;
    // The tick is delivered by a direct call, so the test does not depend on a running timer.
    Panel().OnTimer(1);
    EXPECT_EQ(Panel().GetPropertiesList()->GetContentCount(), 0u);
    EXPECT_EQ(Title(), "");
}

TEST_F(DesignPanelTest, ChoosingATypeCreatesANamedChildOfTheOneSelectedWindow)
{
    Panel();
    GetFrame().GetDesign().SelectWindow(m_pTarget);
    const std::vector<String> vItems = Combo().GetItems();
    ASSERT_EQ(vItems.size(), 2u);
    EXPECT_EQ(std::string(vItems[0].CString()), "Select type...");
    // The answer must be waiting before Choose, because the name is asked for while the change
    // signal runs and the child exists as soon as Choose returns.
    UI::Native::InlineEditorScript::Get().QueueAccept("Child");
    Choose(1);
    Window* pChild = m_pTarget->FindChild("Child");
    ASSERT_NE(pChild, nullptr);
    EXPECT_NE(dynamic_cast<MadeWindow*>(pChild), nullptr);
    EXPECT_EQ(pChild->GetLayoutMode(), 5);
    EXPECT_EQ(GetFrame().GetDesign().GetSelection(), std::vector<Window*>{pChild});
    EXPECT_EQ(Title(), "Child");

    // Creating the child moved the selection to it. Without selecting the target again, the second
    // "Child" would be made inside the first one and no name would clash.
    GetFrame().GetDesign().SelectWindow(m_pTarget);
    UI::Native::InlineEditorScript::Get().QueueAccept("Child");
    Choose(1);
    ASSERT_EQ(UI::Native::AlertScript::Get().GetCalls().size(), 1u);
    EXPECT_EQ(std::string(UI::Native::AlertScript::Get().GetCalls()[0].sMessage.CString()),
              "Child window Child already exists, cannot create it.");
    // The refused name leaves the first child as the only one.
    EXPECT_EQ(m_pTarget->GetChildCount(), 1u);
    // "Select type..." asks nothing.
    Choose(0);
    // The two calls are the prompts of the two Choose(1) steps; index 0 added none.
    EXPECT_EQ(UI::Native::InlineEditorScript::Get().GetCalls().size(), 2u);
}

TEST_F(DesignPanelTest, TheSplitIsStoredAndTheSplitterResetsIt)
{
    // Stored before the first call of Panel(), since the panel takes its split from the settings
    // when it is built.
    m_settings.SetFloat("DesignPanel/PropertiesSplitterPos", 0.25f);
    EXPECT_FLOAT_EQ(Panel().GetPanes()->GetSplit(), 0.25f);
    auto* pSplitter = dynamic_cast<UI::DesignPanel::Splitter*>(Panel().GetPanes()->FindChild("Properties Splitter"));
    ASSERT_NE(pSplitter, nullptr);
    pSplitter->LeftDblClk(UI::Point(), 0);
    EXPECT_FLOAT_EQ(Panel().GetPanes()->GetSplit(), 0.618f);
    m_pPanel.reset();
    // Read after the panel is gone, so the split must have been stored by then. The fallback of
    // 0.0 cannot be mistaken for the expected 0.618.
    EXPECT_FLOAT_EQ(m_settings.GetFloat("DesignPanel/PropertiesSplitterPos", 0.0f), 0.618f);
    EXPECT_TRUE(m_settings.GetBool("DesignPanel/ForceDesignEnable", false));
}

// The tree shows the selected window's family: a button with a legible
// caption for the parent, for the window and its siblings and for its
// children, each drawn where the view places it.
TEST_F(DesignPanelTest, TheWindowTreeShowsTheSelectedWindowsFamily)
{
    // The captions are judged by their pixels, so the fonts are set up before anything is drawn.
    UI::FontLookup::SetNameTable(UI::FontLookup::GetDefaultNameTable());
    UI::FontLookup::SetFontFolder(FolderPath(String(SCRALL_BUNDLE_FONTS)));
    Window* pChild = new Window(&GetFrame(), m_pTarget, "Child");
    new Window(&GetFrame(), m_pTarget, "Sibling");
    new Window(&GetFrame(), pChild, "Grandchild");
    Panel();
    GetFrame().GetDesign().SelectWindow(pChild);
    UI::WindowTreeView* pTree = Panel().GetLeftPane()->GetTreeView();
    EXPECT_EQ(pTree->GetTarget(), pChild);

    UI::MemoryDrawContext dc("Design panel");
    dc.Resize(UI::Point(Panel().GetWidth(), Panel().GetHeight()));
    Panel().Paint(dc);
    const UI::DIBits::Ptr pBits = dc.GetBitsCopy();
    // "Child" appears twice: once as the target and once among the children of its parent, next to
    // "Sibling".
    const std::vector<std::string> vExpected = {"Target selection button", "Child target button",
                                                "Child selection button", "Sibling selection button",
                                                "Grandchild selection button"};
    for (const std::string& name : vExpected) {
        SCOPED_TRACE(name);
        Window* pButton = pTree->FindChild(String(name.c_str()));
        ASSERT_NE(pButton, nullptr);
        ASSERT_TRUE(pButton->IsVisible());
        const UI::Rect r = pButton->GetFrameRect();
        // The right edge is inclusive, so it must be below the bitmap's width; this also keeps the
        // pixel reads below within their row.
        ASSERT_GE(r.left, 0);
        ASSERT_LT(r.right, pBits->m_nWidth);
        // Dark caption ink inside the button, away from its frame.
        int nDark = 0;
        for (int y = r.top + 2; y <= r.bottom - 2; ++y)
            for (int x = r.left + 2; x <= r.right - 2; ++x) {
                // The index is row times stride plus column, with the stride counted in pixels,
                // not bytes.
                const uint32_t c = pBits->m_pBits[size_t(y) * size_t(pBits->m_nStride) + size_t(x)];
                // A pixel counts as ink when its three colour bytes are all below 100; the
                // comparison adds 0 or 1.
                nDark += ((c >> 16) & 0xFF) < 100 && ((c >> 8) & 0xFF) < 100 && (c & 0xFF) < 100;
            }
        EXPECT_GT(nDark, 10);
    }
}

// The panel's texts, in the editor's own face for the frame's first slot:
// each inside its window, none over another.
TEST_F(DesignPanelTest, ThePanelsTextsLieInsideTheirWindowsAndApart)
{
    UI::FontLookup::SetNameTable(UI::FontLookup::GetDefaultNameTable());
    UI::FontLookup::SetFontFolder(FolderPath(String(SCRALL_BUNDLE_FONTS)));
    UI::FontDescription description;
    description.m_faceName = "Tahoma";
    description.m_fPointSize = 11.0f;
    description.m_uAntialias = 1;
    description.m_uSmoothing = 1;
    // Slot 0 gets its font before Panel() builds the views that draw with it.
    m_canvas.SetFont(0, std::make_shared<UI::Font>(&m_canvas, description));
    new Window(&GetFrame(), m_pTarget, "Child");
    Panel();
    GetFrame().GetDesign().SelectWindow(m_pTarget);
    const std::vector<TextLayoutCheck::DrawnText> vTexts = TextLayoutCheck::Record(*m_pPanelFrame);
    // An empty recording would have no overlaps and pass the check below, so some texts are
    // required first.
    EXPECT_GT(vTexts.size(), 3u);
    for (const std::string& sFault : TextLayoutCheck::Check(vTexts))
        ADD_FAILURE() << sFault;
}

} // namespace
