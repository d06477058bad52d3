// Where the preset browser is rooted.
#include "presets/PresetFolders.h"

#include "base/ConfigFile.h"
#include "support/TemporaryPreferences.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

class PresetFoldersTest : public ::testing::Test {
protected:
    PresetFoldersTest() : m_preferences("preset-folders")
    {
        const std::string& sRoot = m_preferences.GetRoot();
        std::filesystem::create_directories(sRoot + "/user");
        std::filesystem::create_directories(sRoot + "/docs");
        // The default folder is looked up through this entry, so it has to be written before a
        // test asks for the folder. The temporary stream is closed at the end of the statement,
        // which puts the text on disk.
        std::ofstream(sRoot + "/user/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"" << sRoot << "/docs\"\n";
        // This folder is left uncreated, because the first test needs to see what happens while it
        // is missing.
        m_sDefault = sRoot + "/docs/Halvorn/Scrall 2/Global Presets";
    }

    // Asks anew on each call, so a test sees its latest change to the setting or to the disk.
    std::string Folder() { return Preset::GetPresetFolder(m_config).CString(); }

    TemporaryPreferences m_preferences;
    Util::ConfigFile m_config{String("com.halvorn.presetfolders")};
    std::string m_sDefault;
};

TEST_F(PresetFoldersTest, DefaultFolderWhenNothingUsableIsStored)
{
    EXPECT_EQ(Folder(), m_sDefault); // missing: as written, no final "/"
    std::filesystem::create_directories(m_sDefault);
    EXPECT_EQ(Folder(), m_sDefault + "/");

    const std::string sGone = m_preferences.GetRoot() + "/gone";
    Preset::SetPresetFolder(m_config, String(sGone.c_str()));
    EXPECT_EQ(Folder(), m_sDefault); // the default text as it is
    // Falling back does not rewrite the setting: the stored path stays even though its folder is
    // missing.
    EXPECT_STREQ(m_config.GetString(String("PresetFolder"), String("")).CString(), sGone.c_str());

    // An empty text reads as no choice, not as the root folder.
    Preset::SetPresetFolder(m_config, String(""));
    EXPECT_EQ(Folder(), m_sDefault + "/");
}

TEST_F(PresetFoldersTest, StoredFolderIsNormalised)
{
    const std::string sMine = m_preferences.GetRoot() + "/mine";
    // The folders must exist, or the lookup would fall back to the default and the expected texts
    // would not appear.
    std::filesystem::create_directories(sMine + "/sub");
    // The literal holds one backslash, which Linux allows in a file name. The case therefore
    // passes only if it is turned into a "/".
    std::string sBackslashed = sMine + "\\sub";
    const struct {
        std::string sStored;
        std::string sExpected;
    } cases[] = {
        {sMine, sMine + "/"},
        {sMine + "/", sMine + "/"},
        {sMine + "//", sMine + "/"},
        {sBackslashed, sMine + "/sub/"},
        {sMine + "/sub/..", sMine + "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sStored);
        Preset::SetPresetFolder(m_config, String(c.sStored.c_str()));
        EXPECT_EQ(Folder(), c.sExpected);
    }
}

} // namespace
