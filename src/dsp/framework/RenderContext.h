#pragma once

#include "base/CheckedValue.h"

#include <cstdint>

namespace DSP {

// What an element's hooks may read about an offline region render while it
// runs (ElementImpl::GetRenderContext): whether one is under way, where in
// the source the frames of the current Process call start, and two marks
// within those frames: the start of the group's audio in its first call and
// its end in its last.
struct RenderContext {
    bool m_bRendering = false;
    uint64_t m_uPosition = 0;
    checked_value<uint32_t> m_marker1;
    checked_value<uint32_t> m_marker2;
};

} // namespace DSP
