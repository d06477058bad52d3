#pragma once

#include <cstddef>
#include <vector>

namespace Host {

// One second-order section, a0 normalised to 1.
struct Biquad {
    double m_b0 = 1.0;
    double m_b1 = 0.0;
    double m_b2 = 0.0;
    double m_a1 = 0.0;
    double m_a2 = 0.0;
};

// The K-weighting of ITU-R BS.1770-4 for one sample rate: a high shelf for
// the head, then the RLB high-pass. Each stage is the bilinear transform of
// its analog prototype, pre-warped at its corner frequency, so the response
// is the same at every rate; at 48 kHz the stages are the published ones.
struct KWeighting {
    Biquad m_shelf;
    Biquad m_highPass;

    // dSampleRate must be at least LoudnessMeter::kMinSampleRate.
    static KWeighting Design(double dSampleRate);
};

// Integrated loudness after ITU-R BS.1770-4: K-weighted mean squares over
// 400 ms blocks that start every 100 ms, an absolute gate at -70 LUFS and a
// relative gate 10 LU below the loudness of the blocks above the absolute
// gate. Only whole blocks count, so audio shorter than 400 ms measures -inf.
class LoudnessMeter {
public:
    // Below this rate the shelf's corner is too close to the Nyquist
    // frequency for the weighting to mean anything.
    static constexpr double kMinSampleRate = 8000.0;

    // One weight per channel (see ChannelWeights). Throws
    // std::invalid_argument for a rate below kMinSampleRate, a rate that is
    // not finite, or no channels.
    LoudnessMeter(double dSampleRate, std::vector<double> vWeights);

    // Feeds uFrames frames, one pointer per channel; any number of frames
    // per call gives the same result.
    void Process(const float* const* ppChannels, size_t uFrames);

    // In LUFS; -inf when no block passes the gates, NaN when the audio held
    // a sample that is not finite.
    double GetIntegrated() const;

private:
    struct ChannelState {
        double m_dShelf1 = 0.0;
        double m_dShelf2 = 0.0;
        double m_dHigh1 = 0.0;
        double m_dHigh2 = 0.0;
        double m_dSquares = 0.0; // of the current 100 ms step
    };

    double Filter(ChannelState& state, double dInput) const;
    void CloseStep();

    double m_dSampleRate;
    std::vector<double> m_vWeights;
    KWeighting m_filter;
    std::vector<ChannelState> m_vChannels;
    // Per finished 100 ms step: the weighted sum of the channels' squares
    // and its length in frames.
    std::vector<double> m_vStepSquares;
    std::vector<size_t> m_vStepFrames;
    size_t m_uStepEnd = 0;       // frame at which the current step ends
    size_t m_uFrame = 0;         // frames fed so far
    size_t m_uStepStart = 0;
};

// BS.1770 channel weights: 0 for the LFE, 1.41 for the surround channels,
// 1.0 for the others. pSndfileMap, when not null, holds the file's channel
// positions (libsndfile's SF_CHANNEL_MAP_ values, uChannels of them);
// without one, the usual WAV channel order for that count is assumed.
std::vector<double> ChannelWeights(size_t uChannels, const int* pSndfileMap);

} // namespace Host
