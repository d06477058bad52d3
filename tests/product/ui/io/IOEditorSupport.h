/*
 * Builds the plug-in, its editor and its main window for tests without a display, through three
 * maker functions handed to the product. Opening the editor leads to MakeRoot(), which creates an
 * IORoot and appends it to Roots(); Open() and Panel() reach the newest root through that list.
 * The run loop drives OnPulse(), so a test must pump it before the meters can change. The fixture
 * sets up resources, backend and makers before it creates the plug-in, and removes the makers and
 * the backend after the plug-in is gone.
 */
#pragma once

// A real product instance over the headless backend with an editor root of
// the tests' own, whose frame holds the product's I/O panel and whose pulse
// refreshes its meters; the generated images and the source tree's
// resources are served from one temporary folder.

#include "base/ResourceManager.h"
#include "dsp/framework/DSPSetImpl.h"
#include "dsp/meters/Level.h"
#include "platform/Clock.h"
#include "platform/RunLoop.h"
#include "platform/ui/HeadlessBackend.h"
#include "plugin/Plugin.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginFactory.h"
#include "product/dsp/Transform.h"
#include "product/ui/editor/DSPFrame.h"
#include "product/ui/editor/MainPluginWindow.h"
#include "product/ui/io/ScrallIOLevelMeter.h"
#include "product/ui/io/ScrallIOPanel.h"
#include "product/ui/options/OptionDialog.h"
#include "support/ResourceOverrideFolder.h"
#include "support/TemporaryPreferences.h"
#include "ui/core/Canvas.h"
#include "ui/designkit/MainWindowFontSet.h"
#include "ui/graphics/FontLookup.h"
#include "ui/native/PlatformSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace IOEditorTest {

class IORoot : public UI::MainPluginWindow {
public:
    IORoot(UI::Canvas* pCanvas, void* pParentView, const UI::Point& position, Plugin* pPlugin,
           std::shared_ptr<UI::MainPluginWindowNativeState>& pState)
        : MainPluginWindow(pCanvas, pParentView, position, pPlugin, pState), m_pPlugin(pPlugin)
    {
    }

    void BuildFrame() override
    {
        // The panel is given the option dialog, so the dialog is created first. The set hands out
        // a general element, and the cast yields null if the one of that name is not a level
        // element.
        UI::DSPFrame* pFrame = GetFrame();
        DSP::DSPSetImpl& set = m_pPlugin->GetDSPSet();
        m_pOptions = new UI::Dialog::Option(pFrame, nullptr);
        m_pPanel = new UI::ScrallIOPanel(
            pFrame, nullptr, m_pOptions, set.FindElement(String("Gain")).get(),
            dynamic_cast<DSP::Meter::Level::Level*>(set.FindElement(String("Input/Output Level")).get()), &m_factory);
    }
    void OnPulse() override
    {
        // Counted before the panel check, so a test that waits for pulses goes on even while there
        // is no panel.
        ++m_nPulses;
        if (m_pPanel)
            m_pPanel->RefreshMeters();
    }

    Plugin* m_pPlugin;
    // The panel is given this factory's address, so it is a member and not a local of
    // BuildFrame().
    UI::ScrallIOLevelMeterFactory m_factory;
    UI::Dialog::Option* m_pOptions = nullptr;
    UI::ScrallIOPanel* m_pPanel = nullptr;
    int m_nPulses = 0;
};

class TestEditor : public PluginEditor {
public:
    // The canvas has the product's font slots, as the main window fills them.
    TestEditor()
        : m_canvas(String("Scrall2"), 1, 0, std::shared_ptr<void>(), String(), UI::Canvas::StringWidthCacheSettings())
    {
        UI::MainWindowFontSet::Build(&m_canvas, 0);
    }
    // The override is const but must hand out a canvas that can be changed, hence the cast.
    UI::Canvas* GetCanvas() const override { return const_cast<UI::Canvas*>(&m_canvas); }
    // Posts an event to the view instead of refreshing at once, so the refresh waits until the
    // event is handled.
    void PostRefresh(void* pView) override { UI::Native::PostCustomEvent(pView, PluginMainWindow::kEditorEventId, nullptr); }
    bool HandleExtension(uint32_t, void*, PluginMainWindow*) override { return false; }

private:
    UI::Canvas m_canvas;
};

// Borrowed pointers in order of creation; the windows belong to the pointers MakeRoot() returns.
// Closing an editor does not remove its entry, so use the last one, and only while its editor is
// open.
inline std::vector<IORoot*>& Roots()
{
    static std::vector<IORoot*> s_roots;
    return s_roots;
}

