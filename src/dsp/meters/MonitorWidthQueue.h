#pragma once

#include "dsp/framework/LockedRing.h"

#include <cstdint>

namespace DSP {

// The widths that an editor's meter asks a monitor for, on their way from the
// UI thread to the processing thread (LockedRing).
class MonitorWidthQueue : public LockedRing<uint32_t> {
public:
    using LockedRing<uint32_t>::LockedRing;

    // [processing] Pops everything; true and the newest value when anything was queued.
    bool PopLast(uint32_t& uValue);
};

} // namespace DSP
