// An Edit in an editor window embedded in a wrapper's X11 window, under a
// virtual X server: the user clicks it, types into the window system's
// drawn field and commits with Return, all through XTest.

#include "XTestUser.h"

#include "platform/RunLoop.h"
#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/core/Text.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/FontLookup.h"
#include "ui/native/DrawnInlineEditor.h"
#include "ui/native/HostWindowBackend.h"
#include "ui/native/PlatformSupport.h"
#include "ui/widgets/Edit.h"

#include "../../platform/ui/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace {

using UI::Point;
using UI::Rect;

constexpr int kWidth = 240;
constexpr int kHeight = 60;
constexpr int kWrapperX = 120;
constexpr int kWrapperY = 90;
constexpr int kEditLeft = 30;
constexpr int kEditTop = 20;

class EditX11Test : public ::testing::Test {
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

    EditX11Test()
        : m_pPreviousPlatform(UI::Native::SetPlatformSupport(nullptr)),
          m_canvas("Test", 1, 0, std::shared_ptr<void>(), "UI/Layout", UI::Canvas::StringWidthCacheSettings())
    {
    }

    ~EditX11Test() override
    {
        m_pHost.reset();
        UI::Native::SetBackend(nullptr);
        Platform::RunLoop::Main().Reset();
        UI::Native::SetPlatformSupport(m_pPreviousPlatform);
    }

    void SetUp() override
    {
        if (!s_pServer)
            GTEST_SKIP() << "no virtual X server: " << s_sSkipReason;
        std::string sError;
        ASSERT_TRUE(m_user.Open(s_pServer->GetDisplayName(), kWrapperX, kWrapperY, kWidth, kHeight, sError)) << sError;
        std::unique_ptr<UI::Native::Backend> pBackend = OpenX11Backend(s_pServer->GetDisplayName(), sError);
        ASSERT_TRUE(pBackend) << sError;
        UI::Native::SetBackend(std::move(pBackend));

        UI::FontLookup::SetNameTable(UI::FontLookup::GetDefaultNameTable());
        UI::FontLookup::SetFontFolder(FolderPath(String(SCRALL_BUNDLE_FONTS)));
        UI::FontDescription description;
        description.m_faceName = "Arial";
        description.m_fPointSize = 11.0f;
        description.m_uAntialias = 1;
        description.m_uSmoothing = 1;
        m_canvas.SetFont(0, std::make_shared<UI::Font>(&m_canvas, description));

        m_pHost.reset(static_cast<UI::Native::HostWindowBackend*>(
            UI::Native::CreateHostWindow(&m_canvas, "Edit Window", nullptr, nullptr)));
        UI::Frame* pFrame = m_pHost->GetFrame();
        pFrame->SetBackgroundColor(checked_value<uint32_t>(0xFF203040u));
        m_pEdit = new UI::Edit(pFrame, nullptr, "Name Edit", "Preset 1");
        m_pEdit->SetRect(kEditLeft, kEditTop, 120, 20);
        m_pEdit->m_sigEdited.connect([this] { m_vEdited.push_back(m_pEdit->m_strText.CString()); });
        m_pHost->Create(nullptr, reinterpret_cast<void*>(uintptr_t(m_user.GetWrapper())), "Edit",
                        Rect(0, kWidth - 1, 0, kHeight - 1), false, true, UI::Native::HostWindowStyle(), false);
        pFrame->SetPaintingEnabled(true);
        pFrame->Invalidate(pFrame->GetRect(), false);
    }

    bool PumpUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            m_user.Sync();
            Platform::RunLoop::Main().Pump(10);
            if (done())
                return true;
        }
        return false;
    }

    static XvfbServer* s_pServer;
    static std::string s_sSkipReason;
    UI::Native::PlatformSupportFactoryImpl* m_pPreviousPlatform;
    UI::Canvas m_canvas;
    std::unique_ptr<UI::Native::HostWindowBackend> m_pHost;
    UI::Edit* m_pEdit = nullptr;
    std::vector<std::string> m_vEdited;
    XTestUser m_user;
};

XvfbServer* EditX11Test::s_pServer = nullptr;
std::string EditX11Test::s_sSkipReason;

TEST_F(EditX11Test, ClickTypeAndReturnCommitOnce)
{
    ASSERT_NE(m_pHost->GetViewId(), 0u);
    ASSERT_TRUE(PumpUntil([&] { return !m_user.ReadBack(m_pHost->GetViewId(), kWidth, kHeight).empty(); }));

    // The keys go in from inside the field's own loop, once it is up; the
    // field opens with all of its text selected, so typing replaces it.
    UI::Native::DrawnInlineEditorRunner& runner = UI::Native::DrawnInlineEditorRunner::Get();
    std::string sOpenedWith;
    bool bTyped = false;
    const auto start = std::chrono::steady_clock::now();
    const Platform::RunLoop::TimerId timer = Platform::RunLoop::Main().AddTimer(10, true, [&] {
        if (runner.GetView() == 0 || !runner.GetField())
            return;
        if (!bTyped) {
            bTyped = true;
            sOpenedWith = runner.GetField()->GetText().CString();
            for (const char* pKey : {"l", "e", "a", "d", "2", "Return"})
                m_user.Key(pKey);
        } else if (std::chrono::steady_clock::now() - start > std::chrono::seconds(5)) {
            // Never left hanging: a field the keys did not reach is cancelled.
            m_user.Key("Escape");
        }
    });
    m_user.MoveTo(kWrapperX + kEditLeft + 20, kWrapperY + kEditTop + 10);
    m_user.Button(1, true);
    m_user.Button(1, false);
    const bool bDone = PumpUntil([&] { return bTyped && runner.GetView() == 0; });
    Platform::RunLoop::Main().RemoveTimer(timer);
    ASSERT_TRUE(bDone) << "the field did not open";
    // Whatever else the click or the focus did, there was one field only.
    for (int i = 0; i < 10; ++i) {
        m_user.Sync();
        Platform::RunLoop::Main().Pump(5);
    }
    EXPECT_EQ("Preset 1", sOpenedWith);
    EXPECT_EQ((std::vector<std::string>{"lead2"}), m_vEdited);
    EXPECT_EQ(String("lead2"), m_pEdit->m_strText);
    EXPECT_EQ(String("lead2"), m_pEdit->GetTextWindow()->GetText());
    EXPECT_EQ(m_pEdit, m_pHost->GetFrame()->GetFocus());
    EXPECT_FALSE(m_pEdit->IsEditorOpen());
}

} // namespace
