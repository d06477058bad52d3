// The main frame over a real product instance with six panels of the tests'
// own: the pulse interval, the module lights and their clicks with their
// undo steps, the key hook and the strips the state images are cut from.

#include "product/ui/editor/EditorFixture.h"

#include "dsp/framework/Element.h"
#include "base/ConfigFile.h"
#include "params/BoolParam.h"
#include "params/BoolParamMemory.h"
#include "params/EnumParam.h"
#include "params/FloatParam.h"
#include "params/SoloMute.h"
#include "presets/PresetDSPInterface.h"
#include "presets/PresetFile.h"
#include "platform/ui/Backend.h"
#include "product/dsp/DSPSet.h"
#include "product/ui/editor/PanelBase.h"
#include "product/ui/mainwindow/ScrallMainWindowBase.h"
#include "product/ui/options/OptionDialog.h"
#include "product/ui/presets/HistoryWindow.h"
#include "support/ResourceOverrideFolder.h"
#include "ui/designkit/OrvaneProperListBox.h"
#include "ui/designkit/OrvaneProperPushButton.h"
#include "ui/graphics/DIBits.h"
#include "ui/widgets/Bitmap.h"
#include "ui/lists/ListBox.h"
#include "ui/core/Design.h"
#include "ui/core/Frame.h"
#include "ui/core/WindowAnimator.h"
#include "ui/native/HostWindowBackend.h"
#include "ui/palette/OrvanePaletteEditor.h"
#include "ui/widgets/OnOffButton.h"
#include "ui/widgets/PulseOverlayTimer.h"
#include "ui/widgets/WindowStack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace EditorTest;

class TestPanel : public UI::Panel::Base {
public:
    TestPanel(UI::Frame* pFrame, int nModule, UI::HistoryWindow* pHistory)
        : Base(pFrame, nullptr, String("Panel %1").Arg(nModule), 100 + nModule, nModule, nullptr, pHistory, nullptr,
               nullptr, false, false),
          m_bypass(false), m_soloMute(false)
    {
    }
    void ResetModule() override { ++m_nResets; }
    void CollectFocusWindows(std::vector<UI::Window*>&) override {}
    Controller::BoolParam* GetBypassParam() override { return &m_bypass; }
    Controller::BoolParam* GetSoloMuteParam() override { return &m_soloMute; }
    void SetSoloParam(Controller::BoolParam* pParam) override { m_pSolo = pParam; }
    // Appends the record and nothing more: the background shows it after the next
    // RebuildBackground().
    void AddDecoration(const char* pImage, const char* pColor, const UI::Point& position, bool bEnabled)
    {
        Decoration decoration;
        decoration.m_strImage = pImage;
        decoration.m_strColor = pColor;
        decoration.m_ptPosition = position;
        decoration.m_bEnabled = bEnabled;
        m_Decorations.push_back(decoration);
    }
    // Returning false leaves the key unhandled, so a test can see both that the key arrived here
    // and that OnKeyMessage reported it as not consumed.
    bool PreKeyDown(int nKey, unsigned, bool) override
    {
        m_vKeys.push_back(nKey);
        return false;
    }

    Controller::BoolParamMemory m_bypass;
    Controller::BoolParamMemory m_soloMute;
    Controller::BoolParam* m_pSolo = nullptr;
    std::vector<int> m_vKeys;
    int m_nResets = 0;
};

// Supplies the hooks the base frame leaves to a product window, with as little behaviour of its
// own as possible.
class TestMainWindow : public UI::ScrallMainWindowBase {
public:
    TestMainWindow(UI::Canvas* pCanvas, Plugin* pPlugin, std::shared_ptr<UI::MainPluginWindowNativeState>& pState)
        : ScrallMainWindowBase(pCanvas, nullptr, UI::Point(0, 0), pPlugin, pState)
    {
    }
    // Position in m_vPanels, stack index and module index are the same number, which the tests
    // rely on when they pair a light or a shown panel with m_vPanels[i].
    void CreateModulePanels() override
    {
        for (int i = 0; i < 6; ++i) {
            m_vPanels.push_back(new TestPanel(GetFrame(), i, GetHistory()));
            GetPanelStack()->AddWindow(m_vPanels.back(), checked_value<unsigned>(unsigned(i)));
        }
    }
    String GetLayoutName() override { return String("Layout_TestMainWindow"); }
    unsigned MapPanelNumber(unsigned u) override { return u; }
    String GetBackgroundImageName() override { return String("UI/png/Scrall2_bg.png"); }

