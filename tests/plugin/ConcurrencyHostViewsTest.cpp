// What the UI thread reads of the processing side while processing runs: the
// captured block sizes, the host's musical context and the delay state. The
// tests named Concurrency* also run under ThreadSanitizer.
#include "base/ConfigFile.h"
#include "plugin/Plugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

namespace Ctx = HookMusicalContext;

// Copies the bytes of value into the record at uOffset. T sets how many bytes are written, so
// callers name the type when a literal's own type might not match the field. Nothing checks the
// range: uOffset + sizeof(T) must stay within the record.
template <typename T>
void Put(std::vector<uint8_t>& record, size_t uOffset, T value)
{
    std::memcpy(record.data() + uOffset, &value, sizeof(T));
}

// A record whose every double field holds d and whose fields are all given.
std::vector<uint8_t> Record(double d, uint32_t uTransport)
{
    // Bytes that no field below covers stay zero, so two records built from the same arguments are
    // identical byte for byte.
    std::vector<uint8_t> record(Ctx::kSize, 0);
    for (size_t uOffset : {Ctx::kTempo, Ctx::kPosition, Ctx::kValue1, size_t(56), size_t(64), size_t(72),
                           size_t(80), Ctx::kRangeStart, Ctx::kRangeEnd})
        Put(record, uOffset, d);
    for (size_t uOffset : {Ctx::kPositionGiven, Ctx::kValue1Given, size_t(88), size_t(92), size_t(96),
                           size_t(100), Ctx::kRangeFlag, Ctx::kRangeFlagGiven, Ctx::kRangeStartGiven,
                           Ctx::kRangeEndGiven})
        Put<int32_t>(record, uOffset, 1);
    Put<uint32_t>(record, Ctx::kTransportState, uTransport);
    Put<int32_t>(record, Ctx::kNumerator, 3);
    Put<int32_t>(record, Ctx::kDenominator, 4);
    return record;
}

// Owns one plugin and the audio buffers it processes. GoogleTest builds a new fixture for each
// test, so captured sizes, published records and delay settings do not carry over.
class HostViews : public ::testing::Test {
protected:
    HostViews() : m_plugin(nullptr, nullptr, String(""), String("Scrall"), 2, 48000.0f, 1) {}

    // Runs one block over the fixture's buffers. pContext is the host's record, or null for a call
    // without one. uFrames must not exceed the 5000 samples of each channel; the largest block
    // used here is 4096.
    void Process(uint32_t uFrames, void* pContext)
    {
        m_plugin.onProcessInPlace(uFrames, m_channels, pContext, false, false, 0, nullptr, nullptr);
    }

    Plugin m_plugin;
    std::vector<float> m_left = std::vector<float>(5000, 0.0f), m_right = std::vector<float>(5000, 0.0f);
    // Points into the two vectors, so it has to be declared after them, and they must not be
    // resized.
    float* m_channels[2] = {m_left.data(), m_right.data()};
};

// The suite the ThreadSanitizer run picks by its name.
class ConcurrencyHostViews : public HostViews {};

TEST_F(HostViews, TheUISeesTheLastRecordAsTheHostPassedItAndNoneBeforeTheFirst)
{
    uint8_t record[Ctx::kSize];
    EXPECT_FALSE(m_plugin.ReadPublishedContext(record));
    // A block processed without a record publishes nothing, so the read still fails afterwards.
    Process(64, nullptr);
    EXPECT_FALSE(m_plugin.ReadPublishedContext(record));

    // Halves round away from zero: 1023.5 shows as 1024 and -2.5 as -3. Transport values 1, 2 and
    // 3 come back unchanged, while 7 comes back as 0.
    const struct {
        uint32_t uFrames;
        double dPosition;
        uint32_t uTransport;
        int64_t iShown;
        uint32_t uState;
    } cases[] = {{512, 1023.5, 2, 1024, 2}, {1, -2.5, 7, -3, 0}, {4096, 0.0, 3, 0, 3}, {333, 44100.0, 1, 44100, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uFrames);
        std::vector<uint8_t> host = Record(c.dPosition, c.uTransport);
        Process(c.uFrames, host.data());
        ASSERT_TRUE(m_plugin.ReadPublishedContext(record));
        // The UI side reads the host's position, not the copy that advanced
        // through the call's chunks.
        EXPECT_EQ(Ctx::SamplePosition(record), checked_value<int64_t>(c.iShown));
        EXPECT_EQ(Ctx::TransportState(record), c.uState);
        EXPECT_EQ(std::memcmp(record, host.data(), Ctx::kSize), 0);
    }
    // A call without a record leaves the last one in view.
    Process(64, nullptr);
    EXPECT_TRUE(m_plugin.ReadPublishedContext(record));
    EXPECT_EQ(Ctx::SamplePosition(record), checked_value<int64_t>(44100));
}

