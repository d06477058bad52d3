#pragma once

#include "ui/core/Rect.h"
#include "ui/graphics/FontLookup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// The fonts the build copied into the bundle.
inline FolderPath BundleFontFolder()
{
    return FolderPath(String(SCRALL_BUNDLE_FONTS));
}

// Every test of text draws with the bundle's fonts and the default table.
class BundleFontsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UI::FontLookup::SetNameTable(UI::FontLookup::GetDefaultNameTable());
        UI::FontLookup::SetFontFolder(BundleFontFolder());
    }
    void TearDown() override
    {
        UI::FontLookup::SetNameTable(UI::FontLookup::GetDefaultNameTable());
        UI::FontLookup::SetFontFolder(BundleFontFolder());
    }
};

// A plain 0xAARRGGBB picture to draw text into.
struct Picture {
    int iWidth;
    int iHeight;
    std::vector<uint32_t> vPixels;

    Picture(int w, int h, uint32_t uFill) : iWidth(w), iHeight(h), vPixels(static_cast<size_t>(w) * h, uFill) {}

    uint32_t At(int x, int y) const { return vPixels[static_cast<size_t>(y) * iWidth + x]; }

    // The bounding box of every pixel that differs from the fill; empty when none.
    UI::Rect Ink(uint32_t uFill) const
    {
        UI::Rect box;
        bool bAny = false;
        for (int y = 0; y < iHeight; ++y)
            for (int x = 0; x < iWidth; ++x) {
                if (At(x, y) == uFill)
                    continue;
                if (!bAny)
                    box = UI::Rect(x, x, y, y);
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
                bAny = true;
            }
        return box;
    }
};
