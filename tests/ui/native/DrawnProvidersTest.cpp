#include "ui/native/DialogShell.h"
#include "ui/native/DrawnAlert.h"
#include "ui/native/DrawnInlineEditor.h"
#include "ui/native/DrawnPopupMenu.h"
#include "ui/native/FileDialog.h"

#include "platform/Clock.h"
#include "platform/MessageDialog.h"
#include "platform/RunLoop.h"
#include "platform/ui/HeadlessBackend.h"
#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/core/Window.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/FontLookup.h"
#include "ui/native/AccessibilityExport.h"
#include "ui/native/AccessibilityServerRoot.h"
#include "ui/native/AccessibleControlNodes.h"
#include "ui/native/FrameView.h"
#include "ui/native/HostWindow.h"
#include "ui/native/HostWindowBackend.h"
#include "ui/native/Menu.h"
#include "ui/native/MessageBox.h"
#include "ui/native/ModalInput.h"
#include "ui/native/PlatformSupport.h"
#include "ui/native/PopupMenuTracking.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace UI;
using namespace UI::Native;
namespace Dialog = UI::Native::Dialog;

// Counts the presses that reach the main Frame.
class PressCounter : public Window {
public:
    using Window::Window;
    bool LeftDown(const Point&, unsigned) override
    {
        ++m_nPresses;
        return true;
    }
    int m_nPresses = 0;
};

// Unicode units of keys as the translator passes them.
constexpr uint16_t kReturn = 13;
constexpr uint16_t kEscape = 27;
constexpr uint16_t kTab = 9;
constexpr uint16_t kBackspace = 127;
constexpr uint16_t kDelete = 0xF728;
constexpr uint16_t kUp = 0xF700;
constexpr uint16_t kDown = 0xF701;
constexpr uint16_t kLeft = 0xF702;
constexpr uint16_t kRight = 0xF703;
constexpr uint16_t kHome = 0xF729;
constexpr uint16_t kEnd = 0xF72B;

class DrawnProvidersTest : public ::testing::Test {
protected:
    DrawnProvidersTest()
        : m_canvas("Test", 1, 0, std::shared_ptr<void>(), "UI/Layout", Canvas::StringWidthCacheSettings())
    {
        Platform::Clock::SetManual(5000ull * 1000000u);
        FontLookup::SetNameTable(FontLookup::GetDefaultNameTable());
        FontLookup::SetFontFolder(FolderPath(String(SCRALL_BUNDLE_FONTS)));
        m_pBackend = new HeadlessBackend();
        SetBackend(std::unique_ptr<Backend>(m_pBackend));
        SetPopupMenuTracker(&DrawnPopupMenuTracker::Get());
        SetAlertRunner(&DrawnAlertRunner::Get());
        SetInlineEditorRunner(&DrawnInlineEditorRunner::Get());
        m_pMain.reset(CreateHostWindow(&m_canvas, "Main", nullptr, nullptr));
        m_pMain->Create(nullptr, nullptr, "Main", Rect(100, 499, 50, 349), false, true, HostWindowStyle(), false);
        m_pCounter = new PressCounter(m_pMain->GetFrame(), nullptr, "Counter");
        m_pCounter->SetRect(0, 0, 400, 300);
    }
    ~DrawnProvidersTest() override
    {
        m_pMain.reset();
        SetPopupMenuTracker(nullptr);
        SetAlertRunner(nullptr);
        SetInlineEditorRunner(nullptr);
        AlertScript::Get().Reset();
        SetBackend(nullptr);
        Platform::RunLoop::Main().Reset();
        Platform::Clock::UseSystem();
    }

