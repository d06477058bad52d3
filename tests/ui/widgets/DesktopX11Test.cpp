// The host window's file drops and drags, the clipboard under the Util
// calls and the frame screenshot on the clipboard, with real clients
// (xclip and an XDND peer) on a virtual X server, the editor embedded in a
// wrapper's window.
#include "XEditorTest.h"

#include "base/Clipboard.h"
#include "ui/graphics/DIBits.h"
#include "ui/graphics/Images.h"
#include "ui/native/Screenshot.h"

#include "../../platform/ui/PeerProcess.h"

#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

// The wrapper window sits at (300, 200) on the screen and is 400 by 300, and other numbers in the
// tests follow from that. SetUp records what the host's signals report, and the tests compare
// those records with what the peer processes print.
class DesktopX11Test : public XEditorTest {
protected:
    DesktopX11Test() : XEditorTest(300, 200, 400, 300) {}

    void SetUp() override
    {
        XEditorTest::SetUp();
        // A return in the base SetUp leaves only that function, so a skip or a fatal failure there
        // has to be checked again before the host is made.
        if (IsSkipped() || HasFatalFailure())
            return;
        InstallX11();
        NewHost("Desktop");
        ShowHost(Wrapper(), "Desktop");
        Settle();
        // Each drop adds one inner list, so a test can tell two drops of one file from one drop of
        // two, and can check the order of the paths.
        m_pHost->m_sigFilesDropped.connect([this](const std::vector<String>& vPaths) {
            std::vector<std::string> vDrop;
            for (const String& path : vPaths)
                vDrop.push_back(path.CString());
            m_vDrops.push_back(vDrop);
        });
        m_pHost->m_sigFileDragOver.connect([this](const UI::Point& point) { m_vOver.push_back(point); });
        m_pHost->m_sigFileDragExited.connect([this] { ++m_nExited; });
    }

    // Passed to the peer calls that wait. The editor runs in this same process, so unless its run
    // loop turns meanwhile, a peer would wait for an answer that cannot come.
    std::function<void()> Pump()
    {
        return [] { Platform::RunLoop::Main().Pump(5); };
    }

    // Starts the test peer with the given mode and arguments on the virtual display and returns
    // its first line. The peer ends with its PeerProcess, so the caller keeps that object for as
    // long as it needs the peer.
    std::string Run(PeerProcess& peer, std::vector<std::string> vArgs)
    {
        vArgs.insert(vArgs.begin(), SCRALL_X11_PEER);
        return peer.StartForLine(vArgs, s_pServer->GetDisplayName(), Pump());
    }

    // Drops the URIs where the pointer is, at (x, y) of the editor window;
    // the peer's two answers.
    std::string Drop(const UI::Point& point, const std::vector<std::string>& vUris)
    {
        MoveTo(point);
        Settle();
        PeerProcess source;
        // The peer gets screen coordinates, so the wrapper's origin is added: (40, 30) in the
        // editor becomes (340, 230).
        std::vector<std::string> vArgs = {"xdnd-source", std::to_string(m_user.GetWrapper()),
                                          std::to_string(300 + point.x), std::to_string(200 + point.y),
                                          "XdndActionCopy", "text/uri-list"};
        vArgs.insert(vArgs.end(), vUris.begin(), vUris.end());
        const std::string sStatus = Run(source, vArgs);
        // A second line is awaited only after an accepting status. A refused drag therefore gives
        // "status none, " with nothing behind the comma.
        const std::string sFinished = sStatus == "status 1" ? source.NextLine(Pump()) : "";
        Settle();
        return sStatus + ", " + sFinished;
    }

    // Returns xclip's result, or -2 if it could not be started. An empty target leaves out -t, so
    // xclip asks for its default text. Finish pumps the run loop because the clipboard's owner may
    // be this very process.
    int XclipOut(const std::string& sTarget, std::string& sOutput)
    {
        PeerProcess xclip;
        std::vector<std::string> vArgs = {"xclip", "-selection", "clipboard", "-o"};
        if (!sTarget.empty()) {
            vArgs.push_back("-t");
            vArgs.push_back(sTarget);
        }
        if (!xclip.Start(vArgs, s_pServer->GetDisplayName()))
            return -2;
        return xclip.Finish(sOutput, Pump());
    }

    std::vector<std::vector<std::string>> m_vDrops;
    std::vector<UI::Point> m_vOver;
    int m_nExited = 0;
};

