// The product's editor as the plug-in core opens it, over the headless
// backend: the stand-in root, the editor sub-types, input, refreshes, the
// snapshot request and the editor's end with the instance.
#include "bundle/editor/ProductEditor.h"
#include "platform/RunLoop.h"
#include "platform/ui/HeadlessBackend.h"
#include "plugin/EntryRecords.h"
#include "plugin/Plugin.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginFactory.h"
#include "support/StandInMainWindow.h"
#include "support/TemporaryPreferences.h"
#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/core/WindowCreationHooks.h"
#include "ui/designkit/OrvaneProperFocusIndicator.h"
#include "ui/designkit/OrvaneWidgetCreators.h"
#include "ui/graphics/FontLookup.h"
#include "ui/native/FrameView.h"
#include "ui/native/HostWindowBackend.h"
#include "ui/native/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

using namespace UI::Native;

const int kWidth = 977;
const int kHeight = 626;

// The wrapper's UI-code brackets (operations 5 and 4), counted.
struct Wrapper {
    int m_nBegins = 0;
    int m_nEnds = 0;
    static int32_t Callback(int32_t, uint32_t uOperation, uint32_t, void* pUserData, void*)
    {
        Wrapper& wrapper = *static_cast<Wrapper*>(pUserData);
        if (uOperation == 5)
            ++wrapper.m_nBegins;
        if (uOperation == 4)
            ++wrapper.m_nEnds;
        return 0;
    }
};

class ProductEditorTest : public ::testing::Test {
protected:
    ProductEditorTest() : m_preferences("product-editor")
    {
        m_dataRoot = std::filesystem::temp_directory_path() / ("product-editor-data-" + std::to_string(getpid()));
        setenv("XDG_DATA_HOME", m_dataRoot.c_str(), 1);
        UI::FontLookup::SetFontFolder(FolderPath(String(SCRALL_BUNDLE_FONTS)));
        m_pBackend = new HeadlessBackend();
        SetBackend(std::unique_ptr<Backend>(m_pBackend));
        SetEditorMaker(&UI::GetProductEditorMaker());
        SetMainWindowMaker(&UI::CreateStandInMainWindow);
        m_pPlugin.reset(new Plugin(&Wrapper::Callback, &m_wrapper, String(""), String("Scrall"), 2, 48000.0f, 1));
        m_pPlugin->Initialize();
    }
    ~ProductEditorTest() override
    {
        m_pPlugin.reset();
        SetEditorMaker(nullptr);
        SetMainWindowMaker(nullptr);
        SetBackend(nullptr);
        Platform::RunLoop::Main().Reset();
        std::filesystem::remove_all(m_dataRoot);
    }

    int32_t Request(uint32_t uSubType, void* pParent = nullptr)
    {
        std::memset(m_record, 0, sizeof(m_record));
        Entry::WriteField<uint32_t>(m_record, Entry::Editor::kSubType, uSubType);
        Entry::WriteField<void*>(m_record, Entry::Editor::kParentView, pParent);
        return m_pPlugin->EditorRequest(m_record);
    }

    FrameView* View() { return static_cast<FrameView*>(m_pPlugin->GetEditorView()); }

    void Pump()
    {
        for (int i = 0; i < 3; ++i)
            Platform::RunLoop::Main().Pump(0);
    }

    TemporaryPreferences m_preferences;
    std::filesystem::path m_dataRoot;
    HeadlessBackend* m_pBackend;
    Wrapper m_wrapper;
    std::unique_ptr<Plugin> m_pPlugin;
    unsigned char m_record[80];
};

