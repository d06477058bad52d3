#pragma once

// Fakes of the window layer and fixtures shared by the window-core tests.

#include "base/Time.h"
#include "platform/Clock.h"
#include "ui/core/Canvas.h"
#include "ui/core/Cursor.h"
#include "ui/core/Frame.h"
#include "ui/native/HostWindow.h"
#include "ui/native/PlatformSupport.h"
#include "ui/core/Window.h"
#include "ui/graphics/DrawContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

namespace UI {
inline void PrintTo(const Rect& r, std::ostream* pOut)
{
    *pOut << "{" << r.left << ", " << r.right << ", " << r.top << ", " << r.bottom << "}";
}
} // namespace UI

namespace UITest {

// A host window's own Frame lives on this Canvas, not on the test's.
struct FakeHostCanvas {
    UI::Canvas m_hostCanvas{"Fake Host", 1, 0, std::shared_ptr<void>(), "UI/Layout",
                            UI::Canvas::StringWidthCacheSettings()};
};

// Records what a Frame asks of its host window; nothing native.
class FakeHostWindow : private FakeHostCanvas, public UI::Native::HostWindow {
public:
    FakeHostWindow() : UI::Native::HostWindow(&m_hostCanvas, "Fake", nullptr, nullptr) {}

    void CloseNativeWindow() override {}
    void RequestClose() override {}
    String GetTitle() override { return String(); }
    void SetTitle(const String&, bool) override {}
    void SetResizable(bool, bool) override {}
    void OrderFront() override {}
    void SetRect(int, int, int, int) override {}
    UI::Rect GetScreenRect() override { return UI::Rect(); }
    UI::Rect GetRect() override { return UI::Rect(); }
    UI::Point GetPosition() override { return UI::Point(); }
    UI::Point GetPosition2() override { return UI::Point(); }
    void SetMaximized(bool) override {}
    void Minimize() override {}
    void Show(bool) override {}
    void Hide() override {}
    void Activate(bool, bool) override {}
    void OrderBack(bool, bool) override {}
    bool IsMainWindow() override { return false; }
    void SetCustomEventHandler(CustomEventHandler, void*, const std::vector<uint32_t>&) override {}
    void EnableFileDrop() override {}
    void BeginFileDrag(const String&, const UI::Point&, const UI::DIBits&, const UI::Point&) override {}
    void CreateNativeWindow(void*, void*, const String&) override {}
    void DestroyNativeWindow(bool) override {}
    void UpdateRectFromNative() override {}
    void UpdateNativeSize() override {}
    void OnDestroy() override {}

    void RequestUpdate() override { ++m_nUpdates; }
    void InvalidateRect(const UI::Rect& rect) override { m_vInvalidated.push_back(rect); }
    void* GetNativeHandle() override { return this; }

    std::vector<UI::Rect> m_vInvalidated;
    int m_nUpdates = 0;
};

// A scriptable window system: screen positions, caps lock, and a record of
// blits and cursor changes.
class FakePlatform : public UI::Native::PlatformSupportFactoryBackend {
public:
    bool IsCapsLockOn() override { return m_bCapsLock; }
    UI::Point GetMousePosition(UI::Frame*) override { return m_mouse; }
    UI::Point GetFrameScreenPosition(UI::Frame*) override { return m_frameScreen; }
    UI::Point GetMouseScreenPosition() override { return m_mouseScreen; }
    void BlitToNativeSurface(const boost::shared_ptr<UI::Native::DIBSection>*, void*, void*, const UI::Point*,
                             const UI::Rect& rect, const UI::Point&, const UI::Rect*) override
    {
        m_vBlits.push_back(rect);
    }
    void SetCursor(const UI::Cursor& cursor) override { m_vCursors.push_back(cursor); }
    bool IsKeyWindow(void*) override { return m_bKeyWindow; }
    void MakeKeyWindow(void*) override
    {
        m_bKeyWindow = true;
        ++m_nMadeKey;
    }

    bool m_bCapsLock = false;
    UI::Point m_mouse;
    UI::Point m_frameScreen;
    UI::Point m_mouseScreen{5000, 5000};
    std::vector<UI::Rect> m_vBlits;
    std::vector<UI::Cursor> m_vCursors;
    bool m_bKeyWindow = true;
    int m_nMadeKey = 0;
};

// One Canvas and one Frame of 200 x 100 attached to a fake view, host
// window and a memory draw context, painting on, with the fake platform
// installed for the test's length.
class FrameTest : public ::testing::Test {
protected:
    FrameTest()
        : m_pPreviousPlatform(UI::Native::SetPlatformSupport(&m_platform)),
          m_canvas("Test", 1, 0, std::shared_ptr<void>(), "UI/Layout", UI::Canvas::StringWidthCacheSettings())
    {
    }
    ~FrameTest() override
    {
        m_pFrame.reset();
        UI::Native::SetPlatformSupport(m_pPreviousPlatform);
    }

    // Made on demand so a test can fill the creation hooks first.
    UI::Frame& GetFrame()
    {
        if (!m_pFrame) {
            m_pFrame.reset(new UI::Frame(&m_canvas, nullptr, nullptr, UI::Point(), "Test Frame",
                                         UI::Rect(0, 199, 0, 99)));
            m_pFrame->SetHostWindow(&m_host);
            m_pFrame->AttachNativeView(&m_nativeView, &m_dc);
            m_pFrame->SetPaintingEnabled(true);
        }
        return *m_pFrame;
    }

    // Forgets what the host window was asked so far.
    void ClearHost()
    {
        m_host.m_vInvalidated.clear();
        m_host.m_nUpdates = 0;
    }

    FakePlatform m_platform;
    UI::Native::PlatformSupportFactoryImpl* m_pPreviousPlatform;
    UI::Canvas m_canvas;
    FakeHostWindow m_host;
    int m_nativeView = 0;
    UI::MemoryDrawContext m_dc{"Test Context"};
    std::unique_ptr<UI::Frame> m_pFrame;
};

// The UI clock on manual milliseconds. The window system keeps the low 32
// bits of the clock, so tests can start just before they wrap. The system
// clock comes back when the fixture ends.
class ManualClock {
public:
    explicit ManualClock(uint64_t uStartMilliseconds) { Platform::Clock::SetManual(uStartMilliseconds * 1000000u); }
    ~ManualClock() { Platform::Clock::UseSystem(); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    // 2^32 ms less the margin: the 32-bit stamps wrap margin ms later.
    static uint64_t NearWrap(uint32_t uMargin) { return (uint64_t(1) << 32) - uMargin; }

    void Advance(uint32_t uMilliseconds) { Platform::Clock::Advance(uint64_t(uMilliseconds) * 1000000u); }
    uint32_t Now32() const { return static_cast<uint32_t>(Util::Time::GetMilliseconds()); }
};

} // namespace UITest
