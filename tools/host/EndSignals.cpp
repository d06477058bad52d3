#include "host/EndSignals.h"

#include <atomic>
#include <csignal>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace Host {
namespace EndSignals {

namespace {

const int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> g_iPending{0};

// The end signals this run takes: blocked in every thread, so that none of
// them breaks a system call anywhere, and waited for by the one below.
sigset_t g_taken;

void Take()
{
    for (;;) {
        int iSignal = 0;
        if (sigwait(&g_taken, &iSignal) == 0) {
            int iNone = 0;
            g_iPending.compare_exchange_strong(iNone, iSignal);
        }
    }
}

} // namespace

void Install()
{
    std::signal(SIGPIPE, SIG_IGN);
    sigemptyset(&g_taken);
    for (int iSignal : kEndSignals) {
        struct sigaction current {};
        if (sigaction(iSignal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
            sigaddset(&g_taken, iSignal);
    }
    pthread_sigmask(SIG_BLOCK, &g_taken, nullptr);
    // It waits for as long as the process lives.
    std::thread(Take).detach();
}

int GetPending() { return g_iPending.load(); }

const char* Describe(int iSignal)
{
    switch (iSignal) {
    case SIGINT: return "interrupted by SIGINT";
    case SIGTERM: return "interrupted by SIGTERM";
    case SIGHUP: return "interrupted by SIGHUP";
    default: return "interrupted";
    }
}

int Finish(int iStatus)
{
    const int iSignal = GetPending();
    if (iSignal == 0)
        return iStatus;
    std::signal(iSignal, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, iSignal);
    // Sent to this thread alone, and let through here.
    raise(iSignal);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    _exit(128 + iSignal);
}

} // namespace EndSignals
} // namespace Host
