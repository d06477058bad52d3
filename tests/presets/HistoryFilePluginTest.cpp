// The history file of a real plug-in instance: its place in the user data
// folder and its state chunks.
#include "presets/HistoryFile.h"

#include "plugin/Plugin.h"
#include "plugin/PluginDefinition.h"
#include "support/TemporaryPreferences.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Stands in for the host's callback and answers 0 to whatever the plug-in asks.
int32_t IgnoreCall(int32_t, uint32_t, uint32_t, void*, void*) { return 0; }

TEST(HistoryFilePluginTest, LivesInTheUserDataFolderAndHoldsTheStateChunk)
{
    TemporaryPreferences preferences("history-plugin");
    const std::string sData = preferences.GetRoot() + "/data";
    // A null pointer here means the variable was unset, which differs from set but empty. The text
    // is copied because setenv may invalidate what getenv returned.
    const char* pSaved = std::getenv("XDG_DATA_HOME");
    const std::string sSaved = pSaved ? pSaved : "";
    // Must come before the path is asked for, or the test would work on the user's real history.
    setenv("XDG_DATA_HOME", sData.c_str(), 1);
    {
        Plugin plugin(&IgnoreCall, nullptr, String(""), String("Scrall"), 2, 48000.0f, 1);
        const std::string sPath = HistoryFile::GetPath(plugin).ToString().CString();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // check.
        EXPECT_EQ(sPath.rfind(sData + "/", 0), 0u) << sPath;
        EXPECT_EQ(std::filesystem::path(sPath).filename().string(),
                  std::string("Hv") + plugin.GetDefinition()->GetShortName().CString() + ".hst");
        EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(sPath).parent_path()));

        UI::HistoryModel model;
        HistoryFile::Load(plugin, model);
        // No file exists yet, so loading gives one entry holding the instance's current state.
        ASSERT_EQ(model.entries.size(), 1u);
        std::vector<uint8_t> state(plugin.GetStateSize());
        ASSERT_TRUE(plugin.SaveState(static_cast<uint32_t>(state.size()), state.data()));
        EXPECT_EQ(model.entries[0].state, state);

        model.entries.push_back({state, String("Scrall: Gain Change")});
        // Slot 3 names entry 1, the one just added. An index past the entries would be emptied on
        // loading.
        model.slots[3] = checked_value<unsigned int>(1);
        HistoryFile::Save(plugin, model);
        UI::HistoryModel read;
        HistoryFile::Load(plugin, read);
        ASSERT_EQ(read.entries.size(), 2u);
        EXPECT_EQ(read.entries[1].state, state);
        EXPECT_EQ(read.slots[3], checked_value<unsigned int>(1));
        HistoryFile::Delete(plugin);
        EXPECT_FALSE(std::filesystem::exists(sPath));
    }
    // The old pointer is only tested for null here; the value comes from the copy.
    if (pSaved)
        setenv("XDG_DATA_HOME", sSaved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

} // namespace
