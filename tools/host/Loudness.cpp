#include "host/Loudness.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace Host {

namespace {

// The analog prototypes behind the published 48 kHz stages.
const double kShelfFrequency = 1681.974450955533;
const double kShelfGainDb = 3.999843853973347;
const double kShelfQ = 0.7071752369554196;
const double kShelfBandExponent = 0.4996667741545416;
const double kHighPassFrequency = 38.13547087602444;
const double kHighPassQ = 0.5003270373238773;

// A 1 kHz sine at 0 dBFS reads 0 LUFS in one channel pair after this.
const double kOffset = -0.691;
const double kAbsoluteGate = -70.0;
const double kRelativeGate = -10.0;
const double kSurroundWeight = 1.41;

double Prewarp(double dFrequency, double dSampleRate)
{
    return std::tan(M_PI * dFrequency / dSampleRate);
}

// The published high-pass leaves its numerator at 1, -2, 1; that is a
// prototype whose pass band sits this much above unity, kept so that every
// rate measures like the reference.
double HighPassPassBandGain()
{
    const double dK = Prewarp(kHighPassFrequency, 48000.0);
    return 1.0 + dK / kHighPassQ + dK * dK;
}

double Loudness(double dPower)
{
    return kOffset + 10.0 * std::log10(dPower);
}

} // namespace

KWeighting KWeighting::Design(double dSampleRate)
{
    KWeighting weighting;
    // High shelf: H(s) = (Vh s^2 + Vb (w0/Q) s + w0^2) / (s^2 + (w0/Q) s + w0^2).
    {
        const double dK = Prewarp(kShelfFrequency, dSampleRate);
        const double dVh = std::pow(10.0, kShelfGainDb / 20.0);
        const double dVb = std::pow(dVh, kShelfBandExponent);
        const double dA0 = 1.0 + dK / kShelfQ + dK * dK;
        Biquad& shelf = weighting.m_shelf;
        shelf.m_b0 = (dVh + dVb * dK / kShelfQ + dK * dK) / dA0;
        shelf.m_b1 = 2.0 * (dK * dK - dVh) / dA0;
        shelf.m_b2 = (dVh - dVb * dK / kShelfQ + dK * dK) / dA0;
        shelf.m_a1 = 2.0 * (dK * dK - 1.0) / dA0;
        shelf.m_a2 = (1.0 - dK / kShelfQ + dK * dK) / dA0;
    }
    // High-pass: H(s) = g s^2 / (s^2 + (w0/Q) s + w0^2).
    {
        const double dK = Prewarp(kHighPassFrequency, dSampleRate);
        const double dA0 = 1.0 + dK / kHighPassQ + dK * dK;
        const double dGain = HighPassPassBandGain() / dA0;
        Biquad& highPass = weighting.m_highPass;
        highPass.m_b0 = dGain;
        highPass.m_b1 = -2.0 * dGain;
        highPass.m_b2 = dGain;
        highPass.m_a1 = 2.0 * (dK * dK - 1.0) / dA0;
        highPass.m_a2 = (1.0 - dK / kHighPassQ + dK * dK) / dA0;
    }
    return weighting;
}

LoudnessMeter::LoudnessMeter(double dSampleRate, std::vector<double> vWeights)
    : m_dSampleRate(dSampleRate), m_vWeights(std::move(vWeights))
{
    if (!std::isfinite(dSampleRate) || dSampleRate < kMinSampleRate)
        throw std::invalid_argument("the loudness meter needs a sample rate of at least 8000 Hz");
    if (m_vWeights.empty())
        throw std::invalid_argument("the loudness meter needs at least one channel");
    m_filter = KWeighting::Design(dSampleRate);
    m_vChannels.resize(m_vWeights.size());
    m_uStepEnd = size_t(std::llround(m_dSampleRate / 10.0));
}

double LoudnessMeter::Filter(ChannelState& state, double dInput) const
{
    const Biquad& shelf = m_filter.m_shelf;
    const double dShelved = shelf.m_b0 * dInput + state.m_dShelf1;
    state.m_dShelf1 = shelf.m_b1 * dInput - shelf.m_a1 * dShelved + state.m_dShelf2;
    state.m_dShelf2 = shelf.m_b2 * dInput - shelf.m_a2 * dShelved;
    const Biquad& high = m_filter.m_highPass;
    const double dOutput = high.m_b0 * dShelved + state.m_dHigh1;
    state.m_dHigh1 = high.m_b1 * dShelved - high.m_a1 * dOutput + state.m_dHigh2;
    state.m_dHigh2 = high.m_b2 * dShelved - high.m_a2 * dOutput;
    return dOutput;
}

