/*
 * Draws filled rectangles, frames, rounded rectangles and lines straight into a 32-bit pixel
 * buffer, cut to an inclusive clip rectangle. Axis-parallel lines and the spans of rounded
 * rectangles end in FillPixels, which clips once for a whole block; sloped lines and curved edges
 * test the clip before each pixel. PixelAt checks nothing, so whoever calls it must have clipped
 * first. Blending differs by shape: fills scale and add, frames use BlendFrame, sloped lines use
 * BlendOpaque, and rounded corners use CompositeEdge, which also updates the destination's alpha.
 */
#include "ui/graphics/RasterPrimitives.h"

#include "ui/graphics/DIBits.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace UI {

namespace {

bool Contains(const Rect& clip, int64_t x, int64_t y)
{
    return x >= clip.left && x <= clip.right && y >= clip.top && y <= clip.bottom;
}

// The stride counts pixels, not bytes, and the 64-bit y keeps the product from overflowing.
uint32_t& PixelAt(uint32_t* pPixels, int32_t nStride, int64_t x, int64_t y)
{
    return pPixels[y * nStride + x];
}

// The frame's own blend: the destination weighs 256 - a.
uint32_t BlendFrame(uint32_t uDestination, uint32_t uSource, uint32_t uAlpha)
{
    // The weights add up to 256, so a channel peaks at 255 * 256 + 128 and never carries into its
    // neighbour; that is why red and blue can share one multiplication. Source 255 over 0 at alpha
    // 128 gives (32640 + 128) >> 8 = 128.
    const uint32_t uInverse = 256 - uAlpha;
    const uint32_t uRedBlue =
        (((uSource & 0x00FF00FFu) * uAlpha + (uDestination & 0x00FF00FFu) * uInverse + 0x00800080u) >> 8) &
        0x00FF00FFu;
    const uint32_t uGreen =
        (((uSource & 0x0000FF00u) * uAlpha + (uDestination & 0x0000FF00u) * uInverse + 0x00008000u) >> 8) &
        0x0000FF00u;
    return 0xFF000000u | uRedBlue | uGreen;
}

uint32_t RoundToByte(float f)
{
    // Rounds by the current floating-point mode, by default halves to even (2.5 becomes 2), and
    // does not clamp: callers pass values from 0 to 255.
    return static_cast<uint32_t>(std::nearbyint(f));
}

// Source-over with straight alpha for an anti-aliased edge pixel of coverage c.
void CompositeEdge(uint32_t& uPixel, uint32_t uColor, uint32_t uCoverage, uint8_t uAlpha)
{
    if (uCoverage == 0)
        return;
    // The caller has already multiplied the opacity into the coverage, so 255 is reached only when
    // uAlpha is 255 too.
    if (uCoverage >= 255) {
        uPixel = (uColor & 0x00FFFFFFu) | (static_cast<uint32_t>(uAlpha) << 24);
        return;
    }
    const float fInv255 = 1.0f / 255.0f;
    const uint32_t uDestAlpha = uPixel >> 24;
    const uint32_t t = RoundToByte(static_cast<float>(uDestAlpha * (255 - uCoverage)) * fInv255);
    // Scales both weights to a sum of about 255; the coverage is at least 1 here, so the divisor
    // is never zero. Coverage 100 over an opaque pixel gives t = 155 and weights 155 and 100; over
    // a fully transparent one t is 0, and the colour alone counts.
    const float k = 255.0f / static_cast<float>(uCoverage + t);
    const uint32_t wd = RoundToByte(static_cast<float>(t) * k);
    const uint32_t ws = RoundToByte(static_cast<float>(uCoverage) * k);
    uint32_t uResult = 0;
    for (int nShift = 0; nShift <= 16; nShift += 8) {
        const uint32_t d = (uPixel >> nShift) & 0xFF;
        const uint32_t s = (uColor >> nShift) & 0xFF;
        uResult |= (((d * wd + s * ws + 128) >> 8) & 0xFF) << nShift;
    }
    // An opaque destination stays opaque; a transparent one takes the coverage as its alpha, 100
    // giving 255 - 155 = 100.
    const uint32_t uNewAlpha =
        255 - RoundToByte(static_cast<float>((255 - uDestAlpha) * (255 - uCoverage)) * fInv255);
    uPixel = uResult | (uNewAlpha << 24);
}

void PlotBlended(uint32_t* pPixels, int32_t nStride, int64_t x, int64_t y, uint32_t uColor, int32_t nAlpha)
{
    // Zero and negative weights are normal input: the anti-aliased line passes them for neighbours
    // too far from the line.
    if (nAlpha <= 0)
        return;
    uint32_t& uPixel = PixelAt(pPixels, nStride, x, y);
    uPixel = nAlpha >= 255 ? uColor : BlendOpaque(uPixel, uColor, static_cast<uint32_t>(nAlpha));
}

void PlainLine(const RasterLineRecord& line, const Rect& clip)
{
    // Ordered ends are needed because the line may run backwards. A single point also ends here,
    // so the stepping below has at least one step.
    if (line.y1 == line.y2) {
        FillPixels(line.pPixels, line.nStride, clip,
                   Rect(std::min(line.x1, line.x2), std::max(line.x1, line.x2), line.y1, line.y1), line.uColor,
                   line.uAlpha);
        return;
    }
    if (line.x1 == line.x2) {
        FillPixels(line.pPixels, line.nStride, clip,
                   Rect(line.x1, line.x1, std::min(line.y1, line.y2), std::max(line.y1, line.y2)), line.uColor,
                   line.uAlpha);
        return;
    }
    // Widened first, as the difference of two 32-bit coordinates may not fit in 32 bits.
    const int64_t nDx = std::llabs(static_cast<int64_t>(line.x2) - line.x1);
    const int64_t nDy = std::llabs(static_cast<int64_t>(line.y2) - line.y1);
    const int64_t nSteps = std::max(nDx, nDy);
    const int64_t nStepX = line.x2 < line.x1 ? -1 : 1;
    const int64_t nStepY = line.y2 < line.y1 ? -1 : 1;
    int64_t nErrorX = nSteps / 2;
    int64_t nErrorY = nSteps / 2;
    int64_t x = line.x1;
    int64_t y = line.y1;
    // Both axes gather error, and the longer one moves on each step. From (0,0) to (4,2) the
    // errors start at 2 and the pixels are (0,0), (1,1), (2,1), (3,2), (4,2).
    for (int64_t i = 0; i <= nSteps; ++i) {
        // Testing pixels instead of shortening the line keeps its steps the same whatever the clip
        // is; the cost is a walk over the full length.
        if (Contains(clip, x, y))
            PlotBlended(line.pPixels, line.nStride, x, y, line.uColor, line.uAlpha);
        nErrorY += nDy;
        if (nErrorY >= nSteps) {
            y += nStepY;
            nErrorY -= nSteps;
        }
        nErrorX += nDx;
        if (nErrorX >= nSteps) {
            x += nStepX;
            nErrorX -= nSteps;
        }
    }
}

// Gupta-Sproull: each step weighs the pixel and its two neighbours across
// the line by 1 - (2 * distance / 3)^2.
void AntiAliasedLine(const RasterLineRecord& line, const Rect& clip)
{
    const int64_t nDx = static_cast<int64_t>(line.x2) - line.x1;
    const int64_t nDy = static_cast<int64_t>(line.y2) - line.y1;
    const int64_t nStepX = nDx < 0 ? -1 : 1;
    const int64_t nStepY = nDy < 0 ? -1 : 1;
    const bool bXMajor = std::llabs(nDx) > std::llabs(nDy);
    const int64_t nMajor = bXMajor ? std::llabs(nDx) : std::llabs(nDy);
    const int64_t nMinor = bXMajor ? std::llabs(nDy) : std::llabs(nDx);
    const float fMajor = static_cast<float>(nMajor);
    const float fMinor = static_cast<float>(nMinor);
    const float fLength = std::sqrt(fMajor * fMajor + fMinor * fMinor);
    // Turns v into a distance in pixels, v / (2 * length); the constant avoids dividing by zero
    // when both ends coincide.
    const float fInv = fLength < 0.001f ? 500.0f : 1.0f / (2.0f * fLength);
    // Equals major / length, the distance across the line between two neighbouring pixels: 1 for a
    // horizontal line, about 0.71 at 45 degrees.
    const float fTwoMajor = 2.0f * fMajor * fInv;
    const float fTwoThirds = 2.0f / 3.0f;
    const float fAlpha = static_cast<float>(line.uAlpha);
    // Neighbour offsets: across the major direction, minor-step side first.
    const int64_t nAcrossX = bXMajor ? 0 : nStepX;
    const int64_t nAcrossY = bXMajor ? nStepY : 0;

    auto plot = [&](int64_t x, int64_t y, float d) {
        // Tested for each of the three pixels, since a neighbour can lie outside the clip while
        // the middle one is inside.
        if (!Contains(clip, x, y))
            return;
        // At full opacity a pixel one unit away has d = 2/3 and weight 255 - 113 = 142; from 1.5
        // units on the weight is zero or less and nothing is drawn.
        const int32_t nWeight = static_cast<int32_t>(line.uAlpha) - static_cast<int32_t>(fAlpha * d * d);
        PlotBlended(line.pPixels, line.nStride, x, y, line.uColor, nWeight);
    };

    // The sign decides whether the next step also moves along the minor axis, while v keeps the
    // signed offset for the pixel reached. With major 4 and minor 1 the decision starts at -2, so
    // the second pixel has v = 2: a quarter pixel, measured across the line.
    int64_t nDecision = 2 * nMinor - nMajor;
    int64_t v = 0;
    int64_t x = line.x1;
    int64_t y = line.y1;
    for (int64_t i = 0; i <= nMajor; ++i) {
        const float fDistance = static_cast<float>(v) * fInv;
        plot(x, y, fDistance * fTwoThirds);
        plot(x + nAcrossX, y + nAcrossY, (fTwoMajor - fDistance) * fTwoThirds);
        plot(x - nAcrossX, y - nAcrossY, (fTwoMajor + fDistance) * fTwoThirds);
        if (nDecision >= 0) {
            if (bXMajor)
                y += nStepY;
            else
                x += nStepX;
            // v must be taken before the decision changes, because it describes the pixel about to
            // be visited.
            v = nDecision - nMajor;
            nDecision += 2 * (nMinor - nMajor);
        } else {
            v = nDecision + nMajor;
            nDecision += 2 * nMinor;
        }
        if (bXMajor)
            x += nStepX;
        else
            y += nStepY;
    }
}

} // namespace

