// The run loop's two entries: the wrapper pumps the plug-in's UI-thread
// timers, posted work and window-system events from its own event loop.
#include "platform/RunLoop.h"

#include <cstdint>
#include <cstdio>
#include <exception>

// [UI] Runs what is due and the window system's queued events (waiting up
// to uMaxWaitMs when nothing is) and answers the milliseconds until the next
// timer, 0xFFFFFFFF when none.
extern "C" __attribute__((visibility("default"))) uint32_t HVRunLoopPump(uint32_t uMaxWaitMs)
{
    // No exception may cross into the wrapper; a failed task is dropped and
    // the rest runs on the next pump, which is asked for at once.
    try {
        return Platform::RunLoop::Main().Pump(uMaxWaitMs);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Scrall: a UI task failed: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Scrall: a UI task failed\n");
    }
    return 0;
}

// [any] An epoll descriptor, readable while posted work or window-system
// events wait for a pump.
extern "C" __attribute__((visibility("default"))) int HVRunLoopFd()
{
    return Platform::RunLoop::Main().GetFd();
}
