#pragma once

// The fixture of the tests that run a product panel in an editor window
// embedded in a wrapper's X11 window under a virtual X server: a real
// plug-in started on the source tree's resources, with preferences and data
// folders of the test's own, the generated images, torn down after the
// window; the panel's frame with the shared context menu, and another
// program through the test peer.

#include "../../../platform/ui/PeerProcess.h"
#include "../../../ui/widgets/XEditorTest.h"

#include "EditorFixture.h"

#include "plugin/Plugin.h"
#include "product/ui/editor/DSPFrame.h"
#include "product/ui/presets/HistoryWindow.h"
#include "product/ui/presets/ScrallHistoryAdaptor.h"
#include "support/ResourceOverrideFolder.h"
#include "support/TemporaryPreferences.h"
#include "ui/core/Text.h"
#include "ui/designkit/OrvaneProperMenu.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ProductX11Test : public XEditorTest {
protected:
    ProductX11Test(const std::string& sTag, int nWidth, int nHeight)
        : XEditorTest(60, 40, nWidth, nHeight), m_preferences(sTag),
          m_previousResources(Util::ResourceManager::GetInstance().GetOverride())
    {
        // The source tree's resources for the plug-in's start.
        Util::ResourceManager::OverrideSettings resources;
        resources.m_folder = FolderPath(String(SCRALL_RESOURCES_DIR "/"));
        resources.m_bEnabled = true;
        Util::ResourceManager::GetInstance().SetOverride(resources);
        m_dataRoot = std::filesystem::temp_directory_path() / (sTag + "-data-" + std::to_string(getpid()));
        setenv("XDG_DATA_HOME", m_dataRoot.c_str(), 1);
        SetTransformMaker(&EditorTest::MakeProductTransform);
        m_pPlugin.reset(new Plugin(&EditorTest::WrapperCallback, nullptr, String(""), String("Scrall"), 2, 48000.0f, 1));
        m_pPlugin->Initialize();
        // After the plug-in, which sets the resources up its own way: the
        // generated images and the source tree's DSP files and layouts.
        m_resources.emplace(sTag + "-resources");
        EXPECT_TRUE(m_resources->FillWithProductResources(SCRALL_IMAGEGEN, SCRALL_RESOURCES_DIR));
        InstallFont(9.0f, true);
    }
    ~ProductX11Test() override
    {
        m_pHost.reset();
        m_resources.reset();
        m_pPlugin.reset();
        SetTransformMaker(nullptr);
        Util::ResourceManager::GetInstance().SetOverride(m_previousResources);
        std::filesystem::remove_all(m_dataRoot);
    }

    // A new editor window of the fixture's size, not shown yet, as the main
    // window makes one for a panel: its frame, with a hidden history window
    // and the shared context menu.
    UI::DSPFrame* OpenFrame(const char* pName)
    {
        UI::DSPFrame* pFrame = new UI::DSPFrame(&m_canvas, UI::Point(0, 0), m_pPlugin.get(), String(pName),
                                                UI::Rect(0, m_nWidth - 1, 0, m_nHeight - 1), nullptr);
        m_pHost.reset(static_cast<UI::Native::HostWindowBackend*>(
            UI::Native::CreateHostWindow(&m_canvas, String(pName), pFrame, nullptr)));
        m_pHistory = new UI::HistoryWindow(pFrame, nullptr, m_pPlugin.get(), &m_adaptor);
        m_pHistory->Hide();
        m_pMenu = new UI::OrvaneProperMenu(pFrame, nullptr, String("Shared Context Menu"));
        pFrame->SetContextMenu(m_pMenu);
        return pFrame;
    }
    // Shows the window; clicks count once it has painted.
    void ShowFrame(const char* pTitle)
    {
        ShowHost(Wrapper(), pTitle);
        ASSERT_NE(View(), 0u);
        ASSERT_TRUE(PumpUntil([&] {
            const std::vector<uint32_t> v = ReadBack();
            return std::any_of(v.begin(), v.end(), [](uint32_t u) { return u != 0u; });
        }));
        Settle();
    }

    // A right click at the point; true once the shared menu shows.
    bool RightClick(const UI::Point& at)
    {
        MoveTo(at);
        Settle();
        m_user.Button(3, true);
        m_user.Button(3, false);
        const bool bShown = PumpUntil([&] { return m_pMenu->IsShown(); });
        Settle();
        return bShown;
    }
    std::vector<std::string> MenuTexts() const
    {
        std::vector<std::string> v;
        for (const auto& item : m_pMenu->GetItems())
            v.push_back(item.m_pText->GetText().CString());
        return v;
    }
    // Activates the shown menu's item of that text and closes the menu.
    void Choose(const std::string& sText)
    {
        const std::vector<std::string> vTexts = MenuTexts();
        const auto it = std::find(vTexts.begin(), vTexts.end(), sText);
        ASSERT_NE(it, vTexts.end()) << sText;
        m_pMenu->GetItems()[size_t(it - vTexts.begin())].m_pActivated->operator()();
        m_pMenu->Close();
        Settle();
    }

    // The peer's first line; it runs on.
    std::string Peer(PeerProcess& peer, std::vector<std::string> vArgs)
    {
        vArgs.insert(vArgs.begin(), SCRALL_X11_PEER);
        return peer.StartForLine(vArgs, s_pServer->GetDisplayName(), [] { Platform::RunLoop::Main().Pump(5); });
    }

    TemporaryPreferences m_preferences;
    Util::ResourceManager::OverrideSettings m_previousResources;
    std::filesystem::path m_dataRoot;
    std::unique_ptr<Plugin> m_pPlugin;
    std::optional<ResourceOverrideFolder> m_resources;
    UI::ScrallHistoryAdaptor m_adaptor{nullptr};
    UI::HistoryWindow* m_pHistory = nullptr;
    UI::Menu* m_pMenu = nullptr;
};
