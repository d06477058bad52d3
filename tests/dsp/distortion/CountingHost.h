/*
 * Adds one to a public counter for each registered command, then passes the command on to the fake
 * host.
 */
#pragma once

#include "dsp/framework/FakeElementHost.h"

#include <cstdint>

// Counts the commands that elements post.
class CountingHost : public FakeElementHost {
public:
    void RegisterCommand(DSP::Element* pElement, DSP::DSPCommand* pCommand) override
    {
        ++m_uPosted;
        FakeElementHost::RegisterCommand(pElement, pCommand);
    }
    uint32_t m_uPosted = 0;
};
