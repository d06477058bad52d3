#pragma once

// GoogleTest before Xlib, whose macros (None, Bool) clash with it.
#include <gtest/gtest.h>

#include "platform/ui/X11Backend.h"

#include "XvfbServer.h"

#include <X11/Xlib.h>

#include <memory>
#include <string>

namespace UI {
namespace Native {

// One virtual X server per suite, a backend connected to it with Sink for its
// events, and the test's own connection, which plays the user, the window
// manager and the wrapper.
template <class Sink>
class X11BackendFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_pServer = new XvfbServer();
        if (!s_pServer->Start()) {
            s_sSkipReason = s_pServer->GetError();
            delete s_pServer;
            s_pServer = nullptr;
        }
    }

    static void TearDownTestSuite()
    {
        delete s_pServer;
        s_pServer = nullptr;
    }

    void SetUp() override
    {
        if (!s_pServer)
            GTEST_SKIP() << "no virtual X server: " << s_sSkipReason;
        std::string sError;
        m_pBackend = X11Backend::Open(s_pServer->GetDisplayName().c_str(), &sError);
        ASSERT_TRUE(m_pBackend) << sError;
        m_pBackend->SetEventSink(&m_sink);
        m_pTest = XOpenDisplay(s_pServer->GetDisplayName().c_str());
        ASSERT_NE(m_pTest, nullptr);
    }

    void TearDown() override
    {
        m_pBackend.reset();
        if (m_pTest)
            XCloseDisplay(m_pTest);
    }

    const std::string& DisplayName() const { return s_pServer->GetDisplayName(); }

    static inline XvfbServer* s_pServer = nullptr;
    static inline std::string s_sSkipReason;
    std::unique_ptr<X11Backend> m_pBackend;
    Sink m_sink;
    ::Display* m_pTest = nullptr;
};

} // namespace Native
} // namespace UI
