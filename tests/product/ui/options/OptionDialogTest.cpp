// The options dialog in a real editor frame: the remembered tab and the Close
// button, without which an opened dialog would keep the editor locked.
#include "product/ui/editor/EditorFixture.h"

#include "base/ConfigFile.h"
#include "product/ui/options/OptionDialog.h"
#include "ui/designkit/OrvaneProperPushButton.h"

namespace {

using namespace EditorTest;
using UI::Dialog::Option;

class OptionDialogTest : public EditorFixture {
protected:
    OptionDialogTest()
    {
        Platform::Clock::SetManual(uint64_t(10) * 1000000000ull);
        TestRoot& root = OpenRoot();
        m_pFrame = root.GetFrame();
        m_pDialog = new Option(m_pFrame, nullptr);
        m_pDialog->SetRect(100, 100, 400, 300);
        m_pDialog->GetCloseButton()->SetRect(300, 250, 80, 24);
    }

    // Lets every animation run to its end.
    void Settle()
    {
        for (int i = 0; i < 100; ++i) {
            Platform::Clock::Advance(20000000ull);
            m_pFrame->OnIdle();
        }
    }

    Util::ConfigFile& Preferences() { return m_pPlugin->GetPreferences(); }

    UI::DSPFrame* m_pFrame;
    Option* m_pDialog;
};

TEST_F(OptionDialogTest, OpeningSelectsAndStoresTheTabAndAnUnsetOrUnknownTabKeepsIt)
{
    const struct {
        checked_value<unsigned> tab;
        unsigned uCurrent;
    } cases[] = {
        {checked_value<unsigned>(2u), 2}, {checked_value<unsigned>(), 2}, {checked_value<unsigned>(5u), 2},
        {checked_value<unsigned>(4u), 4}, {checked_value<unsigned>(0u), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uCurrent);
        m_pDialog->Open(c.tab);
        Settle();
        EXPECT_EQ(m_pDialog->GetState(), UI::Dialog::Base::kVisible);
        EXPECT_EQ(m_pDialog->GetCurrentTab(), c.uCurrent);
        EXPECT_EQ(Preferences().GetInt(String("LastOptionTab"), -1), int32_t(c.uCurrent));
        m_pDialog->Close(false);
    }
}

TEST_F(OptionDialogTest, TheStoredTabIsRestoredAndAnOutOfRangeOneGivesTheFirst)
{
    for (const auto& c : {std::pair<int32_t, unsigned>{3, 3}, {4, 4}, {5, 0}, {-1, 0}, {1, 1}}) {
        SCOPED_TRACE(c.first);
        Preferences().SetInt(String("LastOptionTab"), c.first);
        m_pDialog->RestoreLastTab();
        EXPECT_EQ(m_pDialog->GetCurrentTab(), c.second);
        EXPECT_EQ(m_pDialog->GetState(), UI::Dialog::Base::kHidden);
        // Restoring writes nothing back.
        EXPECT_EQ(Preferences().GetInt(String("LastOptionTab"), -7), c.first);
    }
}

TEST_F(OptionDialogTest, TheOpenedDialogTakesInputAgainAndItsCloseButtonClosesIt)
{
    m_pDialog->Open(checked_value<unsigned>(1u));
    Settle();
    ASSERT_EQ(m_pDialog->GetState(), UI::Dialog::Base::kVisible);
    EXPECT_EQ(m_pDialog->GetCloseButton()->GetCaptionText(), String("Close"));
    // A click on the button, through the frame as the view delivers it.
    const UI::Point point(100 + 300 + 10, 100 + 250 + 10);
    m_pFrame->OnMouseEvent(0, point, 0, 0);
    m_pFrame->OnMouseEvent(1, point, 0, 0);
    Settle();
    EXPECT_EQ(m_pDialog->GetState(), UI::Dialog::Base::kHidden);
    EXPECT_FALSE(m_pDialog->IsVisible());
}

} // namespace