    std::vector<TestPanel*> m_vPanels;
};

class ScrallMainWindowBaseTest : public EditorFixture {
protected:
    // When a window is already held, reset() takes the new one fully constructed and only then
    // destroys the old. A test that needs the old window's closing effects first must reset
    // m_pWindow itself before calling this again.
    TestMainWindow& Open()
    {
        m_pWindow.reset(new TestMainWindow(m_pCanvas.get(), m_pPlugin.get(), m_pState));
        m_pWindow->Open();
        return *m_pWindow;
    }
    // The window goes first, while the canvas, plugin and state it was built on still exist in the
    // base fixture.
    ~ScrallMainWindowBaseTest() override { m_pWindow.reset(); }

    // Needs at least one entry in the history list, since it asks for the item at count minus one.
    std::string LastStep()
    {
        UI::ListBox* pList = m_pWindow->GetHistory()->GetList();
        return pList->GetItemText(pList->GetItemCount() - 1).CString();
    }
    std::vector<bool> Bypasses()
    {
        std::vector<bool> v;
        for (TestPanel* pPanel : m_pWindow->m_vPanels)
            v.push_back(pPanel->m_bypass.GetValue());
        return v;
    }

    std::unique_ptr<TestMainWindow> m_pWindow;
};

TEST_F(ScrallMainWindowBaseTest, EditPaletteShowsThePaletteEditorFillingItsWindow)
{
    TestMainWindow& window = Open();
    // Asks the backend afresh at each call and matches by title, so comparing two results shows
    // whether a second request made another window.
    const auto paletteViews = [this] {
        std::vector<UI::Native::ViewId> v;
        for (UI::Native::ViewId view : m_pBackend->GetViews())
            if (m_pBackend->GetView(view)->sTitle == "Palette Editor")
                v.push_back(view);
        return v;
    };
    window.RequestPaletteEditor();
    const std::vector<UI::Native::ViewId> vViews = paletteViews();
    ASSERT_EQ(1u, vViews.size());
    EXPECT_TRUE(m_pBackend->IsViewVisible(vViews[0]));
    UI::Frame* pFrame = UI::Native::FrameView::Find(vViews[0])->GetHostWindow()->GetFrame();
    auto* pEditor = dynamic_cast<UI::OrvanePaletteEditor*>(pFrame->GetClientWindow());
    ASSERT_NE(nullptr, pEditor);
    EXPECT_EQ(UI::Point(400, 400), UI::Point(pEditor->GetWidth(), pEditor->GetHeight()));
    EXPECT_GT(pEditor->GetListBox()->GetItemCount(), 0u);
    // The list and the buttons lie inside the window.
    for (const char* pName : {"Color ListBox", "Color Set PushButton", "Color Grab PushButton",
                              "Reset PushButton", "Load PushButton"}) {
        UI::Window* pChild = pEditor->FindChild(pName);
        ASSERT_NE(nullptr, pChild) << pName;
        const UI::Rect rect = pChild->GetFrameRect();
        EXPECT_FALSE(rect.IsEmpty()) << pName;
        EXPECT_TRUE(rect.left >= 0 && rect.top >= 0 && rect.right < 400 && rect.bottom < 400) << pName;
    }
    // Asked again, the same window comes forward.
    m_pBackend->RaiseView(ViewOf(window));
    // The main window is put in front and made key first; otherwise the palette window could
    // already be there and the second request would prove nothing.
    m_pBackend->MakeKeyView(ViewOf(window));
    window.RequestPaletteEditor();
    EXPECT_EQ(vViews, paletteViews());
    EXPECT_EQ(vViews[0], m_pBackend->GetKeyView());
    EXPECT_GT(m_pBackend->GetView(vViews[0])->nStacking, m_pBackend->GetView(ViewOf(window))->nStacking);
}

