// The host's command line as a user runs it: files it cannot read, outputs
// that would replace its inputs, and the factory impulses of the bundle it
// runs, each run in a process and a home of its own.
#include "host/TemporaryHome.h"

#include "base/ConfigFile.h"
#include "dsp/boxmodeler/BoxModelsLoader.h"
#include "platform/Preferences.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

class HostFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.IsReady());
        std::string sPattern = fs::temp_directory_path().string() + "/host-files-XXXXXX";
        ASSERT_NE(mkdtemp(sPattern.data()), nullptr);
        m_folder = sPattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    // The host with the arguments, run in the test's folder; its exit status,
    // and what it wrote to stderr in sErrors.
    int Host(const std::string& sArguments, std::string& sErrors)
    {
        const fs::path errors = m_folder / ".errors";
        const std::string sCommand = "cd '" + m_folder.string() + "' && '" SCRALL_HOST "' " + sArguments +
                                     " >/dev/null 2>'" + errors.string() + "'";
        const int iStatus = std::system(sCommand.c_str());
        std::ifstream file(errors);
        sErrors.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        fs::remove(errors);
        return WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : 128 + WTERMSIG(iStatus);
    }

    // Every file below the folder with its bytes; links as their targets'
    // names, so that a link replaced by a file shows.
    std::map<std::string, std::string> Snapshot() const
    {
        std::map<std::string, std::string> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_folder)) {
            const std::string sName = fs::relative(entry.path(), m_folder).string();
            if (entry.is_symlink()) {
                files[sName] = "-> " + fs::read_symlink(entry.path()).string();
            } else if (entry.is_regular_file()) {
                std::ifstream file(entry.path(), std::ios::binary);
                files[sName].assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
            } else {
                files[sName] = "<folder>";
            }
        }
        return files;
    }

    Host::TemporaryHome m_home{"host-files-home"};
    fs::path m_folder;
};

TEST_F(HostFilesTest, FilesItCannotReadAndOutputsOverItsInputsAreRefusedWithEveryFileKept)
{
    std::string sErrors;
    ASSERT_EQ(Host("tone tone.wav --seconds 0.05", sErrors), 0) << sErrors;
    ASSERT_EQ(Host("tone other.wav --seconds 0.05", sErrors), 0) << sErrors;
    ASSERT_EQ(Host("tone out.wav --seconds 0.02", sErrors), 0) << sErrors;
    ASSERT_EQ(Host("state save state.bin", sErrors), 0) << sErrors;
    ASSERT_EQ(Host("preset save preset.xml", sErrors), 0) << sErrors;
    fs::create_directory(m_folder / "folder");
    fs::create_directory(m_folder / "sub");
    fs::create_symlink("tone.wav", m_folder / "link.wav");
    fs::create_hard_link(m_folder / "tone.wav", m_folder / "hard.wav");

    struct Case {
        const char* m_pArguments;
        const char* m_pMessage;
    };
    const Case cases[] = {
        {"render tone.wav new.wav --state folder", "can't read folder: Is a directory"},
        {"state load folder", "can't read folder: Is a directory"},
        {"state compare folder state.bin", "can't read folder: Is a directory"},
        {"state compare state.bin folder", "can't read folder: Is a directory"},
        {"preset save new.xml --state folder", "can't read folder: Is a directory"},
        {"state save new.bin --state folder", "can't read folder: Is a directory"},
        {"editor --headless --events folder", "can't read folder: Is a directory"},
        {"editor --headless --input folder", "can't read folder: Is a directory"},
        {"render folder new.wav", "can't read folder: Is a directory"},
        {"render tone.wav tone.wav", "the output tone.wav is the same file as the input tone.wav"},
        {"render tone.wav link.wav", "the output link.wav is the same file as the input tone.wav"},
        {"render link.wav hard.wav", "the output hard.wav is the same file as the input link.wav"},
        {"render tone.wav sub/../tone.wav", "is the same file as the input"},
        {"render tone.wav state.bin --state state.bin", "the output state.bin is the same file as --state"},
        {"render tone.wav preset.xml --preset preset.xml", "the output preset.xml is the same file as --preset"},
        {"render tone.wav out.wav --save-state tone.wav", "--save-state tone.wav is the same file as the input"},
        {"render tone.wav out.wav --save-state out.wav", "--save-state out.wav is the same file as the output"},
        {"render tone.wav new.wav --save-state ./new.wav", "--save-state ./new.wav is the same file as the output"},
        {"render tone.wav out.wav --state state.bin --save-state state.bin", "is the same file as --state"},
        {"render tone.wav out.wav --preset preset.xml --save-state preset.xml", "is the same file as --preset"},
        {"render tone.wav out.wav --save-state other.wav", "other.wav is not a state file"},
        {"state save other.wav", "other.wav is not a state file"},
        {"state save preset.xml", "preset.xml is not a state file"},
        {"state save folder", "can't read folder: Is a directory"},
        {"state save state.bin --state state.bin", "the state file state.bin is the same file as --state"},
        {"preset save preset.xml --preset preset.xml", "the preset file preset.xml is the same file as --preset"},
        {"render tone.wav out.wav --set 'Output Gain=50'", "\"50\" is outside the range (parameter \"Output Gain\""},
        {"state save new.bin --set 'Output Gain=-inf'", "\"-inf\" is outside the range"},
        {"state save new.bin --set 'Delay Wet Gain=1 dB'", "is outside the range"},
    };
    const std::map<std::string, std::string> before = Snapshot();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.m_pArguments);
        EXPECT_EQ(Host(test.m_pArguments, sErrors), 1) << sErrors;
        EXPECT_NE(sErrors.find(test.m_pMessage), std::string::npos) << sErrors;
        EXPECT_TRUE(Snapshot() == before);
    }

    // What is no clash is written: a state over a state or an empty file,
    // and a value at the range's end as info shows it.
    std::ofstream(m_folder / "empty.bin").close();
    EXPECT_EQ(Host("state save state.bin --set 'Delay Wet Gain=-inf'", sErrors), 0) << sErrors;
    EXPECT_EQ(Host("state save empty.bin", sErrors), 0) << sErrors;
    EXPECT_EQ(Host("render tone.wav out.wav --set 'Delay Dry Gain=-inf dB' --save-state state.bin", sErrors), 0)
        << sErrors;
}

