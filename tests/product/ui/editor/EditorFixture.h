// A real product instance over the headless backend, a canvas of its own and
// a root of the tests' own; the plug-in core can make the root through the
// factory's main-window maker.
#pragma once

#include "base/ResourceManager.h"
#include "dsp/framework/DSPSetImpl.h"
#include "platform/Clock.h"
#include "platform/RunLoop.h"
#include "platform/ui/HeadlessBackend.h"
#include "plugin/Plugin.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginFactory.h"
#include "product/dsp/Transform.h"
#include "product/ui/editor/DSPFrame.h"
#include "product/ui/editor/MainPluginWindow.h"
#include "support/TemporaryPreferences.h"
#include "ui/core/Canvas.h"
#include "ui/graphics/FontLookup.h"
#include "ui/core/Window.h"
#include "ui/native/FrameView.h"
#include "ui/native/InlineEditor.h"
#include "ui/native/PlatformSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace EditorTest {

// What happened, in order: the wrapper's operations and the root's hooks.
inline std::vector<std::string>& Log()
{
    // The function is inline, so every file that includes this header shares one vector. It
    // outlives each test, and the fixture's constructor clears it.
    static std::vector<std::string> s_log;
    return s_log;
}

// The wrapper: operation 15 answers 1.5 s, 16 fails; gestures are logged.
inline int32_t WrapperCallback(int32_t, uint32_t uOperation, uint32_t, void*, void* pRecord)
{
    // The float is written through the caller's record and 0 is returned. GetPluginInfo's test
    // expects the same 1.5 under "DSP seconds".
    if (uOperation == 15) {
        *static_cast<float*>(pRecord) = 1.5f;
        return 0;
    }
    if (uOperation == 16)
        return 1;
    // Logged in the same list as the root's hooks, so a test can check whether the root or the
    // host heard of a change first.
    if (uOperation == 1)
        Log().push_back("host gesture");
    return 0;
}

// Counts or logs the hooks in place of the product's work. BuildFrame adds no windows, so a test
// puts its own into the frame.
class TestRoot : public UI::MainPluginWindow {
public:
    // The state is taken by reference because the base may fill the caller's pointer; m_pState in
    // the fixture and MakeTestRoot both depend on that.
    TestRoot(UI::Canvas* pCanvas, void* pParentView, const UI::Point& position, Plugin* pPlugin,
             std::shared_ptr<UI::MainPluginWindowNativeState>& pState)
        : MainPluginWindow(pCanvas, pParentView, position, pPlugin, pState)
    {
    }

    void BuildFrame() override { ++m_nBuilds; }
    void RefreshFromParameters() override { ++m_nRefreshes; }
    void OnPulse() override { ++m_nPulses; }
    void OnParamValueChanged(DSP::Element*, const String& sParam) override
    {
        Log().push_back(std::string("root change ") + sParam.CString());
    }
    void OnStateLoaded() override { Log().push_back("root state loaded"); }
    // One code is taken and any other refused, which lets a test tell an answer of the root from a
    // refusal.
    bool HandleHostRequest(int32_t iCode, int32_t, int32_t) override { return iCode == kTakenRequest; }
    static constexpr int32_t kTakenRequest = 0x1234;
    void OnActivationChanged(bool bActive, bool bFlag) override
    {
        Log().push_back(std::string("activation ") + (bActive ? "on" : "off") + (bFlag ? " flag" : ""));
    }
    bool OnKeyMessage(int nStage, int, uint32_t, int8_t, uint32_t, bool, bool& bPassThrough) override
    {
        // The stage is recorded before anything is decided, so the list shows each call in order.
        // The key itself is never claimed, as the result is false at both stages.
        m_vStages.push_back(nStage);
        if (nStage == 0 && m_bPassThrough)
            bPassThrough = true;
        return false;
    }

    int m_nBuilds = 0;
    int m_nRefreshes = 0;
    int m_nPulses = 0;
    bool m_bPassThrough = false;
    std::vector<int> m_vStages;
};

// The UI context the plug-in core keeps: a canvas.
class TestEditor : public PluginEditor {
public:
    TestEditor() : m_canvas(String("Scrall2"), 1, 0, std::shared_ptr<void>(), String(), UI::Canvas::StringWidthCacheSettings()) {}
    // The accessor is const but must hand out a canvas that can be drawn on, hence the cast.
    UI::Canvas* GetCanvas() const override { return const_cast<UI::Canvas*>(&m_canvas); }
    void PostRefresh(void* pView) override
    {
        // Posted, not run on the spot: the refresh stays pending until the run loop is pumped.
        UI::Native::PostCustomEvent(pView, PluginMainWindow::kEditorEventId, nullptr);
    }
    bool HandleExtension(uint32_t, void*, PluginMainWindow*) override { return false; }

private:
    UI::Canvas m_canvas;
};

inline std::unique_ptr<PluginEditor> MakeTestEditor(Plugin&)
{
    return std::unique_ptr<PluginEditor>(new TestEditor());
}

inline int32_t GetHeadlessSystem()
{
    return 4;
}

inline const EditorMaker& GetTestEditorMaker()
{
    // SetEditorMaker is given the address of this object, so it has to outlive the call; a static
    // local does.
    static const EditorMaker s_maker = {&MakeTestEditor, &GetHeadlessSystem};
    return s_maker;
}

