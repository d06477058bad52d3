/*
 * Holds the one backend of the process and keeps it registered with the main run loop while it is
 * installed. The free functions all work on a single static Installation, made at first use.
 * GetBackend fills it on demand, while SetBackend replaces its content, which ends every reference
 * GetBackend gave out before.
 */
#include "platform/RunLoop.h"
#include "platform/ui/Backend.h"
#include "platform/ui/BackendSource.h"
#include "platform/ui/HeadlessBackend.h"

namespace UI {
namespace Native {

namespace {

// Made after the main run loop, so it goes before the loop at exit.
class Installation {
public:
    Installation() : m_loop(Platform::RunLoop::Main()) {}
    ~Installation() { Install(nullptr); }

    void Install(std::unique_ptr<Backend> pBackend)
    {
        // The source refers to the backend, so it leaves the loop and is destroyed before the
        // backend under it goes.
        if (m_pSource)
            m_loop.RemoveSource(m_pSource.get());
        m_pSource.reset();
        m_pBackend = std::move(pBackend);
        // Numbers are not reused: install, uninstall, install gives 1, 0, 2.
        m_uInstallation = m_pBackend ? ++m_uLastInstallation : 0;
        if (m_pBackend) {
            m_pSource.reset(new BackendSource(*m_pBackend));
            m_loop.AddSource(m_pSource.get());
        }
    }

    Backend* Get() const { return m_pBackend.get(); }
    uint64_t GetNumber() const { return m_uInstallation; }

private:
    Platform::RunLoop& m_loop;
    std::unique_ptr<Backend> m_pBackend;
    std::unique_ptr<BackendSource> m_pSource;
    uint64_t m_uInstallation = 0;
    uint64_t m_uLastInstallation = 0;
};

Installation& GetInstallation()
{
    static Installation s_installation;
    return s_installation;
}

std::unique_ptr<Backend> ChooseBackend()
{
#ifdef SCRALL_X11_BACKEND
    if (std::unique_ptr<Backend> pX11 = CreateX11Backend(nullptr))
        return pX11;
#endif
    return std::unique_ptr<Backend>(new HeadlessBackend());
}

} // namespace

void SetBackend(std::unique_ptr<Backend> pBackend)
{
    GetInstallation().Install(std::move(pBackend));
}

Backend& GetBackend()
{
    Installation& installation = GetInstallation();
    // After SetBackend(nullptr) this is true again, and a new choice is made.
    if (!installation.Get())
        installation.Install(ChooseBackend());
    return *installation.Get();
}

bool HasBackend()
{
    return GetInstallation().Get() != nullptr;
}

uint64_t GetBackendInstallation()
{
    return GetInstallation().GetNumber();
}

} // namespace Native
} // namespace UI
