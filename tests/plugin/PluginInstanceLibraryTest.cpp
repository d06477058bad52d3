// The whole road through the built plug-in, loaded with dlopen: rate and
// block sizes, host parameters, the idle step and the state chunk.
#include "plugin/PluginLibraryFixture.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

typedef uint32_t (*PumpFunction)(uint32_t);

int32_t QuietWrapper(int32_t, uint32_t, uint32_t, void*, void*)
{
    return 1;
}

class PluginInstanceLibrary : public PluginLibraryFixture {
protected:
    static void SetUpTestSuite()
    {
        // This function hides the one in the base class, so the base has to be called by name. It
        // has to come first because it loads the library in which the symbol is looked up.
        PluginLibraryFixture::SetUpTestSuite();
        if (s_pLibrary != nullptr)
            s_pPump = reinterpret_cast<PumpFunction>(::dlsym(s_pLibrary, "HVRunLoopPump"));
    }

    // A failed check here keeps the test body from running, so no test calls through a null
    // function pointer.
    void SetUp() override { ASSERT_TRUE(s_pEntry != nullptr && s_pPump != nullptr); }
    void TearDown() override
    {
        // Tests that end early on a failed ASSERT still have their instance deleted here. Those
        // that deleted it themselves left the pointer null.
        if (m_pInstance != nullptr) {
            EXPECT_EQ(Call(7, 1, nullptr), 0);
        }
    }

    void Create(float fRate, uint32_t uConfig)
    {
        std::vector<unsigned char> creation(3120, 0);
        // The creation record carries the callback at byte 0, the bundle path at 16, the name at
        // 2064, the address for the new instance at 3096, the rate at 3104 and the channel
        // configuration at 3108.
        Put(creation, 0, &QuietWrapper);
        std::strcpy(reinterpret_cast<char*>(creation.data() + 16), SCRALL_BUNDLE);
        std::strcpy(reinterpret_cast<char*>(creation.data() + 2064), "Scrall");
        Put<void**>(creation, 3096, &m_pInstance);
        Put<float>(creation, 3104, fRate);
        Put<uint32_t>(creation, 3108, uConfig);
        ASSERT_EQ(s_pEntry(kMagic, 1, 1, nullptr, creation.data()), 0);
        ASSERT_NE(m_pInstance, nullptr);
        // Creation and initialization are separate selectors, 1 and then 5. The tests start from
        // an instance that has been through both.
        ASSERT_EQ(Call(5, 1, nullptr), 0);
    }

    int32_t Call(uint32_t uSelector, uint32_t uThread, void* pBlock)
    {
        int32_t iResult = s_pEntry(kMagic, uSelector, uThread, m_pInstance, pBlock);
        // Selector 7 has deleted the instance, so the pointer is cleared and TearDown does not
        // delete it twice.
        if (uSelector == 7)
            m_pInstance = nullptr;
        return iResult;
    }

    int32_t SetParam(uint32_t uSelector, uint32_t uThread, uint32_t uIndex, float fValue)
    {
        std::vector<unsigned char> record(8, 0);
        // The record is the index as four bytes followed by the value as a float, so the types of
        // both arguments decide the layout.
        Put(record, 0, uIndex);
        Put(record, 4, fValue);
        return Call(uSelector, uThread, record.data());
    }

    float GetParam(uint32_t uSelector, uint32_t uThread, uint32_t uIndex)
    {
        std::vector<unsigned char> record(8, 0);
        Put(record, 0, uIndex);
        EXPECT_EQ(Call(uSelector, uThread, record.data()), 0);
        return Get<float>(record, 4);
    }

    std::vector<unsigned char> SaveState()
    {
        // One record serves two calls. Sub-type 0 leaves the size at byte 8, the chunk is
        // allocated to that size, and sub-type 2 fills it with the size field still in place.
        std::vector<unsigned char> record(32, 0);
        EXPECT_EQ(Call(31, 1, record.data()), 0);
        std::vector<unsigned char> chunk(Get<uint32_t>(record, 8), 0);
        Put<uint32_t>(record, 0, 2);
        Put<void*>(record, 16, chunk.data());
        EXPECT_EQ(Call(31, 1, record.data()), 0);
        EXPECT_EQ(record[4], 0);
        return chunk;
    }

    bool LoadState(std::vector<unsigned char>& chunk)
    {
        std::vector<unsigned char> record(32, 0);
        Put<uint32_t>(record, 0, 3);
        Put<uint32_t>(record, 8, static_cast<uint32_t>(chunk.size()));
        Put<void*>(record, 16, chunk.data());
        EXPECT_EQ(Call(31, 1, record.data()), 0);
        // A refused chunk still gives result 0, so success has to be read from the failure byte.
        return record[4] == 0;
    }

    static inline PumpFunction s_pPump = nullptr;
    void* m_pInstance = nullptr;
};

