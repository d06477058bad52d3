/*
 * Feeds computed signals through a NimbrelSpectrum and compares the delivered values with levels
 * worked out from the signal, the window and the frame layout. Most tests go through SpectrumRig,
 * which plays both sides on one thread: Process takes a block, then PumpUICommands brings finished
 * records to a callback that copies them into m_frames. Settings made with a first argument of 0
 * act on the processing side directly, those made with 1 on the UI side, and the latter need a
 * further block to take effect. The last test puts the two sides on separate threads.
 */
#include "product/dsp/Analyser.h"

#include "base/Exception.h"
#include "dsp/framework/ElementState.h"
#include "product/dsp/AnalyserTestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <variant>
#include <vector>

using DSP::Meter::SpectrumMeter::NimbrelSpectrum;
using DSP::Meter::SpectrumMeter::NimbrelSpectrumMeterResult;

namespace {

const double kPi = 3.14159265358979323846;

// A copy of one result record, kept so that a test can compare frames long after the callback has
// returned.
struct DeliveredFrame {
    uint32_t m_uDisplayCount = 0;
    uint32_t m_uFFTSize = 0;
    std::vector<float> m_vValues[4];
};

// uStart shifts the sample index, so pieces joined by Concat continue a single sine: sample 0 with
// uStart = 8192 equals sample 8192 with uStart = 0. Without it the phase would jump at the joint
// and spread energy over other bins.
std::vector<float> Sine(size_t uFrames, double dAmplitude, double dFrequency, double dRate, size_t uStart = 0)
{
    std::vector<float> v(uFrames);
    for (size_t i = 0; i < uFrames; ++i)
        v[i] = float(dAmplitude * std::sin(2.0 * kPi * dFrequency * double(i + uStart) / dRate + 0.3));
    return v;
}

std::vector<float> Concat(std::vector<float> a, const std::vector<float>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Amplitude to decibels: 0.5 gives -6.02. Zero gives minus infinity, so a silent bin fails a
// comparison with a finite level.
double Db(double dValue) { return 20.0 * std::log10(dValue); }

// An analyser as a spectrum view uses it: started, active, channel 0 held,
// every delivered record copied.
class SpectrumRig {
public:
    // The host is declared before the analyser and so outlives it. The callback captures this,
    // which ties the connection to the rig's own address.
    SpectrumRig(DSP::ChannelConfig config, uint32_t uMode, float fRate) : m_spectrum(&host, config, uMode, fRate)
    {
        m_connection = m_spectrum.m_sigResults.connect(
            [this](NimbrelSpectrum*, const std::vector<NimbrelSpectrumMeterResult*>& results) {
                for (const NimbrelSpectrumMeterResult* pResult : results) {
                    DeliveredFrame frame;
                    frame.m_uDisplayCount = pResult->m_uDisplayCount;
                    frame.m_uFFTSize = pResult->m_uFFTSize;
                    for (int c = 0; c < 4; ++c) {
                        const std::vector<float>& values = pResult->m_vChannelValues[c];
                        // Takes no more than the display count, and no more than the vector holds:
                        // a channel that was not analysed has an empty vector and must give an
                        // empty copy.
                        frame.m_vValues[c].assign(values.begin(),
                                                  values.begin() + std::min<size_t>(values.size(), pResult->m_uDisplayCount));
                    }
                    m_frames.push_back(frame);
                }
            });
        m_spectrum.Start();
        m_spectrum.SetActive(true);
        // Channels count their users. This is the one hold on channel 0 that the tests start from;
        // channels 1 to 3 have to be acquired by the test that wants them.
        m_spectrum.AcquireChannel(0);
    }
    ~SpectrumRig()
    {
        // Stops first, then pumps what is still queued while the callback and m_frames both exist.
        m_spectrum.Stop();
        m_spectrum.PumpUICommands();
    }

    // The processing side's view of a parameter change, as its command runs it.
    void Set(uint32_t uIndex, unsigned int uValue) { m_spectrum.SetEnumParam(0, uIndex, uValue); }

    // Processes the channels in blocks, pumping the UI after each, then
    // once more so that the last filled record arrives.
    void Feed(const std::vector<std::vector<float>>& input, uint32_t uBlock)
    {
        // The first channel sets the length, so there must be at least one channel and the others
        // must be as long. uBlock must not be 0, or the loop would not advance.
        const size_t uFrames = input[0].size();
        std::vector<float*> pointers(input.size());
        // Process takes pointers to writable samples, so it gets a copy; comparing the copy with
        // the input at the end proves that the audio passed through unaltered.
        std::vector<std::vector<float>> work = input;
        for (size_t p = 0; p < uFrames; p += uBlock) {
            // The last block may be short: 48000 frames in blocks of 333 make 144 full blocks and
            // one of 48.
            const uint32_t n = uint32_t(std::min<size_t>(uBlock, uFrames - p));
            for (size_t c = 0; c < work.size(); ++c)
                pointers[c] = work[c].data() + p;
            m_spectrum.Process(n, pointers.data());
            m_spectrum.PumpUICommands();
        }
        // A block of no frames needs no channel pointers, yet still gives the processing side a
        // turn to hand over a record.
        m_spectrum.Process(0, nullptr);
        m_spectrum.PumpUICommands();
        EXPECT_EQ(work, input) << "the analyser changed the audio";
    }
    void Feed(const std::vector<float>& mono, uint32_t uBlock) { Feed(std::vector<std::vector<float>>{mono}, uBlock); }

    // Needs at least one delivered frame, since back() of an empty vector is undefined. The
    // reference holds until the next frame is pushed, which may move the vector's storage.
    const DeliveredFrame& Last() const { return m_frames.back(); }

    AnalyserTestHost host;
    NimbrelSpectrum m_spectrum;
    std::vector<DeliveredFrame> m_frames;

private:
    ScopedConnection m_connection;
};

// m_nKind equals the index of the parameter's alternative in the variant, so the test compares the
// two directly. For a bool the last value's name is null and not looked at.
struct ParamRow {
    uint32_t m_uIndex;
    const char* m_pName;
    int m_nKind; // 1 bool, 2 enumeration
    unsigned int m_uDefault;
    unsigned int m_uLast;
    int32_t m_nPersistence;
    const char* m_pLastValueName;
};

} // namespace

TEST(NimbrelSpectrum, ParametersNamesDefaultsAndPersistence)
{
    const ParamRow rows[] = {
        {0, "Spectrum Fill", 1, 0, 1, 1, nullptr},
        {1, "Spectrum Show Peak Hold", 1, 0, 1, 0, nullptr},
        {2, "Spectrum Flip Channel Phase", 1, 0, 1, 2, nullptr},
        {3, "Spectrum Type", 2, 0, 3, 0, "Full Octave"},
        {4, "Spectrum Average Window Size", 2, 0, 5, 0, "Infinite"},
        {5, "Spectrum Window Size", 2, 3, 4, 0, "8192"},
        {6, "Spectrum Overlap", 2, 1, 3, 0, "87.5%"},
        {7, "Spectrum Window Type", 2, 4, 4, 0, "Hann"},
        {8, "Spectrum Peak Hold Time", 2, 2, 5, 0, "Infinite"},
        {9, "Spectrum Display Mode", 2, 0, 6, 1, "Hybrid Stereo Width"},
    };
    AnalyserTestHost host;
    NimbrelSpectrum spectrum(&host, 1, 1, 48000.0f);
    EXPECT_EQ(spectrum.GetName(), String("Nimbrel Spectrum Meter"));
    // The qualified call bypasses any override and asks the Object base itself, so the name must
    // have reached both levels.
    EXPECT_EQ(spectrum.Object::GetName(), String("Nimbrel Spectrum Meter"));
    ASSERT_EQ(spectrum.GetParamCount(), 10u);
    for (const ParamRow& row : rows) {
        SCOPED_TRACE(row.m_pName);
        EXPECT_EQ(spectrum.GetParamName(row.m_uIndex), String(row.m_pName));
        auto it = spectrum.GetParams().find(String(row.m_pName));
        ASSERT_NE(it, spectrum.GetParams().end());
        // Must hold before either std::get below, which throws on the wrong alternative.
        ASSERT_EQ(int(it->second.index()), row.m_nKind);
        if (row.m_nKind == 1) {
            const auto& param = std::get<DSP::ElementParam<bool>>(it->second);
            EXPECT_EQ(param.GetDefault(), row.m_uDefault != 0);
            EXPECT_EQ(param.GetInfo().GetPersistence(), row.m_nPersistence);
        } else {
            const auto& param = std::get<DSP::ElementParamEnum>(it->second);
            EXPECT_EQ(param.GetDefault(), row.m_uDefault);
            EXPECT_EQ(param.GetRange(), value_range<unsigned int>(0, row.m_uLast));
            EXPECT_EQ(param.GetInfo().GetPersistence(), row.m_nPersistence);
            EXPECT_EQ(param.GetValueName(row.m_uLast), String(row.m_pLastValueName));
        }
    }
    EXPECT_EQ(spectrum.GetResultCount(), 2u);
    // In the state chunk: the peak-hold flag and six enumerations, then an
    // empty extra state.
    EXPECT_EQ(DSP::GetElementStateSize(spectrum), 1u + 6u * 4u + 4u);
}

TEST(NimbrelSpectrum, RefusesUnknownModeAndChannelIndex)
{
    AnalyserTestHost host;
    for (uint32_t uMode : {2u, 7u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(uMode);
        EXPECT_THROW(NimbrelSpectrum(&host, 1, uMode, 48000.0f), Exception::Base);
    }

    // Bad indexes change nothing; releasing below no users stays at none,
    // so one later acquire enables the channel again.
    SpectrumRig rig(0, 0, 48000.0f);
    rig.m_spectrum.AcquireChannel(4);
    rig.m_spectrum.ReleaseChannel(4);
    rig.m_spectrum.ReleaseChannel(0xFFFFFFFFu);
    // The rig already holds channel 0 once, so the first release brings the count to none and the
    // second tries to go below. Were the count to reach -1, the acquire that follows would only
    // bring it back to 0 and the channel would stay off.
    rig.m_spectrum.ReleaseChannel(0);
    rig.m_spectrum.ReleaseChannel(0);
    rig.m_spectrum.AcquireChannel(0);
    rig.Feed(Sine(8192, 0.5, 6000.0, 48000.0), 512);
    ASSERT_FALSE(rig.m_frames.empty());
    // Bins are 48000 / 4096 = 11.72 Hz apart, so 6000 Hz is bin 512. About 0.41 is expected there;
    // 0.1 only tells signal from silence.
    EXPECT_GT(rig.Last().m_vValues[0][512], 0.1f);
}

// A sine at a bin centre reads its amplitude times mean(w) / rms(w).
TEST(NimbrelSpectrum, SineAtBinCentreReadsAmplitudeTimesWindowGain)
{
    const uint32_t N = 4096;
    // The reading of a bin-centred sine relative to its amplitude, for a window scaled to unit
    // rms. For Hann the mean is 0.5 and the mean square 0.375, giving 0.5 / 0.612 = 0.816, or
    // -1.76 dB.
    auto meanOverRms = [N](auto w) {
        double dSum = 0.0, dSquares = 0.0;
        for (uint32_t i = 0; i < N; ++i) {
            const double x = w(double(i));
            dSum += x;
            dSquares += x * x;
        }
        return (dSum / N) / std::sqrt(dSquares / N);
    };
    // The windows are symmetric over N points, so their period is N - 1 and the last point, i = N
    // - 1, mirrors the first. The centre a falls between two samples, at 2047.5.
    const double M = N - 1;
    const double a = M / 2.0;
    const double beta = 24.0 / N;
    struct Row {
        unsigned int m_uType;
        double m_dQuotedDb;
        double m_dGain;
    } rows[] = {
        {NimbrelSpectrum::kHamming, -1.34, meanOverRms([&](double i) { return 0.54 - 0.46 * std::cos(2 * kPi * i / M); })},
        {NimbrelSpectrum::kBlackman, -1.40,
         meanOverRms([&](double i) { return 0.58 - 0.5 * std::cos(2 * kPi * i / M) - 0.08 * std::cos(4 * kPi * i / M); })},
        {NimbrelSpectrum::kBartlett, -1.25,
         meanOverRms([&](double i) { return i <= double((N - 1) / 2) ? 2 * i / M : 2 - 2 * i / M; })},
        {NimbrelSpectrum::kKaiser, -3.03, meanOverRms([&](double i) {
             // The root is 0 at both ends and a at the centre, so the window rises from 1 /
             // I0(beta a) to 1. Here beta a is 24 / 4096 * 2047.5, just under 12.
             return std::cyl_bessel_i(0.0, beta * std::sqrt(a * a - (i - a) * (i - a))) / std::cyl_bessel_i(0.0, beta * a);
         })},
        {NimbrelSpectrum::kHann, -1.76, meanOverRms([&](double i) { return 0.5 - 0.5 * std::cos(2 * kPi * i / M); })},
    };
    const double dAmplitude = 0.5;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.m_uType);
        // Checks the test's own window formula against the quoted figure, so that a slip in the
        // formula is not mistaken for a fault of the analyser.
        EXPECT_NEAR(Db(row.m_dGain), row.m_dQuotedDb, 0.01);
        SpectrumRig rig(0, 1, 48000.0f);
        rig.Set(NimbrelSpectrum::kWindowType, row.m_uType);
        // Blocks of 333 do not divide the 4096-point frame, so frames begin and end inside blocks.
        rig.Feed(Sine(4 * N, dAmplitude, 512 * 48000.0 / N, 48000.0), 333);
        ASSERT_FALSE(rig.m_frames.empty());
        ASSERT_EQ(rig.Last().m_uDisplayCount, N / 2 + 1);
        EXPECT_NEAR(Db(rig.Last().m_vValues[0][512]), Db(dAmplitude * row.m_dGain), 0.01);
    }
}

