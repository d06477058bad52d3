/*
 * Checks a bundle host from both of its sides. On one side a test loads, describes, creates, calls
 * and destroys an instance in that order, with processing run on a second thread. On the other it
 * calls the static Callback by hand, passing the host itself as the pointer that says whose record
 * to fill, so no bundle is needed there. What Callback records is read back through GetEvents and
 * GetUICodeCount.
 */
#include "host/BundleHost.h"
#include "host/ProcessingThread.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

TEST(BundleHost, LoadsDescribesAndRunsAnInstanceOnItsTwoThreads)
{
    Host::BundleHost host;
    std::string error;
    ASSERT_TRUE(host.Load(SCRALL_BUNDLE, error)) << error;
    Host::Description description;
    ASSERT_EQ(host.Describe("Scrall", description), 0);
    EXPECT_EQ(description.m_sFullName, "Halvorn Scrall 2");
    EXPECT_EQ(description.m_sVersionText, "2.05");
    EXPECT_EQ(description.m_iBuildNumber, 322);

    ASSERT_EQ(host.Create(SCRALL_BUNDLE, "Scrall", 44100.0f, 1), 0);
    ASSERT_TRUE(host.HasInstance());
    std::vector<unsigned char> process(360, 0);
    // Both start at -1, which neither expectation below accepts, so a call that never ran can't
    // pass.
    int32_t iWrongThread = -1, iProcessed = -1;
    std::thread::id processingId;
    Host::ProcessingThread processing;
    // The lambda writes to locals that are read right after Run without a lock, so the test relies
    // on Run returning only once the lambda has finished.
    processing.Run([&] {
        processingId = std::this_thread::get_id();
        iProcessed = host.Call(22, 0, process.data());
    });
    // The same operation from the test's own thread, with 1 as its second argument, must return 2
    // where the processing thread got 0.
    iWrongThread = host.Call(22, 1, process.data());
    EXPECT_NE(processingId, std::this_thread::get_id());
    EXPECT_EQ(iProcessed, 0);
    EXPECT_EQ(iWrongThread, 2);
    host.Destroy();
    EXPECT_FALSE(host.HasInstance());
}

TEST(BundleHost, ChannelConfigurationCodesNameTheirChannelCounts)
{
    // The code is not the count: 7 means 3 channels and 11 means 7. Codes past the last known one,
    // 28, give 0, up to the largest value.
    const struct {
        uint32_t uConfig;
        uint32_t uChannels;
    } kCases[] = {{0, 1}, {1, 2}, {5, 6}, {6, 8}, {7, 3}, {11, 7}, {28, 24}, {29, 0}, {UINT32_MAX, 0}};
    for (const auto& c : kCases)
        EXPECT_EQ(Host::ChannelCountForConfig(c.uConfig), c.uChannels) << "code " << c.uConfig;
}

TEST(BundleHost, ReportsABundleThatCannotBeLoaded)
{
    Host::BundleHost host;
    std::string error;
    EXPECT_FALSE(host.Load("/nonexistent/Nothing.bundle", error));
    EXPECT_NE(error.find("/nonexistent/Nothing.bundle/Contents/x86_64-linux/Scrall.so"), std::string::npos) << error;
}

TEST(BundleHost, RecordsGesturesLatencyChangesAndUICode)
{
    Host::BundleHost host;
    unsigned char gesture[12];
    int32_t iKind = 2;
    uint32_t uIndex = 7;
    float fValue = 0.5f;
    // The gesture is packed as kind at byte 0, index at 4 and value at 8. It is copied in bytewise
    // because a char array need not be aligned for wider types.
    std::memcpy(gesture, &iKind, 4);
    std::memcpy(gesture + 4, &uIndex, 4);
    std::memcpy(gesture + 8, &fValue, 4);
    int32_t iLatency = 512;
    EXPECT_EQ(Host::BundleHost::Callback(1062, 5, 1, &host, nullptr), 0);
    EXPECT_EQ(Host::BundleHost::Callback(1062, 1, 1, &host, gesture), 0);
    EXPECT_EQ(Host::BundleHost::Callback(1062, 2, 0, &host, &iLatency), 0);
    EXPECT_EQ(Host::BundleHost::Callback(1062, 4, 1, &host, nullptr), 0);
    // No host information to give, and a wrong magic is refused unrecorded.
    int32_t info[3] = {0, 0, 0};
    EXPECT_NE(Host::BundleHost::Callback(1062, 14, 0, &host, info), 0);
    EXPECT_NE(Host::BundleHost::Callback(1061, 1, 1, &host, gesture), 0);

    std::vector<Host::CallbackEvent> events = host.GetEvents();
    // Six calls leave three events: 5 and 4 are only counted and 1061 is dropped, while 14 is kept
    // although it returned non-zero. Asserted, since the lines below index the list.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].m_kind, Host::CallbackEvent::kGesture);
    EXPECT_EQ(events[0].m_iGestureKind, 2);
    EXPECT_EQ(events[0].m_uParamIndex, 7u);
    EXPECT_EQ(events[0].m_fValue, 0.5f);
    EXPECT_EQ(events[1].m_kind, Host::CallbackEvent::kLatencyChanged);
    EXPECT_EQ(events[1].m_uThread, 0u);
    EXPECT_EQ(events[1].m_iLatency, 512);
    EXPECT_EQ(events[2].m_kind, Host::CallbackEvent::kOther);
    EXPECT_EQ(events[2].m_uOperation, 14u);

    // The brackets of UI code come with every event and timer tick: counted,
    // and never kept.
    int32_t iFailed = 0;
    // The results are or-ed together, so a single failure among the 200000 calls leaves iFailed
    // non-zero.
    for (int i = 0; i < 100000; ++i)
        iFailed |= Host::BundleHost::Callback(1062, 5, 1, &host, nullptr) |
                   Host::BundleHost::Callback(1062, 4, 1, &host, nullptr);
    EXPECT_EQ(iFailed, 0);
    EXPECT_EQ(host.GetEvents().size(), 3u);
    // The loop's 100000 pairs and the one pair sent before it.
    EXPECT_EQ(host.GetUICodeCount().uBegun, 100001u);
    EXPECT_EQ(host.GetUICodeCount().uEnded, 100001u);
}

} // namespace
