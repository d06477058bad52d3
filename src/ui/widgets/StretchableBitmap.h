#pragma once

#include "base/String.h"
#include "ui/core/Window.h"

#include <cstdint>
#include <memory>

namespace UI {

class StretchableBits;

// A resource image stretched to the window's size with fixed borders
// (nine-slice): the corners keep their size, the edges stretch along one
// axis and the middle both ways. It starts at the image's own size; a size
// smaller than the borders keeps the last rendering. Without the image it
// draws nothing and keeps its size.
class StretchableBitmap : public Window {
public:
    StretchableBitmap(Frame* pFrame, Window* pParent, const String& name, const String& imageName, int32_t nLeft,
                      int32_t nRight, int32_t nTop, int32_t nBottom, int nLayoutMode);
    ~StretchableBitmap() override;

    // Tints the source and the stretched image in place; repaints nothing.
    void SetColor(uint32_t uColor);
    const StretchableBits& GetBits() const { return *m_pBits; }

    void Paint(DrawContext& dc) override;
    void OnRectChanged() override;

private:
    std::unique_ptr<StretchableBits> m_pBits;
    int32_t m_nLeftBorder;
    int32_t m_nRightBorder;
    int32_t m_nTopBorder;
    int32_t m_nBottomBorder;
};

} // namespace UI