void LoudnessMeter::CloseStep()
{
    double dWeighted = 0.0;
    for (size_t c = 0; c < m_vChannels.size(); ++c) {
        dWeighted += m_vWeights[c] * m_vChannels[c].m_dSquares;
        m_vChannels[c].m_dSquares = 0.0;
    }
    m_vStepSquares.push_back(dWeighted);
    m_vStepFrames.push_back(m_uFrame - m_uStepStart);
    m_uStepStart = m_uFrame;
    // Step edges are rounded from the exact times, so rates that are not a
    // multiple of 10 Hz do not drift.
    m_uStepEnd = size_t(std::llround(double(m_vStepSquares.size() + 1) * m_dSampleRate / 10.0));
}

void LoudnessMeter::Process(const float* const* ppChannels, size_t uFrames)
{
    size_t uDone = 0;
    while (uDone < uFrames) {
        const size_t uCount = std::min(uFrames - uDone, m_uStepEnd - m_uFrame);
        for (size_t c = 0; c < m_vChannels.size(); ++c) {
            ChannelState& state = m_vChannels[c];
            const float* pInput = ppChannels[c] + uDone;
            double dSquares = 0.0;
            for (size_t i = 0; i < uCount; ++i) {
                const double dSample = Filter(state, double(pInput[i]));
                dSquares += dSample * dSample;
            }
            state.m_dSquares += dSquares;
        }
        uDone += uCount;
        m_uFrame += uCount;
        if (m_uFrame == m_uStepEnd)
            CloseStep();
    }
}

double LoudnessMeter::GetIntegrated() const
{
    const double dMinusInf = -std::numeric_limits<double>::infinity();
    if (m_vStepSquares.size() < 4)
        return dMinusInf;
    for (double dSquares : m_vStepSquares)
        if (!std::isfinite(dSquares))
            return std::numeric_limits<double>::quiet_NaN();
    std::vector<double> vPowers;
    vPowers.reserve(m_vStepSquares.size() - 3);
    for (size_t j = 0; j + 4 <= m_vStepSquares.size(); ++j) {
        double dSquares = 0.0;
        size_t uFrames = 0;
        for (size_t k = j; k < j + 4; ++k) {
            dSquares += m_vStepSquares[k];
            uFrames += m_vStepFrames[k];
        }
        vPowers.push_back(dSquares / double(uFrames));
    }
    // The mean power of the blocks whose loudness lies above dGate.
    const auto gatedMean = [&vPowers](double dGate) {
        double dSum = 0.0;
        size_t uCount = 0;
        for (double dPower : vPowers)
            if (Loudness(dPower) > dGate) {
                dSum += dPower;
                ++uCount;
            }
        return uCount == 0 ? 0.0 : dSum / double(uCount);
    };
    const double dAbsolute = gatedMean(kAbsoluteGate);
    if (dAbsolute <= 0.0)
        return dMinusInf;
    // Blocks above the relative gate are above the absolute one as well.
    const double dGated = gatedMean(std::max(kAbsoluteGate, Loudness(dAbsolute) + kRelativeGate));
    return dGated > 0.0 ? Loudness(dGated) : dMinusInf;
}

std::vector<double> ChannelWeights(size_t uChannels, const int* pSndfileMap)
{
    std::vector<double> vWeights(uChannels, 1.0);
    if (pSndfileMap != nullptr) {
        for (size_t c = 0; c < uChannels; ++c) {
            switch (pSndfileMap[c]) {
            case SF_CHANNEL_MAP_LFE:
                vWeights[c] = 0.0;
                break;
            case SF_CHANNEL_MAP_REAR_LEFT:
            case SF_CHANNEL_MAP_REAR_RIGHT:
            case SF_CHANNEL_MAP_SIDE_LEFT:
            case SF_CHANNEL_MAP_SIDE_RIGHT:
                vWeights[c] = kSurroundWeight;
                break;
            default:
                break;
            }
        }
        return vWeights;
    }
    // WAV order: L R C LFE, then the rear pair, then (7.1) the side pair;
    // four channels are a quad, five have no LFE, seven a rear centre.
    switch (uChannels) {
    case 4:
        vWeights = {1.0, 1.0, kSurroundWeight, kSurroundWeight};
        break;
    case 5:
        vWeights = {1.0, 1.0, 1.0, kSurroundWeight, kSurroundWeight};
        break;
    case 6:
        vWeights = {1.0, 1.0, 1.0, 0.0, kSurroundWeight, kSurroundWeight};
        break;
    case 7:
        vWeights = {1.0, 1.0, 1.0, 0.0, 1.0, kSurroundWeight, kSurroundWeight};
        break;
    case 8:
        vWeights = {1.0, 1.0, 1.0, 0.0, kSurroundWeight, kSurroundWeight, kSurroundWeight, kSurroundWeight};
        break;
    default:
        break;
    }
    return vWeights;
}

} // namespace Host
