#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A FIFO where a reader expects a file, for the readers that must refuse it
// at once. Should one wait on it after all, the FIFO is opened from another
// thread after a while, as a writer that writes nothing: that ends the wait,
// and the test sees that the reader came back only once the writer came,
// instead of hanging. The wait is far longer than any refusal takes.
class TestFifo {
public:
    explicit TestFifo(std::string sPath, std::chrono::seconds release = std::chrono::seconds(30))
        : m_sPath(std::move(sPath))
    {
        if (mkfifo(m_sPath.c_str(), 0644) != 0)
            throw std::runtime_error("can't make the FIFO " + m_sPath);
        m_releaser = std::thread([this, release] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_done.wait_for(lock, release, [this] { return m_bDone; }))
                return;
            m_bReleased = true;
            const int nFd = open(m_sPath.c_str(), O_RDWR | O_NONBLOCK);
            if (nFd >= 0)
                close(nFd);
        });
    }
    ~TestFifo()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bDone = true;
        }
        m_done.notify_all();
        m_releaser.join();
        unlink(m_sPath.c_str());
    }
    TestFifo(const TestFifo&) = delete;
    TestFifo& operator=(const TestFifo&) = delete;

    const std::string& GetPath() const { return m_sPath; }
    // Whether a writer has come, so that a reader waiting on it went on.
    bool WasReleased() const { return m_bReleased; }

private:
    std::string m_sPath;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_bDone = false;
    std::atomic<bool> m_bReleased{false};
    std::thread m_releaser;
};