TEST_F(DesktopX11Test, TheHostWindowTakesDroppedFilesInOrderAlsoOnceItsViewIsMadeAgain)
{
    // Percent escapes stand for single bytes, so %C3%A5 must arrive as the two UTF-8 bytes c3 a5
    // and %20 as a space.
    const std::vector<std::string> vUris = {"file:///tmp/two%20words.wav", "file:///tmp/%C3%A5ngstr%C3%B6m.aif"};
    const std::vector<std::string> vPaths = {"/tmp/two words.wav", "/tmp/\xc3\xa5ngstr\xc3\xb6m.aif"};
    // Not before EnableFileDrop.
    EXPECT_EQ(Drop(UI::Point(40, 30), vUris), "status none, ");
    EXPECT_TRUE(m_vDrops.empty());

    m_pHost->EnableFileDrop();
    EXPECT_EQ(Drop(UI::Point(40, 30), vUris), "status 1, finished 1");
    ASSERT_EQ(m_vDrops.size(), 1u);
    EXPECT_EQ(m_vDrops[0], vPaths);
    ASSERT_FALSE(m_vOver.empty());
    // The drag position is reported in the editor's own coordinates, with the wrapper's (300, 200)
    // taken off again.
    EXPECT_EQ(m_vOver.back(), UI::Point(40, 30));

    // EnableFileDrop is not called a second time: the new native window has to take drops from the
    // setting the host kept, and the signal connections must still hold.
    m_pHost->DestroyNativeWindow(true);
    ShowHost(Wrapper(), "Desktop");
    Settle();
    EXPECT_EQ(Drop(UI::Point(100, 200), {vUris[1]}), "status 1, finished 1");
    ASSERT_EQ(m_vDrops.size(), 2u);
    EXPECT_EQ(m_vDrops[1], std::vector<std::string>{vPaths[1]});

    // A Frame that takes no input refuses the drop.
    m_pHost->GetFrame()->SetInputEnabled(false);
    // Disabled input does not show while the drag hovers, which is still answered with status 1.
    // The refusal comes at the drop, as finished 0, and no paths are reported.
    EXPECT_EQ(Drop(UI::Point(100, 200), vUris), "status 1, finished 0");
    EXPECT_EQ(m_vDrops.size(), 2u);
    m_pHost->GetFrame()->SetInputEnabled(true);
}

TEST_F(DesktopX11Test, AFileDraggedOutOfTheHostWindowReachesAnXdndTarget)
{
    PeerProcess target;
    const std::string sReady = Run(target, {"xdnd-target", "900", "100", "200", "200"});
    ASSERT_EQ(sReady.compare(0, 6, "ready "), 0) << sReady;
    MoveTo(UI::Point(50, 50));
    // The button is down before the drag begins and stays down through the moves, since its
    // release is what drops the file.
    m_user.Button(1, true);
    Settle();
    UI::DIBits::Ptr pImage = UI::DIBits::Create(UI::Point(24, 16), 0x80FF0000u);
    // (350, 250) is the pressed point (50, 50) on the screen, and (12, 8) is the middle of the 24
    // by 16 image.
    m_pHost->BeginFileDrag("/tmp/a b/\xc3\xbc.wav", UI::Point(350, 250), *pImage, UI::Point(12, 8));
    // The path starts over the editor's wrapper and ends with two points over the target. Settling
    // after each move lets the drag handle it before the next one.
    for (int x : {500, 950, 1000}) {
        m_user.MoveTo(x, 200);
        Settle();
    }
    m_user.Button(1, false);
    // The list's one URI ends in CR LF, which a line of output could not carry as it is, so the
    // data is compared in hex. The slashes stay, while the space and the two bytes of the umlaut
    // are escaped.
    EXPECT_EQ(target.NextLine(Pump()), "dropped " + HexOf("file:///tmp/a%20b/%C3%BC.wav\r\n"));
}

