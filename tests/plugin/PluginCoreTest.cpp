/*
 * Checks what Plugin derives from its name and host format, how text is cut to fit a buffer, and
 * what it exchanges with its wrapper. For the exchange, a plugin is built with a static callback
 * and the address of a RecordingWrapper. Each request arrives there as an operation number, a
 * thread value and a raw record, which is copied and then answered in place. The plugin is given
 * the wrapper's address, so each test declares the wrapper first and it is destroyed last.
 */
#include "plugin/Plugin.h"
#include "plugin/PluginFactory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The name is split at '|' and the first piece starting with "Lang:", in any case, decides. An
// unknown code there ends the search: "Lang:xx|Lang:ja" leaves the language unset at 0. "Scrall
// Lang:de" does not count, as its piece starts with other text. The name itself is kept whole.
TEST(PluginCoreLanguage, TheFirstLangPieceOfTheNameChoosesTheLanguage)
{
    struct Case {
        const char* m_pName;
        bool m_bSet;
        uint32_t m_uLanguage;
    } cases[] = {
        {"Scrall|Lang:de", true, 2},
        {"Scrall|lang:DE|Lang:ja", true, 2},
        {"Scrall|Lang:xx|Lang:ja", false, 0},
        {"Scrall|LANG:ko", true, 6},
        {"Lang:es", true, 5},
        {"Scrall||Lang:it|", true, 4},
        {"Scrall Lang:de", false, 0},
        {"Scrall|Language:de", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_pName);
        Plugin plugin(nullptr, nullptr, String("/b"), String(c.m_pName), 0);
        EXPECT_EQ(plugin.IsLanguageSet(), c.m_bSet);
        EXPECT_EQ(plugin.GetLanguage(), c.m_uLanguage);
        EXPECT_EQ(plugin.GetName(), c.m_pName);
        EXPECT_EQ(plugin.GetDefinition(), GetPluginDefinition(String(c.m_pName)));
    }
}

TEST(PluginCoreText, CopiesTextCutWithoutSplittingACharacter)
{
    struct Case {
        const char* m_pName;
        std::string m_text;
        uint32_t m_uCapacity;
        std::string m_expected;
    } cases[] = {
        {"fits", "Scrall", 64, "Scrall"},
        {"300 bytes into 256", std::string(300, 'a'), 256, std::string(255, 'a')},
        {"exactly capacity - 1", "abc", 4, "abc"},
        {"two-byte character at the cut", "a\xC3\xA9", 3, "a"},
        {"three-byte character at the cut", "ab\xE2\x82\xAC", 5, "ab"},
        {"capacity 1", "abc", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_pName);
        // The four extra '#' bytes show any write beyond the capacity.
        std::vector<char> buffer(c.m_uCapacity + 4, '#');
        // The capacity includes the terminator. "ab" plus a three-byte character is 5 bytes;
        // capacity 5 leaves room for 4, which would split the character, so only "ab" is copied.
        CopyTextToBuffer(buffer.data(), String(c.m_text.c_str()), c.m_uCapacity);
        EXPECT_EQ(std::string(buffer.data()), c.m_expected);
        // Nothing past the terminator is touched.
        EXPECT_EQ(buffer[c.m_expected.size() + 1], '#');
    }
    char untouched[2] = {'#', '#'};
    // With capacity 0 there is no room even for a terminator, so nothing may be written.
    CopyTextToBuffer(untouched, String("abc"), 0);
    EXPECT_EQ(untouched[0], '#');
    CopyTextToBuffer(untouched, String(), 2);
    EXPECT_EQ(untouched[0], '\0');
}

TEST(PluginCoreHostFormat, NamesEveryCode)
{
    const char* const names[] = {"SA", "DX", "VST", "RTAS", "AS", "TDM", "AAX", "AAX-AS", "AAX-TI", "AU", "MAS", "VST3"};
    for (uint32_t u = 0; u < 12; ++u)
        EXPECT_EQ(PluginCore::GetHostFormatName(u), names[u]) << u;
    // Codes run from 0 to 11; the first one past the end gives an empty name.
    EXPECT_EQ(PluginCore::GetHostFormatName(12), "");
    // The fifth argument is the host format code, an index into the names above: 10 is MAS, 2 is
    // VST.
    Plugin mas(nullptr, nullptr, String(""), String("Scrall"), 10);
    Plugin vst(nullptr, nullptr, String(""), String("Scrall"), 2);
    EXPECT_TRUE(mas.IsMASHost());
    EXPECT_FALSE(vst.IsMASHost());
}