// Channels 0 to 3 analyse (L + R) / n, (L - R) / n, L and R; a mono
// element feeds its input unscaled to all four.
TEST(NimbrelSpectrum, ChannelMixesOfStereoAndMonoInput)
{
    const double dRate = 48000.0, dFrequency = 512 * dRate / 4096, dHann = std::sqrt(2.0 / 3.0);
    // Both sides share frequency and phase, so their amplitudes add and subtract plainly: (0.5 +
    // 0.25) / 2 = 0.375 and (0.5 - 0.25) / 2 = 0.125. dHann is the gain of the default window.
    const std::vector<float> left = Sine(12288, 0.5, dFrequency, dRate);
    const std::vector<float> right = Sine(12288, 0.25, dFrequency, dRate);
    struct Row {
        DSP::ChannelConfig m_config;
        std::vector<std::vector<float>> m_input;
        double m_dExpected[4];
    } rows[] = {
        {1, {left, right}, {0.375, 0.125, 0.5, 0.25}},
        {0, {left}, {0.5, 0.5, 0.5, 0.5}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.m_config);
        SpectrumRig rig(row.m_config, 0, float(dRate));
        for (uint32_t c = 1; c < 4; ++c)
            rig.m_spectrum.AcquireChannel(c);
        rig.Feed(row.m_input, 1024);
        ASSERT_FALSE(rig.m_frames.empty());
        for (int c = 0; c < 4; ++c) {
            SCOPED_TRACE(c);
            ASSERT_EQ(rig.Last().m_vValues[c].size(), 2049u);
            EXPECT_NEAR(Db(rig.Last().m_vValues[c][512]), Db(row.m_dExpected[c] * dHann), 0.01);
        }
    }
}

