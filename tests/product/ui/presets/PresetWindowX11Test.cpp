// The preset manager in an editor window embedded in a wrapper's X11 window,
// under a virtual X server: docked as the dialog holds it and undocked in
// its framed window, the server shows what the headless window shows.

#include "ui/widgets/XEditorTest.h"

#include "platform/ui/HeadlessBackend.h"
#include "product/ui/presets/PresetFrame.h"
#include "product/ui/presets/PresetTestHome.h"
#include "product/ui/presets/PresetWindow.h"
#include "ui/core/Palette.h"
#include "ui/designkit/MainWindowFontSet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Wide enough for the framed window, high enough for the docked one.
constexpr int kWidth = 818;
constexpr int kHeight = 390;

class PresetWindowX11Test : public XEditorTest {
protected:
    PresetWindowX11Test() : XEditorTest(60, 40, kWidth, kHeight), m_home("product-ui-presetwindow-x11")
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a test can open a window on the folder.
        std::ofstream(m_home.GetPresetFolder() / "Bright Lead.xml")
            << "<?xml version=\"1.0\" standalone=\"yes\" ?>\n<Scrall PresetVer=\"1\" PluginVer=\"2050\" "
               "PluginBuild=\"322\">\n    <Filter Enabled=\"1\" />\n</Scrall>\n";
        UseBundleFonts();
        m_canvas.SetPalette(new UI::Palette);
        UI::MainWindowFontSet::Build(&m_canvas, 0);
    }
    // Members die before the base class, so without this reset the host kept in the base would
    // outlive m_home, whose plugin the preset window was given.
    ~PresetWindowX11Test() override { m_pHost.reset(); }

    // Both backends get their window tree from here, so a differing pixel cannot come from a
    // different setup. Docked, the window covers 521 of the 818 columns and the host frame the
    // other 297.
    void Open(void* pParent, bool bDocked)
    {
        UI::Frame* pFrame = NewHost("Preset Window");
        pFrame->SetBackgroundColor(checked_value<uint32_t>(0xFF202020u));
        auto* pWindow = new UI::PresetWindow(pFrame, nullptr, &m_home.GetPlugin(), 14, UI::Point(0, 0), nullptr);
        if (bDocked) {
            pWindow->SetRect(0, 0, 521, 390);
        } else {
            // The framed window takes the finished preset window in its constructor, so that one
            // starts under the host frame and is reparented afterwards.
            auto* pFramed = new UI::PresetFrame(pFrame, nullptr, "Preset Frame", pWindow, true);
            pWindow->SetParent(pFramed, pFrame);
            pWindow->SetDocked(false);
            pFramed->SetRect(0, 0, kWidth, kHeight);
            pFramed->SetActive(true);
        }
        pWindow->Refresh();
        ShowHost(pParent, "Presets");
    }

    PresetTestHome m_home;
};

TEST_F(PresetWindowX11Test, DockedAndUndockedTheServerShowsTheHeadlessPicture)
{
    for (bool bDocked : {true, false}) {
        SCOPED_TRACE(bDocked ? "docked" : "undocked");
        UI::Native::HeadlessBackend* pHeadless = InstallHeadless();
        Open(HeadlessParent(), bDocked);
        Settle();
        // The pixels are held in a vector of their own, as they are compared after this host is
        // gone.
        const std::vector<uint32_t> vHeadless = pHeadless->Snapshot(View());
        ASSERT_EQ(size_t(kWidth) * size_t(kHeight), vHeadless.size());
        // A picture worth comparing: the border, buttons and text.
        std::set<uint32_t> colours(vHeadless.begin(), vHeadless.end());
        // Two blank pictures would match as well, so at least nine colours are required.
        EXPECT_GT(colours.size(), 8u);
        m_pHost.reset();

        // A fatal failure inside a helper only leaves that helper; the macro ends the test too.
        ASSERT_NO_FATAL_FAILURE(InstallX11());
        Open(Wrapper(), bDocked);
        ASSERT_NE(View(), 0u);
        size_t nDiffering = 0;
        // Drawing reaches an X server asynchronously, so the picture is read again until it
        // matches or the wait gives up.
        EXPECT_TRUE(PumpUntil([&] {
            const std::vector<uint32_t> vX11 = ReadBack();
            if (vX11.size() != vHeadless.size())
                return false;
            nDiffering = 0;
            // Only the headless pixel loses its top byte: 0xFF202020 is compared as 0x202020, so
            // ReadBack has to deliver zero there.
            for (size_t u = 0; u < vX11.size(); ++u)
                nDiffering += vX11[u] != (vHeadless[u] & 0xFFFFFFu);
            return nDiffering == 0;
        })) << nDiffering << " pixels differ";
        m_pHost.reset();
    }
}

} // namespace
