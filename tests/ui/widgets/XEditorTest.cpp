/*
 * Builds the setting in which a test drives an editor window through a real or a headless backend.
 * The suite shares one server, while each test gets its own wrapper window, canvas and host
 * window. A test installs a backend first, then makes a host with NewHost, and only then creates
 * or shows it. Input travels through the server from the test's own connection or is injected
 * straight into the headless backend, and the main run loop has to be pumped before its effects
 * can be checked.
 */
#include "XEditorTest.h"

#include "ui/core/Text.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/FontLookup.h"
#include "ui/native/DrawnInlineEditor.h"

#include <chrono>

XvfbServer* XEditorTest::s_pServer = nullptr;
std::string XEditorTest::s_sSkipReason;

void XEditorTest::SetUpTestSuite()
{
    s_pServer = new XvfbServer();
    if (!s_pServer->Start()) {
        s_sSkipReason = s_pServer->GetError();
        delete s_pServer;
        s_pServer = nullptr;
    }
}

void XEditorTest::TearDownTestSuite()
{
    delete s_pServer;
    s_pServer = nullptr;
}

// Platform support is cleared in the initializer list, ahead of m_canvas in declaration order, so
// the canvas is constructed with none set.
XEditorTest::XEditorTest(int nWrapperX, int nWrapperY, int nWidth, int nHeight)
    : m_nWrapperX(nWrapperX),
      m_nWrapperY(nWrapperY),
      m_nWidth(nWidth),
      m_nHeight(nHeight),
      m_pPreviousPlatform(UI::Native::SetPlatformSupport(nullptr)),
      m_canvas("Test", 1, 0, std::shared_ptr<void>(), "UI/Layout", UI::Canvas::StringWidthCacheSettings())
{
}

XEditorTest::~XEditorTest()
{
    m_pHost.reset();
    UI::Native::SetBackend(nullptr);
    Platform::RunLoop::Main().Reset();
    UI::Native::SetPlatformSupport(m_pPreviousPlatform);
}

void XEditorTest::SetUp()
{
    // A skip or a failed assertion here keeps the test body from running, but the destructor still
    // runs, so it has to cope with a host and a backend that were never set.
    if (!s_pServer)
        GTEST_SKIP() << "no virtual X server: " << s_sSkipReason;
    std::string sError;
    ASSERT_TRUE(m_user.Open(s_pServer->GetDisplayName(), m_nWrapperX, m_nWrapperY, m_nWidth, m_nHeight, sError))
        << sError;
}

void XEditorTest::InstallX11()
{
    std::string sError;
    std::unique_ptr<UI::Native::Backend> pBackend = OpenX11Backend(s_pServer->GetDisplayName(), sError);
    // A fatal assertion only leaves this function; the calling test goes on unless it checks for
    // the failure itself.
    ASSERT_TRUE(pBackend) << sError;
    UI::Native::SetBackend(std::move(pBackend));
}

void XEditorTest::UseBundleFonts()
{
    UI::FontLookup::SetNameTable(UI::FontLookup::GetDefaultNameTable());
    UI::FontLookup::SetFontFolder(FolderPath(String(SCRALL_BUNDLE_FONTS)));
}

void XEditorTest::InstallFont(float fPointSize, bool bSmoothed)
{
    UseBundleFonts();
    UI::FontDescription description;
    description.m_faceName = "Arial";
    description.m_fPointSize = fPointSize;
    if (bSmoothed) {
        description.m_uAntialias = 1;
        description.m_uSmoothing = 1;
    }
    m_canvas.SetFont(0, std::make_shared<UI::Font>(&m_canvas, description));
}

UI::Frame* XEditorTest::NewHost(const char* pName)
{
    // The new window is made before reset deletes the previous one, so both exist for a moment.
    m_pHost.reset(
        static_cast<UI::Native::HostWindowBackend*>(UI::Native::CreateHostWindow(&m_canvas, pName, nullptr, nullptr)));
    return m_pHost->GetFrame();
}

