#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace Host {

// The host's audio thread: it runs what the UI thread hands it, one job at
// a time, as a real host's processing thread calls the plug-in.
class ProcessingThread {
public:
    ProcessingThread();
    ~ProcessingThread();
    ProcessingThread(const ProcessingThread&) = delete;
    ProcessingThread& operator=(const ProcessingThread&) = delete;

    // [UI] Runs the job on the processing thread and waits until it is done.
    void Run(const std::function<void()>& job);
    // [UI] The same, calling idle on this thread while it waits, as a host's
    // UI thread keeps serving its event loop; idle answers how many
    // milliseconds it may sleep (at most 10 are slept before it runs again).
    void Run(const std::function<void()>& job, const std::function<uint32_t()>& idle);

private:
    void Loop();

    std::mutex m_lock;
    std::condition_variable m_changed;
    const std::function<void()>* m_pJob = nullptr;
    bool m_bQuit = false;
    std::thread m_thread;
};

} // namespace Host
