/*
 * Feeds known signals through the convolution element and compares the output with results worked
 * out by hand. Impulses come from a fake source instead of files, so a test fills its table, makes
 * an element, switches it on and runs blocks through it. Parameters have two sides, 0 for
 * processing and 1 for the UI, and pumping the UI side carries changes across. An impulse loaded
 * before the first block applies at once, while a later one goes through a crossfade, so tests
 * that switch run past its end before they compare.
 */
#include "dsp/boxmodeler/BoxModeler.h"

#include "BoxModelerTestHost.h"
#include "base/Exception.h"
#include "platform/MessageDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

using DSP::ScrallElements::BoxModeler::BoxModeler;
using Impulse = BoxModeler::Impulse;
using DSP::ChannelConfig;

namespace {

const float kRate = 48000.0f;
// Three phases of 4800 frames, 100 ms apiece, make 14400 frames in all.
const uint32_t kSwitchFrames = 3 * 4800; // fade-out, hold and fade-in at 48 kHz
const ChannelConfig kMono = 0;
const ChannelConfig kStereo = 1;

// An impulse source over a table of paths; it notes every call.
struct FakeSource {
    struct Call {
        float fRate;
        std::string sPath;
        uint32_t uMic;
        uint32_t uMaxLength;
    };
    std::map<std::string, Impulse> impulses; // key: path, or path + "#" + mic
    std::vector<Call> calls;
    bool bThrow = false;

    // The call is recorded before a possible throw, so failed loads count as well. A path with no
    // entry gives an empty impulse rather than an error.
    Impulse operator()(float fRate, const FilePath& path, uint32_t uMic, uint32_t uMaxLength)
    {
        const std::string sPath = path.ToString().CString();
        calls.push_back({fRate, sPath, uMic, uMaxLength});
        if (bThrow)
            HV_THROW(Util::Exception::FileIO(String("Invalid version 7 in file x"), path,
                                             Util::Exception::FileIO::kReadError, 0));
        // An entry for this microphone wins over the one for the bare path: "/imp/Cab.wav#2" is
        // tried before "/imp/Cab.wav".
        auto it = impulses.find(sPath + "#" + std::to_string(uMic));
        if (it == impulses.end())
            it = impulses.find(sPath);
        return it == impulses.end() ? Impulse() : it->second;
    }
};

// Repeatable test noise: unsigned arithmetic wraps in a defined way, so equal seeds give equal
// samples.
std::vector<float> Noise(size_t uCount, uint32_t uSeed)
{
    std::vector<float> v(uCount);
    uint32_t x = uSeed * 2654435761u + 1;
    for (float& f : v) {
        x = x * 1664525u + 1013904223u;
        // The upper 24 bits, 0 to 16777215, are shifted down by 8388608 and divided by 16777216,
        // which gives -0.5 up to just below 0.5.
        f = float(int32_t(x >> 8) - (1 << 23)) / float(1 << 24);
    }
    return v;
}

// The expected output for a pure delay with gain, at the same length and with silence in front.
// {1, 2, 3} delayed by 1 at gain 0.5 becomes {0, 0.5, 1}.
std::vector<float> Delayed(const std::vector<float>& v, size_t uDelay, float fGain)
{
    std::vector<float> out(v.size(), 0.0f);
    for (size_t i = uDelay; i < v.size(); ++i)
        out[i] = v[i - uDelay] * fGain;
    return out;
}

class BoxModelerTest : public ::testing::Test {
protected:
    // Recorded messages are kept outside the fixture, so they are cleared on both sides of a test.
    BoxModelerTest() { Platform::MessageDialog::ClearRecordedMessages(); }
    ~BoxModelerTest() override { Platform::MessageDialog::ClearRecordedMessages(); }

    // The source callback holds a pointer to the fixture and looks into m_source at the time of a
    // load, so a test may change the table or set bThrow after the element was made.
    std::unique_ptr<BoxModeler> Make(ChannelConfig config, const char* pImpulseDir = "/imp/")
    {
        return std::make_unique<BoxModeler>(
            &m_host, kRate, config, BoxModeler::kMaxImpulseSamples,
            [this](float r, const FilePath& p, uint32_t m, uint32_t n) { return m_source(r, p, m, n); },
            String(pImpulseDir));
    }

