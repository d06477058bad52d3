#pragma once

#include "dsp/framework/PooledTestHost.h"

#include <cstdint>

// A pooled fake host with an editor a test opens and closes.
class BoxModelerTestHost : public PooledTestHost {
public:
    bool m_bEditorOpen = false;
    uint32_t m_uMaxBlockSize = 4096;

    bool IsEditorOpen() override { return m_bEditorOpen; }
    uint32_t GetMaxBlockSize() override { return m_uMaxBlockSize; }
};