TEST_F(ProductEditorTest, TheStandInRootIsTheMainWindowsHostWindowShownAtTheDefaultSize)
{
    ASSERT_EQ(Request(11), 0);
    EXPECT_EQ(Entry::ReadField<int32_t>(m_record, Entry::Editor::kWindowSystemOut), kWindowSystemHeadless);
    EXPECT_EQ(Entry::ReadField<int32_t>(m_record, Entry::Editor::kAnswerOut), 1);

    ASSERT_EQ(Request(0), 0);
    EXPECT_TRUE(m_pPlugin->IsEditorOpen());
    ASSERT_NE(View(), nullptr);
    HostWindowBackend* pHost = View()->GetHostWindow();
    ASSERT_NE(pHost, nullptr);
    EXPECT_EQ(pHost->GetName(), String("Main Window HostWindow"));
    const HeadlessBackend::ViewRecord* pView = m_pBackend->GetView(View()->GetViewId());
    ASSERT_NE(pView, nullptr);
    EXPECT_EQ(pView->options.kind, ViewKind::kTopLevel);
    EXPECT_EQ(pView->sTitle, "Scrall2 HostWindow");
    EXPECT_EQ(pView->rect.width, kWidth);
    EXPECT_EQ(pView->rect.height, kHeight);
    EXPECT_TRUE(pView->bVisible);
    EXPECT_EQ(pHost->GetCanvas()->m_pMainFrame, pHost->GetFrame());

    // Sub-type 6 answers the view, 5 true, 7 zero; the second open is refused.
    ASSERT_EQ(Request(6), 0);
    EXPECT_EQ(Entry::ReadField<void*>(m_record, Entry::Editor::kViewOut), static_cast<void*>(View()));
    ASSERT_EQ(Request(5), 0);
    EXPECT_EQ(Entry::ReadField<int32_t>(m_record, Entry::Editor::kAnswerOut), 1);
    EXPECT_EQ(Request(0), Entry::kResultEditorFailed);
    for (uint32_t uSubType : {2u, 3u, 4u, 7u, 8u, 9u, 10u})
        EXPECT_EQ(Request(uSubType), 0) << uSubType;
}

// The picture: black, with the full name's ink in a box around the middle;
// the snapshot request gives exactly what the view presented.
TEST_F(ProductEditorTest, TheRootIsBlackWithTheNameInTheMiddleAndTheSnapshotIsWhatTheViewShows)
{
    ASSERT_EQ(Request(0), 0);
    Pump();
    const std::vector<uint32_t> vShown = m_pBackend->Snapshot(View()->GetViewId());
    ASSERT_EQ(vShown.size(), size_t(kWidth) * kHeight);

    int nLeft = kWidth, nRight = -1, nTop = kHeight, nBottom = -1;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if ((vShown[size_t(y) * kWidth + x] & 0xFFFFFF) != 0) {
                nLeft = std::min(nLeft, x);
                nRight = std::max(nRight, x);
                nTop = std::min(nTop, y);
                nBottom = std::max(nBottom, y);
            }
    ASSERT_GE(nRight, 0) << "no text was drawn";
    // "Halvorn Scrall 2" in the 11 pt default font: some 80 pixels wide,
    // a line high, centred.
    EXPECT_GT(nRight - nLeft, 40);
    EXPECT_LT(nRight - nLeft, 160);
    EXPECT_LT(nBottom - nTop, 16);
    EXPECT_LE(std::abs((nLeft + nRight) / 2 - kWidth / 2), 3);
    EXPECT_LE(std::abs((nTop + nBottom) / 2 - kHeight / 2), 4);

    std::vector<uint32_t> vPixels(size_t(kWidth) * kHeight, 0x12345678);
    UI::EditorSnapshotRecord snapshot = {vPixels.data(), uint32_t(vPixels.size()), 0, 0, 0};
    ASSERT_TRUE(m_pPlugin->EditorExtension(int32_t(UI::EditorRequest::kSnapshot), &snapshot));
    EXPECT_EQ(snapshot.m_iWidth, kWidth);
    EXPECT_EQ(snapshot.m_iHeight, kHeight);
    for (size_t u = 0; u < vPixels.size(); ++u)
        ASSERT_EQ(vPixels[u] & 0xFFFFFF, vShown[u] & 0xFFFFFF) << "pixel " << u;

    // A buffer one pixel short gets the size only.
    UI::EditorSnapshotRecord small = {vPixels.data(), uint32_t(vPixels.size() - 1), 0, 0, 0};
    EXPECT_FALSE(m_pPlugin->EditorExtension(int32_t(UI::EditorRequest::kSnapshot), &small));
    EXPECT_EQ(small.m_iWidth, kWidth);
    // Closed, there is no picture.
    ASSERT_EQ(Request(1), 0);
    EXPECT_FALSE(m_pPlugin->EditorExtension(int32_t(UI::EditorRequest::kSnapshot), &snapshot));
}

