/*
 * A test element for parameter handling that registers five parameters in its constructor, each
 * bound to a public member. Changes that reach the gain, bypass and mode callbacks are appended to
 * vectors, so a test can check values, order and repeats; the other two have no callback and show
 * only in their members.
 */
#pragma once

#include "dsp/framework/ElementDispatcher.h"

#include <vector>

// An element with one parameter of every kind and persistence, whose
// processing callbacks write down what reached the processing side.
class TestElement : public DSP::ElementDispatcher {
public:
    enum Index : uint32_t { kGain, kBypass, kMode, kHold, kScratch, kCount };

    // Registration defaults for mode, hold and scratch (1, true, 0.25) differ from the member
    // initialisers (0, false, 0).
    explicit TestElement(DSP::ElementHost* pHost, const String& sName = "Test")
        : ElementDispatcher(pHost, sName, 1, 0, 0, 48000.0f)
    {
        // One name for each mode value 0 to 2.
        static const char* const kModeNames[] = {"Soft", "Medium", "Hard"};
        RegisterFloatParam(kGain, "Gain", value_range<float>(-24.0f, 24.0f), 0.0f, &m_fGain, &TestElement::OnGain,
                           nullptr)
            .SetUnits("dB");
        RegisterBoolParam(kBypass, "Bypass", false, &m_bBypass, [this](bool b) { m_bypassSeen.push_back(b); });
        RegisterEnumParam(kMode, "Mode", value_range<unsigned int>(0, 2), 1, kModeNames, &m_uMode,
                          [this](unsigned int u) { m_modeSeen.push_back(u); });
        RegisterBoolParam(kHold, "Meter Hold", true, &m_bHold).StoreInPreferences();
        RegisterFloatParam(kScratch, "Scratch", value_range<float>(0.0f, 1.0f), 0.25f, &m_fScratch).ExcludeFromState();
        FinishParamRegistration();
    }

    float m_fGain = 0.0f;
    bool m_bBypass = false;
    unsigned int m_uMode = 0;
    bool m_bHold = false;
    float m_fScratch = 0.0f;
    std::vector<float> m_gainSeen;
    std::vector<bool> m_bypassSeen;
    std::vector<unsigned int> m_modeSeen;

private:
    void OnGain(float fGain) { m_gainSeen.push_back(fGain); }
};
