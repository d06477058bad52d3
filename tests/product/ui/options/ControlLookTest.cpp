// What the options pages and the delay dialog look like to a user: a ticked
// box differs plainly from an unticked one, its mark in the middle, and a
// disabled button is drawn fainter than an enabled one.
#include "OptionsFixture.h"

#include "product/ui/options/DelayCompensationDialog.h"
#include "support/ControlLook.h"
#include "support/ResourceOverrideFolder.h"
#include "ui/designkit/OrvaneDialogButton.h"
#include "ui/designkit/OrvaneProperCheckBox.h"

#include <functional>
#include <optional>

namespace OptionsTest {
namespace {

class ControlLookTest : public OptionsFixture {
protected:
    // The source tree's layouts and the generated images in one folder.
    void SetUp() override
    {
        m_resources.emplace("options-look");
        std::filesystem::copy(SCRALL_RESOURCES_DIR, m_resources->GetPath(), std::filesystem::copy_options::recursive);
        ASSERT_TRUE(m_resources->RunImageGenerator(SCRALL_IMAGEGEN));
        m_bProductLook = true;
        Build(m_resources->GetPath().string() + "/");
    }

    static void ForEachCheckBox(UI::Window& window, const std::function<void(UI::OrvaneProperCheckBox&)>& visit)
    {
        for (unsigned u = 0; u < window.GetChildCount(); ++u) {
            UI::Window* pChild = window.GetChild(u);
            if (auto* pBox = dynamic_cast<UI::OrvaneProperCheckBox*>(pChild))
                visit(*pBox);
            else if (pChild)
                ForEachCheckBox(*pChild, visit);
        }
    }

    std::optional<ResourceOverrideFolder> m_resources;
};

TEST_F(ControlLookTest, EveryOptionsBoxShowsItsStateWithACentredMark)
{
    for (unsigned uTab = 0; uTab < UI::Dialog::Option::kTabCount; ++uTab) {
        SCOPED_TRACE(testing::Message() << "page " << uTab);
        OpenSettled(uTab);
        int nBoxes = 0;
        ForEachCheckBox(*Page(uTab), [&](UI::OrvaneProperCheckBox& box) {
            if (!box.IsVisibleUpTo(nullptr))
                return;
            ++nBoxes;
            ControlLook::ExpectPlainState(box, [this] { Settle(); });
        });
        if (uTab != UI::Dialog::Option::kTabConvolve) {
            EXPECT_GT(nBoxes, 0);
        }
    }
}

TEST_F(ControlLookTest, TheDelayDialogsBoxShowsItsStateAndItsIdleButtonsLookDisabled)
{
    OpenSettled(UI::Dialog::Option::kTabGeneral);
    ClickOn(Page(0)->FindChild(String("Delay Compensation Dialog Button")));
    Settle();
    auto* pDialog = dynamic_cast<UI::Dialog::DelayCompensation*>(
        m_pFrame->FindTopLevelWindow(String("Dialog DelayCompensation")));
    ASSERT_NE(pDialog, nullptr);
    auto* pCheck = Find<UI::OrvaneProperCheckBox>(pDialog, "Delay Compensation Enable CheckBox");
    auto* pFreeze = Find<UI::OrvaneDialogButton>(pDialog, "Freeze Button");
    auto* pUnfreeze = Find<UI::OrvaneDialogButton>(pDialog, "Unfreeze Button");
    auto* pClose = Find<UI::OrvaneDialogButton>(pDialog, "Close Button");
    ASSERT_TRUE(pCheck && pFreeze && pUnfreeze && pClose);
    ASSERT_TRUE(pCheck->IsChecked());
    // A click ticks and unticks what the user sees, not only the setting.
    const std::vector<uint32_t> vOn = ControlLook::Painted(*pCheck);
    ClickOn(pCheck);
    Settle();
    ASSERT_FALSE(m_pPlugin->IsDelayCompensationEnabled());
    const std::vector<uint32_t> vOff = ControlLook::Painted(*pCheck);
    const size_t uHalf = size_t(pCheck->GetHeight() / 2);
    const size_t uMiddle = uHalf * size_t(pCheck->GetWidth()) + uHalf;
    EXPECT_GE(Contrast::Ratio(vOn[uMiddle], vOff[uMiddle]), 3.0);
    ClickOn(pCheck);
    ControlLook::ExpectPlainState(*pCheck, [this] { Settle(); });

    // On and nothing frozen: Freeze enabled, Unfreeze not.
    const double dClose = ControlLook::Brightest(*pClose);
    EXPECT_NEAR(ControlLook::Brightest(*pFreeze), dClose, dClose * 0.05);
    EXPECT_LT(ControlLook::Brightest(*pUnfreeze), dClose * 0.7);
    // Off: both drawn fainter than Close.
    ClickOn(pCheck);
    Settle();
    EXPECT_LT(ControlLook::Brightest(*pFreeze), dClose * 0.7);
    EXPECT_LT(ControlLook::Brightest(*pUnfreeze), dClose * 0.7);
}

} // namespace
} // namespace OptionsTest
