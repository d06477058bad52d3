// A real product instance with the product's main window open over the
// headless backend, its Filter 1 panel, the undo list and the host's
// gestures by kind.
#pragma once

#include "product/ui/editor/EditorFixture.h"

#include "dsp/filters/PreFilter.h"
#include "dsp/filters/PreFilterControllerSet.h"
#include "params/BoolParam.h"
#include "params/EnumParam.h"
#include "params/FloatParam.h"
#include "product/ui/filter/FilterCurve.h"
#include "product/ui/filter/FilterPanel.h"
#include "product/ui/mainwindow/MainWindow.h"
#include "product/ui/presets/HistoryWindow.h"
#include "support/ResourceOverrideFolder.h"
#include "ui/lists/ListBox.h"

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace FilterTest {

// Kind 0 begin, 1 value, 2 end, with the host parameter index.
struct Gesture {
    int32_t iKind;
    uint32_t uIndex;
};

inline std::vector<Gesture>& Gestures()
{
    // A static inside an inline function is one object for the whole program, so each file that
    // includes this header sees the same list.
    static std::vector<Gesture> s_gestures;
    return s_gestures;
}

// Sits in front of the fixture's callback: it notes the gestures and then forwards each call
// unchanged, so the wrapper's answers stay the same.
inline int32_t GestureCallback(int32_t iInstance, uint32_t uOperation, uint32_t uArgument, void* pContext,
                               void* pRecord)
{
    // Operation 1 carries the record that is noted. Its first 4 bytes are the kind and the next 4
    // the parameter index; memcpy reads them without asking for any alignment.
    if (uOperation == 1 && pRecord) {
        const unsigned char* p = static_cast<const unsigned char*>(pRecord);
        Gesture gesture;
        std::memcpy(&gesture.iKind, p, 4);
        std::memcpy(&gesture.uIndex, p + 4, 4);
        Gestures().push_back(gesture);
    }
    return EditorTest::WrapperCallback(iInstance, uOperation, uArgument, pContext, pRecord);
}

// The editor's canvas with the bundle's layout folder, so panels find their files.
class LayoutEditor : public PluginEditor {
public:
    LayoutEditor()
        : m_canvas(String("Scrall2"), 1, 0, std::shared_ptr<void>(), String("UI/Layout"),
                   UI::Canvas::StringWidthCacheSettings())
    {
    }
    // The canvas is a member, so the pointer is valid as long as the editor lives. The cast is
    // needed because the method is const but hands out a canvas that can be changed.
    UI::Canvas* GetCanvas() const override { return const_cast<UI::Canvas*>(&m_canvas); }
    void PostRefresh(void* pView) override
    {
        // The refresh is posted to the view as an event and does not run inside this call.
        UI::Native::PostCustomEvent(pView, PluginMainWindow::kEditorEventId, nullptr);
    }
    bool HandleExtension(uint32_t, void*, PluginMainWindow*) override { return false; }

private:
    UI::Canvas m_canvas;
};

inline std::unique_ptr<PluginEditor> MakeLayoutEditor(Plugin&)
{
    return std::unique_ptr<PluginEditor>(new LayoutEditor());
}

inline const EditorMaker& GetLayoutEditorMaker()
{
    // SetEditorMaker receives the address of this object, so it is static and stays valid after
    // the function returns.
    static const EditorMaker s_maker = {&MakeLayoutEditor, &EditorTest::GetHeadlessSystem};
    return s_maker;
}

inline std::unique_ptr<PluginMainWindow> MakeMainWindow(UI::Canvas* pCanvas, void* pParentView, int32_t iX,
                                                        int32_t iY, Plugin& plugin, std::shared_ptr<void>& pShared)
{
    // The shared state goes in and out through pShared. The cast does not check the type, so the
    // pointer must be empty or already hold this state.
    std::shared_ptr<UI::MainPluginWindowNativeState> pState =
        std::static_pointer_cast<UI::MainPluginWindowNativeState>(pShared);
    UI::MainWindow* pWindow = new UI::MainWindow(pCanvas, pParentView, UI::Point(iX, iY), &plugin, pState);
    pShared = pState;
    return std::unique_ptr<PluginMainWindow>(pWindow);
}

class FilterFixture : public EditorTest::EditorFixture {
protected:
    // The order matters: the makers are set before any editor opens, the override is set before
    // the new plugin reads its parameter list, and the temporary folder replaces the source tree
    // after Initialize().
    FilterFixture()
    {
        SetMainWindowMaker(&MakeMainWindow);
        SetEditorMaker(&GetLayoutEditorMaker());
        // The instance that records the host's gestures by kind replaces the
        // fixture's; it reads the source tree's parameter list.
        m_pPlugin.reset();
        Util::ResourceManager::OverrideSettings source;
        source.m_folder = FolderPath(String(SCRALL_RESOURCES_DIR "/"));
        source.m_bEnabled = true;
        Util::ResourceManager::GetInstance().SetOverride(source);
        m_pPlugin.reset(new Plugin(&GestureCallback, nullptr, String(""), String("Scrall"), 2, 48000.0f, 1));
        m_pPlugin->Initialize();
        // The editor then reads the layout files and the generated images.
        m_resources.emplace("product-ui-filter");
        std::filesystem::copy(SCRALL_RESOURCES_DIR, m_resources->GetPath(), std::filesystem::copy_options::recursive);
        m_bImages = m_resources->RunImageGenerator(SCRALL_IMAGEGEN);
        // Starting the plugin may already have reported gestures, so the list is emptied last and
        // a test begins with none.
        Gestures().clear();
    }
    // Taken down from the top: the editor, the plugin it belongs to, and then the folder with the
    // files that both could read.
    ~FilterFixture() override
    {
        if (m_pPlugin)
            m_pPlugin->CloseEditor(true);
        m_pPlugin.reset();
        m_resources.reset();
    }

    // uModule is the panel's index in the main window. The pointers stored here are valid until
    // Close(); a new Open() sets them again. EXPECT is used because ASSERT cannot return from a
    // function that has a result.
    UI::Panel::Filter& Open(unsigned uModule = 0)
    {
        EXPECT_TRUE(m_pPlugin->OpenEditor(nullptr, 0, 0, 0, false, false));
        m_pWindow = dynamic_cast<UI::MainWindow*>(m_pPlugin->GetMainWindow());
        m_pPanel = m_pWindow ? dynamic_cast<UI::Panel::Filter*>(m_pWindow->GetPanel(uModule)) : nullptr;
        EXPECT_NE(m_pPanel, nullptr);
        return *m_pPanel;
    }
    void Close() { m_pPlugin->CloseEditor(true); }

    // The texts come from the history window's list, oldest first, so the editor must be open when
    // this is called.
    std::vector<std::string> Steps() const
    {
        std::vector<std::string> vSteps;
        UI::ListBox* pList = m_pWindow->GetHistory()->GetList();
        for (unsigned u = 0; u < pList->GetItemCount(); ++u)
            vSteps.push_back(pList->GetItemText(u).CString());
        return vSteps;
    }
    std::string LastStep() const
    {
        const std::vector<std::string> vSteps = Steps();
        // An empty history gives an empty string, so a test that expects a step fails on the
        // comparison and does not read past the list.
        return vSteps.empty() ? std::string() : vSteps.back();
    }

    DSP::PreFilter::PreFilter& Element() const { return *m_pPanel->GetElement(); }
    // uNode starts at 0 while the names start at 1: "Filter Freq: Filter %1" with node 1 asks for
    // "Filter Freq: Filter 2". Enum() and Bool() count in the same way.
    Controller::FloatParam* Float(const char* pPattern, unsigned uNode) const
    {
        return Element().GetFloatController(String(pPattern).Arg(uNode + 1));
    }
    Controller::EnumParam* Enum(const char* pPattern, unsigned uNode) const
    {
        return Element().GetEnumController(String(pPattern).Arg(uNode + 1));
    }
    Controller::BoolParam* Bool(const char* pPattern, unsigned uNode) const
    {
        return Element().GetBoolController(String(pPattern).Arg(uNode + 1));
    }
    UI::FilterCurve& Curve() const { return *m_pPanel->GetCurve(); }

    // Optional because the folder is made in the middle of the constructor, after the plugin has
    // started, and is removed explicitly in the destructor.
    std::optional<ResourceOverrideFolder> m_resources;
    bool m_bImages = false;
    UI::MainWindow* m_pWindow = nullptr;
    UI::Panel::Filter* m_pPanel = nullptr;
};

} // namespace FilterTest