TEST_F(ProductEditorTest, TheCanvasIsMadeOnceAndTheRootAtEveryOpening)
{
    ASSERT_EQ(Request(0), 0);
    UI::Canvas* pFirstCanvas = View()->GetHostWindow()->GetCanvas();
    const ViewId firstView = View()->GetViewId();
    ASSERT_EQ(Request(1), 0);
    EXPECT_FALSE(m_pPlugin->IsEditorOpen());
    EXPECT_EQ(m_pPlugin->GetEditorView(), nullptr);
    EXPECT_EQ(m_pBackend->GetView(firstView), nullptr);
    // Closing twice is harmless.
    EXPECT_EQ(Request(1), 0);

    ASSERT_EQ(Request(0), 0);
    EXPECT_EQ(View()->GetHostWindow()->GetCanvas(), pFirstCanvas);
    EXPECT_NE(View()->GetViewId(), firstView);
    EXPECT_EQ(m_pBackend->GetViews().size(), 1u);
}

// Input through selectors 29 and 30 reaches the editor's Frame while open
// and answers 0 while closed; UI code of the view runs under the token.
TEST_F(ProductEditorTest, InputAndViewEventsRunWithTheStandInAndUnderTheCodeToken)
{
    unsigned char mouse[28] = {};
    Entry::WriteField<int32_t>(mouse, 12, 0);
    Entry::WriteField<int32_t>(mouse, 24, 7);
    unsigned char key[24] = {};
    Entry::WriteField<int32_t>(key, 4, 65);
    Entry::WriteField<int32_t>(key, 20, 7);
    EXPECT_EQ(m_pPlugin->InjectMouseEvent(mouse), 0);
    EXPECT_EQ(Entry::ReadField<int32_t>(mouse, 24), 0);
    EXPECT_EQ(m_pPlugin->InjectKeyEvent(key), 0);
    EXPECT_EQ(Entry::ReadField<int32_t>(key, 20), 0);

    ASSERT_EQ(Request(0), 0);
    // The stand-in takes no input: the answers are written, and false.
    const int32_t kinds[] = {0, 1, 6, 7, 3, 4};
    for (int32_t iKind : kinds) {
        Entry::WriteField<int32_t>(mouse, 12, iKind);
        Entry::WriteField<int32_t>(mouse, 24, 7);
        EXPECT_EQ(m_pPlugin->InjectMouseEvent(mouse), 0);
        EXPECT_EQ(Entry::ReadField<int32_t>(mouse, 24), 0) << iKind;
    }
    Entry::WriteField<int32_t>(mouse, 20, 1); // at the pointer
    EXPECT_EQ(m_pPlugin->InjectMouseEvent(mouse), 0);
    EXPECT_EQ(m_pPlugin->InjectKeyEvent(key), 0);
    EXPECT_EQ(Entry::ReadField<int32_t>(key, 20), 0);

    // A click the backend delivers runs as UI code: the wrapper sees the
    // bracket, and the stretch is closed again.
    const int nBegins = m_wrapper.m_nBegins;
    const ViewRect rect = m_pBackend->GetViewScreenRect(View()->GetViewId());
    m_pBackend->SetMousePosition(rect.x + 10, rect.y + 10);
    RawButton press;
    press.uButton = 1;
    press.bPress = true;
    press.x = 10;
    press.y = 10;
    press.view = View()->GetViewId();
    m_pBackend->InjectButton(press);
    Pump();
    EXPECT_GT(m_wrapper.m_nBegins, nBegins);
    EXPECT_EQ(m_wrapper.m_nBegins, m_wrapper.m_nEnds);
    EXPECT_EQ(m_pPlugin->GetUICodeToken()->GetNesting(), 0u);
}

TEST_F(ProductEditorTest, AChangedStateSetsTheRefreshPendingUntilTheRootHandlesIt)
{
    std::vector<uint8_t> vState(m_pPlugin->GetStateSize());
    ASSERT_TRUE(m_pPlugin->SaveState(uint32_t(vState.size()), vState.data()));
    // Closed: nothing is posted or pending.
    ASSERT_TRUE(m_pPlugin->LoadState(uint32_t(vState.size()), vState.data()));
    EXPECT_FALSE(m_pPlugin->IsEditorRefreshPending());

    ASSERT_EQ(Request(0), 0);
    ASSERT_TRUE(m_pPlugin->LoadState(uint32_t(vState.size()), vState.data()));
    EXPECT_TRUE(m_pPlugin->IsEditorRefreshPending());
    Pump();
    EXPECT_FALSE(m_pPlugin->IsEditorRefreshPending());

    // A refresh still posted when the editor closes is dropped with it.
    ASSERT_TRUE(m_pPlugin->LoadState(uint32_t(vState.size()), vState.data()));
    ASSERT_EQ(Request(1), 0);
    EXPECT_FALSE(m_pPlugin->IsEditorRefreshPending());
    Pump();
}