// With the right side silent the sum reads 0.5 / 2 = 0.25. Channels 1 to 3 are held all the same,
// to show that holding them does not make this mode fill them.
TEST(NimbrelSpectrum, ModeOneAnalysesTheSumOnly)
{
    SpectrumRig rig(1, 1, 48000.0f);
    for (uint32_t c = 1; c < 4; ++c)
        rig.m_spectrum.AcquireChannel(c);
    const std::vector<float> left = Sine(12288, 0.5, 6000.0, 48000.0);
    rig.Feed({left, std::vector<float>(left.size(), 0.0f)}, 4096);
    ASSERT_FALSE(rig.m_frames.empty());
    EXPECT_NEAR(Db(rig.Last().m_vValues[0][512]), Db(0.25 * std::sqrt(2.0 / 3.0)), 0.01);
    for (int c = 1; c < 4; ++c)
        EXPECT_TRUE(rig.Last().m_vValues[c].empty()) << c;
}

TEST(NimbrelSpectrum, BandTypesAnalyseFramesOf8192Points)
{
    SpectrumRig rig(0, 1, 44100.0f);
    rig.Set(NimbrelSpectrum::kType, NimbrelSpectrum::kThirdOctave);
    rig.Set(NimbrelSpectrum::kWindowSize, 0);
    // The hop still follows the window size setting, 512 points at the default 50 % overlap,
    // although the frame analysed is 8192 points long.
    EXPECT_EQ(rig.m_spectrum.GetHopSize(0), 256);
    const std::vector<float> noise = Sine(8192, 0.5, 1000.0, 44100.0);
    // One sample short of a frame, fed singly; the single zero fed next is the 8192nd sample and
    // must complete it.
    rig.Feed(std::vector<float>(noise.begin(), noise.end() - 1), 1);
    EXPECT_TRUE(rig.m_frames.empty()) << "a frame was analysed before 8192 samples";
    rig.Feed(std::vector<float>(1, 0.0f), 1);
    ASSERT_FALSE(rig.m_frames.empty());
    EXPECT_EQ(rig.Last().m_uDisplayCount, 32u);
    // The record reports the set window size, not the 8192 points used for the bands.
    EXPECT_EQ(rig.Last().m_uFFTSize, 512u);
}

