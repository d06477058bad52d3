// How a control reads to a user, from the pixels it paints: a check box's
// two states told apart, a control's brightest ink.
#pragma once

#include "support/Contrast.h"
#include "ui/core/Window.h"
#include "ui/designkit/OrvaneProperCheckBox.h"
#include "ui/graphics/DrawContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace ControlLook {

// What the window paints at its place over black, 0xRRGGBB, cut to its
// rectangle, row by row.
inline std::vector<uint32_t> Painted(UI::Window& window)
{
    const UI::Rect r = window.GetFrameRect();
    UI::MemoryDrawContext dc("Control look");
    // A new bitmap is opaque black.
    dc.Resize(UI::Point(r.right + 1, r.bottom + 1));
    dc.SetClipRect(UI::Rect(0, r.right, 0, r.bottom));
    dc.SetOrigin(UI::Point(0, 0));
    UI::Window::PaintChild(dc, &window);
    const UI::DIBits::Ptr pBits = dc.GetBitsCopy();
    std::vector<uint32_t> vPixels;
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x)
            vPixels.push_back(pBits->m_pBits[size_t(y) * size_t(pBits->m_nStride) + size_t(x)] & 0xffffffu);
    return vPixels;
}

// The relative luminance of the window's brightest pixel: a light ink.
inline double Brightest(UI::Window& window)
{
    double dBest = 0.0;
    for (uint32_t u : Painted(window))
        dBest = std::max(dBest, Contrast::Luminance(u));
    return dBest;
}

// Ticked and unticked (through the box's parameter, settle() letting the
// editor catch up), the box's square differs in a quarter of its pixels or
// more, each by 3:1, and what differs is centred in the square.
inline void ExpectPlainState(UI::OrvaneProperCheckBox& box, const std::function<void()>& settle)
{
    SCOPED_TRACE(box.GetName().CString());
    ASSERT_TRUE(box.GetFillImage()) << "built without the fill image";
    const bool bWas = box.IsChecked();
    box.SetChecked(true);
    settle();
    const std::vector<uint32_t> vTicked = Painted(box);
    box.SetChecked(false);
    settle();
    const std::vector<uint32_t> vUnticked = Painted(box);
    box.SetChecked(bWas);
    settle();
    const int nWidth = box.GetWidth();
    const int nSide = box.GetHeight();
    int nDiffer = 0;
    double dSumX = 0.0, dSumY = 0.0;
    for (int y = 0; y < nSide; ++y) {
        for (int x = 0; x < nSide; ++x) {
            const size_t u = size_t(y) * size_t(nWidth) + size_t(x);
            if (Contrast::Ratio(vTicked[u], vUnticked[u]) >= 3.0) {
                ++nDiffer;
                dSumX += x;
                dSumY += y;
            }
        }
    }
    EXPECT_GE(nDiffer * 4, nSide * nSide) << nDiffer << " of " << nSide * nSide << " pixels differ by 3:1";
    if (nDiffer == 0)
        return;
    EXPECT_LE(std::fabs(dSumX / nDiffer - (nSide - 1) / 2.0), 1.0) << "mark off centre across";
    EXPECT_LE(std::fabs(dSumY / nDiffer - (nSide - 1) / 2.0), 1.0) << "mark off centre down";
}

} // namespace ControlLook
