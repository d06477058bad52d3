/*
 * Gives the instance's source files a 32-bit millisecond clock that wraps, and one walk over the
 * transform's elements that does nothing while no transform exists.
 */
#pragma once

// Helpers that several of the plug-in instance's files share.

#include "base/Time.h"
#include "dsp/framework/DSPSetImpl.h"
#include "plugin/Plugin.h"
#include "plugin/TransformBase.h"

#include <cstdint>

inline uint32_t NowMs()
{
    return static_cast<uint32_t>(Util::Time::GetMilliseconds());
}

template <typename F>
void Plugin::ForEachElement(F fn)
{
    if (!m_pTransform)
        return;
    for (const auto& entry : m_pTransform->GetDSPSet().GetElements())
        fn(entry.first, *entry.second);
}
