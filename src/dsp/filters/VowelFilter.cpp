/*
 * Turns a vowel position and a resonance into the centres and bandwidths of a FormantFilterBank's
 * bands. The first three bands follow the vowel, and kind 1 adds seven fixed ones above them.
 * SetVowel redesigns a live bank through ApplyVowel, while GetSections computes the same design
 * without an instance; both use Interpolate and the same tables and must stay in step.
 */
#include "dsp/filters/VowelFilter.h"

#include <algorithm>

namespace DSP {
namespace ScrallShared {
namespace Filter {

namespace {

struct Formants
{
    float m_Frequency[3];
    float m_Bandwidth[3];
};

constexpr uint32_t kVowelCount = 10;
// One row per whole vowel position: three centre frequencies, then their bandwidths. A further row
// also needs a new kVowelCount, new 9.0f limits below and a new factor in
// VocalFormant::VowelFromFrequency.
const Formants kFormantTable[kVowelCount] = {
    {{310, 2020, 2960}, {45, 200, 400}}, {{400, 1800, 2570}, {50, 100, 140}},
    {{530, 1680, 2500}, {60, 90, 200}},  {{700, 1220, 2600}, {130, 70, 160}},
    {{600, 990, 2570}, {90, 100, 80}},   {{540, 1100, 2300}, {80, 70, 70}},
    {{350, 1250, 2200}, {65, 110, 140}}, {{470, 1270, 1540}, {100, 60, 110}},
    {{660, 1200, 2550}, {100, 70, 200}}, {{550, 960, 2400}, {80, 50, 130}},
};

constexpr uint32_t kUpperBandCount = 7;
const float kUpperFrequencies[kUpperBandCount] = {3500, 4500, 5500, 6500, 7500, 8500, 9500};
const float kUpperBandwidths[kUpperBandCount] = {175, 281, 458, 722, 1250, 2125, 4750};

// Clamped, NaN taken as the lower end (it would index the table).
float ClampTo(float v, float fMax)
{
    return v >= 0.0f ? std::min(v, fMax) : 0.0f;
}

uint32_t BandCount(uint32_t uKind)
{
    return uKind == 0 ? 3 : uKind == 1 ? 10 : 0;
}

// Formant n (0..2) of a vowel position, its bandwidth widened by up to
// twice at resonance 0.
void Interpolate(float fVowel, float fResonance, uint32_t n, double& f, double& B)
{
    // Position 1.5 mixes rows 1 and 2 half and half: the first formant lies at 465 Hz, 55 Hz wide,
    // or 110 at resonance 0. At 9 both indices are the last row. The cast needs a non-negative
    // number, so callers clamp first.
    const uint32_t i = std::min(uint32_t(fVowel), kVowelCount - 1);
    const uint32_t j = std::min(i + 1, kVowelCount - 1);
    const double phi = double(fVowel) - i;
    const double w = (1.0 - fResonance) * (1.0 - fResonance) + 1.0;
    const Formants& a = kFormantTable[i];
    const Formants& b = kFormantTable[j];
    f = a.m_Frequency[n] + (b.m_Frequency[n] - a.m_Frequency[n]) * phi;
    B = (a.m_Bandwidth[n] + (b.m_Bandwidth[n] - a.m_Bandwidth[n]) * phi) * w;
}

} // namespace

VowelFilter::VowelFilter(uint32_t uKind, double dSampleRate) : m_Bank(dSampleRate, BandCount(uKind))
{
    if (uKind == 1)
        for (uint32_t b = 0; b < kUpperBandCount; ++b)
            m_Bank.SetBand(3 + b, kUpperFrequencies[b], kUpperBandwidths[b]);
    // Needed here because SetVowel returns early when asked for the values already held, which
    // would leave the formant bands without a design.
    ApplyVowel();
}

void VowelFilter::SetVowel(float fVowel, float fResonance)
{
    // Clamped before the comparison, so 12 counts as 9 and a repeated NaN as 0; a stored NaN would
    // never compare equal and would force a redesign at every call.
    fVowel = ClampTo(fVowel, 9.0f);
    fResonance = ClampTo(fResonance, 1.0f);
    // The vocal model asks every sample; the design only depends on these two.
    if (fVowel == m_fVowel && fResonance == m_fResonance)
        return;
    m_fVowel = fVowel;
    m_fResonance = fResonance;
    ApplyVowel();
}

void VowelFilter::ApplyVowel()
{
    for (uint32_t n = 0; n < 3; ++n)
    {
        double f, B;
        Interpolate(m_fVowel, m_fResonance, n, f, B);
        m_Bank.SetBand(n, f, B);
    }
}

std::vector<double> VowelFilter::GetSections(uint32_t uKind, double dSampleRate, float fVowel, float fResonance)
{
    const uint32_t uBands = BandCount(uKind);
    std::vector<double> sections(6 * size_t(uBands), 0.0);
    if (uBands == 0)
        return sections;
    fVowel = ClampTo(fVowel, 9.0f);
    fResonance = ClampTo(fResonance, 1.0f);
    for (uint32_t n = 0; n < 3; ++n)
    {
        double f, B;
        Interpolate(fVowel, fResonance, n, f, B);
        FormantFilterBank::ComputeBandSection(sections.data() + 6 * n, dSampleRate, f, B);
    }
    // The fixed bands follow the formants, in the same order as in the bank: band 3 takes entry 0
    // of the upper tables.
    for (uint32_t b = 3; b < uBands; ++b)
        FormantFilterBank::ComputeBandSection(sections.data() + 6 * b, dSampleRate, kUpperFrequencies[b - 3],
                                              kUpperBandwidths[b - 3]);
    return sections;
}

} // namespace Filter
} // namespace ScrallShared
} // namespace DSP