    // Runs the task from inside the next nested loop.
    static void Soon(std::function<void()> task) { Platform::RunLoop::Main().Post(std::move(task)); }
    // Delivers the queued input, then the repaint it caused.
    void Flush()
    {
        m_pBackend->DispatchPendingEvents();
        m_pBackend->DispatchPendingEvents();
    }
    ViewId MainView() const { return static_cast<FrameView*>(m_pMain->GetNativeView())->GetViewId(); }
    void Key(ViewId view, uint16_t uCharacter, uint32_t uState = 0)
    {
        RawKey key;
        key.view = view;
        key.uCharacter = uCharacter;
        key.uState = uState;
        m_pBackend->InjectKey(key);
        key.bPress = false;
        m_pBackend->InjectKey(key);
        Flush();
    }
    void Click(ViewId view, int x, int y, uint32_t uState = 0)
    {
        RawButton button;
        button.view = view;
        button.x = x;
        button.y = y;
        button.uState = uState;
        m_pBackend->InjectButton(button);
        button.bPress = false;
        m_pBackend->InjectButton(button);
        Flush();
        // Later clicks start a new series.
        Platform::Clock::Advance(1000ull * 1000000u);
    }
    void Move(ViewId view, int x, int y)
    {
        RawMotion motion;
        motion.view = view;
        motion.x = x;
        motion.y = y;
        m_pBackend->InjectMotion(motion);
        Flush();
    }
    uint32_t Pixel(ViewId view, int x, int y) const
    {
        const HeadlessBackend::ViewRecord* pRecord = m_pBackend->GetView(view);
        return pRecord->vPixels[size_t(y) * size_t(pRecord->rect.width) + size_t(x)];
    }
    bool AreaHas(ViewId view, const Rect& area, uint32_t uColor) const
    {
        for (int y = area.top; y <= area.bottom; ++y)
            for (int x = area.left; x <= area.right; ++x)
                if (Pixel(view, x, y) == uColor)
                    return true;
        return false;
    }
    static Point Centre(const Rect& rect) { return Point((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2); }
    // What a screen reader sees of a view of ours.
    static AccessibleNodeList SeenIn(ViewId view)
    {
        FrameView* pView = FrameView::Find(view);
        Frame* pFrame = pView && pView->GetHostWindow() ? pView->GetHostWindow()->GetFrame() : nullptr;
        return pFrame ? pFrame->GetAccessibilityServer()->GetChildren() : AccessibleNodeList();
    }
    static String Attribute(const AccessibleNodePtr& pNode, const char* pAttribute)
    {
        return pNode->GetAttributeValue(pAttribute).GetText();
    }

    HeadlessBackend* m_pBackend;
    Canvas m_canvas;
    std::unique_ptr<HostWindow> m_pMain;
    PressCounter* m_pCounter;
};

// --- Popup menu --------------------------------------------------------------------

class DrawnPopupMenuTest : public DrawnProvidersTest {
protected:
    DrawnPopupMenuTest() : m_pMenu(CreatePopupMenu()), m_pSub(CreatePopupMenu())
    {
        m_pSub->AddItem(false, "S1", false, 0, 0, nullptr, {}, {});
        m_pSub->AddItem(false, "S2", false, 0, 0, nullptr, {}, {});
        m_pMenu->AddItem(false, "&Alpha", false, 0, 0, nullptr, {}, {});
        m_pMenu->AddItem(true, "", false, 0, 0, nullptr, {}, {});
        m_pMenu->AddItem(false, "Beta", false, 0, 0, nullptr, {}, {});
        m_pMenu->AddItem(false, "Gamma", true, 0, 0, nullptr, {}, {});
        m_pMenu->AddItem(false, "More", false, 0, 0, m_pSub, {}, {});
        m_pMenu->SetItemEnabled(2, false);
    }
    checked_value<unsigned> Track(const Point& screenPoint)
    {
        return m_pMenu->TrackAt(m_pMain->GetNativeView(), screenPoint);
    }
    DrawnPopupMenuTracker& tracker = DrawnPopupMenuTracker::Get();
    std::unique_ptr<PopupMenu> m_pMenu;
    std::shared_ptr<PopupMenu> m_pSub;
};

TEST_F(DrawnPopupMenuTest, KeyboardWalksRowsAndSubmenus)
{
    Soon([&] {
        Flush();
        ASSERT_EQ(1u, tracker.GetLevelCount());
        const ViewId view = tracker.GetLevelView(0);
        EXPECT_EQ(150, tracker.GetLevelScreenRect(0).left);
        EXPECT_EQ(120, tracker.GetLevelScreenRect(0).top);
        EXPECT_FALSE(tracker.GetHighlighted(0).IsValid());
        // The disabled row is grey, the others black; nothing highlighted.
        EXPECT_TRUE(AreaHas(view, tracker.GetItemRect(0, 2), DrawnPopupMenuTracker::kDisabledText));
        EXPECT_FALSE(AreaHas(view, tracker.GetItemRect(0, 0), DrawnPopupMenuTracker::kDisabledText));
        EXPECT_TRUE(AreaHas(view, tracker.GetItemRect(0, 0), DrawnPopupMenuTracker::kText));
        EXPECT_FALSE(AreaHas(view, tracker.GetItemRect(0, 3), DrawnPopupMenuTracker::kHighlight));

        // Keys reach the menu from the view that has the keyboard. Down
        // skips the separator and the disabled row.
        Key(MainView(), kDown);
        EXPECT_EQ(0u, tracker.GetHighlighted(0).Get());
        Key(MainView(), kDown);
        ASSERT_EQ(3u, tracker.GetHighlighted(0).Get());
        const Rect gamma = tracker.GetItemRect(0, 3);
        EXPECT_EQ(DrawnPopupMenuTracker::kHighlight, Pixel(view, gamma.left + 1, Centre(gamma).y));
        EXPECT_EQ(DrawnPopupMenuTracker::kBackground, Pixel(view, gamma.left + 1, Centre(tracker.GetItemRect(0, 0)).y));
        // Its check mark, in the highlighted text colour, left of the text.
        EXPECT_TRUE(AreaHas(view, Rect(gamma.left + 5, gamma.left + 18, gamma.top, gamma.bottom),
                            DrawnPopupMenuTracker::kHighlightedText));
        EXPECT_FALSE(AreaHas(view, Rect(gamma.left + 5, gamma.left + 18, gamma.top, gamma.bottom),
                             DrawnPopupMenuTracker::kBackground));

        Key(MainView(), kDown);
        Key(MainView(), kRight);
        ASSERT_EQ(2u, tracker.GetLevelCount());
        EXPECT_EQ(tracker.GetLevelScreenRect(0).right, tracker.GetLevelScreenRect(1).left);
        EXPECT_EQ(0u, tracker.GetHighlighted(1).Get());
        Key(MainView(), kLeft);
        EXPECT_EQ(1u, tracker.GetLevelCount());
        Key(MainView(), kReturn); // opens the submenu again
        ASSERT_EQ(2u, tracker.GetLevelCount());
        Key(MainView(), kUp);     // wraps to S2
        Key(MainView(), kReturn);
    });
    const checked_value<unsigned> chosen = Track(Point(150, 120));
    ASSERT_TRUE(chosen.IsValid());
    EXPECT_EQ(1u, chosen.Get());
    EXPECT_EQ(0u, tracker.GetLevelCount());
    EXPECT_EQ(1u, m_pBackend->GetViews().size());
}

TEST_F(DrawnPopupMenuTest, MouseChoosesDismissesAndSkipsDisabledRows)
{
    // The release of the press that opened the menu, over the first row
    // but where the menu opened, chooses nothing; a click on a disabled row
    // neither.
    Soon([&] {
        Flush();
        const ViewId view = tracker.GetLevelView(0);
        RawButton release;
        release.view = view;
        release.bPress = false;
        release.uButton = 3;
        release.x = 2;
        release.y = tracker.GetItemRect(0, 0).top;
        m_pBackend->InjectButton(release);
        Flush();
        EXPECT_EQ(1u, tracker.GetLevelCount());
        Click(view, Centre(tracker.GetItemRect(0, 2)).x, Centre(tracker.GetItemRect(0, 2)).y);
        EXPECT_EQ(1u, tracker.GetLevelCount());
        // Hovering the submenu's row opens it; a click there chooses S1.
        const Point more = Centre(tracker.GetItemRect(0, 4));
        Move(view, more.x, more.y);
        ASSERT_EQ(2u, tracker.GetLevelCount());
        EXPECT_EQ(4u, tracker.GetHighlighted(0).Get());
        const Point s1 = Centre(tracker.GetItemRect(1, 0));
        Click(tracker.GetLevelView(1), s1.x, s1.y);
    });
    checked_value<unsigned> chosen = Track(Point(150, 120));
    ASSERT_TRUE(chosen.IsValid());
    EXPECT_EQ(0u, chosen.Get());

    Soon([&] {
        Flush();
        const Point gamma = Centre(tracker.GetItemRect(0, 3));
        Click(tracker.GetLevelView(0), gamma.x, gamma.y);
    });
    chosen = Track(Point(150, 120));
    ASSERT_TRUE(chosen.IsValid());
    EXPECT_EQ(3u, chosen.Get());

    // A click beside the menu closes it and goes nowhere else; so does Escape.
    Soon([&] { Click(MainView(), 10, 10); });
    EXPECT_FALSE(Track(Point(150, 120)).IsValid());
    EXPECT_EQ(0, m_pCounter->m_nPresses);
    Soon([&] { Key(MainView(), kEscape); });
    EXPECT_FALSE(Track(Point(150, 120)).IsValid());
    EXPECT_EQ(1u, m_pBackend->GetViews().size());
}

TEST_F(DrawnPopupMenuTest, StaysOnTheScreenAndDispatchesInAMenuBar)
{
    // Near the bottom right corner the menu opens up and to the left.
    Rect level;
    Soon([&] {
        level = tracker.GetLevelScreenRect(0);
        Key(MainView(), kEscape);
    });
    Track(Point(1430, 890));
    EXPECT_EQ(1429, level.right);
    EXPECT_EQ(889, level.bottom);

    // In a menu bar, the choice goes to the item's signal.
    std::unique_ptr<Menu> pBar(CreateMenu());
    std::shared_ptr<PopupMenu> pFile(CreatePopupMenu());
    std::shared_ptr<Signal<void>> pOpen = pFile->AddItem(false, "Open", false, 0, 0, nullptr, {}, {});
    pBar->AddPopup("&File", pFile, true);
    int nOpened = 0;
    pOpen->connect([&] { ++nOpened; });
    Soon([&] {
        Key(MainView(), kDown);
        Key(MainView(), kReturn);
    });
    pFile->TrackAt(m_pMain->GetNativeView(), Point(150, 120));
    EXPECT_EQ(1, nOpened);
}

// --- Alert -------------------------------------------------------------------------

TEST_F(DrawnProvidersTest, AlertDrawsItsButtonsAndAnswersByClick)
{
    DrawnAlertRunner& runner = DrawnAlertRunner::Get();
    Soon([&] {
        Flush();
        const ViewId view = runner.GetView();
        ASSERT_NE(0u, view);
        const std::vector<Rect> buttons = runner.GetButtonRects();
        ASSERT_EQ(3u, buttons.size());
        // "Yes" rightmost, then "Cancel", then "No", in one row.
        EXPECT_GT(buttons[0].left, buttons[1].right);
        EXPECT_GT(buttons[1].left, buttons[2].right);
        EXPECT_EQ(buttons[0].top, buttons[2].top);
        EXPECT_EQ(DrawnAlertRunner::kDefaultButton, Pixel(view, buttons[0].left + 2, Centre(buttons[0]).y));
        EXPECT_EQ(DrawnAlertRunner::kButton, Pixel(view, buttons[2].left + 2, Centre(buttons[2]).y));
        EXPECT_EQ(DrawnAlertRunner::kButtonBorder, Pixel(view, buttons[2].left, Centre(buttons[2]).y));
        EXPECT_TRUE(AreaHas(view, buttons[2], DrawnAlertRunner::kText));
        // Centred over the main window.
        const HeadlessBackend::ViewRecord* pRecord = m_pBackend->GetView(view);
        EXPECT_NEAR(300, pRecord->rect.x + pRecord->rect.width / 2, 1);
        EXPECT_NEAR(200, pRecord->rect.y + pRecord->rect.height / 2, 1);
        EXPECT_EQ(kWindowSystemHeadless, m_pBackend->GetWindowSystem());
        EXPECT_EQ(MainView(), pRecord->transientFor);
        // The main window takes no input meanwhile.
        Click(MainView(), 20, 20);
        const Point no = Centre(buttons[2]);
        Click(view, no.x, no.y);
    });
    bool bCancelled = true;
    EXPECT_FALSE(Dialog::AskYesNoCancel(&bCancelled, nullptr, "T", "Save the changes?", false, 0, 3));
    EXPECT_FALSE(bCancelled);
    EXPECT_EQ(0, m_pCounter->m_nPresses);
    EXPECT_EQ(0u, runner.GetView());
    EXPECT_EQ(1u, m_pBackend->GetViews().size());

    // A press on one button released on another answers nothing.
    Soon([&] {
        Flush();
        const std::vector<Rect> buttons = runner.GetButtonRects();
        RawButton press;
        press.view = runner.GetView();
        press.x = Centre(buttons[1]).x;
        press.y = Centre(buttons[1]).y;
        m_pBackend->InjectButton(press);
        press.bPress = false;
        press.x = Centre(buttons[0]).x;
        m_pBackend->InjectButton(press);
        Flush();
        EXPECT_NE(0u, runner.GetView());
        Click(runner.GetView(), Centre(buttons[0]).x, Centre(buttons[0]).y);
    });
    EXPECT_TRUE(Dialog::AskYesNoCancel(&bCancelled, nullptr, "T", "Save the changes?", false, 0, 3));
    EXPECT_FALSE(bCancelled);
}

TEST_F(DrawnProvidersTest, AlertKeysAndClosing)
{
    DrawnAlertRunner& runner = DrawnAlertRunner::Get();
    // Keys come from whichever of our views has the keyboard.
    const auto press = [&](uint16_t uKey) { return [this, uKey] { Key(MainView(), uKey); }; };
    const auto close = [&] { return [this] { m_pBackend->InjectCloseRequest(DrawnAlertRunner::Get().GetView()); }; };
    const struct {
        const char* pName;
        std::function<void()> action;
        std::function<bool(bool*)> ask;
        bool bExpected;
        bool bCancelled;
    } cases[] = {
        {"Return, Yes default", press(kReturn),
         [](bool*) { return Dialog::AskYesNo(nullptr, "", "Go?", false, 0, 3); }, true, false},
        {"Return, No default", press(kReturn),
         [](bool*) { return Dialog::AskYesNo(nullptr, "", "Go?", true, 0, 3); }, false, false},
        {"Escape, Yes default", press(kEscape),
         [](bool*) { return Dialog::AskYesNo(nullptr, "", "Go?", false, 0, 3); }, false, false},
        {"closed, No default", close(),
         [](bool*) { return Dialog::AskYesNo(nullptr, "", "Go?", true, 0, 3); }, false, false},
        {"Escape, OK/Cancel", press(kEscape),
         [](bool*) { return Dialog::AskOkCancel(nullptr, "", "Sure?", false, 0, 2); }, false, false},
        {"Return, OK/Cancel", press(kReturn),
         [](bool*) { return Dialog::AskOkCancel(nullptr, "", "Sure?", false, 0, 2); }, true, false},
        {"Escape, three buttons", press(kEscape),
         [](bool* p) { return Dialog::AskYesNoCancel(p, nullptr, "", "Save?", false, 0, 3); }, false, true},
        {"closed, three buttons", close(),
         [](bool* p) { return Dialog::AskYesNoCancel(p, nullptr, "", "Save?", false, 0, 3); }, false, true},
    };
    for (const auto& c : cases) {
        Soon([&] {
            Flush();
            c.action();
        });
        bool bCancelled = !c.bCancelled;
        EXPECT_EQ(c.bExpected, c.ask(&bCancelled)) << c.pName;
        if (c.bCancelled) {
            EXPECT_TRUE(bCancelled) << c.pName;
        }
        EXPECT_EQ(0u, runner.GetView()) << c.pName;
    }

    // A plain message: one "OK", the text in lines no wider than the wrap.
    std::vector<String> vLines;
    size_t uButtons = 0;
    Soon([&] {
        vLines = runner.GetLines();
        uButtons = runner.GetButtonRects().size();
        Key(MainView(), kReturn);
    });
    Dialog::ShowMessage(nullptr, "Title", "The impulse file could not be read because its header ends before "
                                          "the first sample frame, so the previous impulse stays loaded.",
                        false, 1);
    EXPECT_EQ(1u, uButtons);
    EXPECT_GT(vLines.size(), 1u);
    for (const String& line : vLines)
        EXPECT_LE(m_canvas.GetFont(checked_value<unsigned>(), false)->GetStringWidth(line), 400);
}

TEST_F(DrawnProvidersTest, AnAlertOverAPopupBelongsToTheWindowUnderIt)
{
    // A combo box's list holds the keyboard and closes as soon as it loses
    // it; a tooltip belongs to no window. An alert raised over either
    // belongs to a lasting window, and the popup's closing leaves it up
    // until the user answers.
    HostWindowStyle popup;
    popup.bBorderless = true;
    for (bool bOverMain : {true, false}) {
        SCOPED_TRACE(bOverMain ? "a list over the main window" : "a popup over no window");
        std::unique_ptr<HostWindow> pPopup(CreateHostWindow(&m_canvas, "Popup", nullptr, nullptr));
        if (bOverMain)
            pPopup->SetParentWindow(m_pMain->GetNativeView());
        pPopup->Create(nullptr, nullptr, "Popup", Rect(150, 249, 200, 299), false, true, popup, false);
        m_pBackend->MakeKeyView(static_cast<FrameView*>(pPopup->GetNativeView())->GetViewId());
        ViewId transientFor = 0;
        bool bUpAfterThePopup = false;
        Soon([&] {
            Flush();
            if (const HeadlessBackend::ViewRecord* pRecord = m_pBackend->GetView(DrawnAlertRunner::Get().GetView()))
                transientFor = pRecord->transientFor;
            pPopup.reset();
            Flush();
            bUpAfterThePopup = DrawnAlertRunner::Get().GetView() != 0;
            Key(MainView(), kReturn);
        });
        EXPECT_TRUE(Dialog::AskOkCancel(nullptr, "", "Sure?", false, 0, 2));
        EXPECT_EQ(MainView(), transientFor);
        EXPECT_TRUE(bUpAfterThePopup);
    }
}

// What the alert draws, a screen reader reads and presses: the message and
// each button, the default one focused, reachable while the alert holds the
// input.
TEST_F(DrawnProvidersTest, AnAlertShowsItsMessageAndButtonsInTheTree)
{
    namespace Name = AccessibleName;
    DrawnAlertRunner& runner = DrawnAlertRunner::Get();
    for (const char* pPress : {"No", "Cancel"}) {
        SCOPED_TRACE(pPress);
        Soon([&] {
            Flush();
            const AccessibleNodeList vSeen = SeenIn(runner.GetView());
            ASSERT_EQ(1u, vSeen.size());
            const AccessibleNodePtr pAlert = vSeen[0];
            EXPECT_EQ(String(Name::kAlertRole), Attribute(pAlert, Name::kRole));
            EXPECT_EQ(String("Warning"), Attribute(pAlert, Name::kDescription));
            const AccessibleNodeList vParts = pAlert->GetAttributeValue(Name::kChildren).GetNodes();
            ASSERT_EQ(4u, vParts.size());
            EXPECT_EQ(String(Name::kStaticTextRole), Attribute(vParts[0], Name::kRole));
            EXPECT_EQ(String("Save the changes to \"Preset 1\"?"), Attribute(vParts[0], Name::kValue));
            const std::vector<Rect> vRects = runner.GetButtonRects();
            const HeadlessBackend::ViewRecord* pRecord = m_pBackend->GetView(runner.GetView());
            const char* pTitles[] = {"Yes", "Cancel", "No"};
            AccessibleNodePtr pPressed;
            for (size_t u = 0; u < 3; ++u) {
                const AccessibleNodePtr& pButton = vParts[u + 1];
                EXPECT_EQ(String(Name::kButtonRole), Attribute(pButton, Name::kRole));
                EXPECT_EQ(String(pTitles[u]), Attribute(pButton, Name::kDescription));
                EXPECT_EQ(u == 0, pButton->GetAttributeValue(Name::kFocused).BoolValue()) << pTitles[u];
                const Rect rect = pButton->GetScreenRect();
                EXPECT_EQ(pRecord->rect.x + vRects[u].left, rect.left);
                EXPECT_EQ(pRecord->rect.y + vRects[u].bottom, rect.bottom);
                EXPECT_EQ(GetInputRefusal(pButton->GetUIWindow()), InputRefusal::kNone);
                if (String(pTitles[u]) == pPress)
                    pPressed = pButton;
            }
            EXPECT_EQ(GetInputRefusal(m_pCounter), InputRefusal::kHeld);
            ASSERT_TRUE(pPressed);
            pPressed->PerformAction(Name::kPressAction);
        });
        bool bCancelled = false;
        EXPECT_FALSE(Dialog::AskYesNoCancel(&bCancelled, nullptr, "T", "Save the changes to \"Preset 1\"?", false,
                                            0, 2));
        EXPECT_EQ(String(pPress) == "Cancel", bCancelled);
        EXPECT_EQ(0u, runner.GetView());
    }

    // A message: its text and its one button, which ends it.
    size_t uSeen = 0;
    Soon([&] {
        Flush();
        const AccessibleNodeList vSeen = SeenIn(runner.GetView());
        ASSERT_EQ(1u, vSeen.size());
        EXPECT_EQ(String("Error"), Attribute(vSeen[0], Name::kDescription));
        const AccessibleNodeList vParts = vSeen[0]->GetAttributeValue(Name::kChildren).GetNodes();
        uSeen = vParts.size();
        ASSERT_EQ(2u, vParts.size());
        EXPECT_EQ(String("OK"), Attribute(vParts[1], Name::kDescription));
        EXPECT_TRUE(vParts[1]->GetAttributeValue(Name::kFocused).BoolValue());
        vParts[1]->PerformAction(Name::kPressAction);
    });
    Dialog::ShowMessage(nullptr, "Title", "Disk full", false, 1);
    EXPECT_EQ(2u, uSeen);
    EXPECT_EQ(0u, runner.GetView());
}

TEST_F(DrawnProvidersTest, NoAlertWithoutALoginSession)
{
    m_pBackend->SetLoginSession(false);
    bool bCancelled = false;
    EXPECT_FALSE(Dialog::AskYesNoCancel(&bCancelled, nullptr, "", "Q", false, 0, 3));
    EXPECT_FALSE(bCancelled);
    Dialog::ShowMessage(nullptr, "", "Note", false, 0);
    EXPECT_EQ(1u, m_pBackend->GetViews().size());
}

// --- Messages of the platform layer ---------------------------------------------------

TEST_F(DrawnProvidersTest, PlatformMessagesShowWhileAViewIsOpen)
{
    SetAlertRunner(nullptr);
    AlertScript& script = AlertScript::Get();
    script.Reset();
    Platform::RunLoop::Main().Pump(0); // this thread pumps: it is the UI thread

    script.QueueButton("OK");
    Platform::MessageDialog::ShowMessage(nullptr, "File Read Error", "Disk full");
    ASSERT_EQ(1u, script.GetCalls().size());
    EXPECT_EQ(String("Disk full"), script.GetCalls()[0].sMessage);

    // From another thread: shown by the run loop.
    script.QueueButton("OK");
    std::thread([] { Platform::MessageDialog::ShowMessage(nullptr, "T", "From a loader"); }).join();
    EXPECT_EQ(1u, script.GetCalls().size());
    Platform::RunLoop::Main().Pump(0);
    ASSERT_EQ(2u, script.GetCalls().size());
    EXPECT_EQ(String("From a loader"), script.GetCalls()[1].sMessage);

    // With no view left, messages are only recorded.
    m_pMain.reset();
    Platform::MessageDialog::ShowMessage(nullptr, "T", "Nobody sees this");
    EXPECT_EQ(2u, script.GetCalls().size());
    EXPECT_EQ(0u, script.GetFailureCount());
    Platform::MessageDialog::ClearRecordedMessages();
}

// --- Inline field ---------------------------------------------------------------------

class DrawnInlineEditorTest : public DrawnProvidersTest {
protected:
    bool Edit(String& text, int nAlignment = 0)
    {
        return RunInlineEditor(m_pMain->GetFrame(), Point(200, 100), text, checked_value<int>(120),
                               std::vector<char>(), false, nAlignment);
    }
    DrawnInlineEditorRunner& runner = DrawnInlineEditorRunner::Get();
    DrawnPopupMenuTracker& tracker = DrawnPopupMenuTracker::Get();
};

TEST_F(DrawnInlineEditorTest, TypesUTF8AndEditsWithTheKeys)
{
    Soon([&] {
        Flush();
        const ViewId view = runner.GetView();
        ASSERT_NE(0u, view);
        const HeadlessBackend::ViewRecord* pRecord = m_pBackend->GetView(view);
        EXPECT_EQ(ViewKind::kPopup, pRecord->options.kind);
        // Over the field rectangle of the main Frame (at 100, 50 on screen).
        EXPECT_EQ(100 + 140, pRecord->rect.x);
        EXPECT_EQ(120, pRecord->rect.width);
        EXPECT_EQ(50 + 100 + pRecord->rect.height / 2 - pRecord->rect.height, pRecord->rect.y);
        // The whole text is selected at first.
        EXPECT_EQ(String("abc"), runner.GetField()->GetSelectedText());
        EXPECT_TRUE(AreaHas(view, Rect(4, 20, 4, pRecord->rect.height - 5), DrawnInlineEditorRunner::kSelection));

        const ViewId keys = MainView();
        Key(keys, 0xE9); // é replaces the selection
        Key(keys, 'x');
        EXPECT_EQ(String("\xC3\xA9x"), runner.GetField()->GetText());
        EXPECT_FALSE(AreaHas(view, Rect(1, 118, 1, pRecord->rect.height - 2), DrawnInlineEditorRunner::kSelection));
        // The caret, a line at its column.
        const int nCaret = runner.GetCaretX();
        EXPECT_GT(nCaret, DrawnInlineEditorRunner::kInset);
        EXPECT_EQ(DrawnInlineEditorRunner::kCaret, Pixel(view, nCaret, pRecord->rect.height / 2));
        Key(keys, kLeft);
        EXPECT_EQ(2u, runner.GetField()->GetCaret());
        Key(keys, kBackspace);
        EXPECT_EQ(String("x"), runner.GetField()->GetText());
        Key(keys, kHome);
        Key(keys, 0x20AC); // €
        Key(keys, kEnd);
        Key(keys, kLeft, kModShift);
        EXPECT_EQ(String("x"), runner.GetField()->GetSelectedText());
        Key(keys, kDelete);
        Key(keys, 'y', kModShift);
        Key(keys, kReturn);
    });
    String text("abc");
    EXPECT_TRUE(Edit(text));
    EXPECT_EQ(String("\xE2\x82\xACy"), text);
    EXPECT_EQ(0u, runner.GetView());
    EXPECT_EQ(1u, m_pBackend->GetViews().size());
}

// The desktop's exporter hears of the views a client may see.
class ViewsHeard : public AccessibilityExporter {
public:
    ViewsHeard() : m_pPrevious(GetAccessibilityExporter()) { SetAccessibilityExporter(this); }
    ~ViewsHeard() override { SetAccessibilityExporter(m_pPrevious); }
    void OnViewCreated(HostWindowBackend* pHostWindow) override { m_vCreated.push_back(pHostWindow->GetViewId()); }
    void OnViewDestroyed(HostWindowBackend*) override {}

