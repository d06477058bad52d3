#pragma once

#include "dsp/framework/PooledTestHost.h"

#include <cstdint>

// A pooled fake host counting the latency reports.
class CrossOverTestHost : public PooledTestHost {
public:
    uint32_t m_uLatencyReports = 0;

    void LatencyChanged(DSP::ElementThreadID) override { ++m_uLatencyReports; }
};