TEST_F(ScrallMainWindowBaseTest, PulseIntervalFollowsTheFrameRateClamped)
{
    TestMainWindow& window = Open();
    Controller::FloatParam* pFPS = window.GetGlobal()->GetFloatController("Global FPS");
    ASSERT_NE(pFPS, nullptr);
    const struct {
        float fFPS;
        int nInterval;
    } kCases[] = {{24, 42}, {60, 17}, {5, 200}, {30, 33}};
    // The interval is 1000 ms divided by the rate, rounded: 24 gives 41.67, so 42; 60 gives 16.67,
    // so 17; 30 gives 33.3, so 33; 5 gives 200. GetPulseInterval() must agree straight after
    // SetValue(), with no idle pass in between.
    for (const auto& c : kCases) {
        pFPS->SetValue(c.fFPS);
        EXPECT_EQ(window.ComputePulseInterval(), c.nInterval) << c.fFPS;
        EXPECT_EQ(window.GetPulseInterval(), c.nInterval) << c.fFPS;
    }
}

TEST_F(ScrallMainWindowBaseTest, TheLightsAreNamedByModuleAndShowBypassAndMute)
{
    TestMainWindow& window = Open();
    EXPECT_EQ(window.GetActiveLight(1)->GetName(), String("Panel SCRALL Active Light Button"));
    EXPECT_EQ(window.GetActiveLight(5)->GetName(), String("Panel DLY Active Light Button"));
    for (unsigned i = 0; i < 6; ++i)
        EXPECT_TRUE(window.GetActiveLight(i)->IsOn()) << i;
    // Set on the parameter and not through a click, so the light has to follow the parameter by
    // itself.
    window.m_vPanels[3]->m_bypass.SetValue(true);
    EXPECT_FALSE(window.GetActiveLight(3)->IsOn());
    window.GetSoloMute()->SetSolo(checked_value<unsigned>(0u)); // mutes the five others
    EXPECT_TRUE(window.GetActiveLight(0)->IsOn());
    // Module 2 is checked because it is muted but not bypassed. Module 3 would be dark from its
    // bypass anyway.
    EXPECT_FALSE(window.GetActiveLight(2)->IsOn());
}

TEST_F(ScrallMainWindowBaseTest, OptionClickBypassesTheOtherModulesAndBackWithUndoSteps)
{
    TestMainWindow& window = Open();
    // The click handler receives just an index, so the Option key has to be read from the backend
    // and must be set there before the call.
    m_pBackend->SetModifierState(UI::Native::kModAlt);
    window.OnActiveLightClicked(2);
    EXPECT_EQ(Bypasses(), std::vector<bool>({true, true, false, true, true, true}));
    EXPECT_EQ(LastStep(), "Filter 2: Bypass Other Panels: On");
    // The same click works in reverse when module 2 is the only one not bypassed: all six bypasses
    // are cleared.
    window.OnActiveLightClicked(2); // now the only one on
    EXPECT_EQ(Bypasses(), std::vector<bool>(6, false));
    EXPECT_EQ(LastStep(), "Filter 2: Bypass Other Panels: Off");
    m_pBackend->SetModifierState(0);
}

TEST_F(ScrallMainWindowBaseTest, APlainClickBypassesTheModuleAndTurnsMutesIntoBypasses)
{
    TestMainWindow& window = Open();
    window.GetSoloMute()->SetSolo(checked_value<unsigned>(0u));
    // The click has toggled the light off already.
    window.GetActiveLight(4)->SetOn(false);
    // The handler takes the wanted state from the light: off means bypass on, and on, as in the
    // second click below, means bypass off.
    window.OnActiveLightClicked(4);
    // Modules 1, 2, 3 and 5 were only muted by the solo on 0. The click turns those mutes into
    // bypasses, so they stay silent once the solo is gone, and module 4 gets its own bypass.
    EXPECT_EQ(Bypasses(), std::vector<bool>({false, true, true, true, true, true}));
    EXPECT_FALSE(window.m_vPanels[1]->m_soloMute.GetValue()); // the solo is cleared
    EXPECT_EQ(LastStep(), "Dynamics: Bypass: On");
    window.GetActiveLight(4)->SetOn(true);
    window.OnActiveLightClicked(4);
    EXPECT_FALSE(window.m_vPanels[4]->m_bypass.GetValue());
    EXPECT_EQ(LastStep(), "Dynamics: Bypass: Off");
}