// A wrapper that records every call and answers from a script.
struct RecordingWrapper {
    struct Call {
        int32_t m_iMagic;
        uint32_t m_uOperation;
        uint32_t m_uThread;
        // A copy of the bytes as sent, since the original is the caller's memory and may be
        // overwritten by the answer.
        std::vector<unsigned char> m_record;
    };
    std::vector<Call> m_vCalls;
    // Any value but 0 makes every call fail with it, before an answer is written.
    int32_t m_iResult = 0;
    int32_t m_hostInfo[3] = {1, 44, 55};
    float m_fHostValue = 0.25f;
    std::vector<std::string> m_vSources;
    // The index whose name request fails. 999 lies beyond every list used here, so by default none
    // does.
    uint32_t m_uFailNameAt = 999;
    uint32_t m_uSelected = 999;

    // Static, so that it can be passed as a plain function pointer; pUserData must be the address
    // of the RecordingWrapper that is to take the call.
    static int32_t Callback(int32_t iMagic, uint32_t uOperation, uint32_t uThread, void* pUserData, void* pRecord)
    {
        return static_cast<RecordingWrapper*>(pUserData)->OnCall(iMagic, uOperation, uThread, pRecord);
    }

    int32_t OnCall(int32_t iMagic, uint32_t uOperation, uint32_t uThread, void* pRecord)
    {
        // Bytes to copy for each operation, indexed by its number. Operation 1, for example, takes
        // 12: two 32-bit integers and a float. A new operation needs an entry here and a higher
        // bound in the check below, or its record is logged empty.
        static const size_t kRecordSizes[18] = {0, 12, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 12, 4, 4, 16};
        Call call{iMagic, uOperation, uThread, {}};
        unsigned char* p = static_cast<unsigned char*>(pRecord);
        if (p != nullptr && uOperation < 18)
            call.m_record.assign(p, p + kRecordSizes[uOperation]);
        // Logged before the result is looked at and before any answer is written, so failed calls
        // are listed too and the record shows what the plugin sent.
        m_vCalls.push_back(call);
        if (m_iResult != 0)
            return m_iResult;
        if (uOperation == 14)
            std::memcpy(p, m_hostInfo, sizeof(m_hostInfo));
        if (uOperation == 15 || uOperation == 16)
            std::memcpy(p, &m_fHostValue, 4);
        // This record holds an id, a size and, at offset 8, an 8-byte pointer to the data the
        // request reads or fills.
        if (uOperation == 17) {
            uint32_t uId, uSize;
            void* pData;
            std::memcpy(&uId, p, 4);
            std::memcpy(&uSize, p + 4, 4);
            std::memcpy(&pData, p + 8, 8);
            if (uId == 0x8070A000) {
                uint32_t uCount = static_cast<uint32_t>(m_vSources.size());
                std::memcpy(pData, &uCount, 4);
            } else if (uId == 0x8070A001) {
                // The same memory carries the index in and the name out, so the index has to be
                // read before strcpy overwrites it.
                uint32_t uIndex;
                std::memcpy(&uIndex, pData, 4);
                if (uIndex >= m_vSources.size() || uIndex == m_uFailNameAt || uSize != 1024)
                    return 1;
                std::strcpy(static_cast<char*>(pData), m_vSources[uIndex].c_str());
            } else if (uId == 0x8070A002) {
                std::memcpy(&m_uSelected, pData, 4);
            }
        }
        return 0;
    }
};

// Reads a field of a recorded call by byte offset. The record must hold at least uOffset +
// sizeof(T) bytes.
template <typename T>
T Get(const std::vector<unsigned char>& record, size_t uOffset)
{
    T value;
    std::memcpy(&value, record.data() + uOffset, sizeof(T));
    return value;
}

TEST(PluginCoreWrapperCalls, SendTheirOperationsAndRecords)
{
    RecordingWrapper wrapper;
    Plugin plugin(&RecordingWrapper::Callback, &wrapper, String(""), String("Scrall"), 0);
    plugin.SendParamGesture(1, 12, 0.75f);
    plugin.SendLatencyChanged(0, 4095);
    plugin.SendRestartRequest();
    plugin.SendUICodeBegin();
    plugin.SendUICodeEnd();
    plugin.SendNotification(true, 0x5A);

    // Exactly six, so building the plugin made no call of its own. The check also has to stop the
    // test here, as the lines below index the list.
    ASSERT_EQ(wrapper.m_vCalls.size(), 6u);
    // In order of the calls above: beginning UI code is operation 5 and ending it is 4. Only the
    // latency call has thread value 0.
    const uint32_t operations[] = {1, 2, 3, 5, 4, 13};
    const uint32_t threads[] = {1, 0, 1, 1, 1, 1};
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(wrapper.m_vCalls[i].m_iMagic, 1062);
        EXPECT_EQ(wrapper.m_vCalls[i].m_uOperation, operations[i]);
        EXPECT_EQ(wrapper.m_vCalls[i].m_uThread, threads[i]);
    }
    const std::vector<unsigned char>& gesture = wrapper.m_vCalls[0].m_record;
    EXPECT_EQ(Get<int32_t>(gesture, 0), 1);
    EXPECT_EQ(Get<uint32_t>(gesture, 4), 12u);
    EXPECT_EQ(Get<float>(gesture, 8), 0.75f);
    EXPECT_EQ(Get<int32_t>(wrapper.m_vCalls[1].m_record, 0), 4095);
    // The record is the single byte 0x5A; the true passed with it does not appear there.
    EXPECT_EQ(wrapper.m_vCalls[5].m_record, std::vector<unsigned char>{0x5A});
}