void FillPixels(uint32_t* pPixels, int32_t nStride, const Rect& clip, const Rect& rect, uint32_t uColor,
                uint8_t uAlpha)
{
    // After this the first pixel and both sizes lie within the clip, so the loops need no further
    // test.
    const Rect visible = Rect::Intersect(rect, clip);
    if (visible.IsEmpty() || visible.GetWidth() <= 0 || visible.GetHeight() <= 0)
        return;
    uint32_t* pFirst = &PixelAt(pPixels, nStride, visible.left, visible.top);
    const int32_t nWidth = visible.GetWidth();
    const int32_t nHeight = visible.GetHeight();
    if (uAlpha == 255) {
        for (int32_t y = 0; y < nHeight; ++y)
            std::fill_n(pFirst + static_cast<ptrdiff_t>(y) * nStride, nWidth, uColor);
        return;
    }
    // 256 does not fit in a byte and would wrap to 0, wiping the destination, so alpha 0 uses 255.
    // Alpha 64 gives a factor of 192.
    const uint8_t uFactor = uAlpha == 0 ? 255 : static_cast<uint8_t>(256 - uAlpha);
    // The loop stops at red, so the alpha byte of the added colour stays zero.
    uint32_t uPremultiplied = 0;
    for (int nShift = 0; nShift <= 16; nShift += 8)
        uPremultiplied |= DivideBy255(((uColor >> nShift) & 0xFF) * uAlpha) << nShift;
    ScaleAndAddColour(uFactor, uPremultiplied, pFirst, nStride, nWidth, nHeight);
}