void XEditorTest::CreateHost(void* pParent, const char* pTitle)
{
    // The edges are inclusive: a 200 by 100 fixture passes Rect(0, 199, 0, 99).
    m_pHost->Create(nullptr, pParent, pTitle, UI::Rect(0, m_nWidth - 1, 0, m_nHeight - 1), false, true,
                    UI::Native::HostWindowStyle(), false);
}

void XEditorTest::ShowHost(void* pParent, const char* pTitle)
{
    CreateHost(pParent, pTitle);
    UI::Frame* pFrame = m_pHost->GetFrame();
    pFrame->SetPaintingEnabled(true);
    pFrame->Invalidate(pFrame->GetRect(), false);
}

UI::Native::HeadlessBackend* XEditorTest::InstallHeadless()
{
    UI::Native::HeadlessBackend* pHeadless = new UI::Native::HeadlessBackend();
    UI::Native::SetBackend(std::unique_ptr<UI::Native::Backend>(pHeadless));
    return pHeadless;
}

// Needs at least one move, because the release takes its position from the last one.
void XEditorTest::InjectDrag(UI::Native::HeadlessBackend& headless, const UI::Point& press, const UI::Point* pMoves,
                             size_t nMoves)
{
    UI::Native::RawButton rawPress;
    rawPress.view = View();
    rawPress.x = press.x;
    rawPress.y = press.y;
    headless.InjectButton(rawPress);
    for (size_t u = 0; u < nMoves; ++u) {
        UI::Native::RawMotion motion;
        motion.view = View();
        motion.x = pMoves[u].x;
        motion.y = pMoves[u].y;
        // X reports the button state from just before an event, so the motions and the release
        // carry button 1 while the press does not.
        motion.uState = UI::Native::kModButton1;
        headless.InjectMotion(motion);
    }
    UI::Native::RawButton release = rawPress;
    release.bPress = false;
    release.x = pMoves[nMoves - 1].x;
    release.y = pMoves[nMoves - 1].y;
    release.uState = UI::Native::kModButton1;
    headless.InjectButton(release);
}

bool XEditorTest::TypeIntoInlineField(const std::function<void()>& open, std::initializer_list<const char*> keys,
                                      std::string& sOpenedWith)
{
    UI::Native::DrawnInlineEditorRunner& runner = UI::Native::DrawnInlineEditorRunner::Get();
    bool bTyped = false;
    const auto start = std::chrono::steady_clock::now();
    // The timer does the typing because open may not return until the field has closed. It
    // captures locals by reference, so it must be removed before this method returns.
    const Platform::RunLoop::TimerId timer = Platform::RunLoop::Main().AddTimer(10, true, [&] {
        if (runner.GetView() == 0 || !runner.GetField())
            return;
        if (!bTyped) {
            bTyped = true;
            sOpenedWith = runner.GetField()->GetText().CString();
            for (const char* pKey : keys)
                m_user.Key(pKey);
        } else if (std::chrono::steady_clock::now() - start > std::chrono::seconds(20)) {
            // Repeats on each tick while the field stays up. The 20 seconds count from before
            // open, so Escape comes ahead of PumpUntil's 30-second limit.
            m_user.Key("Escape");
        }
    });
    open();
    const bool bDone = PumpUntil([&] { return bTyped && runner.GetView() == 0; });
    Platform::RunLoop::Main().RemoveTimer(timer);
    return bDone;
}

bool XEditorTest::PumpUntil(const std::function<bool()>& done)
{
    // Only a guard against hanging, far longer than a loaded machine takes.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
        // Syncing first makes the server process the simulated input before the loop looks for the
        // resulting events. The predicate is tested after pumping, so even one that already holds
        // costs a round.
        m_user.Sync();
        Platform::RunLoop::Main().Pump(10);
        if (done())
            return true;
    }
    return false;
}

void XEditorTest::Settle()
{
    // Several rounds, since handling one event can send requests that bring further events.
    for (int i = 0; i < 10; ++i) {
        m_user.Sync();
        Platform::RunLoop::Main().Pump(5);
    }
}
