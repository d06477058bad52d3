#pragma once

#include "dsp/framework/FakeElementHost.h"
#include "dsp/toolkit/TestPools.h"

#include <cstdint>

// A fake host with a working FFT pool and a transport position the test
// sets. It reports processing as active, so that commands wait in the
// queues for Process and PumpUICommands as they do while a host plays.
class AnalyserTestHost : public FakeElementHost {
public:
    AnalyserTestHost() { m_bProcessingActive = true; }

    checked_value<int64_t> m_samplePosition;

    void Prepare(uint32_t uOrder) override { m_fft.Prepare(uOrder); }
    IPP::FFTState_Float* Get(uint32_t uOrder) override { return m_fft.Get(uOrder); }
    uint8_t* GetWorkBuffer() override { return m_fft.GetWorkBuffer(); }
    void PrepareFFT(uint32_t uOrder) override { m_fft.Prepare(uOrder); }
    IPP::FFTState_Float* GetFFT(uint32_t uOrder) override { return m_fft.Get(uOrder); }
    uint8_t* GetFFTWorkBuffer() override { return m_fft.GetWorkBuffer(); }
    checked_value<int64_t> GetSamplePosition() override { return m_samplePosition; }

private:
    TestSupport::FFTPool m_fft;
};