TEST_F(ConcurrencyHostViews, TheUIReadsWholeRecordsWhileProcessingPublishesThem)
{
    std::atomic<bool> bDone{false};
    // The loops that run beside this thread count mismatches instead of using ASSERT. A failing
    // ASSERT returns from the test, and destroying a thread that is still joinable ends the
    // process.
    std::thread processing([&] {
        const uint32_t sizes[] = {1, 64, 512, 4096, 333};
        for (uint32_t k = 1; k <= 3000; ++k) {
            std::vector<uint8_t> host = Record(double(k), 2);
            Process(sizes[k % 5], host.data());
        }
        bDone = true;
    });
    uint8_t record[Ctx::kSize];
    unsigned uTorn = 0, uReads = 0;
    while (!bDone) {
        // Until the first block has published a record there is nothing to compare, so the round
        // is skipped.
        if (!m_plugin.ReadPublishedContext(record))
            continue;
        ++uReads;
        // Every field of one record holds the same number.
        const checked_value<double> tempo = Ctx::Tempo(record);
        checked_value<bool> looping;
        checked_value<float> start, end;
        Ctx::Loop(record, looping, start, end);
        // k is a whole number no larger than 3000, so it survives both the float loop end and the
        // integer position exactly. A record mixed from two calls would show up as, say, tempo 41
        // beside position 42.
        if (!tempo.m_bValid || Ctx::MusicalValue(record, 4).m_val != tempo.m_val ||
            Ctx::SamplePosition(record).m_val != int64_t(tempo.m_val) || double(end.m_val) != tempo.m_val)
            ++uTorn;
    }
    processing.join();
    EXPECT_EQ(uTorn, 0u);
    ASSERT_TRUE(m_plugin.ReadPublishedContext(record));
    // After the join the last record published, k = 3000, must be the one in view.
    EXPECT_EQ(Ctx::Tempo(record), checked_value<double>(3000.0));
    (void)uReads;
}

TEST_F(ConcurrencyHostViews, CaptureIsSwitchedReadAndClearedWhileProcessingFillsIt)
{
    std::atomic<bool> bDone{false};
    std::thread processing([&] {
        const uint32_t sizes[] = {512, 1, 64, 4096, 333};
        for (uint32_t k = 0; k < 4000; ++k)
            Process(sizes[k % 5], nullptr);
        bDone = true;
    });
    unsigned uBad = 0;
    for (unsigned uRound = 0; !bDone; ++uRound) {
        // Capture is off in every third round and on in the two between.
        m_plugin.SetBlockSizeLogOn(uRound % 3 != 0);
        for (uint32_t i = 0; i < Plugin::kBlockSizeLogLength; ++i) {
            const int32_t iEntry = m_plugin.GetBlockSizeLog(i);
            // An entry is either -1 or one of the five sizes the thread processes; any other
            // number was never a block size.
            if (iEntry != -1 && iEntry != 512 && iEntry != 1 && iEntry != 64 && iEntry != 4096 && iEntry != 333)
                ++uBad;
        }
        // Index 19 has to read -1 in every round, whatever has been captured.
        if (m_plugin.GetBlockSizeLog(19) != -1)
            ++uBad;
        // 3 and 7 share no factor, so clearing meets both states of the switch: round 0 clears
        // with capture off, round 7 with it on.
        if (uRound % 7 == 0)
            m_plugin.ClearBlockSizeLog();
    }
    processing.join();
    EXPECT_EQ(uBad, 0u);
}

TEST_F(ConcurrencyHostViews, TheDelayStateChangesWhileProcessingRecomputesIt)
{
    std::atomic<bool> bDone{false};
    std::thread processing([&] {
        const uint32_t sizes[] = {64, 512, 1, 4096, 333};
        for (uint32_t k = 0; k < 3000; ++k)
            Process(sizes[k % 5], nullptr);
        bDone = true;
    });
    for (unsigned uRound = 0; !bDone; ++uRound) {
        // The two settings run through all four combinations in six rounds: round 0 is on and not
        // frozen, 1 off and frozen, 2 on and frozen, 3 off and not frozen.
        m_plugin.SetDelayCompensationEnable(uRound % 2 == 0);
        m_plugin.SetFrozenSystemDelay(uRound % 3 == 0 ? checked_value<uint32_t>() : checked_value<uint32_t>(2048u));
        (void)m_plugin.IsDelayCompensationEnabled();
        (void)m_plugin.GetFrozenSystemDelay();
    }
    processing.join();
    // Settled: compensation on and frozen at 2048, the processing side reports it.
    m_plugin.SetDelayCompensationEnable(true);
    m_plugin.SetFrozenSystemDelay(checked_value<uint32_t>(2048u));
    // One more block has to run after the settings are final, since the latency is reported from
    // processing.
    Process(64, nullptr);
    EXPECT_EQ(m_plugin.GetReportedLatency(0), 2048);
    EXPECT_EQ(m_plugin.GetReportedLatency(1), 2048);
    m_plugin.SetFrozenSystemDelay(checked_value<uint32_t>());
    // An empty frozen delay is stored as -1. The 7 passed as fallback differs from it, so a
    // missing entry could not pass for the stored one.
    EXPECT_EQ(m_plugin.GetPreferences().GetInt(String("FrozenSystemDelay"), 7), -1);
}

} // namespace