// Frames follow one another by the window size less its overlap.
TEST(NimbrelSpectrum, OverlapSetsTheHop)
{
    struct Row {
        unsigned int m_uOverlap;
        unsigned int m_uSize;
        uint32_t m_uHop;
    } rows[] = {{0, 3, 4096}, {1, 3, 2048}, {3, 3, 512}, {3, 0, 64}, {2, 4, 2048}};
    // Each overlap step halves the hop: size 3 is 4096 points, and overlap 3 leaves 4096 >> 3 =
    // 512.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.m_uHop);
        SpectrumRig rig(0, 1, 48000.0f);
        rig.Set(NimbrelSpectrum::kOverlap, row.m_uOverlap);
        rig.Set(NimbrelSpectrum::kWindowSize, row.m_uSize);
        EXPECT_EQ(rig.m_spectrum.GetHopSize(0), int32_t(row.m_uHop));
        const uint32_t N = 512u << row.m_uSize;
        // The first frame needs N samples and each further one a hop, so N + 10 hops make 11
        // frames. Blocks of one hop complete at most one frame each, which lets deliveries be
        // counted as frames.
        rig.Feed(Sine(N + 10 * row.m_uHop, 0.5, 1000.0, 48000.0), row.m_uHop);
        EXPECT_EQ(rig.m_frames.size(), 11u);
    }
}

