/*
 * Provides a test element whose parameters are backed by public members, so a test can compare the
 * two or change what the framework is told. The constructor lays out the bands and registers the
 * parameters; after that the overrides return or copy what the test has stored, and the
 * processing, reset and load hooks record what reached them.
 */
#pragma once

#include "base/Exception.h"
#include "dsp/filters/MultibandParamMapper.h"
#include "dsp/framework/ElementDispatcher.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

// A small multiband element: one global parameter, then per band a gain,
// a mode and a solo/mute (not saved); it scales its audio by band 1's gain,
// and its latency, extra state and enabled answer are set by the test. It
// writes down its resets, processed frames and extra-state loads.
class BandTestElement : public DSP::ElementDispatcher, public DSP::MultibandParamMapper {
public:
    // kGain shares the value 1 with kFirstBand, which makes it the first template of a band, and
    // kTemplates is 4 - 1 = 3.
    enum Template : uint32_t { kDrive = 0, kFirstBand = 1, kGain = 1, kMode, kSoloMute, kTemplateEnd };
    static constexpr uint32_t kTemplates = kTemplateEnd - kFirstBand;

    struct Load {
        // Kept apart from the bytes, because a null pointer and a non-null one of length zero both
        // leave vBytes empty.
        bool bNull;
        std::vector<uint8_t> vBytes;
    };

    // Processing needs at least one band, because OnProcess reads m_vGains[0]. The containers get
    // their final size here, before registration takes the addresses of their elements, so they
    // must not be resized later.
    BandTestElement(DSP::ElementHost* pHost, const String& sName, uint32_t uBands, DSP::ChannelConfig config = 0)
        : ElementDispatcher(pHost, sName, config, 0, 0, 48000.0f), m_vGains(uBands), m_vModes(uBands),
          m_pSoloMutes(new bool[uBands]())
    {
        static const char* const kModeNames[] = {"Clean", "Warm", "Hot"};
        // The layout comes first, because the loop below asks GetParamIndex for the indexes of
        // each band.
        m_layout.Init(uBands, kFirstBand, kTemplates);
        RegisterFloatParam(kDrive, "Drive", value_range<float>(0.0f, 1.0f), 0.5f, &m_fDrive);
        for (uint32_t b = 0; b < uBands; ++b) {
            RegisterFloatParam(GetParamIndex(b, kGain), String("Band %1 Gain").Arg(b + 1),
                               value_range<float>(0.0f, 4.0f), 1.0f, &m_vGains[b]);
            RegisterEnumParam(GetParamIndex(b, kMode), String("Band %1 Mode").Arg(b + 1),
                              value_range<unsigned int>(0, 2), 0, kModeNames, &m_vModes[b]);
            RegisterBoolParam(GetParamIndex(b, kSoloMute), String("Band %1 Solo Mute").Arg(b + 1), false,
                              &m_pSoloMutes[b])
                .ExcludeFromState();
        }
        FinishParamRegistration();
    }

    bool HasVariableStateSize() const override { return m_bVariable; }
    uint32_t GetExtraStateSize() const override { return static_cast<uint32_t>(m_vExtra.size()); }
    uint32_t GetDefaultExtraStateSize() const override { return static_cast<uint32_t>(m_vDefaultExtra.size()); }
    void SaveExtraState(uint8_t* pBuffer, uint32_t uLength) override
    {
        // A length that does not match leaves the caller's buffer untouched.
        if (uLength == m_vExtra.size())
            std::copy(m_vExtra.begin(), m_vExtra.end(), pBuffer);
    }
    void SaveDefaultExtraState(uint8_t* pBuffer, uint32_t uLength) override
    {
        if (uLength == m_vDefaultExtra.size())
            std::copy(m_vDefaultExtra.begin(), m_vDefaultExtra.end(), pBuffer);
    }
    void LoadExtraState(const uint8_t* pBuffer, uint32_t uLength) override
    {
        // Throws before anything is recorded, so a failed load leaves m_vLoads and m_vExtra as
        // they were.
        if (m_bThrowOnLoad)
            HV_THROW(Util::Exception::DataStreamIO("bad extra state"));
        m_vLoads.push_back(Load{pBuffer == nullptr, std::vector<uint8_t>(pBuffer, pBuffer + uLength)});
        m_vExtra.assign(pBuffer, pBuffer + uLength);
    }
    // Gives both threads the same answer. The using-declaration after it keeps the inherited
    // overloads visible, which this override would otherwise hide.
    bool IsEnabled(DSP::ElementThreadID) const override { return m_bEnabled; }
    using Element::IsEnabled;

    float m_fDrive = 0.0f;
    std::vector<float> m_vGains;
    std::vector<unsigned int> m_vModes;
    // A plain bool array, because std::vector<bool> packs its bits and has no bool addresses to
    // register.
    std::unique_ptr<bool[]> m_pSoloMutes;

    uint32_t m_uLatency = 0;
    uint32_t m_uMaxLatency = 0;
    bool m_bEnabled = true;
    bool m_bVariable = false;
    bool m_bThrowOnLoad = false;
    std::vector<uint8_t> m_vExtra;
    std::vector<uint8_t> m_vDefaultExtra;
    std::vector<Load> m_vLoads;
    uint32_t m_uResets = 0;
    uint64_t m_uFramesProcessed = 0;

protected:
    uint32_t ComputeLatency(DSP::ElementThreadID) override { return m_uLatency; }
    uint32_t ComputeMaximumLatency() override { return m_uMaxLatency; }
    void OnReset() override { ++m_uResets; }
    void OnProcess(uint32_t uFrames, float** ppChannels) override
    {
        // Counts frames, not samples: a stereo block of 512 frames adds 512.
        m_uFramesProcessed += uFrames;
        for (uint32_t c = 0; c < GetChannelCount(); ++c)
            for (uint32_t i = 0; i < uFrames; ++i)
                ppChannels[c][i] *= m_vGains[0];
    }
};