// OnKeyMessage has three outcomes here. True means the key was handled; false with bPass set means
// it goes on to the host; false with bPass clear means it was neither handled nor given to the
// host.
TEST_F(ScrallMainWindowBaseTest, KeyboardModesAndShortcuts)
{
    TestMainWindow& window = Open();
    Controller::EnumParam* pMode = window.GetGlobal()->GetEnumController("Global Keyboard Support Mode");
    ASSERT_NE(pMode, nullptr);
    TestPanel* pShown = dynamic_cast<TestPanel*>(window.GetShownPanel());
    ASSERT_NE(pShown, nullptr);
    const uint32_t kCommand = 0x20, kShift = 0x10;
    auto key = [&](uint32_t uKey, uint32_t uModifiers, bool& bPass) {
        // Cleared before each call, so a true left by an earlier key cannot be mistaken for this
        // one's answer.
        bPass = false;
        return window.OnKeyMessage(0, 0, uKey, 0, uModifiers, false, bPass);
    };
    bool bPass = false;

    pMode->SetValue(1); // Minimal: Command-Z goes to the host, Tab to the panel
    window.GetHistory()->AddStep("step");
    EXPECT_FALSE(key('Z', kCommand, bPass));
    EXPECT_TRUE(bPass);
    // Adding the step moved the selection to entry 1. It is still there, so the passed-on
    // Command-Z did not undo anything.
    EXPECT_EQ(window.GetHistory()->GetList()->GetSelection().Get(), 1u);
    EXPECT_FALSE(key(9, 0, bPass));
    EXPECT_FALSE(bPass);
    EXPECT_EQ(pShown->m_vKeys, std::vector<int>({9}));

    pMode->SetValue(0); // None: everything passes
    EXPECT_FALSE(key(9, 0, bPass));
    EXPECT_TRUE(bPass);

    pMode->SetValue(2); // Full
    EXPECT_TRUE(key('Z', kCommand, bPass));
    // Undo moves the selection from entry 1 back to 0, and redo below returns it to 1; the list
    // itself keeps both entries.
    EXPECT_EQ(window.GetHistory()->GetList()->GetSelection().Get(), 0u);
    EXPECT_TRUE(key('Y', kCommand, bPass));
    EXPECT_EQ(window.GetHistory()->GetList()->GetSelection().Get(), 1u);
    EXPECT_FALSE(key('6', kCommand | kShift, bPass));
    EXPECT_TRUE(key('3', kCommand | kShift, bPass));
    // Compared with kHidden and not kVisible, because no idle pass has run yet and the dialog may
    // still be opening.
    EXPECT_NE(window.GetOptionsDialog()->GetState(), UI::Dialog::Base::kHidden);
    EXPECT_TRUE(key(117, 0, bPass)); // F6 resets the shown module
    // Panel 1 is the one shown after opening, so the reset must land there.
    EXPECT_EQ(window.m_vPanels[1]->m_nResets, 1);
    const bool bBypass = window.GetBypassButton()->IsOn();
    EXPECT_TRUE(key('B', kCommand, bPass));
    EXPECT_NE(window.GetBypassButton()->IsOn(), bBypass);
    EXPECT_FALSE(key('Q', kCommand, bPass));
}

TEST_F(ScrallMainWindowBaseTest, WhileDesignModeIsOnEveryKeyGoesToTheFrameWhateverTheKeyboardMode)
{
    // The setting is written before the window opens. Caps Lock and the Update() call then switch
    // the mode on, and the assertion stops the test if they did not, as the checks below would
    // otherwise be about ordinary key handling.
    Util::ConfigFile("com.halvorn").SetBool("RuntimeDesignEnable", true);
    TestMainWindow& window = Open();
    m_pBackend->SetModifierState(UI::Native::kModCapsLock);
    window.GetFrame()->GetDesign().Update();
    ASSERT_TRUE(window.GetFrame()->GetDesign().IsActive());
    Controller::EnumParam* pMode = window.GetGlobal()->GetEnumController("Global Keyboard Support Mode");
    TestPanel* pShown = dynamic_cast<TestPanel*>(window.GetShownPanel());
    ASSERT_NE(pShown, nullptr);
    // F8 with Control, Command+Z, F4, Tab: neither handled nor passed to the host, nor seen by the panel.
    const std::pair<uint32_t, uint32_t> kKeys[] = {{119, 0x08}, {'Z', 0x20}, {115, 0}, {9, 0}};
    // The modes are None, Minimal and Full. Outside design mode Command-Z gives a different
    // outcome in them; here the answer must be the same in all three.
    for (unsigned uMode : {0u, 1u, 2u}) {
        pMode->SetValue(uMode);
        for (const auto& [uKey, uModifiers] : kKeys) {
            bool bPass = false;
            EXPECT_FALSE(window.OnKeyMessage(0, 0, uKey, 0, uModifiers, false, bPass)) << uMode << " " << uKey;
            EXPECT_FALSE(bPass) << uMode << " " << uKey;
        }
    }
    EXPECT_TRUE(pShown->m_vKeys.empty());
    m_pBackend->SetModifierState(0);
}

