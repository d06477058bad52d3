#pragma once

#include "platform/RunLoop.h"
#include "platform/ui/Backend.h"

namespace UI {
namespace Native {

// A backend as an event source of a run loop: its descriptor wakes the
// loop, and its queued events are dispatched on the wake-up. UI thread only.
class BackendSource : public Platform::RunLoop::EventSource {
public:
    explicit BackendSource(Backend& backend) : m_backend(backend) {}
    int GetFd() const override { return m_backend.GetDescriptor(); }
    bool HasPending() override { return m_backend.HasPendingEvents(); }
    void Dispatch() override { m_backend.DispatchPendingEvents(); }

private:
    Backend& m_backend;
};

} // namespace Native
} // namespace UI