TEST_F(ProductEditorTest, AnEmbeddedEditorIsAChildOfTheWrappersWindowAndOutlivesItsEndSafely)
{
    void* pParent = reinterpret_cast<void*>(uintptr_t(0x400001));
    ASSERT_EQ(Request(0, pParent), 0);
    const HeadlessBackend::ViewRecord* pView = m_pBackend->GetView(View()->GetViewId());
    ASSERT_NE(pView, nullptr);
    EXPECT_EQ(pView->options.kind, ViewKind::kChild);
    EXPECT_EQ(pView->options.uNativeParent, 0x400001u);
    EXPECT_EQ(pView->rect.width, kWidth);

    // The wrapper destroys its window first: the view goes, then the close.
    m_pBackend->DestroyNativeParent(0x400001);
    Pump();
    EXPECT_TRUE(m_pBackend->GetViews().empty());
    EXPECT_EQ(Request(1), 0);
    EXPECT_EQ(Request(0), 0);
}

TEST_F(ProductEditorTest, DeletingTheInstanceWithTheEditorOpenRemovesItsWindows)
{
    ASSERT_EQ(Request(0), 0);
    ASSERT_EQ(m_pBackend->GetViews().size(), 1u);
    m_pPlugin.reset();
    EXPECT_TRUE(m_pBackend->GetViews().empty());
    Pump();
}

TEST_F(ProductEditorTest, WithoutAMakerNoEditorOpens)
{
    SetEditorMaker(nullptr);
    EXPECT_EQ(Request(0), Entry::kResultEditorFailed);
    EXPECT_FALSE(m_pPlugin->IsEditorOpen());
    ASSERT_EQ(Request(11), 0);
    EXPECT_EQ(Entry::ReadField<int32_t>(m_record, Entry::Editor::kWindowSystemOut), 4);
}

// The first opening of an instance with a developer's resource folder says
// so once: the canvas is made once.
TEST_F(ProductEditorTest, AnOverriddenResourceFolderIsShownWhenTheCanvasIsMade)
{
    AlertScript::Get().Reset();
    const std::filesystem::path folder = m_dataRoot / "override";
    std::filesystem::create_directories(folder);
    m_pPlugin->SetResourceOverrideFolder(String(folder.c_str()));
    ASSERT_EQ(Request(0), 0);
    ASSERT_EQ(Request(1), 0);
    ASSERT_EQ(Request(0), 0);
    m_pPlugin->SetResourceOverrideFolder(String(""));
    ASSERT_EQ(AlertScript::Get().GetCalls().size(), 1u);
    const std::string sMessage = AlertScript::Get().GetCalls()[0].sMessage.CString();
    EXPECT_NE(sMessage.find(std::string("loaded from \"") + folder.c_str() + "\" rather than"), std::string::npos)
        << sMessage;
    AlertScript::Get().Reset();
}

// The design kit's focus frame, scroll bar and combo popup are in the canvas
// before the first root is made; the other entries stay empty.
TEST_F(ProductEditorTest, TheCanvasCarriesTheDesignKitsThreeCreators)
{
    ASSERT_EQ(Request(0), 0);
    const UI::WindowCreationHooks& hooks = View()->GetHostWindow()->GetCanvas()->GetCreationHooks();
    const UI::WindowCreationHooks* pKit = UI::GetOrvaneWidgetCreators();
    EXPECT_EQ(hooks.m_pCreateFocusIndicator, pKit->m_pCreateFocusIndicator);
    EXPECT_EQ(hooks.m_pCreateScrollBar, pKit->m_pCreateScrollBar);
    EXPECT_EQ(hooks.m_pCreateComboPopup, pKit->m_pCreateComboPopup);
    EXPECT_NE(hooks.m_pCreateFocusIndicator, nullptr);
    EXPECT_EQ(hooks.m_pCreatePushButton, nullptr);
    EXPECT_EQ(hooks.m_pCreateEdit, nullptr);
    // The root's frame was made with the themed focus frame.
    EXPECT_NE(dynamic_cast<UI::OrvaneProperFocusIndicator*>(View()->GetHostWindow()->GetFrame()->GetFocusIndicator()),
              nullptr);
}

} // namespace