TEST_F(ScrallMainWindowBaseTest, OpacityKeysSetTheGlobalOpacity)
{
    TestMainWindow& window = Open();
    Controller::FloatParam* pOpacity = window.GetGlobal()->GetFloatController("Global Opacity");
    window.GetGlobal()->GetEnumController("Global Keyboard Support Mode")->SetValue(2);
    ASSERT_NE(pOpacity, nullptr);
    bool bPass = false;
    m_pBackend->SetModifierState(UI::Native::kModAlt);
    // The digits spread evenly from 20 to 100, with 0 counting as ten: digit d gives 20 + 80 * (d
    // - 1) / 9. So 1 gives 20, 9 gives about 91.11 and 0 gives 100. The modifiers 0x30 are Command
    // and Shift together, and Option comes from the backend.
    EXPECT_TRUE(window.OnKeyMessage(0, 0, '1', 0, 0x30, false, bPass));
    EXPECT_FLOAT_EQ(pOpacity->GetValue(), 20.0f);
    EXPECT_TRUE(window.OnKeyMessage(0, 0, '0', 0, 0x30, false, bPass));
    EXPECT_FLOAT_EQ(pOpacity->GetValue(), 100.0f);
    EXPECT_TRUE(window.OnKeyMessage(0, 0, '9', 0, 0x30, false, bPass));
    EXPECT_NEAR(pOpacity->GetValue(), 20.0f + 80.0f * 8.0f / 9.0f, 1e-4);
    EXPECT_FALSE(window.OnKeyMessage(0, 0, '1', 0, 0x38, false, bPass)); // with Control: nothing
    m_pBackend->SetModifierState(0);
}

TEST_F(ScrallMainWindowBaseTest, ResavingWalksEachFolderOnceThroughLinksBackToAnAncestor)
{
    TestMainWindow& window = Open();
    const std::filesystem::path root = m_dataRoot / "resave";
    std::filesystem::create_directories(root / "a");
    const std::filesystem::path presetPath = root / "a" / "one.xml";
    {
        Preset::PresetFile preset(m_pPlugin.get());
        preset.SaveAs(FilePath(String(presetPath.c_str())),
                      m_pPlugin->GetDSPSet().GetPresetInterface()->CaptureCurrent(), false);
    }
    // Two links back to the root: a walk through them would not end.
    std::filesystem::create_directory_symlink(root, root / "a" / "up1");
    std::filesystem::create_directory_symlink(root, root / "a" / "up2");
    std::filesystem::create_directory(root / "b");
    // A file that cannot be loaded must not stop the walk, whichever of the two folders is visited
    // first. The temporary stream closes at the end of the statement, so the text is on disk
    // before the walk.
    std::ofstream(root / "b" / "broken.xml") << "not a preset";

    {
        Preset::PresetFile before(m_pPlugin.get());
        before.Load(FilePath(String(presetPath.c_str())));
        // An ordinary save leaves the time at 0. That is the baseline which makes a value above 0
        // afterwards proof of the resave.
        ASSERT_EQ(before.GetLastModified(), 0u);
    }
    window.ResaveAllPresets(String(root.c_str()));
    // A new object, so the time is read from the file and not from anything kept in memory.
    Preset::PresetFile reread(m_pPlugin.get());
    reread.Load(FilePath(String(presetPath.c_str())));
    EXPECT_GT(reread.GetLastModified(), 0u);
}