TEST_F(PluginInstanceLibrary, ProcessesEveryRateAndBlockSizeWithoutNaNInfOrDenormals)
{
    const float rates[] = {44100.0f, 48000.0f, 96000.0f};
    // The sizes cover a single frame, an odd length, the maximum block of 4096 and one beyond it,
    // which has to be split.
    const uint32_t blocks[] = {1, 64, 511, 4096, 5000};
    for (float fRate : rates) {
        for (uint32_t uBlock : blocks) {
            SCOPED_TRACE(testing::Message() << fRate << " Hz, " << uBlock << " frames");
            // Created at another rate, so that selector 17 rebuilds.
            Create(22050.0f, 1);
            std::vector<unsigned char> rate(8, 0);
            Put(rate, 0, fRate);
            Put<uint32_t>(rate, 4, 1);
            ASSERT_EQ(Call(17, 1, rate.data()), 0);
            std::vector<unsigned char> active(8, 0);
            Put<int32_t>(active, 0, 1);
            ASSERT_EQ(Call(20, 1, active.data()), 0);
            ASSERT_EQ(SetParam(11, 0, 0, 24.0f), 0);

            std::vector<float> left(uBlock), right(uBlock);
            float* channels[2] = {left.data(), right.data()};
            std::vector<unsigned char> process(360, 0);
            // Each pass uses the same record and channel pointers. Only the samples are refilled,
            // because processing overwrites them in place.
            Put<uint32_t>(process, 0, uBlock);
            Put<float**>(process, 8, channels);
            for (int iBlock = 0; iBlock < 3; ++iBlock) {
                for (uint32_t i = 0; i < uBlock; ++i) {
                    // Loud, tiny and denormal input side by side.
                    left[i] = std::sin(0.01f * static_cast<float>(i + iBlock * uBlock));
                    // Both values lie below the smallest normal float, about 1.18e-38. Passing
                    // them through unchanged would fail the check below.
                    right[i] = (i % 2 == 0) ? 1e-39f : -3e-42f;
                }
                ASSERT_EQ(Call(22, 0, process.data()), 0);
                for (uint32_t i = 0; i < uBlock; ++i) {
                    for (float fSample : {left[i], right[i]}) {
                        // Accepting only normal numbers and zero rules out NaN, infinity and
                        // denormals with a single test.
                        int iClass = std::fpclassify(fSample);
                        ASSERT_TRUE(iClass == FP_NORMAL || iClass == FP_ZERO) << "sample " << i << ": " << fSample;
                    }
                }
            }
            // The bytes read as -1 until the call writes the latency, so the 0 is a real answer.
            std::vector<unsigned char> latency(4, 0xFF);
            ASSERT_EQ(Call(18, 0, latency.data()), 0);
            EXPECT_EQ(Get<int32_t>(latency, 0), 0);
            // The next round creates another instance into the same member, so this one has to go
            // first.
            ASSERT_EQ(Call(7, 1, nullptr), 0);
        }
    }
}

TEST_F(PluginInstanceLibrary, SavingAfterLoadingGivesTheSameChunk)
{
    Create(48000.0f, 1);
    std::vector<unsigned char> first = SaveState();
    ASSERT_FALSE(first.empty());

    std::vector<unsigned char> count(4, 0);
    ASSERT_EQ(Call(12, 1, count.data()), 0);
    const uint32_t uCount = Get<uint32_t>(count, 0);
    ASSERT_GT(uCount, 0u);
    for (uint32_t i = 0; i < uCount; ++i)
        ASSERT_EQ(SetParam(15, 1, i, 10.0f), 0);
    // Without this difference the comparison after loading would also hold for a load that does
    // nothing.
    EXPECT_NE(SaveState(), first);

    ASSERT_TRUE(LoadState(first));
    EXPECT_EQ(SaveState(), first);

    // A chunk cut short is refused whole and changes nothing.
    ASSERT_EQ(SetParam(15, 1, 0, 10.0f), 0);
    // The state now differs from the first chunk. If the shortened chunk were loaded even in part,
    // the save below would no longer match.
    std::vector<unsigned char> changed = SaveState();
    std::vector<unsigned char> cut(first.begin(), first.end() - 1);
    EXPECT_FALSE(LoadState(cut));
    EXPECT_EQ(SaveState(), changed);
}

TEST_F(PluginInstanceLibrary, AProcessingSideValueReachesTheUISideAtTheNextIdleStep)
{
    Create(48000.0f, 1);
    // Host index 3 is the input gain, in dB.
    const uint32_t uGain = 3;
    ASSERT_EQ(SetParam(11, 0, uGain, -12.0f), 0);
    // The value is set on thread 0 and can be read there at once. Thread 1 keeps its own copy,
    // still at 0 dB, until the idle step carries the value over.
    EXPECT_FLOAT_EQ(GetParam(10, 0, uGain), -12.0f);
    EXPECT_FLOAT_EQ(GetParam(10, 1, uGain), 0.0f);
    // The idle timer fires every 100 ms; a few pumps see at least one step.
    for (int i = 0; i < 10 && GetParam(10, 1, uGain) != -12.0f; ++i)
        s_pPump(150);
    EXPECT_FLOAT_EQ(GetParam(10, 1, uGain), -12.0f);
    // A value that is not finite is refused.
    EXPECT_EQ(SetParam(11, 1, 0, std::nanf("")), 6);
    EXPECT_EQ(SetParam(15, 0, 0, INFINITY), 6);
}

} // namespace
