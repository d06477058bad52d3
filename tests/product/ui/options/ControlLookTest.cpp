// What the options pages and the delay dialog look like to a user: a ticked
// box differs plainly from an unticked one, its mark in the middle, and a
// disabled button is drawn fainter than an enabled one.
#include "OptionsFixture.h"

#include "product/ui/options/DelayCompensationDialog.h"
#include "support/Contrast.h"
#include "support/ResourceOverrideFolder.h"
#include "ui/designkit/OrvaneDialogButton.h"
#include "ui/designkit/OrvaneProperCheckBox.h"
#include "ui/graphics/DrawContext.h"

#include <cmath>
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

    // What the window paints by itself over the dialogs' black, 0xRRGGBB,
    // cut to its rectangle (windows draw at their place in the frame).
    std::vector<uint32_t> Picture(UI::Window& window)
    {
        Settle();
        UI::MemoryDrawContext dc("Look");
        dc.Resize(UI::Point(m_pFrame->GetRect().GetWidth(), m_pFrame->GetRect().GetHeight()));
        // A new bitmap is opaque black.
        dc.SetClipRect(UI::Rect(0, m_pFrame->GetRect().GetWidth() - 1, 0, m_pFrame->GetRect().GetHeight() - 1));
        dc.SetOrigin(UI::Point(0, 0));
        UI::Window::PaintChild(dc, &window);
        const UI::DIBits::Ptr pBits = dc.GetBitsCopy();
        const UI::Rect r = window.GetFrameRect();
        m_nWidth = r.GetWidth();
        std::vector<uint32_t> vPixels;
        for (int y = r.top; y <= r.bottom; ++y)
            for (int x = r.left; x <= r.right; ++x)
                vPixels.push_back(pBits->m_pBits[size_t(y) * size_t(pBits->m_nStride) + size_t(x)] & 0xffffffu);
        return vPixels;
    }
    int Width() const { return m_nWidth; }

    // The box of a check box: the square of its height at its left.
    static UI::Rect BoxOf(UI::Window& box) { return UI::Rect(0, box.GetHeight() - 1, 0, box.GetHeight() - 1); }

    // Ticks and unticks the box through its parameter and compares the two
    // pictures of its square.
    void ExpectPlainState(UI::OrvaneProperCheckBox& box)
    {
        SCOPED_TRACE(box.GetName().CString());
        ASSERT_TRUE(box.GetFillImage()) << "built without the fill image";
        const bool bWas = box.IsChecked();
        box.SetChecked(true);
        const std::vector<uint32_t> vTicked = Picture(box);
        box.SetChecked(false);
        const std::vector<uint32_t> vUnticked = Picture(box);
        box.SetChecked(bWas);
        const UI::Rect r = BoxOf(box);
        const int nWidth = Width();
        int nDiffer = 0;
        double dSumX = 0.0, dSumY = 0.0;
        for (int y = r.top; y <= r.bottom; ++y) {
            for (int x = r.left; x <= r.right; ++x) {
                const size_t u = size_t(y) * size_t(nWidth) + size_t(x);
                if (Contrast::Ratio(vTicked[u], vUnticked[u]) >= 3.0) {
                    ++nDiffer;
                    dSumX += x;
                    dSumY += y;
                }
            }
        }
        const int nPixels = (r.right - r.left + 1) * (r.bottom - r.top + 1);
        EXPECT_GE(nDiffer * 4, nPixels) << nDiffer << " of " << nPixels << " pixels differ by 3:1";
        if (nDiffer == 0)
            return;
        EXPECT_LE(std::fabs(dSumX / nDiffer - (r.left + r.right) / 2.0), 1.0) << "mark off centre across";
        EXPECT_LE(std::fabs(dSumY / nDiffer - (r.top + r.bottom) / 2.0), 1.0) << "mark off centre down";
    }

    // The brightest pixel of a window's rectangle: a light caption's ink.
    double Brightest(UI::Window& window)
    {
        double dBest = 0.0;
        for (uint32_t u : Picture(window))
            dBest = std::max(dBest, Contrast::Luminance(u));
        return dBest;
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
    int m_nWidth = 0;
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
            ExpectPlainState(box);
        });
        if (uTab != UI::Dialog::Option::kTabConvolve)
            EXPECT_GT(nBoxes, 0);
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
    const UI::Rect box = BoxOf(*pCheck);
    const std::vector<uint32_t> vOn = Picture(*pCheck);
    ClickOn(pCheck);
    ASSERT_FALSE(m_pPlugin->IsDelayCompensationEnabled());
    const std::vector<uint32_t> vOff = Picture(*pCheck);
    const size_t uMiddle = size_t((box.top + box.bottom) / 2) * size_t(Width()) + size_t((box.left + box.right) / 2);
    EXPECT_GE(Contrast::Ratio(vOn[uMiddle], vOff[uMiddle]), 3.0);
    ClickOn(pCheck);
    ExpectPlainState(*pCheck);

    // On and nothing frozen: Freeze enabled, Unfreeze not.
    const double dClose = Brightest(*pClose);
    EXPECT_NEAR(Brightest(*pFreeze), dClose, dClose * 0.05);
    EXPECT_LT(Brightest(*pUnfreeze), dClose * 0.7);
    // Off: both drawn fainter than Close.
    ClickOn(pCheck);
    EXPECT_LT(Brightest(*pFreeze), dClose * 0.7);
    EXPECT_LT(Brightest(*pUnfreeze), dClose * 0.7);
}

} // namespace
} // namespace OptionsTest