// After a hand-over each new frame first lowers the display by 120 dB per
// second of audio: 5.12 dB per 2048-sample hop at 48 kHz.
TEST(NimbrelSpectrum, RealTimeDisplayFallsAt120DbPerSecond)
{
    SpectrumRig rig(0, 1, 48000.0f);
    rig.Feed(Concat(Sine(16384, 0.5, 6000.0, 48000.0), std::vector<float>(16384, 0.0f)), 2048);
    // Frame j starts at 2048 j; frames 8 and later hold silence only.
    ASSERT_GE(rig.m_frames.size(), 14u);
    std::vector<float> values;
    for (const DeliveredFrame& frame : rig.m_frames)
        values.push_back(frame.m_vValues[0][512]);
    // Starts at 9 so that both frames of the ratio are silent and only the fall is measured. 5.12
    // dB is a factor of 10^(-5.12 / 20) = 10^-0.256, about 0.555.
    for (size_t j = 9; j < 14; ++j)
        EXPECT_NEAR(values[j] / values[j - 1], std::pow(10.0, -0.256), 1e-4) << j;
}

// "1 sec" at 44.1 kHz with 4096 points and 50 % overlap averages the last
// six frames.
TEST(NimbrelSpectrum, TimedAverageIsTheMeanOfTheRing)
{
    const double dRate = 44100.0, dFrequency = 100 * dRate / 4096, dLevel = 0.5 * std::sqrt(2.0 / 3.0);
    SpectrumRig rig(0, 1, float(dRate));
    rig.Set(NimbrelSpectrum::kAverageWindowSize, NimbrelSpectrum::kOneSecond);
    rig.Feed(Concat(std::vector<float>(8192, 0.0f), Sine(40960, 0.5, dFrequency, dRate, 8192)), 2048);
    std::vector<float> values;
    for (const DeliveredFrame& frame : rig.m_frames)
        values.push_back(frame.m_vValues[0][100]);
    // Frame 3 is half silent; frames 4 and later hold the sine.
    ASSERT_GE(values.size(), 12u);
    // The two checks pin the ring's length from both sides. Value 8 averages frames 3 to 8 and is
    // still low; a ring of five would already be at full level. Value 9 averages frames 4 to 9; a
    // ring of seven would still hold frame 3.
    EXPECT_LT(values[8], 0.99f * dLevel) << "frame 3 left the average too early";
    for (size_t j = 9; j < 12; ++j)
        EXPECT_NEAR(Db(values[j]), Db(dLevel), 0.01) << j;
}