void FramePixels(uint32_t* pPixels, int32_t nStride, const Rect& clip, const Rect& rect, uint32_t uColor,
                 uint8_t uAlpha)
{
    const Rect v = Rect::Intersect(rect, clip);
    if (v.IsEmpty() || v.GetWidth() <= 0 || v.GetHeight() <= 0 || uAlpha == 0)
        return;
    // Asks the uncut rectangle, because v already ends at the clip: with left -5 and a clip from
    // 0, v.left is 0, yet no left edge belongs there.
    const bool bTop = rect.top >= clip.top;
    const bool bBottom = rect.bottom <= clip.bottom;
    const bool bLeft = rect.left >= clip.left;
    const bool bRight = rect.right <= clip.right;
    auto put = [&](int32_t x, int32_t y) {
        uint32_t& uPixel = PixelAt(pPixels, nStride, x, y);
        uPixel = uAlpha == 255 ? uColor : BlendFrame(uPixel, uColor, uAlpha);
    };
    auto row = [&](int32_t y) {
        for (int32_t x = v.left; x <= v.right; ++x)
            put(x, y);
    };
    if (bTop)
        row(v.top);
    if (bBottom)
        row(v.bottom);
    // Blended corners are covered once: the columns leave out drawn rows.
    int32_t nFirst = v.top;
    int32_t nLast = v.bottom;
    // Rows 10 to 19 leave 11 to 18 for the columns. An opaque frame may write its corners twice,
    // as the result is the same.
    if (uAlpha != 255) {
        if (bTop)
            ++nFirst;
        if (bBottom)
            --nLast;
    }
    auto column = [&](int32_t x) {
        for (int32_t y = nFirst; y <= nLast; ++y)
            put(x, y);
    };
    if (bLeft)
        column(v.left);
    if (bRight)
        column(v.right);
}