// What the host writes through a link is written where the link points:
// the link stays, and the file it names holds the new bytes.
TEST_F(HostFilesTest, OutputsThroughALinkAreWrittenWhereItPoints)
{
    std::string sErrors;
    ASSERT_EQ(Host("tone tone.wav --seconds 0.05", sErrors), 0) << sErrors;
    fs::create_directory(m_folder / "kept");
    std::ofstream(m_folder / "kept" / "out.wav").close();
    std::ofstream(m_folder / "kept" / "state.bin").close();
    fs::create_symlink("kept/out.wav", m_folder / "out.wav");
    fs::create_symlink("kept/state.bin", m_folder / "state.bin");
    fs::create_symlink("kept/missing.bin", m_folder / "new.bin");

    ASSERT_EQ(Host("render tone.wav out.wav --save-state state.bin", sErrors), 0) << sErrors;
    ASSERT_EQ(Host("state save new.bin", sErrors), 0) << sErrors;
    for (const char* pName : {"out.wav", "state.bin", "new.bin"}) {
        SCOPED_TRACE(pName);
        EXPECT_TRUE(fs::is_symlink(m_folder / pName));
        EXPECT_GT(fs::file_size(m_folder / pName), 0u);
    }
    EXPECT_EQ(fs::file_size(m_folder / "kept" / "out.wav"), fs::file_size(m_folder / "tone.wav"));
}

// Two builds' bundles run in turn in one home, the first then removed: the
// box modeler of the second still lists its factory impulses, what the user
// adds to the library goes to the user's folder, and no run stored a folder
// as the user's choice.
TEST_F(HostFilesTest, TheFactoryImpulsesFollowTheBundleThatRunsAndAreNeverTheUsersChoice)
{
    // The bundles' files are links: a copy of the folders, not of their bytes.
    const fs::path first = m_folder / "first" / "Scrall.bundle";
    const fs::path second = m_folder / "second" / "Scrall.bundle";
    const fs::path built = fs::path(SCRALL_BUNDLE).parent_path();
    for (const fs::path& bundle : {first, second}) {
        fs::create_directories(bundle);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(built)) {
            const fs::path copy = bundle / fs::relative(entry.path(), built);
            if (entry.is_directory())
                fs::create_directory(copy);
            else
                fs::create_symlink(entry.path(), copy);
        }
    }
    std::string sErrors;
    ASSERT_EQ(Host("state save a.bin --bundle '" + first.string() + "'", sErrors), 0) << sErrors;
    ASSERT_EQ(Host("state save b.bin --bundle '" + second.string() + "'", sErrors), 0) << sErrors;
    fs::remove_all(first.parent_path());

    // The library as the plug-in's instance sees it in this home.
    Platform::Preferences::ResetSharedForTesting();
    {
        Util::ConfigFile preferences(String("com.halvorn.zododaduz.Scrall2"));
        EXPECT_EQ(preferences.GetString(String("ImpulseFolder"), String("<none>")), String("<none>"));
        DSP::BoxModelsLoader::BoxModelsLoader library(preferences);
        const std::vector<String> vCategories = library.GetCategoryNames();
        const auto factory = std::find(vCategories.begin(), vCategories.end(), String("Factory"));
        ASSERT_NE(factory, vCategories.end());
        const uint32_t uFactory = uint32_t(factory - vCategories.begin());
        ASSERT_FALSE(library.GetModelNames(uFactory).empty());
        const fs::path model(library.GetModelInfo(uFactory, 0).m_strFolder.CString());
        EXPECT_EQ(fs::canonical(model), fs::canonical(second / "Contents/Resources/Impulses/Factory"));
        // "Add to Lib" copies into the impulse folder's "Imported/": the
        // user's own, below the Documents folder.
        const std::string sFolder = library.GetImpulseFolder().CString();
        EXPECT_EQ(sFolder.rfind(std::string(std::getenv("HOME")) + "/Documents/Halvorn/Scrall 2/Impulses", 0), 0u)
            << sFolder;
    }
    Platform::Preferences::ResetSharedForTesting();
}

} // namespace