TEST_F(ScrallMainWindowBaseTest, ShowingAPanelClearsTheSoloAndFocusesItsFirstUsableWindow)
{
    TestMainWindow& window = Open();
    window.GetSoloMute()->SetSolo(checked_value<unsigned>(2u));
    window.GetGlobal()->GetEnumController("Global Last Visible Panel Index")->SetValue(4);
    window.ShowPanel(4);
    EXPECT_EQ(window.GetPanelStack()->GetShownIndex(), checked_value<unsigned>(4u));
    // The solo on module 2 had muted panel 0, so its cleared mute shows that the solo is gone.
    EXPECT_FALSE(window.m_vPanels[0]->m_soloMute.GetValue());
    // The test panels offer no focus windows: the options button comes first.
    EXPECT_EQ(m_pWindow->GetFrame()->GetFocus(), static_cast<UI::Window*>(window.GetOptionsButton()));
    // Six panels have indexes 0 to 5, so 6 is the first one out of range.
    window.ShowPanel(6); // ignored
    EXPECT_EQ(window.GetPanelStack()->GetShownIndex(), checked_value<unsigned>(4u));
}

TEST_F(ScrallMainWindowBaseTest, TheOptionsDialogReopensOnlyWhenTheEditorWasShownBefore)
{
    auto* pSet = dynamic_cast<DSP::DSPSet*>(&m_pPlugin->GetDSPSet());
    ASSERT_NE(pSet, nullptr);
    // The preference alone asks for the dialog, yet the first window keeps it hidden because the
    // editor has not been marked as shown.
    m_pPlugin->GetPreferences().SetBool("OptionVisibleIndex", true);
    TestMainWindow& first = Open();
    EXPECT_EQ(first.GetOptionsDialog()->GetState(), UI::Dialog::Base::kHidden);
    first.GetOptionsDialog()->Open(checked_value<unsigned>());
    m_pWindow.reset(); // writes whether the dialog was open
    EXPECT_TRUE(m_pPlugin->GetPreferences().GetBool("OptionVisibleIndex", false));
    // Now both conditions hold, the stored preference and the shown mark, and the second window
    // opens its dialog.
    pSet->SetEditorShown(true);
    TestMainWindow& second = Open();
    EXPECT_NE(second.GetOptionsDialog()->GetState(), UI::Dialog::Base::kHidden);
}

// The shown panel's enabled decorations are tinted with their palette
// colour and drawn with its alpha over the background image.
TEST_F(ScrallMainWindowBaseTest, TheBackgroundCarriesTheShownPanelsTintedDecorations)
{
    TestMainWindow& window = Open();
    // The window was opened before these images existed. The override, the colours and the
    // decorations must all be in place before RebuildBackground(), which draws with them.
    ResourceOverrideFolder images("main-frame-images");
    ASSERT_TRUE(images.RunImageGenerator(SCRALL_IMAGEGEN));
    m_pCanvas->SetPaletteColor("Test Decoration Color", 0xff3366ccu);
    m_pCanvas->SetPaletteColor("Test Half Color", 0x80ff0000u);
    TestPanel* pPanel = window.m_vPanels[1]; // the shown one
    pPanel->AddDecoration("UI/png/MiniSpectrum_CrossoverHandle.png", "Test Decoration Color", UI::Point(100, 100), true);
    pPanel->AddDecoration("UI/png/MiniSpectrum_CrossoverHandle.png", "Test Half Color", UI::Point(300, 100), true);
    pPanel->AddDecoration("UI/png/MiniSpectrum_CrossoverHandle.png", "Test Decoration Color", UI::Point(500, 100),
                          false);
    window.RebuildBackground();
    const UI::DIBits::Ptr pBits = window.GetBackgroundBitmap()->GetImage();
    ASSERT_TRUE(pBits);
    ASSERT_EQ(pBits->GetSize(), UI::Point(977, 626));
    auto pixel = [&](int x, int y) {
        // The alpha byte is masked off, so only the colour is compared. The stride counts pixels.
        return pBits->m_pBits[size_t(y) * size_t(pBits->m_nStride) + size_t(x)] & 0xffffffu;
    };
    // The light screen of the panel area.
    const uint32_t uPanelArea = 0xe2e4e8u;
    // The points at x 104, 304 and 504 are the same spot, 4 right and 50 down, in each of the
    // three decorations, so they differ only by colour, alpha and the enabled flag.
    EXPECT_EQ(pixel(104, 150), 0x3366ccu);    // the handle's line, tinted
    EXPECT_EQ(pixel(101, 110), uPanelArea);   // beside the line: untouched
    EXPECT_EQ(pixel(504, 150), uPanelArea);   // disabled: not drawn
    // Alpha 0x80 of red over the panel area.
    const uint32_t uRed = (pixel(304, 150) >> 16) & 0xff;
    // Worked out: (255 * 128 + 226 * 127) / 255 = 61342 / 255, which is 240 in whole numbers. The
    // tolerance of 2 allows for rounding in the blend.
    EXPECT_NEAR(int(uRed), (0xff * 128 + 0xe2 * 127) / 255, 2);
}

