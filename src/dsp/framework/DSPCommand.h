#pragma once

namespace DSP {

// Work that travels between an element's two threads: a processing step run
// under the processing lock, then a UI step run on the UI thread, then either
// deletion or another cycle. Derived commands carry their own data.
// A command is deleted exactly once, on the UI or the posting thread, after
// the host was told (ElementHost::UnregisterCommand).
class DSPCommand {
public:
    // [any] Pending and not cancelled.
    DSPCommand() = default;
    virtual ~DSPCommand() = default;
    DSPCommand(const DSPCommand&) = delete;
    DSPCommand& operator=(const DSPCommand&) = delete;

    // [processing] The processing step. True: the command wants its UI step;
    // false: it is finished after this step.
    virtual bool ExecuteProcess() = 0;
    // [UI] The UI step. True: run both steps once more; false: finished.
    // By default a command has no UI step and finishes here.
    virtual bool ExecuteUI() { return false; }
    // [any] Whether the command still has work to do.
    virtual bool IsPending() const { return m_bPending; }
    // [UI] Keeps the UI step from running and ends the cycling; a processing
    // step that is already due still runs.
    virtual void Cancel() { m_bCancelled = true; }

    // [any] Set by the command life cycle when a step reports it is finished.
    void ClearPending() { m_bPending = false; }
    // [UI]
    bool IsCancelled() const { return m_bCancelled; }

private:
    bool m_bPending = true;
    bool m_bCancelled = false;
};

} // namespace DSP
