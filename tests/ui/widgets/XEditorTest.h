#pragma once

// The fixture of the tests that run an editor window embedded in a
// wrapper's X11 window under a virtual X server: one server per suite (the
// cases skip with its reason when it cannot start), the wrapper and the
// user through XTestUser, the Canvas, and a teardown that closes the window
// before the backend and restores the platform support.

#include "XTestUser.h"

#include "platform/RunLoop.h"
#include "platform/ui/HeadlessBackend.h"
#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/core/Point.h"
#include "ui/native/HostWindowBackend.h"
#include "ui/native/PlatformSupport.h"

#include "../../platform/ui/XvfbServer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class XEditorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    // The wrapper's window at a screen point, and the editor window's size.
    XEditorTest(int nWrapperX, int nWrapperY, int nWidth, int nHeight);
    ~XEditorTest() override;

    // Skips without a server; opens the wrapper.
    void SetUp() override;

    // The X11 backend on the server, installed.
    void InstallX11();
    // Slot 0 of the Canvas: the bundle's Liberation Sans at the size.
    void InstallFont(float fPointSize, bool bSmoothed);
    // The bundle's fonts for the font lookup.
    static void UseBundleFonts();

    // A new editor window on the Canvas, not created yet; its frame.
    UI::Frame* NewHost(const char* pName);
    // Creates the new window as a child of pParent, of the fixture's size.
    void CreateHost(void* pParent, const char* pTitle);
    // Creates it and has all of it painted.
    void ShowHost(void* pParent, const char* pTitle);
    void* Wrapper() const { return reinterpret_cast<void*>(uintptr_t(m_user.GetWrapper())); }
    UI::Native::ViewId View() const { return m_pHost->GetViewId(); }
    // The headless backend, installed; the fixture's backend owns it.
    UI::Native::HeadlessBackend* InstallHeadless();
    // A parent for the window under the headless backend, which takes any.
    static void* HeadlessParent() { return reinterpret_cast<void*>(uintptr_t(0x4200017)); }
    // A drag with button 1 injected into the headless backend: pressed at
    // press, moved through the moves and released at the last of them.
    void InjectDrag(UI::Native::HeadlessBackend& headless, const UI::Point& press, const UI::Point* pMoves,
                    size_t nMoves);

    // Opens the window system's drawn inline field with open, and types the
    // keys into it from inside the field's own loop once it is up (Escape
    // after 20 seconds: a field the keys did not reach is never left
    // hanging). True once the keys went in and the field closed; sOpenedWith
    // is the field's text as it came up.
    bool TypeIntoInlineField(const std::function<void()>& open, std::initializer_list<const char*> keys,
                             std::string& sOpenedWith);

    // Pumps the run loop until the predicate holds; false after 30 seconds.
    bool PumpUntil(const std::function<bool()>& done);
    // Pumps a little longer: whatever was pending has been dispatched.
    void Settle();

    // The editor window's pixels as the server shows them, 0xRRGGBB.
    std::vector<uint32_t> ReadBack() { return m_user.ReadBack(View(), m_nWidth, m_nHeight); }
    // The pointer at a point of the editor window.
    void MoveTo(const UI::Point& point) { m_user.MoveTo(m_nWrapperX + point.x, m_nWrapperY + point.y); }

    static XvfbServer* s_pServer;
    static std::string s_sSkipReason;
    const int m_nWrapperX;
    const int m_nWrapperY;
    const int m_nWidth;
    const int m_nHeight;
    UI::Native::PlatformSupportFactoryImpl* m_pPreviousPlatform;
    UI::Canvas m_canvas;
    std::unique_ptr<UI::Native::HostWindowBackend> m_pHost;
    XTestUser m_user;
};
