// The preset manager in an editor window embedded in a wrapper's X11 window,
// under a virtual X server: docked as the dialog holds it and undocked in
// its framed window, the server shows what the headless window shows.

#include "ui/widgets/XEditorTest.h"

#include "base/ResourceManager.h"
#include "platform/ui/HeadlessBackend.h"
#include "plugin/Plugin.h"
#include "plugin/PluginFactory.h"
#include "presets/PresetFolders.h"
#include "product/dsp/Transform.h"
#include "product/ui/presets/PresetFrame.h"
#include "product/ui/presets/PresetWindow.h"
#include "support/ResourceOverrideFolder.h"
#include "support/TemporaryPreferences.h"
#include "ui/core/Palette.h"
#include "ui/designkit/MainWindowFontSet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Wide enough for the framed window, high enough for the docked one.
constexpr int kWidth = 818;
constexpr int kHeight = 390;

int32_t WrapperCallback(int32_t, uint32_t, uint32_t, void*, void*)
{
    return 0;
}

std::unique_ptr<DSP::TransformBase> MakeProductTransform(Plugin& plugin)
{
    return std::make_unique<DSP::Transform>(&plugin);
}

class PresetWindowX11Test : public XEditorTest {
protected:
    PresetWindowX11Test()
        : XEditorTest(60, 40, kWidth, kHeight),
          m_preferences("product-ui-presetwindow-x11"),
          m_home(fs::temp_directory_path() / ("presetwindow-x11-home-" + std::to_string(getpid())))
    {
        fs::create_directories(m_home / "Presets");
        std::ofstream(m_home / "Presets" / "Bright Lead.xml")
            << "<?xml version=\"1.0\" standalone=\"yes\" ?>\n<Scrall PresetVer=\"1\" PluginVer=\"2050\" "
               "PluginBuild=\"322\">\n    <Filter Enabled=\"1\" />\n</Scrall>\n";
        setenv("XDG_DATA_HOME", (m_home / "data").c_str(), 1);
        m_pResources.reset(new ResourceOverrideFolder("presetwindow-x11-resources"));
        EXPECT_TRUE(m_pResources->RunImageGenerator(SCRALL_IMAGEGEN));
        fs::copy(SCRALL_RESOURCES_DIR "/UI/Layout", m_pResources->GetPath() / "UI" / "Layout",
                 fs::copy_options::recursive);
        fs::copy(SCRALL_RESOURCES_DIR "/DSP", m_pResources->GetPath() / "DSP", fs::copy_options::recursive);
        SetTransformMaker(&MakeProductTransform);
        m_pPlugin.reset(new Plugin(&WrapperCallback, nullptr, String(""), String("Scrall"), 2, 48000.0f, 1));
        m_pPlugin->Initialize();
        // The plug-in takes the override from its settings: ours again.
        Util::ResourceManager::OverrideSettings resources;
        resources.m_folder = FolderPath(String((m_pResources->GetPath().string() + "/").c_str()));
        resources.m_bEnabled = true;
        Util::ResourceManager::GetInstance().SetOverride(resources);
        Preset::SetPresetFolder(*m_pPlugin, String((m_home / "Presets").c_str()) + "/");
        UseBundleFonts();
        m_canvas.SetPalette(new UI::Palette);
        UI::MainWindowFontSet::Build(&m_canvas, 0);
    }
    ~PresetWindowX11Test() override
    {
        m_pHost.reset();
        m_pPlugin.reset();
        m_pResources.reset();
        SetTransformMaker(nullptr);
        fs::remove_all(m_home);
    }

    void Open(void* pParent, bool bDocked)
    {
        UI::Frame* pFrame = NewHost("Preset Window");
        pFrame->SetBackgroundColor(checked_value<uint32_t>(0xFF202020u));
        auto* pWindow = new UI::PresetWindow(pFrame, nullptr, m_pPlugin.get(), 14, UI::Point(0, 0), nullptr);
        if (bDocked) {
            pWindow->SetRect(0, 0, 521, 390);
        } else {
            auto* pFramed = new UI::PresetFrame(pFrame, nullptr, "Preset Frame", pWindow, true);
            pWindow->SetParent(pFramed, pFrame);
            pWindow->SetDocked(false);
            pFramed->SetRect(0, 0, kWidth, kHeight);
            pFramed->SetActive(true);
        }
        pWindow->Refresh();
        ShowHost(pParent, "Presets");
    }

    TemporaryPreferences m_preferences;
    fs::path m_home;
    std::unique_ptr<Plugin> m_pPlugin;
    std::unique_ptr<ResourceOverrideFolder> m_pResources;
};

TEST_F(PresetWindowX11Test, DockedAndUndockedTheServerShowsTheHeadlessPicture)
{
    for (bool bDocked : {true, false}) {
        SCOPED_TRACE(bDocked ? "docked" : "undocked");
        UI::Native::HeadlessBackend* pHeadless = InstallHeadless();
        Open(HeadlessParent(), bDocked);
        Settle();
        const std::vector<uint32_t> vHeadless = pHeadless->Snapshot(View());
        ASSERT_EQ(size_t(kWidth) * size_t(kHeight), vHeadless.size());
        // A picture worth comparing: the border, buttons and text.
        std::set<uint32_t> colours(vHeadless.begin(), vHeadless.end());
        EXPECT_GT(colours.size(), 8u);
        m_pHost.reset();

        ASSERT_NO_FATAL_FAILURE(InstallX11());
        Open(Wrapper(), bDocked);
        ASSERT_NE(View(), 0u);
        size_t nDiffering = 0;
        EXPECT_TRUE(PumpUntil([&] {
            const std::vector<uint32_t> vX11 = ReadBack();
            if (vX11.size() != vHeadless.size())
                return false;
            nDiffering = 0;
            for (size_t u = 0; u < vX11.size(); ++u)
                nDiffering += vX11[u] != (vHeadless[u] & 0xFFFFFFu);
            return nDiffering == 0;
        })) << nDiffering << " pixels differ";
        m_pHost.reset();
    }
}

} // namespace