TEST(NimbrelSpectrum, InfiniteAverageWeightsEveryFrameAlikeUntilReset)
{
    const double dRate = 48000.0, dFrequency = 512 * dRate / 4096, dHann = std::sqrt(2.0 / 3.0);
    SpectrumRig rig(0, 1, float(dRate));
    rig.Set(NimbrelSpectrum::kAverageWindowSize, NimbrelSpectrum::kInfinite);
    // Without overlap the hop is 4096, so the level changes exactly between frames 3 and 4 and no
    // frame mixes the two. Four frames of 0.25 and four of 0.5 average to 0.375; a mean of powers
    // would give 0.395.
    rig.Set(NimbrelSpectrum::kOverlap, 0);
    rig.Feed(Concat(Sine(16384, 0.25, dFrequency, dRate), Sine(16384, 0.5, dFrequency, dRate, 16384)), 4096);
    EXPECT_NEAR(Db(rig.Last().m_vValues[0][512]), Db(0.375 * dHann), 0.01);

    // Were the eight old frames kept, two more of 0.25 would bring the mean to 0.35, not 0.25.
    rig.m_spectrum.ResetAverages();
    rig.Feed(Sine(8192, 0.25, dFrequency, dRate), 4096);
    EXPECT_NEAR(Db(rig.Last().m_vValues[0][512]), Db(0.25 * dHann), 0.01);
}

// At 44.1 kHz bins 0 to 3 lie at or below 20 Hz and are ignored; bin 4
// alone makes band 0.
TEST(NimbrelSpectrum, BandsIgnoreBinsAtOrBelowTheFirstEdge)
{
    const double dRate = 44100.0, dBin = dRate / 8192, dHann = std::sqrt(2.0 / 3.0);
    for (int nBin : {2, 4}) {
        SCOPED_TRACE(nBin);
        SpectrumRig rig(0, 1, float(dRate));
        rig.Set(NimbrelSpectrum::kType, NimbrelSpectrum::kThirdOctave);
        // Bins are 5.38 Hz apart, which puts bin 2 at 10.8 Hz and bin 4 at 21.5 Hz. A Hann window
        // spreads a centred sine mainly to the bins next to it, so bin 2 reaches 1 and 3, which
        // are ignored too, and hardly touches bin 4.
        rig.Feed(Sine(16384, 0.5, nBin * dBin, dRate), 4096);
        ASSERT_EQ(rig.Last().m_uDisplayCount, 32u);
        if (nBin == 4)
            EXPECT_NEAR(Db(rig.Last().m_vValues[0][0]), Db(0.5 * dHann), 0.01);
        else
            EXPECT_LT(rig.Last().m_vValues[0][0], 0.005f);
    }
}

