#pragma once

// A product instance over a home of its own for the preset manager's tests:
// temporary preferences, a data folder and a preset folder, and resources
// (the generated images, the layouts and the DSP lists) served from a
// temporary folder.

#include "base/ResourceManager.h"
#include "plugin/Plugin.h"
#include "plugin/PluginFactory.h"
#include "presets/PresetFolders.h"
#include "product/dsp/Transform.h"
#include "support/ResourceOverrideFolder.h"
#include "support/TemporaryPreferences.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

class PresetTestHome {
public:
    explicit PresetTestHome(const std::string& sTag)
        : m_preferences(sTag),
          m_home(std::filesystem::temp_directory_path() / (sTag + "-home-" + std::to_string(getpid())))
    {
        namespace fs = std::filesystem;
        fs::create_directories(GetPresetFolder());
        setenv("XDG_DATA_HOME", (m_home / "data").c_str(), 1);
        m_pResources.reset(new ResourceOverrideFolder(sTag + "-resources"));
        EXPECT_TRUE(m_pResources->FillWithProductResources(SCRALL_IMAGEGEN, SCRALL_RESOURCES_DIR));
        SetTransformMaker(&MakeProductTransform);
        m_pPlugin.reset(new Plugin(&WrapperCallback, nullptr, String(""), String("Scrall"), 2, 48000.0f, 1));
        m_pPlugin->Initialize();
        // The plug-in takes the override from its settings: ours again.
        Util::ResourceManager::OverrideSettings resources;
        resources.m_folder = FolderPath(String((m_pResources->GetPath().string() + "/").c_str()));
        resources.m_bEnabled = true;
        Util::ResourceManager::GetInstance().SetOverride(resources);
        Preset::SetPresetFolder(*m_pPlugin, String(GetPresetFolder().c_str()) + "/");
    }
    // The editor's windows must be gone by then.
    ~PresetTestHome()
    {
        m_pPlugin.reset();
        m_pResources.reset();
        SetTransformMaker(nullptr);
        std::filesystem::remove_all(m_home);
    }
    PresetTestHome(const PresetTestHome&) = delete;
    PresetTestHome& operator=(const PresetTestHome&) = delete;

    Plugin& GetPlugin() { return *m_pPlugin; }
    const std::filesystem::path& GetHome() const { return m_home; }
    std::filesystem::path GetPresetFolder() const { return m_home / "Presets"; }

    // A second instance of the product, as another editor's would be.
    std::unique_ptr<Plugin> MakeOtherPlugin() const
    {
        auto pOther = std::make_unique<Plugin>(&WrapperCallback, nullptr, String(""), String("Scrall"), 2, 48000.0f, 1);
        pOther->Initialize();
        return pOther;
    }

private:
    static int32_t WrapperCallback(int32_t, uint32_t, uint32_t, void*, void*) { return 0; }
    static std::unique_ptr<DSP::TransformBase> MakeProductTransform(Plugin& plugin)
    {
        return std::make_unique<DSP::Transform>(&plugin);
    }

    TemporaryPreferences m_preferences;
    std::filesystem::path m_home;
    std::unique_ptr<ResourceOverrideFolder> m_pResources;
    std::unique_ptr<Plugin> m_pPlugin;
};
