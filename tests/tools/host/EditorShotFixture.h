// The host's headless editor ("scrall-host editor --headless") run in a
// process and a fresh home of its own per picture, as validate's temporary
// home, and the PNG it writes read back. A process of its own: the plug-in
// keeps its preference store for the life of the process, in the home it
// first saw.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace EditorShots {

struct Picture {
    int nWidth = 0;
    int nHeight = 0;
    std::vector<uint8_t> vRGB;

    int Brightness(int x, int y) const
    {
        const size_t u = (size_t(y) * size_t(nWidth) + size_t(x)) * 3;
        return std::max(vRGB[u], std::max(vRGB[u + 1], vRGB[u + 2]));
    }
    uint32_t Colour(int x, int y) const
    {
        const size_t u = (size_t(y) * size_t(nWidth) + size_t(x)) * 3;
        return uint32_t(vRGB[u]) << 16 | uint32_t(vRGB[u + 1]) << 8 | vRGB[u + 2];
    }
};

inline bool ReadPicture(const std::string& sPath, Picture& picture)
{
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, sPath.c_str()))
        return false;
    image.format = PNG_FORMAT_RGB;
    picture.nWidth = int(image.width);
    picture.nHeight = int(image.height);
    picture.vRGB.assign(PNG_IMAGE_SIZE(image), 0);
    return png_image_finish_read(&image, nullptr, picture.vRGB.data(), 0, nullptr) != 0;
}

class EditorShotFixture : public ::testing::Test {
protected:
    explicit EditorShotFixture(const std::string& sTag)
        : m_folder(std::filesystem::temp_directory_path() / (sTag + "-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(m_folder);
        for (const char* pName : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "DISPLAY"}) {
            const char* pValue = std::getenv(pName);
            m_vSaved.push_back({pName, pValue ? std::string(pValue) : std::string(), pValue != nullptr});
        }
    }
    ~EditorShotFixture() override
    {
        for (const auto& saved : m_vSaved) {
            if (saved.bSet)
                setenv(saved.sName.c_str(), saved.sValue.c_str(), 1);
            else
                unsetenv(saved.sName.c_str());
        }
        std::filesystem::remove_all(m_folder);
    }

    // The editor over the input (empty: the steady tone) after the events
    // file (empty: none), open for the seconds, in a home of its own.
    bool Shoot(const std::string& sTag, const std::string& sInput, const std::string& sEvents, double dSeconds,
               Picture& picture)
    {
        const std::filesystem::path home = m_folder / sTag;
        std::filesystem::create_directories(home);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
        setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
        const std::string sShot = (m_folder / (sTag + ".png")).string();
        std::string sCommand = Quoted(SCRALL_HOST) + " editor --headless --bundle " + Quoted(SCRALL_BUNDLE) +
                               " --seconds " + std::to_string(dSeconds) + " --screenshot " + Quoted(sShot);
        if (!sInput.empty())
            sCommand += " --input " + Quoted(sInput);
        if (!sEvents.empty())
            sCommand += " --events " + Quoted(sEvents);
        return std::system((sCommand + " >/dev/null").c_str()) == 0 && ReadPicture(sShot, picture);
    }

    static std::string Quoted(const std::string& s) { return "'" + s + "'"; }

    struct Saved {
        std::string sName;
        std::string sValue;
        bool bSet;
    };
    std::filesystem::path m_folder;
    std::vector<Saved> m_vSaved;
};

} // namespace EditorShots
