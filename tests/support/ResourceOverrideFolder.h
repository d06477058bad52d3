#pragma once

#include "base/ResourceManager.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

// Serves resources from a fresh temporary folder for the life of the object,
// then puts the previous override back and removes the folder.
class ResourceOverrideFolder {
public:
    explicit ResourceOverrideFolder(const std::string& sTag)
        : m_folder(std::filesystem::temp_directory_path() / (sTag + "-" + std::to_string(getpid())))
        , m_previous(Util::ResourceManager::GetInstance().GetOverride())
    {
        std::filesystem::create_directories(m_folder);
        Util::ResourceManager::OverrideSettings settings;
        settings.m_folder = FolderPath(String(m_folder.string().c_str()));
        settings.m_bEnabled = true;
        Util::ResourceManager::GetInstance().SetOverride(settings);
    }

    ~ResourceOverrideFolder()
    {
        Util::ResourceManager::GetInstance().SetOverride(m_previous);
        std::filesystem::remove_all(m_folder);
    }

    ResourceOverrideFolder(const ResourceOverrideFolder&) = delete;
    ResourceOverrideFolder& operator=(const ResourceOverrideFolder&) = delete;

    const std::filesystem::path& GetPath() const { return m_folder; }

    // Fills the folder with the pictures the build's image generator draws.
    bool RunImageGenerator(const char* pGenerator) const
    {
        const std::string sCommand = std::string("'") + pGenerator + "' '" + m_folder.string() + "'";
        return std::system(sCommand.c_str()) == 0;
    }

    // The product's resources as its editor reads them: the pictures the
    // image generator draws, and the DSP files and layouts of the source
    // tree's resources folder.
    bool FillWithProductResources(const char* pGenerator, const char* pSourceRoot) const
    {
        if (!RunImageGenerator(pGenerator))
            return false;
        for (const char* pFolder : {"DSP", "UI/Layout"}) {
            std::filesystem::create_directories(m_folder / pFolder);
            std::filesystem::copy(std::filesystem::path(pSourceRoot) / pFolder, m_folder / pFolder,
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::overwrite_existing);
        }
        return true;
    }

private:
    std::filesystem::path m_folder;
    Util::ResourceManager::OverrideSettings m_previous;
};
