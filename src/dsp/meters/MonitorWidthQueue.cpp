/*
 * Drains the queue to its newest width, leaving the caller's value alone when empty.
 */
#include "dsp/meters/MonitorWidthQueue.h"

namespace DSP {

bool MonitorWidthQueue::PopLast(uint32_t& uValue)
{
    if (!HasValues())
        return false;
    bool bAny = false;
    uint32_t uTaken = 0;
    while (Pop(uTaken)) {
        uValue = uTaken;
        bAny = true;
    }
    return bAny;
}

} // namespace DSP