    // Runs the channels through the element in blocks of uBlock frames,
    // pumping the UI side after every block as a host's UI thread would.
    void Run(BoxModeler& element, std::vector<std::vector<float>>& channels, uint32_t uBlock)
    {
        // The length of the first channel is used for all, so the channels must be equally long.
        // Output replaces the input in place, which is why tests keep a copy.
        const size_t uFrames = channels[0].size();
        std::vector<float*> ptrs(channels.size());
        for (size_t uDone = 0; uDone < uFrames; uDone += uBlock) {
            // The last block may be shorter: 6000 frames in blocks of 4096 run as 4096 and 1904.
            const uint32_t n = uint32_t(std::min<size_t>(uBlock, uFrames - uDone));
            for (size_t c = 0; c < channels.size(); ++c)
                ptrs[c] = channels[c].data() + uDone;
            element.Process(n, ptrs.data());
            element.PumpUICommands();
        }
    }

    // Turns the element on and loads the impulse before any processing, so
    // that it is in place at once.
    void SwitchOn(BoxModeler& element, const char* pPath = "/imp/Cab.wav")
    {
        element.SetBoolParam(0, BoxModeler::kBypass, false);
        element.PostLoadImpulse(FilePath(String(pPath)));
        element.PumpUICommands();
    }