// The roots the core made, newest last.
inline std::vector<TestRoot*>& MadeRoots()
{
    // These pointers own nothing, and a closed root's entry stays in the list. The size therefore
    // counts the roots made during a test, while an entry may be dereferenced only as long as its
    // root is open.
    static std::vector<TestRoot*> s_roots;
    return s_roots;
}

inline std::unique_ptr<PluginMainWindow> MakeTestRoot(UI::Canvas* pCanvas, void* pParentView, int32_t iX, int32_t iY,
                                                      Plugin& plugin, std::shared_ptr<void>& pSharedData)
{
    // The cast shares ownership with the core's untyped pointer; an empty pointer stays empty,
    // which is the case of a first opening.
    std::shared_ptr<UI::MainPluginWindowNativeState> pState =
        std::static_pointer_cast<UI::MainPluginWindowNativeState>(pSharedData);
    TestRoot* pRoot = new TestRoot(pCanvas, pParentView, UI::Point(iX, iY), &plugin, pState);
    // The constructor may have filled pState, so it goes back to the core. Without this the next
    // root would not find the same native state, and so not the same window.
    pSharedData = pState;
    MadeRoots().push_back(pRoot);
    return std::unique_ptr<PluginMainWindow>(pRoot);
}

inline std::unique_ptr<DSP::TransformBase> MakeProductTransform(Plugin& plugin)
{
    return std::make_unique<DSP::Transform>(&plugin);
}

class EditorFixture : public ::testing::Test {
protected:
    EditorFixture()
        : m_preferences("product-ui-editor"), m_previousResources(Util::ResourceManager::GetInstance().GetOverride())
    {
        // The source tree's resources: the automatable-parameter list.
        Util::ResourceManager::OverrideSettings resources;
        // Both names around here are macros for string literals; the slash is joined on at compile
        // time.
        resources.m_folder = FolderPath(String(SCRALL_RESOURCES_DIR "/"));
        resources.m_bEnabled = true;
        Util::ResourceManager::GetInstance().SetOverride(resources);
        // The process id keeps test processes that run side by side out of each other's folder.
        m_dataRoot = std::filesystem::temp_directory_path() / ("product-ui-editor-" + std::to_string(getpid()));
        setenv("XDG_DATA_HOME", m_dataRoot.c_str(), 1);
        UI::FontLookup::SetFontFolder(FolderPath(String(SCRALL_BUNDLE_FONTS)));
        // The backend is owned through SetBackend; this raw pointer only lets tests inspect it and
        // inject input, and is valid until the destructor clears the backend.
        m_pBackend = new UI::Native::HeadlessBackend();
        UI::Native::SetBackend(std::unique_ptr<UI::Native::Backend>(m_pBackend));
        // The three makers are in place before the plug-in is built and initialized, since the
        // core makes its transform, editor and roots through them.
        SetTransformMaker(&MakeProductTransform);
        SetEditorMaker(&GetTestEditorMaker());
        SetMainWindowMaker(&MakeTestRoot);
        Log().clear();
        MadeRoots().clear();
        UI::Native::InlineEditorScript::Get().Reset();
        m_pPlugin.reset(new Plugin(&WrapperCallback, nullptr, String(""), String("Scrall"), 2, 48000.0f, 1));
        m_pPlugin->Initialize();
        m_pCanvas.reset(new UI::Canvas(String("Scrall2"), 1, 0, std::shared_ptr<void>(), String(),
                                       UI::Canvas::StringWidthCacheSettings()));
    }
    ~EditorFixture() override
    {
        // Teardown goes from user to used: the root holds pointers to the canvas and the plug-in,
        // and the native state holds a window of the backend, so they go before those do.
        m_pRoot.reset();
        m_pState.reset();
        m_pCanvas.reset();
        m_pPlugin.reset();
        SetMainWindowMaker(nullptr);
        SetEditorMaker(nullptr);
        SetTransformMaker(nullptr);
        UI::Native::SetBackend(nullptr);
        Platform::RunLoop::Main().Reset();
        // Undoes a manual clock set by a test, so the next one runs on real time again.
        Platform::Clock::UseSystem();
        Util::ResourceManager::GetInstance().SetOverride(m_previousResources);
        std::filesystem::remove_all(m_dataRoot);
    }

    // A root of the tests' own, opened as the core opens it.
    TestRoot& OpenRoot()
    {
        // The new root is built before reset() destroys the old one. A test that wants one root at
        // a time resets m_pRoot first.
        m_pRoot.reset(new TestRoot(m_pCanvas.get(), nullptr, UI::Point(0, 0), m_pPlugin.get(), m_pState));
        m_pRoot->Open();
        return *m_pRoot;
    }

    UI::Native::ViewId ViewOf(UI::MainPluginWindow& root)
    {
        return static_cast<UI::Native::FrameView*>(root.GetNativeView())->GetViewId();
    }

    void Pump()
    {
        // Several passes, so that work posted by an event in one pass can still run in the next.
        for (int i = 0; i < 3; ++i)
            Platform::RunLoop::Main().Pump(0);
    }

    TemporaryPreferences m_preferences;
    Util::ResourceManager::OverrideSettings m_previousResources;
    std::filesystem::path m_dataRoot;
    UI::Native::HeadlessBackend* m_pBackend;
    std::unique_ptr<Plugin> m_pPlugin;
    std::unique_ptr<UI::Canvas> m_pCanvas;
    // Kept apart from the root on purpose: while it lives, the host window survives the root.
    std::shared_ptr<UI::MainPluginWindowNativeState> m_pState;
    std::unique_ptr<TestRoot> m_pRoot;
};

} // namespace EditorTest