TEST(PluginCoreWrapperCalls, HostQueriesKeepZerosWhenTheWrapperFails)
{
    RecordingWrapper wrapper;
    Plugin plugin(&RecordingWrapper::Callback, &wrapper, String(""), String("Scrall"), 0);
    plugin.QueryHostInformation();
    EXPECT_TRUE(plugin.GetHostInfoFlag());
    EXPECT_EQ(plugin.GetHostInfoB(), 44);
    EXPECT_EQ(plugin.GetHostInfoC(), 55);
    EXPECT_EQ(wrapper.m_vCalls.back().m_record, std::vector<unsigned char>(12, 0));  // zeroed before the call
    EXPECT_EQ(wrapper.m_vCalls.back().m_uThread, 0u);
    EXPECT_EQ(plugin.QueryHostValueA(), 0.25f);
    EXPECT_EQ(plugin.QueryHostValueB(), 0.25f);

    // The queries above have left 44, 55 and 0.25 behind. A failing wrapper writes nothing, so the
    // zeros below show that old answers are not kept.
    wrapper.m_iResult = 3;
    plugin.QueryHostInformation();
    EXPECT_FALSE(plugin.GetHostInfoFlag());
    EXPECT_EQ(plugin.GetHostInfoB(), 0);
    EXPECT_EQ(plugin.GetHostInfoC(), 0);
    EXPECT_EQ(plugin.QueryHostValueA(), 0.0f);
    EXPECT_EQ(plugin.QueryHostValueB(), 0.0f);

    // Without a callback every call fails quietly.
    Plugin orphan(nullptr, nullptr, String(""), String("Scrall"), 0);
    orphan.QueryHostInformation();
    EXPECT_FALSE(orphan.GetHostInfoFlag());
    // Without a callback the call still has to return a result other than 0, so callers see a
    // failure.
    EXPECT_NE(orphan.CallWrapper(1, 0x800523BB, 0, nullptr), 0);
}

TEST(PluginCoreWrapperCalls, SidechainSourcesOfAMASHost)
{
    RecordingWrapper wrapper;
    wrapper.m_vSources = {"Bus 1", "Kick"};
    Plugin plugin(&RecordingWrapper::Callback, &wrapper, String(""), String("Scrall"), 10);
    std::vector<String> vNames;
    ASSERT_TRUE(plugin.GetHostSidechainSources(vNames));
    ASSERT_EQ(vNames.size(), 2u);
    EXPECT_EQ(vNames[1], "Kick");
    EXPECT_TRUE(plugin.SelectHostSidechainSource(String("Kick")));
    // The wrapper is sent the position in the list, not the name: "Kick" is entry 1.
    EXPECT_EQ(wrapper.m_uSelected, 1u);
    // Names are compared with case, so "kick" finds nothing.
    EXPECT_FALSE(plugin.SelectHostSidechainSource(String("kick")));

    // A failing name request stops the list there; the names before it stay.
    RecordingWrapper failing;
    failing.m_vSources = {"Bus 1", "Kick"};
    failing.m_uFailNameAt = 1;
    Plugin other(&RecordingWrapper::Callback, &failing, String(""), String("Scrall"), 10);
    // The result is false although one name was read. vNames still held two names from the first
    // plugin, so a size of 1 also shows that the old list is replaced.
    EXPECT_FALSE(other.GetHostSidechainSources(vNames));
    ASSERT_EQ(vNames.size(), 1u);
    // Selecting works for a name listed before the failure, while "Kick", whose request failed,
    // cannot be found.
    EXPECT_TRUE(other.SelectHostSidechainSource(String("Bus 1")));
    EXPECT_FALSE(other.SelectHostSidechainSource(String("Kick")));

    // Other host formats are never asked.
    Plugin vst(&RecordingWrapper::Callback, &wrapper, String(""), String("Scrall"), 2);
    // The wrapper is shared with the first plugin, so the count is taken here and compared, not
    // expected to be zero.
    size_t uCallsBefore = wrapper.m_vCalls.size();
    EXPECT_FALSE(vst.GetHostSidechainSources(vNames));
    EXPECT_EQ(wrapper.m_vCalls.size(), uCallsBefore);
}

} // namespace