inline std::unique_ptr<PluginEditor> MakeEditor(Plugin&) { return std::unique_ptr<PluginEditor>(new TestEditor()); }
inline int32_t HeadlessSystem() { return 4; }
// SetEditorMaker() is given the address of this object, so it is static and outlives the single
// fixtures.
inline const EditorMaker& GetEditorMaker()
{
    static const EditorMaker s_maker = {&MakeEditor, &HeadlessSystem};
    return s_maker;
}

inline std::unique_ptr<PluginMainWindow> MakeRoot(UI::Canvas* pCanvas, void* pParentView, int32_t iX, int32_t iY,
                                                  Plugin& plugin, std::shared_ptr<void>& pSharedData)
{
    // The shared data is untyped, and this cast does not check it, so it must hold this state type
    // or be empty.
    std::shared_ptr<UI::MainPluginWindowNativeState> pState =
        std::static_pointer_cast<UI::MainPluginWindowNativeState>(pSharedData);
    IORoot* pRoot = new IORoot(pCanvas, pParentView, UI::Point(iX, iY), &plugin, pState);
    // The root takes the state by reference and may replace it, so the result is written back for
    // the caller to keep.
    pSharedData = pState;
    Roots().push_back(pRoot);
    return std::unique_ptr<PluginMainWindow>(pRoot);
}

inline std::unique_ptr<DSP::TransformBase> MakeTransform(Plugin& plugin) { return std::make_unique<DSP::Transform>(&plugin); }

class IOEditorFixture : public ::testing::Test {
protected:
    IOEditorFixture() : m_preferences("product-ui-io"), m_resources("scrall-io-editor")
    {
        // The fatal ASSERT macros return from the function and cannot be used in a constructor, so
        // a failure here is recorded and the setup goes on.
        EXPECT_TRUE(m_resources.RunImageGenerator(SCRALL_IMAGEGEN));
        std::filesystem::copy(SCRALL_RESOURCES_DIR "/DSP", m_resources.GetPath() / "DSP",
                              std::filesystem::copy_options::recursive);
        // The process id keeps test processes that run at the same time out of each other's data
        // folder.
        m_dataRoot = std::filesystem::temp_directory_path() / ("product-ui-io-" + std::to_string(getpid()));
        setenv("XDG_DATA_HOME", m_dataRoot.c_str(), 1);
        UI::FontLookup::SetFontFolder(FolderPath(String(SCRALL_BUNDLE_FONTS)));
        UI::Native::SetBackend(std::unique_ptr<UI::Native::Backend>(new UI::Native::HeadlessBackend()));
        SetTransformMaker(&MakeTransform);
        SetEditorMaker(&GetEditorMaker());
        SetMainWindowMaker(&MakeRoot);
        // The list is static and survives from test to test, so entries of an earlier fixture
        // would point to destroyed windows.
        Roots().clear();
        m_pPlugin.reset(new Plugin(nullptr, nullptr, String(""), String("Scrall"), 2, 48000.0f, 1));
        m_pPlugin->Initialize();
        // The instance applies its own (empty) resource override: serve the
        // folder again.
        Util::ResourceManager::OverrideSettings settings;
        settings.m_folder = FolderPath(String((m_resources.GetPath().string() + "/").c_str()));
        settings.m_bEnabled = true;
        Util::ResourceManager::GetInstance().SetOverride(settings);
    }
    ~IOEditorFixture() override
    {
        // The editor works on the plug-in, so it closes first, while the plug-in, the makers and
        // the backend are still there.
        if (m_pPlugin && m_pPlugin->IsEditorOpen())
            m_pPlugin->CloseEditor(false);
        m_pPlugin.reset();
        SetMainWindowMaker(nullptr);
        SetEditorMaker(nullptr);
        SetTransformMaker(nullptr);
        UI::Native::SetBackend(nullptr);
        Platform::RunLoop::Main().Reset();
        Platform::Clock::UseSystem();
        std::filesystem::remove_all(m_dataRoot);
    }

    IORoot& Open()
    {
        // The reference returned below is valid until this editor is closed; a later Open() gives
        // a new root.
        EXPECT_TRUE(m_pPlugin->OpenEditor(nullptr, 0, 0, 0, false, false));
        return *Roots().back();
    }
    // Needs an open editor whose frame has been built, as the panel pointer is null until
    // BuildFrame().
    UI::ScrallIOPanel& Panel() { return *Roots().back()->m_pPanel; }
    DSP::Element& Gain() { return *m_pPlugin->GetDSPSet().FindElement(String("Gain")); }

    void Pump(int n = 3)
    {
        for (int i = 0; i < n; ++i)
            Platform::RunLoop::Main().Pump(0);
    }

    TemporaryPreferences m_preferences;
    ResourceOverrideFolder m_resources;
    std::filesystem::path m_dataRoot;
    std::unique_ptr<Plugin> m_pPlugin;
};

} // namespace IOEditorTest