// A band without a bin shows its neighbour's value: at 96 kHz band 1 that
// of band 0, at 106 kHz band 0 that of band 1.
TEST(NimbrelSpectrum, EmptyBandsBorrowTheirNeighbour)
{
    struct Row {
        float m_fRate;
        uint32_t m_uEmpty;
        uint32_t m_uSource;
    } rows[] = {{96000.0f, 1, 0}, {106000.0f, 0, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.m_fRate);
        SpectrumRig rig(0, 1, row.m_fRate);
        rig.Set(NimbrelSpectrum::kType, NimbrelSpectrum::kThirdOctave);
        // 28 Hz lies nearest bin 2 at either rate: 23.4 Hz at 96 kHz, 25.9 Hz at 106 kHz. That bin
        // feeds the source band.
        rig.Feed(Sine(16384, 0.5, 28.0, row.m_fRate), 4096);
        const std::vector<float>& values = rig.Last().m_vValues[0];
        // Keeps the equality below from passing on two silent bands.
        EXPECT_GT(values[row.m_uSource], 0.01f);
        EXPECT_EQ(values[row.m_uEmpty], values[row.m_uSource]);
    }
}

// The chunking of the host's blocks does not change what is analysed.
TEST(NimbrelSpectrum, ResultsDoNotDependOnBlockSize)
{
    std::vector<std::vector<float>> input(2, std::vector<float>(48000));
    uint32_t uSeed = 12345;
    for (auto& channel : input)
        for (float& x : channel) {
            // A fixed seed gives each run the same noise, and carrying it over makes the two
            // channels differ. The unsigned product wraps by definition.
            uSeed = uSeed * 1664525u + 1013904223u;
            // The upper 24 bits fit a float exactly; the result lies from -0.5 up to, but not
            // including, 0.5.
            x = float(uSeed >> 8) / float(1u << 24) - 0.5f;
        }
    // The return type is deduced without the reference that Last() gives, so the frame is copied
    // out before the rig is destroyed.
    auto run = [&](uint32_t uBlock) {
        SpectrumRig rig(1, 0, 48000.0f);
        for (uint32_t c = 1; c < 4; ++c)
            rig.m_spectrum.AcquireChannel(c);
        rig.Set(NimbrelSpectrum::kAverageWindowSize, NimbrelSpectrum::kOneSecond);
        // Overlap 2 is 75 %, a hop of 1024. The averaging makes the last frame depend on earlier
        // ones, so a frame lost or shifted by the chunking would show in it.
        rig.Set(NimbrelSpectrum::kOverlap, 2);
        rig.Feed(input, uBlock);
        return rig.Last();
    };
    const DeliveredFrame reference = run(4096);
    // 1, 64 and 512 divide the hop, 333 straddles it, and 8192 spans eight hops in one call.
    for (uint32_t uBlock : {1u, 64u, 512u, 333u, 8192u}) {
        SCOPED_TRACE(uBlock);
        const DeliveredFrame frame = run(uBlock);
        for (int c = 0; c < 4; ++c) {
            ASSERT_EQ(frame.m_vValues[c].size(), reference.m_vValues[c].size());
            for (size_t k = 0; k < frame.m_vValues[c].size(); ++k)
                ASSERT_FLOAT_EQ(frame.m_vValues[c][k], reference.m_vValues[c][k]) << c << " " << k;
        }
    }
}

// A change from the UI reaches the analysis with the next block.
TEST(NimbrelSpectrum, UIParameterChangeRestartsTheAnalysis)
{
    SpectrumRig rig(0, 1, 48000.0f);
    rig.Feed(Sine(8192, 0.5, 6000.0, 48000.0), 512);
    rig.m_spectrum.SetEnumParam(1, NimbrelSpectrum::kWindowSize, 1);
    // The UI side shows the new hop at once. The processing side is asked only after Feed, since
    // it takes the change over with a block.
    EXPECT_EQ(rig.m_spectrum.GetHopSize(1), 512);
    rig.Feed(Sine(4096, 0.5, 6000.0, 48000.0), 512);
    EXPECT_EQ(rig.m_spectrum.GetHopSize(0), 512);
    EXPECT_EQ(rig.Last().m_uDisplayCount, 513u);
    EXPECT_EQ(rig.Last().m_uFFTSize, 1024u);
    // With 1024 points the bins are 46.875 Hz apart, so 6000 Hz moves from bin 512 to bin 128.
    EXPECT_NEAR(Db(rig.Last().m_vValues[0][128]), Db(0.5 * std::sqrt(2.0 / 3.0)), 0.01);
}

