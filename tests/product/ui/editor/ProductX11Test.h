#pragma once

// The fixture of the tests that run a product panel in an editor window
// embedded in a wrapper's X11 window under a virtual X server: a real
// plug-in started on the source tree's resources, with preferences and data
// folders of the test's own, torn down after the window.

#include "../../../ui/widgets/XEditorTest.h"

#include "EditorFixture.h"

#include "plugin/Plugin.h"
#include "support/TemporaryPreferences.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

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
    }
    ~ProductX11Test() override
    {
        m_pHost.reset();
        m_pPlugin.reset();
        SetTransformMaker(nullptr);
        Util::ResourceManager::GetInstance().SetOverride(m_previousResources);
        std::filesystem::remove_all(m_dataRoot);
    }

    TemporaryPreferences m_preferences;
    Util::ResourceManager::OverrideSettings m_previousResources;
    std::filesystem::path m_dataRoot;
    std::unique_ptr<Plugin> m_pPlugin;
};