    AccessibilityExporter* m_pPrevious;
    std::vector<ViewId> m_vCreated;
};

// The open field is an object of its own window, with the focus, its text
// and its caret; the field's input reaches it, the editor's does not.
TEST_F(DrawnInlineEditorTest, TheOpenFieldIsAFocusedTextInTheTree)
{
    namespace Name = AccessibleName;
    ViewsHeard heard;
    Soon([&] {
        Flush();
        EXPECT_EQ(std::vector<ViewId>{runner.GetView()}, heard.m_vCreated);
        const AccessibleNodeList vSeen = SeenIn(runner.GetView());
        ASSERT_EQ(1u, vSeen.size());
        const AccessibleNodePtr pField = vSeen[0];
        EXPECT_EQ(String(Name::kTextFieldRole), Attribute(pField, Name::kRole));
        EXPECT_EQ(String("abc"), Attribute(pField, Name::kValue));
        EXPECT_TRUE(pField->GetAttributeValue(Name::kFocused).BoolValue());
        EXPECT_EQ(GetInputRefusal(pField->GetUIWindow()), InputRefusal::kNone);
        EXPECT_EQ(GetInputRefusal(m_pCounter), InputRefusal::kHeld);
        auto* pText = dynamic_cast<AccessibleTextFieldControl*>(pField->GetUIWindow());
        ASSERT_TRUE(pText);
        // It opens with all of its text selected; each key that edits or
        // moves is announced.
        EXPECT_EQ(0u, pText->GetAnchorOffset());
        EXPECT_EQ(3u, pText->GetCaretOffset());
        int nChanges = 0;
        pText->GetChangedSignal().connect([&] { ++nChanges; });
        Key(MainView(), 0xE9);
        Key(MainView(), 'x');
        Key(MainView(), kLeft);
        EXPECT_EQ(3, nChanges);
        EXPECT_EQ(String("\xC3\xA9x"), Attribute(pField, Name::kValue));
        // In characters: "é" is two bytes.
        EXPECT_EQ(1u, pText->GetCaretOffset());
        EXPECT_EQ(1u, pText->GetAnchorOffset());
        Key(MainView(), kReturn);
    });
    String text("abc");
    EXPECT_TRUE(Edit(text));
    EXPECT_EQ(String("\xC3\xA9x"), text);
}

TEST_F(DrawnInlineEditorTest, EscapeCancelsTabAccepts)
{
    Soon([&] {
        Key(MainView(), 'q');
        Key(MainView(), kEscape);
    });
    String text("keep");
    EXPECT_FALSE(Edit(text));
    EXPECT_EQ(String("keep"), text);

    Soon([&] {
        Key(MainView(), '7');
        Key(MainView(), kTab);
    });
    EXPECT_TRUE(Edit(text, 2));
    EXPECT_EQ(String("7"), text);
}

TEST_F(DrawnInlineEditorTest, ClicksPlaceTheCaretOrAcceptAndGoOn)
{
    Soon([&] {
        Flush();
        const ViewId view = runner.GetView();
        // A click at the end of "ab" places the caret there, a Shift-click
        // at the start selects back to it.
        Click(view, 110, 5);
        EXPECT_EQ(4u, runner.GetField()->GetCaret());
        EXPECT_FALSE(runner.GetField()->HasSelection());
        Click(view, 1, 5, kModShift);
        EXPECT_EQ(String("abcd"), runner.GetField()->GetSelectedText());
        // A click the editor's view got where the field now lies (made
        // before the field's window was up) is the field's too.
        Click(MainView(), 140 + 110, 100);
        EXPECT_EQ(4u, runner.GetField()->GetCaret());
        EXPECT_FALSE(runner.GetField()->HasSelection());
        Click(view, 1, 5, kModShift);
        Key(MainView(), 'z');
        // A click beside the field accepts; the click itself reaches the
        // main Frame once the edit is over.
        Click(MainView(), 20, 20);
        EXPECT_EQ(0, m_pCounter->m_nPresses);
    });
    String text("abcd");
    EXPECT_TRUE(Edit(text));
    EXPECT_EQ(String("z"), text);
    EXPECT_EQ(0, m_pCounter->m_nPresses);
    Platform::RunLoop::Main().Pump(0);
    EXPECT_EQ(1, m_pCounter->m_nPresses);
}

// A window that runs the task when pressed, as a readout opens its field.
class Opener : public Window {
public:
    using Window::Window;
    bool LeftDown(const Point&, unsigned) override
    {
        m_onPress();
        return true;
    }
    std::function<void()> m_onPress;
};

// An on/off switch: a release of the press it got toggles it.
class Switch : public Window {
public:
    using Window::Window;
    bool LeftDown(const Point&, unsigned) override
    {
        m_bPressed = true;
        return true;
    }
    bool LeftUp(const Point&, unsigned) override
    {
        if (m_bPressed)
            m_onToggled();
        m_bPressed = false;
        return true;
    }
    std::function<void()> m_onToggled;
    bool m_bPressed = false;
};

TEST_F(DrawnInlineEditorTest, TheClickThatClosesTheFieldTogglesTheSwitchOnceAfterTheValueIsSet)
{
    // The field opens from a press of the editor's (a double-click on a
    // readout), whose handler sets the value once the field has closed. A
    // click on a switch closes it, its press and release arriving together
    // (a touchpad's tap, another client's click), or its release only once
    // the field's loop has returned while the editor's batch goes on; or
    // the click comes in one batch behind the Return that closes it.
    auto* pOpener = new Opener(m_pMain->GetFrame(), m_pCounter, "Readout");
    pOpener->SetRect(300, 200, 40, 40);
    auto* pSwitch = new Switch(m_pMain->GetFrame(), m_pCounter, "Switch");
    pSwitch->SetRect(20, 20, 20, 20);
    enum class Closing { kTogether, kReleaseAfterTheLoop, kBehindReturn };
    const struct {
        const char* pName;
        Closing closing;
    } cases[] = {
        {"press and release together", Closing::kTogether},
        {"release after the field's loop", Closing::kReleaseAfterTheLoop},
        {"click behind Return", Closing::kBehindReturn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pName);
        String value("0");
        std::vector<String> toggledAt;
        pSwitch->m_onToggled = [&] { toggledAt.push_back(value); };
        RawButton press;
        press.view = MainView();
        press.x = 30;
        press.y = 30;
        RawButton release = press;
        release.bPress = false;
        pOpener->m_onPress = [&] {
            Soon([&] {
                Flush();
                Key(runner.GetView(), '5');
                if (c.closing == Closing::kBehindReturn) {
                    RawKey key;
                    key.view = runner.GetView();
                    key.uCharacter = kReturn;
                    m_pBackend->InjectKey(key);
                    key.bPress = false;
                    m_pBackend->InjectKey(key);
                }
                m_pBackend->InjectButton(press);
                if (c.closing != Closing::kReleaseAfterTheLoop)
                    m_pBackend->InjectButton(release);
                m_pBackend->DispatchPendingEvents();
            });
            String text = value;
            if (Edit(text))
                value = text;
            if (c.closing == Closing::kReleaseAfterTheLoop) {
                m_pBackend->InjectButton(release);
                m_pBackend->DispatchPendingEvents();
            }
        };
        RawButton open;
        open.view = MainView();
        open.x = 310;
        open.y = 210;
        m_pBackend->InjectButton(open);
        open.bPress = false;
        m_pBackend->InjectButton(open);
        Flush();
        for (int i = 0; i < 4; ++i)
            Platform::RunLoop::Main().Pump(0);
        EXPECT_EQ(String("5"), value);
        EXPECT_EQ(std::vector<String>({String("5")}), toggledAt);
        EXPECT_FALSE(pSwitch->m_bPressed);
        EXPECT_EQ(0, m_pCounter->m_nPresses);
        Platform::Clock::Advance(1000ull * 1000000u);
    }
}

TEST_F(DrawnInlineEditorTest, TheInputBehindTheKeyThatClosesAnAlertOrAMenuActsOnceItsCallerHas)
{
    // An alert or a menu opened by a press of the editor's, closed by a key
    // with a click on a switch in the same batch: the click takes effect
    // once the caller has acted on the answer, not inside the closing loop.
    auto* pOpener = new Opener(m_pMain->GetFrame(), m_pCounter, "Opener");
    pOpener->SetRect(300, 200, 40, 40);
    auto* pSwitch = new Switch(m_pMain->GetFrame(), m_pCounter, "Switch");
    pSwitch->SetRect(20, 20, 20, 20);
    std::unique_ptr<PopupMenu> pMenu(CreatePopupMenu());
    pMenu->AddItem(false, "Alpha", false, 0, 0, nullptr, {}, {});
    const struct {
        const char* pName;
        uint16_t uKey;
        std::function<void()> open;
    } cases[] = {
        {"alert closed by Return", kReturn, [] { Dialog::AskYesNo(nullptr, "", "Go?", false, 0, 3); }},
        {"menu closed by Escape", kEscape, [&] { pMenu->TrackAt(m_pMain->GetNativeView(), Point(150, 150)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pName);
        bool bAnswered = false;
        std::vector<bool> toggledAfterTheAnswer;
        pSwitch->m_onToggled = [&] { toggledAfterTheAnswer.push_back(bAnswered); };
        pOpener->m_onPress = [&] {
            Soon([&] {
                Flush();
                RawKey key;
                key.view = GetBackend().GetKeyView();
                key.uCharacter = c.uKey;
                m_pBackend->InjectKey(key);
                key.bPress = false;
                m_pBackend->InjectKey(key);
                RawButton button;
                button.view = MainView();
                button.x = 30;
                button.y = 30;
                m_pBackend->InjectButton(button);
                button.bPress = false;
                m_pBackend->InjectButton(button);
                m_pBackend->DispatchPendingEvents();
            });
            c.open();
            bAnswered = true;
        };
        Click(MainView(), 310, 210);
        for (int i = 0; i < 4; ++i)
            Platform::RunLoop::Main().Pump(0);
        EXPECT_EQ(std::vector<bool>({true}), toggledAfterTheAnswer);
        EXPECT_FALSE(pSwitch->m_bPressed);
    }
}

// A stand-in for zenity that never answers: it leaves its pid in a file
// and sleeps, honouring SIGTERM or not.
class SilentZenity {
public:
    explicit SilentZenity(bool bIgnoreTerm)
    {
        char folder[] = "/tmp/zenityXXXXXX";
        m_sFolder = mkdtemp(folder);
        m_sProgram = m_sFolder + "/zenity";
        m_sPidFile = m_sFolder + "/pid";
        std::ofstream(m_sProgram) << "#!/bin/sh\n"
                                  << (bIgnoreTerm ? "trap '' TERM\n" : "") << "echo $$ > '" << m_sPidFile
                                  << ".new' && mv '" << m_sPidFile << ".new' '" << m_sPidFile
                                  << "'\nexec sleep 600\n";
        chmod(m_sProgram.c_str(), 0755);
    }
    ~SilentZenity()
    {
        const pid_t pid = Pid();
        if (pid > 0 && kill(pid, SIGKILL) == 0)
            waitpid(pid, nullptr, 0);
        unlink(m_sPidFile.c_str());
        unlink(m_sProgram.c_str());
        rmdir(m_sFolder.c_str());
    }
    const std::string& GetProgram() const { return m_sProgram; }
    // The stand-in's pid once it runs, else 0.
    pid_t Pid() const
    {
        long nPid = 0;
        std::ifstream(m_sPidFile) >> nPid;
        return pid_t(nPid);
    }
    // Waits (in real time, bounded) until the stand-in runs.
    pid_t WaitForPid() const
    {
        for (int i = 0; i < 3000 && Pid() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return Pid();
    }

private:
    std::string m_sFolder;
    std::string m_sProgram;
    std::string m_sPidFile;
};

// The modal sessions an editor opens, each for the tool window when there
// is one, else for the main window; each answers true when it ended as if
// dismissed.
class EditorSessionsTest : public DrawnInlineEditorTest {
protected:
    EditorSessionsTest() { m_pMenu->AddItem(false, "Alpha", false, 0, 0, nullptr, {}, {}); }

    HostWindow& SessionWindow() { return m_pTool ? *m_pTool : *m_pMain; }
    bool Menu() { return !m_pMenu->TrackAt(SessionWindow().GetNativeView(), Point(150, 120)).IsValid(); }
    bool Field()
    {
        String text("abc");
        return !RunInlineEditor(SessionWindow().GetFrame(), Point(200, 100), text, checked_value<int>(120),
                                std::vector<char>(), false, 0) &&
               text == String("abc");
    }
    bool OpenFile(bool bIgnoreTerm)
    {
        m_pZenity.reset(new SilentZenity(bIgnoreTerm));
        FileDialog::ZenityRunner zenity(m_pZenity->GetProgram());
        FileDialog::Runner* pPrevious = FileDialog::SetRunner(&zenity);
        const bool bCancelled = Dialog::OpenFile(FileDialog::OpenOptions(), nullptr).IsEmpty();
        FileDialog::SetRunner(pPrevious);
        return bCancelled;
    }
    bool Shell()
    {
        Frame* pFrame = new Frame(&m_canvas, nullptr, nullptr, Point(), "Chooser", Rect(0, 399, 0, 299));
        m_pShell.reset(new Dialog::Shell(pFrame, nullptr, "Shell", "Select Color", HostWindowStyle(),
                                         Rect(100, 499, 100, 399), false));
        return !m_pShell->RunModal(nullptr);
    }

    // Runs the session. Should it still be up after the wait, the guard
    // answers it from the loop (Escape to its windows, the tool window
    // closed, the program killed, the shell ended) and says so.
    bool RunGuarded(const std::function<bool()>& run, std::chrono::milliseconds wait, bool& bAnswered)
    {
        std::atomic<bool> bDone{false};
        std::atomic<bool> bGuardAnswered{false};
        std::thread guard([&] {
            const auto end = std::chrono::steady_clock::now() + wait;
            while (!bDone && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (bDone)
                return;
            Platform::RunLoop::Main().Post([&] {
                bGuardAnswered = true;
                for (ViewId view : {DrawnAlertRunner::Get().GetView(), tracker.GetLevelView(0), runner.GetView()})
                    if (view)
                        Key(view, kEscape);
                m_pTool.reset();
                if (m_pZenity && m_pZenity->Pid() > 0)
                    kill(m_pZenity->Pid(), SIGKILL);
                if (m_pShell)
                    m_pShell->EndModal();
            });
        });
        const bool bResult = run();
        bDone = true;
        guard.join();
        bAnswered = bGuardAnswered;
        return bResult;
    }

    // Forgets what a case made.
    void EndCase()
    {
        m_pTool.reset();
        m_pZenity.reset();
        m_pShell.reset();
        Platform::RunLoop::Main().Pump(0);
    }

    std::unique_ptr<PopupMenu> m_pMenu{CreatePopupMenu()};
    std::unique_ptr<HostWindow> m_pTool;
    std::unique_ptr<SilentZenity> m_pZenity;
    std::unique_ptr<Dialog::Shell> m_pShell;
};

TEST_F(EditorSessionsTest, MenusAlertsFieldsShellsAndFileDialogsEndWhenTheirEditorCloses)
{
    // The editor's window closes under each (a host that closes its editor
    // from a task, or destroys the window it lives in): nothing is left that
    // could end the loop. A session opened over a tool window of the editor
    // (one given the editor as its parent, or made with it as its owner, as
    // the design panel is) ends with the editor too, and a file dialog's
    // program goes with it.
    const struct {
        const char* pName;
        std::function<bool()> run;
    } cases[] = {
        {"menu", [&] { return Menu(); }},
        {"alert", [] { return !Dialog::AskOkCancel(nullptr, "", "Sure?", false, 0, 2); }},
        {"field", [&] { return Field(); }},
        {"file dialog", [&] { return OpenFile(false); }},
        {"file dialog whose program ignores SIGTERM", [&] { return OpenFile(true); }},
        {"modal shell", [&] { return Shell(); }},
    };
    enum class Tool { kNone, kParent, kOwner };
    for (Tool tool : {Tool::kNone, Tool::kParent, Tool::kOwner}) {
        const bool bOverTool = tool != Tool::kNone;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.pName) + (tool == Tool::kParent  ? " over a tool window"
                                                 : tool == Tool::kOwner ? " over a tool window the editor opened"
                                                                        : ""));
            m_pMain.reset(CreateHostWindow(&m_canvas, "Main", nullptr, nullptr));
            m_pMain->Create(nullptr, nullptr, "Main", Rect(100, 499, 50, 349), false, true, HostWindowStyle(), false);
            if (bOverTool) {
                m_pTool.reset(CreateHostWindow(&m_canvas, "Tool", nullptr, nullptr));
                if (tool == Tool::kParent)
                    m_pTool->SetParentWindow(m_pMain->GetNativeView());
                m_pTool->Create(tool == Tool::kOwner ? m_pMain->GetNativeView() : nullptr, nullptr, "Tool",
                                Rect(600, 899, 50, 349), false, true, HostWindowStyle(), false);
                m_pBackend->MakeKeyView(static_cast<FrameView*>(m_pTool->GetNativeView())->GetViewId());
            }
            // Should the session outlive its editor, the tool window's
            // closing and the program's end still end it, later.
            std::atomic<bool> bClosed{false};
            Soon([&] {
                if (m_pZenity)
                    m_pZenity->WaitForPid();
                Flush();
                m_pMain.reset();
                bClosed = true;
            });
            bool bAnswered = false;
            EXPECT_TRUE(RunGuarded(c.run, std::chrono::seconds(30), bAnswered));
            EXPECT_TRUE(bClosed);
            EXPECT_FALSE(bAnswered) << "the session ended only once the guard answered it";
            EXPECT_EQ(0u, tracker.GetLevelCount());
            EXPECT_EQ(0u, DrawnAlertRunner::Get().GetView());
            EXPECT_EQ(0u, runner.GetView());
            EXPECT_EQ(bOverTool ? 1u : 0u, m_pBackend->GetViews().size());
            if (m_pZenity) {
                const pid_t pid = m_pZenity->Pid();
                ASSERT_GT(pid, 0);
                // Not even a zombie is left.
                const bool bGone = kill(pid, 0) != 0 && errno == ESRCH;
                EXPECT_TRUE(bGone) << "the dialog's program " << pid << " was left";
            }
            EndCase();
        }
    }
}

TEST_F(EditorSessionsTest, SessionsAskedForOnceTheirEditorHasGoneEndAtOnce)
{
    // The host destroys the window an embedded editor lives in while a
    // question is up; the question ends as "No", and its caller goes on to
    // open another session for the editor, whose view has closed, or over a
    // tool window the editor opened, which stays. Nothing could end such a
    // session: it ends at once as cancelled, without showing.
    const uint64_t kWrapper = 0x4200042u;
    const struct {
        const char* pName;
        std::function<bool()> run;
    } cases[] = {
        {"alert", [] { Dialog::ShowMessage(nullptr, "", "Not created.", false, 4); return true; }},
        {"question", [] { return !Dialog::AskYesNo(nullptr, "", "Again?", false, 0, 3); }},
        {"menu", [&] { return Menu(); }},
        {"field", [&] { return Field(); }},
        {"file dialog", [&] { return OpenFile(false); }},
        {"modal shell", [&] { return Shell(); }},
    };
    for (bool bOverTool : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.pName) + (bOverTool ? " over a tool window the editor opened" : ""));
            m_pMain.reset(CreateHostWindow(&m_canvas, "Main", nullptr, nullptr));
            m_pMain->Create(nullptr, reinterpret_cast<void*>(uintptr_t(kWrapper)), "Main", Rect(0, 399, 0, 299),
                            false, true, HostWindowStyle(), false);
            ASSERT_NE(nullptr, m_pMain->GetNativeView());
            if (bOverTool) {
                m_pTool.reset(CreateHostWindow(&m_canvas, "Tool", nullptr, nullptr));
                m_pTool->Create(m_pMain->GetNativeView(), nullptr, "Tool", Rect(600, 899, 50, 349), false, true,
                                HostWindowStyle(), false);
                m_pBackend->MakeKeyView(static_cast<FrameView*>(m_pTool->GetNativeView())->GetViewId());
            }
            Soon([&] {
                Flush();
                m_pBackend->DestroyNativeParent(kWrapper);
                Flush();
            });
            bool bAnswered = false;
            const auto question = [&] {
                EXPECT_FALSE(Dialog::AskYesNo(nullptr, "", "Create it?", false, 0, 4));
                EXPECT_EQ(nullptr, m_pMain->GetNativeView()) << "the editor's view did not close";
                return true;
            };
            RunGuarded(question, std::chrono::seconds(30), bAnswered);
            EXPECT_FALSE(bAnswered) << "the question outlived its editor";
            const std::vector<ViewId> vBefore = m_pBackend->GetViews();
            EXPECT_TRUE(RunGuarded(c.run, std::chrono::seconds(30), bAnswered));
            EXPECT_FALSE(bAnswered) << "the session showed and waited for an answer";
            EXPECT_EQ(vBefore, m_pBackend->GetViews());
            EXPECT_EQ(bOverTool, m_pTool != nullptr);
            if (m_pZenity) {
                EXPECT_EQ(0, m_pZenity->Pid()) << "the dialog's program was started";
            }
            EndCase();
        }
    }
}

} // namespace