TEST(NimbrelSpectrum, NothingIsAnalysedWhileInactiveOrStopped)
{
    SpectrumRig rig(0, 1, 48000.0f);
    rig.m_spectrum.SetActive(false);
    rig.Feed(Sine(16384, 0.5, 6000.0, 48000.0), 4096);
    EXPECT_TRUE(rig.m_frames.empty());
    rig.m_spectrum.SetActive(true);
    rig.m_spectrum.Stop();
    // Drops whatever has arrived so far, so that the last check sees only deliveries made after
    // the stop.
    rig.m_frames.clear();
    rig.Feed(Sine(16384, 0.5, 6000.0, 48000.0), 4096);
    EXPECT_TRUE(rig.m_frames.empty());
}

// The UI thread changes channels, settings and averages and restarts the
// meter while the processing thread analyses; the changes meet the analysis
// only under the processing lock or through commands.
TEST(ConcurrencyNimbrelSpectrum, UIChangesWhileProcessing)
{
    AnalyserTestHost host;
    NimbrelSpectrum spectrum(&host, 1, 0, 48000.0f);
    // A plain double without a lock: the callback that adds to it has to run on this thread, from
    // PumpUICommands, and not on the processing thread.
    double dSum = 0.0;
    ScopedConnection connection = spectrum.m_sigResults.connect(
        [&](NimbrelSpectrum*, const std::vector<NimbrelSpectrumMeterResult*>& results) {
            for (const NimbrelSpectrumMeterResult* pResult : results)
                for (uint32_t k = 0; k < pResult->m_uDisplayCount; ++k)
                    dSum += pResult->m_vChannelValues[0][k];
        });
    spectrum.Start();
    spectrum.SetActive(true);
    spectrum.AcquireChannel(0);
    std::atomic<bool> bDone{false};
    std::thread processing([&] {
        // The buffers belong to the thread and are reused for each block; 4096 samples cover the
        // longest block of 512.
        std::vector<float> left = Sine(4096, 0.5, 1000.0, 48000.0), right = Sine(4096, 0.25, 3000.0, 48000.0);
        float* channels[2] = {left.data(), right.data()};
        for (int i = 0; i < 400; ++i)
            spectrum.Process(i % 2 ? 512 : 333, channels);
        bDone = true;
    });
    uint32_t uRound = 0;
    // How many rounds fit depends on timing, so nothing here can expect exact values.
    while (!bDone) {
        spectrum.PumpUICommands();
        switch (++uRound % 6) {
        case 0:
            // uRound is a multiple of 6 here, so only channels 2 and 0 are acquired, in turn.
            spectrum.AcquireChannel(uRound % 4);
            break;
        case 1:
            // Goes through channels 0 to 3. Round 1 releases the hold taken before the thread
            // began, and later releases can meet a channel without users, which has to be
            // harmless.
            spectrum.ReleaseChannel((uRound / 6) % 4);
            break;
        case 2:
            spectrum.ResetAverages();
            break;
        case 3:
            spectrum.SetEnumParam(1, NimbrelSpectrum::kWindowSize, (uRound / 6) % 5);
            break;
        case 4:
            spectrum.SetEnumParam(1, NimbrelSpectrum::kAverageWindowSize, (uRound / 6) % 6);
            break;
        default:
            spectrum.Stop();
            spectrum.Start();
            break;
        }
    }
    // bDone is set before the thread ends, so the join is still needed: it ensures that no Process
    // call overlaps the final stop, and a joinable std::thread must not be destroyed.
    processing.join();
    spectrum.Stop();
    spectrum.PumpUICommands();
    // One NaN or infinity among the delivered values would persist in the sum.
    EXPECT_TRUE(std::isfinite(dSum));
}