TEST_F(DesktopX11Test, UtilClipboardReadsWhatXclipHoldsAndPutsWhatXclipPrints)
{
    Util::Clipboard::Put(nullptr, checked_value<unsigned>(0x48757353u), {1, 2, 3}, "Bands \xe2\x80\x94 copied");
    std::string sOutput;
    EXPECT_EQ(XclipOut("", sOutput), 0);
    EXPECT_EQ(sOutput, "Bands \xe2\x80\x94 copied");
    EXPECT_TRUE(Util::Clipboard::HasData(0x48757353u));
    // The private type is offered under its number in decimal: 0x48757353 is 1215656787.
    EXPECT_EQ(XclipOut("1215656787", sOutput), 0);
    EXPECT_EQ(sOutput, std::string("\x01\x02\x03"));

    PeerProcess xclip;
    const std::string sText = "pasted from xclip \xc3\xa9";
    // With -quiet xclip stays in the foreground instead of forking, so Kill below ends the process
    // that owns the clipboard. It takes ownership at a time of its own, hence the polling.
    ASSERT_TRUE(xclip.Start({"xclip", "-selection", "clipboard", "-i", "-quiet"}, s_pServer->GetDisplayName(), sText));
    ASSERT_TRUE(PumpUntil([&] { return Util::Clipboard::GetText(nullptr, 0) == String(sText.c_str()); }));
    xclip.Kill();
}

TEST_F(DesktopX11Test, AShortTextReadRefusesALongOneUnfetchedAndItsOwnerFinishes)
{
    // A value field's paste reads at most 10000 bytes. Fetching these owners'
    // whole text takes seconds: xclip's 50 MB, and a peer's that sends by
    // INCR slowly; the refusal takes one answer.
    const size_t uSize = size_t(50) << 20;
    const std::string sText = PatternText(uSize);
    // The text must come back empty rather than cut to 10000 bytes, and within 1.5 seconds, which
    // leaves no time to fetch the long texts first.
    const auto Refuse = [&] {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(Util::Clipboard::GetText(nullptr, 10000).IsEmpty());
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), 1500);
    };
    {
        SCOPED_TRACE("xclip");
        // The clipboard may already have an owner, so the wait is for one that is neither none nor
        // this one. It asks the server for the owner and does not read the text, as a read would
        // use up xclip's one paste.
        const uint64_t before = m_user.GetSelectionOwner("CLIPBOARD");
        PeerProcess xclip;
        std::string sPath;
        const bool bOwns = StartXclipOwner(xclip, sText, s_pServer->GetDisplayName(), sPath) && PumpUntil([&] {
            const uint64_t owner = m_user.GetSelectionOwner("CLIPBOARD");
            return owner != 0 && owner != before;
        });
        // Removed before the assertion, which returns from the test when it fails and would leave
        // the file behind.
        unlink(sPath.c_str());
        ASSERT_TRUE(bOwns);
        Settle();
        Refuse();
        // Its one paste comes to an end.
        std::string sOutput;
        EXPECT_EQ(xclip.Finish(sOutput, Pump(), 10), 0);
    }
    {
        SCOPED_TRACE("peer");
        PeerProcess owner;
        ASSERT_EQ(Run(owner, {"text-owner", std::to_string(uSize), "262144", "15"}), "ready");
        Refuse();
        EXPECT_EQ(owner.NextLine(Pump()), "finished " + std::to_string(uSize));
    }
    {
        SCOPED_TRACE("one answer");
        PeerProcess owner;
        // One byte over the limit, so the refusal is checked right at its edge too.
        ASSERT_EQ(Run(owner, {"text-owner", "10001", "0"}), "ready");
        Refuse();
        EXPECT_EQ(owner.NextLine(Pump()), "finished 10001");
    }
}

TEST_F(DesktopX11Test, AFrameScreenshotGoesToTheClipboardAsAPNGOfTheFramesSize)
{
    UI::Native::SaveFrameScreenshotToClipboard(m_pHost->GetFrame());
    std::string sPNG;
    ASSERT_EQ(XclipOut("image/png", sPNG), 0);
    // The size is asserted first, so that the compare at offset 1 stays inside the string. A PNG
    // begins with one non-text byte followed by the letters PNG.
    ASSERT_GT(sPNG.size(), 8u);
    EXPECT_EQ(sPNG.compare(1, 3, "PNG"), 0);
    const UI::DIBits::Ptr pBits =
        UI::DecodePNG(uint32_t(sPNG.size()), reinterpret_cast<const unsigned char*>(sPNG.data()), 1.0f);
    ASSERT_TRUE(pBits);
    // The Frame fills the wrapper, so the picture has the 400 by 300 given to the fixture's
    // constructor.
    EXPECT_EQ(pBits->GetSize(), UI::Point(400, 300));
}

} // namespace
