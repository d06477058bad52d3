#pragma once

#include "base/String.h"
#include "ui/core/Point.h"
#include "ui/core/Rect.h"
#include "ui/graphics/DIBits.h"

#include <cstdint>

namespace UI {

// A nine-slice picture: corners keep their size while the edges and the
// middle stretch to the size asked for. The source comes from the image
// cache; a new size renders a new bitmap, and one handed out earlier stays
// valid for its holders. Without the picture, or when it is smaller than its
// borders, it draws the source (or nothing). UI thread only.
class StretchableBits {
public:
    StretchableBits(const String& sImageName, int32_t nLeft, int32_t nRight, int32_t nTop, int32_t nBottom);
    virtual ~StretchableBits();
    StretchableBits(const StretchableBits&) = delete;
    StretchableBits& operator=(const StretchableBits&) = delete;

    // Renders when the size holds the borders and differs from the last one.
    void SetSize(int32_t nWidth, int32_t nHeight);
    DIBits* GetBits() const { return m_pRendered.get(); }
    DIBits::Ptr GetBitsShared() const { return m_pRendered; }
    Rect GetRect() const;
    Point GetSize() const;
    // Tints the source in place, which every user of the cached picture sees,
    // and the rendered bitmap when it is another one.
    void Tint(uint32_t uColor);

private:
    void Render(int32_t nWidth, int32_t nHeight);

    DIBits::Ptr m_pSource;
    DIBits::Ptr m_pRendered;
    String m_sImageName;
    int32_t m_nLeft;
    int32_t m_nRight;
    int32_t m_nTop;
    int32_t m_nBottom;
    // Leaves the centre out; nothing sets it yet.
    bool m_bHollow;
    Point m_RenderedSize;
    bool m_bRendered;
};

} // namespace UI