TEST_F(ScrallMainWindowBaseTest, DisplayOptionsReachTheAnimatorAndThePulseTimer)
{
    TestMainWindow& window = Open();
    DSP::Element* pGlobal = window.GetGlobal();
    UI::WindowAnimator& animator = window.GetFrame()->GetAnimator();
    // The options are changed on an open window, so they must reach the animator and the timer at
    // once, without reopening.
    pGlobal->GetBoolController("Global Enable Animation")->SetValue(false);
    pGlobal->GetBoolController("Global Enable Animated Focus")->SetValue(false);
    EXPECT_FALSE(animator.IsEnabled());
    EXPECT_FALSE(animator.IsAnimatedFocus());
    pGlobal->GetBoolController("Global Enable Animation")->SetValue(true);
    EXPECT_TRUE(animator.IsEnabled());

    Controller::EnumParam* pMode = pGlobal->GetEnumController("Global Solo/Bypass Indicator Mode");
    ASSERT_NE(window.GetPulseTimer(), nullptr);
    pMode->SetValue(0); // Solid
    EXPECT_FALSE(window.GetPulseTimer()->IsPulseEnabled());
    pMode->SetValue(1); // Blinking
    EXPECT_TRUE(window.GetPulseTimer()->IsPulseEnabled());
}

TEST(ScrallMainWindowBaseStrips, FourEqualStripsFromTheTop)
{
    // Ten rows cut in four give strips of 2 rows, and the 2 rows left at the bottom belong to
    // none.
    UI::DIBits::Ptr pImage = UI::DIBits::Create(UI::Point(3, 10));
    const std::vector<UI::DIBits::Ptr> strips = UI::ScrallMainWindowBase::CutStrips(pImage);
    ASSERT_EQ(strips.size(), 4u);
    for (const UI::DIBits::Ptr& pStrip : strips) {
        ASSERT_TRUE(pStrip);
        EXPECT_EQ(pStrip->GetSize(), UI::Point(3, 2));
    }
    // Three rows are too few for four strips: the height comes to 0 and the first entry is null.
    EXPECT_FALSE(UI::ScrallMainWindowBase::CutStrips(UI::DIBits::Create(UI::Point(3, 3)))[0]);
}

} // namespace

namespace {

TEST_F(ScrallMainWindowBaseTest, TheOptionsButtonOpensTheDialogAndASecondClickClosesIt)
{
    // The clock is made manual before the window opens, so its time moves only when the test
    // advances it.
    Platform::Clock::SetManual(uint64_t(10) * 1000000000ull);
    TestMainWindow& window = Open();
    UI::Frame* pFrame = m_pWindow->GetFrame();
    // Advances 100 steps of 20 ms, two seconds in all, with an idle pass after each, so that
    // opening and closing animations run to their end.
    const auto settle = [pFrame] {
        for (int i = 0; i < 100; ++i) {
            Platform::Clock::Advance(20000000ull);
            pFrame->OnIdle();
        }
    };
    // The place the main window's layout gives it.
    window.GetOptionsButton()->SetRect(836, 10, 70, 24);
    const UI::Rect r = window.GetOptionsButton()->GetFrameRect();
    const UI::Point point((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // Both halves of the click go through the frame and not straight to the button, so a dialog
    // that held on to the mouse would make the second click fail.
    const auto click = [&] {
        pFrame->OnMouseEvent(0, point, 0, 0);
        pFrame->OnMouseEvent(1, point, 0, 0);
        settle();
    };
    // Lets whatever the opening started finish before the first click.
    settle();
    click();
    EXPECT_EQ(window.GetOptionsDialog()->GetState(), UI::Dialog::Base::kVisible);
    // The dialog keeps no mouse event from the rest of the editor.
    click();
    EXPECT_EQ(window.GetOptionsDialog()->GetState(), UI::Dialog::Base::kHidden);
}

} // namespace