    BoxModelerTestHost m_host;
    FakeSource m_source;
};

TEST_F(BoxModelerTest, NewElementLeavesAudioUntouched)
{
    m_source.impulses["/imp/Cab.wav"] = {{0.0f, 0.5f}};
    auto pElement = Make(kStereo);
    pElement->PostLoadImpulse(FilePath(String("/imp/Cab.wav")));
    // The impulse is loaded but bypass was never turned off, so the element stays disabled and the
    // samples must come back bit for bit.
    EXPECT_FALSE(pElement->IsEnabled(0));
    std::vector<std::vector<float>> channels = {Noise(3000, 1), Noise(3000, 2)};
    const auto input = channels;
    Run(*pElement, channels, 512);
    EXPECT_EQ(channels, input);
}

TEST_F(BoxModelerTest, ConvolvesAtEveryBlockSize)
{
    // Two zeros and then 0.5 amount to a delay of two frames at half gain, which Delayed can
    // predict.
    m_source.impulses["/imp/Cab.wav"] = {{0.0f, 0.0f, 0.5f}};
    // From single frames to large blocks, with 333 as a size that is no power of two. A fresh
    // element per size keeps history from one run out of the next.
    for (uint32_t uBlock : {1u, 64u, 512u, 4096u, 333u}) {
        SCOPED_TRACE(uBlock);
        auto pElement = Make(kStereo);
        SwitchOn(*pElement);
        std::vector<std::vector<float>> channels = {Noise(6000, 3), Noise(6000, 4)};
        const auto input = channels;
        Run(*pElement, channels, uBlock);
        for (size_t c = 0; c < 2; ++c) {
            const std::vector<float> expected = Delayed(input[c], 2, 0.5f);
            for (size_t i = 0; i < expected.size(); ++i)
                ASSERT_NEAR(channels[c][i], expected[i], 1e-5f) << "channel " << c << " frame " << i;
        }
    }
}

TEST_F(BoxModelerTest, ImpulseChannelLayouts)
{
    struct Case {
        const char* pName;
        ChannelConfig config;
        Impulse impulse;
        std::vector<float> gains; // per element channel, of a unit impulse
    };
    // In the mono case the two impulses are averaged: (0.8 + 0.2) / 2 = 0.5. The differing signs
    // in the stereo case would reveal swapped channels.
    const Case cases[] = {
        {"mono element, stereo impulse averaged", kMono, {{0.8f}, {0.2f}}, {0.5f}},
        {"stereo element, mono impulse shared", kStereo, {{0.3f}}, {0.3f, 0.3f}},
        {"stereo element, stereo impulse", kStereo, {{0.3f}, {-0.6f}}, {0.3f, -0.6f}},
        {"no impulse: wet is dry", kStereo, {}, {1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        m_source.impulses["/imp/Cab.wav"] = c.impulse;
        auto pElement = Make(c.config);
        SwitchOn(*pElement);
        std::vector<std::vector<float>> channels;
        for (size_t ch = 0; ch < c.gains.size(); ++ch)
            channels.push_back(Noise(1000, uint32_t(10 + ch)));
        const auto input = channels;
        Run(*pElement, channels, 64);
        for (size_t ch = 0; ch < c.gains.size(); ++ch)
            for (size_t i = 0; i < 1000; ++i)
                ASSERT_NEAR(channels[ch][i], input[ch][i] * c.gains[ch], 1e-5f) << ch << " " << i;
    }
}

TEST_F(BoxModelerTest, MixSpreadAndGain)
{
    m_source.impulses["/imp/Cab.wav"] = {{0.5f}};
    struct Case {
        const char* pName;
        float fMix, fSpread, fGainDB;
        // Expected (l, r) of input (l, r) = (0.4, -0.2).
        float fL, fR;
    };
    // The wet signal is (0.2, -0.1), with mid 0.05 and side 0.15. Spread scales the side: 0 leaves
    // 0.05 on both channels, 2 gives 0.05 + 0.3 = 0.35 and 0.05 - 0.3 = -0.25. Half mix averages
    // 0.4 and 0.2 to 0.3, then +10 dB multiplies by 3.162; -60 dB multiplies by 0.001.
    const Case cases[] = {
        {"wet", 100.0f, 1.0f, 0.0f, 0.2f, -0.1f},
        {"dry only, gain applied", 0.0f, 1.0f, -60.0f, 0.0004f, -0.0002f},
        {"spread 0 is mono", 100.0f, 0.0f, 0.0f, 0.05f, 0.05f},
        {"spread 2 doubles the side", 100.0f, 2.0f, 0.0f, 0.35f, -0.25f},
        {"half mix, +10 dB", 50.0f, 1.0f, 10.0f, 0.3f * 3.1622777f, -0.15f * 3.1622777f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        auto pElement = Make(kStereo);
        pElement->SetFloatParam(0, BoxModeler::kMixPercent, c.fMix);
        pElement->SetFloatParam(0, BoxModeler::kSpread, c.fSpread);
        pElement->SetFloatParam(0, BoxModeler::kOutputGain, c.fGainDB);
        SwitchOn(*pElement);
        std::vector<std::vector<float>> channels = {std::vector<float>(512, 0.4f), std::vector<float>(512, -0.2f)};
        Run(*pElement, channels, 512);
        // Values set before processing apply from the first sample.
        EXPECT_NEAR(channels[0][0], c.fL, 1e-5f);
        EXPECT_NEAR(channels[1][0], c.fR, 1e-5f);
        EXPECT_NEAR(channels[0][511], c.fL, 1e-5f);
    }
}

TEST_F(BoxModelerTest, GainChangesGlide)
{
    // The source table is empty, so the wet signal equals the dry one and a constant input of 1
    // makes the output show the gain itself.
    auto pElement = Make(kMono);
    SwitchOn(*pElement);
    std::vector<std::vector<float>> channels = {std::vector<float>(4800, 1.0f)};
    // Processing has to be under way before the change, because values set earlier apply without a
    // glide.
    Run(*pElement, channels, 64);
    pElement->SetFloatParam(0, BoxModeler::kOutputGain, -60.0f);
    channels = {std::vector<float>(4800, 1.0f)};
    Run(*pElement, channels, 64);
    // A 10 ms one-pole: after one time constant about 63 % of the way.
    EXPECT_GT(channels[0][0], 0.99f);
    // 10 ms are 480 frames, so frame 479 is one time constant in: 0.001 + 0.999 * 0.368 is about
    // 0.369. Frame 4799 is ten time constants in, where less than 0.0001 of the way is left.
    EXPECT_NEAR(channels[0][479], 0.001f + 0.999f * std::exp(-1.0f), 0.01f);
    EXPECT_NEAR(channels[0][4799], 0.001f, 1e-4f);
}

TEST_F(BoxModelerTest, SeparationDelaysOneChannel)
{
    // Up to the longest delay, in blocks below and above the delay line's
    // length, so that the line wraps within one block.
    for (float fMs : {10.0f, -10.0f, 0.0f, 30.0f, -30.0f})
        for (uint32_t uBlock : {1u, 37u, 512u, 4096u}) {
            SCOPED_TRACE(testing::Message() << fMs << " ms, block " << uBlock);
            auto pElement = Make(kStereo);
            pElement->SetFloatParam(0, BoxModeler::kSeparation, fMs);
            SwitchOn(*pElement);
            std::vector<std::vector<float>> channels = {Noise(9000, 5), Noise(9000, 6)};
            const auto input = channels;
            Run(*pElement, channels, uBlock);
            // Adding 0.5 rounds to the nearest frame: 10 ms are 480 frames and 30 ms are 1440. A
            // positive separation delays channel 0, a negative one channel 1, and the other
            // channel stays in time.
            const size_t uDelay = size_t(std::fabs(fMs) * 0.001f * kRate + 0.5f);
            EXPECT_EQ(channels[0], Delayed(input[0], fMs > 0 ? uDelay : 0, 1.0f));
            EXPECT_EQ(channels[1], Delayed(input[1], fMs < 0 ? uDelay : 0, 1.0f));
        }
}

// Switching between two impulses of opposite sign would jump by twice the
// signal; the crossfade goes through the dry input, so no step is larger
// than a smooth signal makes.
TEST_F(BoxModelerTest, ImpulseChangeCrossfadesWithoutAClick)
{
    m_source.impulses["/imp/A.wav"] = {{1.0f}};
    m_source.impulses["/imp/B.wav"] = {{-1.0f}};
    auto pElement = Make(kMono);
    SwitchOn(*pElement, "/imp/A.wav");
    // Some silence goes through first, so the next load counts as a change during playback and is
    // crossfaded.
    std::vector<std::vector<float>> warm = {std::vector<float>(4096, 0.0f)};
    Run(*pElement, warm, 64);

    const size_t uFrames = kSwitchFrames + 4000;
    std::vector<float> sine(uFrames);
    for (size_t i = 0; i < uFrames; ++i)
        sine[i] = 0.5f * std::sin(2.0f * 3.1415927f * 100.0f * float(i) / kRate);
    // The steepest step of the sine itself, amplitude times phase advance per frame, about 0.0065.
    // The fade adds slope of its own, hence the limit of twice that.
    const float fMaxStep = 0.5f * 2.0f * 3.1415927f * 100.0f / kRate;

    pElement->PostLoadImpulse(FilePath(String("/imp/B.wav")));
    std::vector<std::vector<float>> channels = {sine};
    Run(*pElement, channels, 64);
    float fLargestStep = 0.0f;
    for (size_t i = 1; i < uFrames; ++i)
        fLargestStep = std::max(fLargestStep, std::fabs(channels[0][i] - channels[0][i - 1]));
    EXPECT_LT(fLargestStep, 2.0f * fMaxStep);
    // Fade-out start: the old path; hold: the dry input; after: the new path.
    EXPECT_NEAR(channels[0][10], sine[10], 1e-5f);
    // Frame 6800 lies in the hold phase, which spans 4800 to 9599.
    EXPECT_NEAR(channels[0][4800 + 2000], sine[4800 + 2000], 1e-5f);
    // Starts one 64-frame block after the nominal end of the switch, to leave some slack.
    for (size_t i = kSwitchFrames + 64; i < uFrames; ++i)
        ASSERT_NEAR(channels[0][i], -sine[i], 1e-5f) << i;
}

TEST_F(BoxModelerTest, RequestsDuringASwitchEndWithTheLastImpulse)
{
    m_source.impulses["/imp/A.wav"] = {{1.0f}};
    m_source.impulses["/imp/B.wav"] = {{0.5f}};
    m_source.impulses["/imp/C.wav"] = {{0.25f}};
    struct Case {
        const char* pName;
        // 1000 frames fall within the fade-out, which lasts 4800. 2 * 4800 + 2000 = 11600 falls
        // within the fade-in, from 9600 to 14399.
        uint32_t uFramesBeforeSecond; // after the first request
    };
    // During the fade-out the switch picks up the newest; during the fade-in
    // a new fade-out follows.
    for (const Case& c : {Case{"fade-out", 1000}, Case{"fade-in", 2 * 4800 + 2000}}) {
        SCOPED_TRACE(c.pName);
        auto pElement = Make(kMono);
        SwitchOn(*pElement, "/imp/A.wav");
        std::vector<std::vector<float>> ones = {std::vector<float>(64, 1.0f)};
        Run(*pElement, ones, 64);
        pElement->PostLoadImpulse(FilePath(String("/imp/B.wav")));
        ones = {std::vector<float>(c.uFramesBeforeSecond, 1.0f)};
        Run(*pElement, ones, 64);
        pElement->PostLoadImpulse(FilePath(String("/imp/C.wav")));
        // Long enough for the running switch to finish and a complete second one to follow.
        ones = {std::vector<float>(3 * kSwitchFrames, 1.0f)};
        Run(*pElement, ones, 64);
        EXPECT_NEAR(ones[0].back(), 0.25f, 1e-5f);
        EXPECT_EQ(pElement->GetImpulsePath().ToString(), String("/imp/C.wav"));
    }
}

TEST_F(BoxModelerTest, ProcessingSideMicChangeIsLoadedByTheUIPump)
{
    // Separate entries per microphone, so the output level tells which one was loaded.
    m_source.impulses["/imp/Cab.wav#0"] = {{0.1f}};
    m_source.impulses["/imp/Cab.wav#2"] = {{0.3f}};
    auto pElement = Make(kMono);
    SwitchOn(*pElement);
    ASSERT_EQ(m_source.calls.size(), 1u);

    // Host automation: several changes between two pumps give one load, of
    // the last value, and none while processing.
    std::vector<float> x(64, 1.0f);
    // Process takes an array of channel pointers; for a mono element the address of this one
    // pointer will do.
    float* p = x.data();
    pElement->SetEnumParam(0, BoxModeler::kMicType, 1);
    pElement->Process(64, &p);
    pElement->SetEnumParam(0, BoxModeler::kMicType, 2);
    pElement->Process(64, &p);
    EXPECT_EQ(m_source.calls.size(), 1u);
    pElement->PumpUICommands();
    ASSERT_EQ(m_source.calls.size(), 2u);
    EXPECT_EQ(m_source.calls[1].uMic, 2u);
    EXPECT_EQ(m_source.calls[1].sPath, "/imp/Cab.wav");
    // The pending change was used up by the first pump, so a second one loads nothing.
    pElement->PumpUICommands();
    EXPECT_EQ(m_source.calls.size(), 2u);

    std::vector<std::vector<float>> ones = {std::vector<float>(2 * kSwitchFrames, 1.0f)};
    Run(*pElement, ones, 512);
    EXPECT_NEAR(ones[0].back(), 0.3f, 1e-5f);
    EXPECT_EQ(pElement->GetEnumParam(0, BoxModeler::kMicType), 2u);

    // A new impulse picked before the pump ran keeps the automated type.
    pElement->UpdateUIFromProcessing();
    ASSERT_EQ(pElement->GetEnumParam(1, BoxModeler::kMicType), 2u);
    pElement->SetEnumParam(0, BoxModeler::kMicType, 1);
    pElement->Process(64, &p);
    pElement->PostLoadImpulse(FilePath(String("/imp/Other.wav")));
    EXPECT_EQ(m_source.calls.back().uMic, 1u);
    const size_t uCalls = m_source.calls.size();
    pElement->PumpUICommands();
    // The load just made already used the automated type, so the pump has nothing left to fetch.
    EXPECT_EQ(m_source.calls.size(), uCalls);
}

TEST_F(BoxModelerTest, UISideMicChangeLoadsWithTheNewType)
{
    m_source.impulses["/imp/Cab.wav#1"] = {{0.2f}};
    auto pElement = Make(kMono);
    SwitchOn(*pElement);
    pElement->SetEnumParam(1, BoxModeler::kMicType, 1);
    // A change from the UI side loads within the call itself, without waiting for a pump.
    ASSERT_EQ(m_source.calls.size(), 2u);
    EXPECT_EQ(m_source.calls[1].uMic, 1u);
    EXPECT_EQ(m_source.calls[1].uMaxLength, 44100u);
    EXPECT_EQ(m_source.calls[1].fRate, kRate);
    std::vector<std::vector<float>> ones = {std::vector<float>(256, 1.0f)};
    // 256 frames are enough, because both loads came before the first block and no crossfade is
    // due.
    Run(*pElement, ones, 64);
    EXPECT_NEAR(ones[0].back(), 0.2f, 1e-5f);
    EXPECT_EQ(pElement->GetEnumParam(0, BoxModeler::kMicType), 1u);
    EXPECT_FALSE(pElement->HasPendingChange(BoxModeler::kMicType));
}

TEST_F(BoxModelerTest, SourceErrors)
{
    auto pElement = Make(kMono);
    SwitchOn(*pElement);
    // Set after SwitchOn, so the element first loads normally and later loads fail.
    m_source.bThrow = true;

    // A direct request passes the error on and leaves no change marked.
    EXPECT_THROW(pElement->PostLoadImpulse(FilePath(String("/imp/Bad.scrallbox"))), Util::Exception::FileIO);
    EXPECT_FALSE(pElement->HasPendingChange(BoxModeler::kMicType));

    // The pump's load tells the user while the editor is open, and throws nothing.
    m_host.m_bEditorOpen = true;
    // Set on side 0, so the load happens in the pump, which has no caller to pass the error to.
    pElement->SetEnumParam(0, BoxModeler::kMicType, 2);
    EXPECT_NO_THROW(pElement->PumpUICommands());
    auto messages = Platform::MessageDialog::GetRecordedMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].sTitle, "File Read Error");
    EXPECT_EQ(messages[0].sText, "Invalid version 7 in file x");

    // With the editor closed, the failed load neither throws nor adds a message, and the change is
    // not left pending for another try.
    m_host.m_bEditorOpen = false;
    EXPECT_NO_THROW(pElement->SetEnumParam(1, BoxModeler::kMicType, 1));
    EXPECT_FALSE(pElement->HasPendingChange(BoxModeler::kMicType));
    EXPECT_EQ(Platform::MessageDialog::GetRecordedMessages().size(), 1u);
}

TEST_F(BoxModelerTest, AtMaxLengthFlagAndOversizedImpulses)
{
    auto pElement = Make(kMono);
    // The source is asked for whole samples: 8000.4 becomes 8000. An impulse of exactly that
    // length sets the flag.
    pElement->SetFloatParam(1, BoxModeler::kMaxImpulseLength, 8000.4f);
    m_source.impulses["/imp/Full.wav"] = {std::vector<float>(8000, 0.001f)};
    // A source that ignores the maximum must still not overrun the convolvers.
    m_source.impulses["/imp/Over.wav"] = {std::vector<float>(BoxModeler::kMaxImpulseSamples + 5000, 0.0f)};
    // A single 1 followed by zeros reproduces the input, so the last output sample can be compared
    // with the input directly.
    m_source.impulses["/imp/Over.wav"][0][0] = 1.0f;
    SwitchOn(*pElement, "/imp/Full.wav");
    EXPECT_EQ(m_source.calls.back().uMaxLength, 8000u);
    EXPECT_TRUE(pElement->IsImpulseAtMaxLength());

    pElement->PostLoadImpulse(FilePath(String("/imp/Over.wav")));
    EXPECT_FALSE(pElement->IsImpulseAtMaxLength());
    // Twice the length of a switch, so the last sample lies well beyond any crossfade.
    std::vector<std::vector<float>> channels = {Noise(2 * kSwitchFrames, 7)};
    const auto input = channels;
    Run(*pElement, channels, 4096);
    EXPECT_NEAR(channels[0].back(), input[0].back(), 1e-5f);
}

TEST_F(BoxModelerTest, ExtraStateStoresPathsRelativeToTheImpulseFolder)
{
    auto pElement = Make(kStereo, "/imp/");
    // Default: an empty path and a clear flag.
    std::vector<uint8_t> vDefault(pElement->GetDefaultExtraStateSize(), 0xAA);
    pElement->SaveDefaultExtraState(vDefault.data(), uint32_t(vDefault.size()));
    // Five bytes: four for the path length, none for the path and one for the flag.
    EXPECT_EQ(vDefault, std::vector<uint8_t>(5, 0));

    pElement->PostLoadImpulse(FilePath(String("/imp/Amps/Cab.wav")));
    pElement->SetCustomImpulse(true);
    std::vector<uint8_t> vState(pElement->GetExtraStateSize());
    pElement->SaveExtraState(vState.data(), uint32_t(vState.size()));
    const std::string sStored = "<IMPULSE_DIR>Amps/Cab.wav";
    // The folder is replaced by a tag: 13 characters of tag and 12 of remaining path make 25, and
    // with length field and flag 30 bytes. The first byte holds the 25, so the length is stored
    // low byte first.
    ASSERT_EQ(vState.size(), 4 + sStored.size() + 1);
    EXPECT_EQ(vState[0], sStored.size());
    EXPECT_EQ(std::string(vState.begin() + 4, vState.end() - 1), sStored);
    EXPECT_EQ(vState.back(), 1);
    // A buffer of another size is left alone.
    std::vector<uint8_t> vWrong(vState.size() + 1, 0xAA);
    pElement->SaveExtraState(vWrong.data(), uint32_t(vWrong.size()));
    EXPECT_EQ(vWrong, std::vector<uint8_t>(vState.size() + 1, 0xAA));

    // Another folder resolves the stored path there.
    auto pOther = Make(kStereo, "/elsewhere/");
    pOther->LoadExtraState(vState.data(), uint32_t(vState.size()));
    EXPECT_EQ(m_source.calls.back().sPath, "/elsewhere/Amps/Cab.wav");
    EXPECT_TRUE(pOther->IsCustomImpulse());

    // Short or malformed data changes nothing.
    const size_t uCalls = m_source.calls.size();
    // Lengths 0 and 3 end before the length field is complete; the last one lacks just the flag
    // byte.
    for (size_t uLength : {size_t(0), size_t(3), vState.size() - 1}) {
        SCOPED_TRACE(uLength);
        EXPECT_NO_THROW(pOther->LoadExtraState(vState.data(), uint32_t(uLength)));
    }
    // Announces a path of 2147483647 bytes in a block of five. Adding the field sizes to that in
    // signed 32-bit arithmetic would overflow, so the length must be checked without doing so.
    const uint8_t huge[] = {0xFF, 0xFF, 0xFF, 0x7F, 0};
    EXPECT_NO_THROW(pOther->LoadExtraState(huge, 5));
    // Rejected data must not even reach the source, and the earlier path stays.
    EXPECT_EQ(m_source.calls.size(), uCalls);
    EXPECT_EQ(pOther->GetImpulsePath().ToString(), String("/elsewhere/Amps/Cab.wav"));

    // An empty stored path reloads as an empty impulse.
    pOther->LoadExtraState(vDefault.data(), uint32_t(vDefault.size()));
    EXPECT_TRUE(pOther->GetImpulsePath().IsEmpty());
    EXPECT_FALSE(pOther->IsCustomImpulse());
}

TEST_F(BoxModelerTest, BypassAndSoloMuteLeaveAudioUnchanged)
{
    m_source.impulses["/imp/Cab.wav"] = {{0.5f}};
    for (uint32_t uParam : {uint32_t(BoxModeler::kBypass), uint32_t(BoxModeler::kSoloMute)}) {
        SCOPED_TRACE(uParam);
        auto pElement = Make(kStereo);
        SwitchOn(*pElement);
        // Set after SwitchOn has cleared bypass, so this one parameter is what disables the
        // element.
        pElement->SetBoolParam(0, uParam, true);
        EXPECT_FALSE(pElement->IsEnabled(0));
        std::vector<std::vector<float>> channels = {Noise(1000, 8), Noise(1000, 9)};
        const auto input = channels;
        Run(*pElement, channels, 64);
        // An exact comparison: the samples must pass through untouched, not merely at a gain of
        // one.
        EXPECT_EQ(channels, input);
    }
}

} // namespace
