#pragma once

#include "dsp/filters/FormantFilterBank.h"

#include <vector>

namespace DSP {
namespace ScrallShared {
namespace Filter {

// A formant bank tuned to a vowel position between the ten rows of the
// formant table, with a resonance that narrows the formants. Kind 0: the
// three vowel formants; kind 1: those plus seven fixed upper bands.
class VowelFilter
{
public:
    VowelFilter(uint32_t uKind, double dSampleRate);

    // Clamps the vowel to 0..9 and the resonance to 0..1, then retunes.
    void SetVowel(float fVowel, float fResonance);
    double Process(double x) { return m_Bank.Process(x); }
    void Reset() { m_Bank.Reset(); }

    // [any] The display sections (six doubles each) of the bank a filter
    // of that kind has at that vowel and resonance: 3 or 10 sections.
    static std::vector<double> GetSections(uint32_t uKind, double dSampleRate, float fVowel, float fResonance);

    const FormantFilterBank& GetBank() const { return m_Bank; }
    float GetVowel() const { return m_fVowel; }
    float GetResonance() const { return m_fResonance; }

private:
    void ApplyVowel();

    FormantFilterBank m_Bank;
    float m_fVowel = 0.0f;
    float m_fResonance = 1.0f;
};

} // namespace Filter
} // namespace ScrallShared
} // namespace DSP