void FillRoundRectPixels(uint32_t* pPixels, int32_t nStride, const Rect& clip, const Rect& rect, int nRadius,
                         bool bFilled, uint32_t uColor, uint8_t uAlpha)
{
    // In 64 bits, adding or subtracting the radius cannot overflow.
    const int64_t L = rect.left, R = rect.right, T = rect.top, B = rect.bottom;
    auto fill = [&](int64_t l, int64_t r, int64_t t, int64_t b) {
        if (r < l || b < t)
            return;
        // Spans outside the 32-bit range lie outside every clip: cut them.
        auto cut = [](int64_t n) {
            return static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, n)));
        };
        FillPixels(pPixels, nStride, clip, Rect(cut(l), cut(r), cut(t), cut(b)), uColor, uAlpha);
    };
    auto edge = [&](int64_t x, int64_t y, uint32_t uCoverage) {
        if (Contains(clip, x, y))
            CompositeEdge(PixelAt(pPixels, nStride, x, y), uColor, uCoverage, uAlpha);
    };
    const int64_t r = nRadius;
    if (r > 0) {
        // The side strips exist only while the corners leave rows between them: height 10 with
        // radius 4 leaves two rows, radius 5 none.
        if (2 * r < B - T + 1) {
            fill(L, L + r - 1, T + r, B - r);
            fill(R - r + 1, R, T + r, B - r);
        }
        if (2 * r < R - L + 1) {
            fill(L + r, R - r, T, T + r - 1);
            fill(L + r, R - r, B - r + 1, B);
        }
        // Corner pixels as offsets from each corner's inner point: i to the
        // outside horizontally, j vertically.
        const int64_t nRightX = R - r + 1, nLeftX = L + r - 1;
        const int64_t nTopY = T + r - 1, nBottomY = B - r + 1;
        // Splits each corner so that no pixel is blended twice: the row spans own offsets below n,
        // the column spans those from n up. Since 0.75 exceeds the 0.71 of the 45-degree point, no
        // part of the arc lies beyond n in both directions.
        const int64_t n = static_cast<int64_t>(std::ceil(0.75f * static_cast<float>(r)));
        const float fRadius = static_cast<float>(r);
        for (int64_t k = 0; k < n; ++k) {
            const float fOffset = static_cast<float>(k) + 0.5f;
            // Samples the circle at the middle of the row; k + 0.5 stays below the radius, so the
            // root is real. Radius 4 and k = 2 give P = 3.12: three full pixels and an edge pixel
            // of coverage 31 at full opacity.
            const float P = std::sqrt(fRadius * fRadius - fOffset * fOffset);
            const int64_t q = static_cast<int64_t>(P);
            const uint32_t c = RoundToByte((P - static_cast<float>(q)) * static_cast<float>(uAlpha));
            if (q >= 1) {
                fill(nRightX, nRightX + q - 1, nTopY - k, nTopY - k);
                edge(nRightX + q, nTopY - k, c);
                fill(nRightX, nRightX + q - 1, nBottomY + k, nBottomY + k);
                edge(nRightX + q, nBottomY + k, c);
                fill(nLeftX - q + 1, nLeftX, nTopY - k, nTopY - k);
                edge(nLeftX - q, nTopY - k, c);
                fill(nLeftX - q + 1, nLeftX, nBottomY + k, nBottomY + k);
                edge(nLeftX - q, nBottomY + k, c);
            }
            if (q >= n) {
                // Rows j = n to q - 1 above (or below) the inner point.
                fill(nRightX + k, nRightX + k, nTopY - q + 1, nTopY - n);
                edge(nRightX + k, nTopY - q, c);
                fill(nRightX + k, nRightX + k, nBottomY + n, nBottomY + q - 1);
                edge(nRightX + k, nBottomY + q, c);
                fill(nLeftX - k, nLeftX - k, nTopY - q + 1, nTopY - n);
                edge(nLeftX - k, nTopY - q, c);
                fill(nLeftX - k, nLeftX - k, nBottomY + n, nBottomY + q - 1);
                edge(nLeftX - k, nBottomY + q, c);
            }
        }
    }
    // With radius 0 this span is the whole rectangle, as the corner block was skipped.
    if (bFilled)
        fill(L + r, R - r, T + r, B - r);
}

void RasterLine(const RasterLineRecord& line)
{
    // Rect takes left, right, top, bottom, while the record lists left, top, right, bottom.
    const Rect clip(line.nClipLeft, line.nClipRight, line.nClipTop, line.nClipBottom);
    if (line.pPixels == nullptr || clip.IsEmpty())
        return;
    // A mode other than 1 is drawn plain.
    if (line.nMode == 1)
        AntiAliasedLine(line, clip);
    else
        PlainLine(line, clip);
}

} // namespace UI
