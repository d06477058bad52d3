/*
 * Paints the picker's strip and field and turns pointer positions into colour components. Each
 * window keeps its marker in pixels, counted from the bottom row, and reports values worked out
 * from that marker rather than the ones it was given. Window y runs downward, so painting and
 * tracking both flip it. A press takes the mouse capture and places the marker, moves follow only
 * while the capture is held, and release ends the drag. The mode decides which HSL slot comes from
 * the marker axes and which is held fixed.
 */
#include "ui/palette/ColorPickerGradients.h"

#include "ui/core/Frame.h"
#include "ui/graphics/DIBSection.h"
#include "ui/graphics/DrawContext.h"
#include "ui/palette/ColorPicker.h"

#include <algorithm>
#include <cmath>

namespace UI {

namespace {

// Opaque; each channel made whole by the given rounding.
template <typename Round> uint32_t PackColor(const OrvaneColorPicker::HSL& hsl, Round round)
{
    // HSLToRGB leaves the channels unrounded. The rounding passed in must keep each within 0 to
    // 255, because the shifts do not mask and a larger value would spill into the next channel.
    const std::array<double, 3> rgb = OrvaneColorPicker::HSLToRGB(hsl);
    return 0xFF000000u | uint32_t(round(rgb[0])) << 16 | uint32_t(round(rgb[1])) << 8 | uint32_t(round(rgb[2]));
}

// The fraction of an axis of nCount pixels at pixel n; an axis of one pixel
// or none has only the value 0 (and no division by zero).
double AxisFraction(int n, int nCount)
{
    // Dividing by the last index lets the final pixel reach exactly 1: of 101 pixels, pixel 50
    // gives 0.5 and pixel 100 gives 1.
    return nCount > 1 ? double(n) / double(nCount - 1) : 0.0;
}

int Clamp(int n, int nLow, int nHigh)
{
    // The lower bound is applied last, so it wins when nHigh lies below nLow.
    return std::max(nLow, std::min(n, nHigh));
}

// Truncates toward zero into [0, nHigh]; a value that is no number gives 0.
int ClampedTrunc(double f, int nHigh)
{
    // Written as a negated comparison because a NaN compares false with everything and so lands
    // here too.
    if (!(f > 0.0))
        return 0;
    // Compared as a double before the cast, since converting a double outside the range of int is
    // undefined. An axis without pixels passes nHigh as -1 and still gives 0.
    if (f >= double(nHigh))
        return std::max(0, nHigh);
    return int(f);
}

int RoundedIndex(double f, int nHigh)
{
    // The same guards as in ClampedTrunc, but the nearest pixel is taken: 2.5 gives 3.
    if (!(f > 0.0))
        return 0;
    if (f >= double(nHigh))
        return std::max(0, nHigh);
    return int(std::lround(f));
}

} // namespace

// --- Strip ----------------------------------------------------------------------

OrvaneColorPickerGradient1D::OrvaneColorPickerGradient1D(Frame* pFrame, Window* pParent, const String& name)
    : Window(pFrame, pParent, name)
{
}

OrvaneColorPickerGradient1D::~OrvaneColorPickerGradient1D() = default;

double OrvaneColorPickerGradient1D::RowValue(int nRow) const
{
    // On 101 rows, row 25 is the fraction 0.25: a hue of 90 degrees in mode 0, plain 0.25 in the
    // others.
    const double f = AxisFraction(nRow, GetHeight());
    return m_nMode == 0 ? f * 360.0 : f;
}

uint32_t OrvaneColorPickerGradient1D::RowColor(int nRow) const
{
    const double v = RowValue(nRow);
    // Holds for mode 0 and stays in force for a mode other than 1 or 2.
    OrvaneColorPicker::HSL hsl{{v, 1.0, 0.5}};
    if (m_nMode == 1)
        hsl = {{m_fOtherA, v, m_fOtherB}};
    else if (m_nMode == 2)
        hsl = {{m_fOtherA, m_fOtherB, v}};
    // Channels are cut here and rounded in the field's ColorAt, so a channel of 127.5 shows as 127
    // on the strip and 128 in the field.
    return PackColor(hsl, [](double f) { return std::trunc(f); });
}

void OrvaneColorPickerGradient1D::SetValue(double fValue)
{
    const int nTop = GetHeight() - 1;
    const double fRow = m_nMode == 0 ? double(nTop) * (fValue / 360.0) : double(nTop) * fValue;
    // The row is truncated and the signal then carries that row's value, not fValue. In mode 1 on
    // 101 rows, 0.557 gives row 55 and emits 0.55, so a listener that stores it loses the finer
    // value.
    m_nMarker = ClampedTrunc(fRow, nTop);
    Invalidate();
    m_sigValueChanged(false, RowValue(m_nMarker));
}

void OrvaneColorPickerGradient1D::SetOtherValues(double fA, double fB)
{
    // Changes only the colours shown: the marker stays and no signal goes out.
    m_fOtherA = fA;
    m_fOtherB = fB;
    Invalidate();
}

void OrvaneColorPickerGradient1D::Paint(DrawContext& dc)
{
    const int nWidth = GetWidth();
    const int nHeight = GetHeight();
    if (nWidth <= 0 || nHeight <= 0)
        return;
    for (int i = 0; i < nHeight; ++i) {
        // RowColor counts from the bottom, so row 0 is drawn on the lowest line.
        const int nY = nHeight - 1 - i;
        dc.DrawLine(Point(0, nY), Point(nWidth - 1, nY), RowColor(i), false, GetEffectiveAlpha());
    }
    // Drawn after the gradient, which would otherwise cover it, and opaque whatever the window's
    // effective alpha.
    const int nMarkerY = nHeight - 1 - m_nMarker;
    dc.DrawLine(Point(0, nMarkerY), Point(nWidth - 1, nMarkerY), 0xFFFFFFFFu, false, 255);
}

void OrvaneColorPickerGradient1D::TrackPointer(const Point& point)
{
    // A captured drag can leave the strip, so the row is held at the ends: at height 200 a y of
    // -30 gives 229 and then 199.
    const int nTop = std::max(0, GetHeight() - 1);
    m_nMarker = Clamp(nTop - point.y, 0, nTop);
    Invalidate();
    m_sigValueChanged(true, RowValue(m_nMarker));
}

bool OrvaneColorPickerGradient1D::LeftDown(const Point& point, unsigned uFlags)
{
    (void)uFlags;
    // Without the capture Move would ignore the drag that follows.
    GetFrame()->SetMouseCapture(this);
    TrackPointer(point);
    return true;
}

bool OrvaneColorPickerGradient1D::Move(const Point& point, unsigned uFlags)
{
    (void)uFlags;
    // Plain hovering must not move the marker.
    if (GetFrame()->GetCaptureWindow() != this)
        return false;
    TrackPointer(point);
    return true;
}

bool OrvaneColorPickerGradient1D::LeftUp(const Point& point, unsigned uFlags)
{
    (void)point;
    (void)uFlags;
    // Another window may hold the capture by now, and it is not ours to release.
    if (GetFrame()->GetCaptureWindow() == this)
        GetFrame()->ReleaseMouseCapture();
    return true;
}

// --- Field ----------------------------------------------------------------------

OrvaneColorPickerGradient2D::OrvaneColorPickerGradient2D(Frame* pFrame, Window* pParent, const String& name)
    : Window(pFrame, pParent, name)
{
}

OrvaneColorPickerGradient2D::~OrvaneColorPickerGradient2D() = default;

void OrvaneColorPickerGradient2D::SetFixedValue(double fValue)
{
    // Only the background changes; marker and listeners are left alone, unlike in SetMarker.
    m_fFixed = fValue;
    Invalidate();
}

Point OrvaneColorPickerGradient2D::ValueToPoint(double fA, double fB) const
{
    const int nRight = std::max(0, GetWidth() - 1);
    const int nTop = std::max(0, GetHeight() - 1);
    // The x axis is saturation in mode 0 and hue in degrees otherwise. On a field 201 wide, a
    // saturation of 0.25 or a hue of 90 gives x 50. Rounding lets a value from PointToValues
    // return to its own pixel despite small floating-point errors.
    const double fX = m_nMode == 0 ? fA * double(nRight) : (fA / 360.0) * double(nRight);
    return Point(RoundedIndex(fX, nRight), RoundedIndex(fB * double(nTop), nTop));
}

std::pair<double, double> OrvaneColorPickerGradient2D::PointToValues(const Point& point) const
{
    const double fA = AxisFraction(point.x, GetWidth());
    return {m_nMode == 0 ? fA : fA * 360.0, AxisFraction(point.y, GetHeight())};
}

uint32_t OrvaneColorPickerGradient2D::ColorAt(int x, int y) const
{
    const std::pair<double, double> values = PointToValues(Point(x, y));
    // The two axis values fill the slots the fixed component leaves free, in the order of
    // FieldXComponent and FieldYComponent in the picker.
    OrvaneColorPicker::HSL hsl{{m_fFixed, values.first, values.second}};
    if (m_nMode == 1)
        hsl = {{values.first, m_fFixed, values.second}};
    else if (m_nMode == 2)
        hsl = {{values.first, values.second, m_fFixed}};
    return PackColor(hsl, [](double f) { return std::lround(f); });
}

void OrvaneColorPickerGradient2D::SetMarker(const Point& point, bool bUser)
{
    // The inner maximum keeps the range valid on a field without pixels, where the marker becomes
    // 0, 0.
    m_marker = Point(Clamp(point.x, 0, std::max(0, GetWidth() - 1)), Clamp(point.y, 0, std::max(0, GetHeight() - 1)));
    Invalidate();
    const std::pair<double, double> values = PointToValues(m_marker);
    m_sigValuesChanged(bUser, values.first, values.second);
}

void OrvaneColorPickerGradient2D::Paint(DrawContext& dc)
{
    const int nWidth = GetWidth();
    const int nHeight = GetHeight();
    if (nWidth <= 0 || nHeight <= 0)
        return;
    // The cast gives null for a context that is not a memory context, which selects the slower
    // path below.
    auto* pMemory = dynamic_cast<MemoryDrawContext*>(&dc);
    const boost::shared_ptr<Native::DIBSection> pSection =
        pMemory ? pMemory->GetSectionShared() : boost::shared_ptr<Native::DIBSection>();
    if (pSection && pSection->GetPixels()) {
        // Straight into the bitmap, but only inside the bitmap, the clip and
        // the field itself.
        const Point origin = dc.GetOrigin();
        // Rect takes left, right, top, bottom with both ends included, hence the -1. These
        // intersections are the only bounds check on the direct writes below.
        Rect area = Rect::Intersect(dc.GetClipRect(),
                                    Rect(0, pSection->GetWidth() - 1, 0, pSection->GetHeight() - 1));
        area = Rect::Intersect(area, Rect(origin.x, origin.x + nWidth - 1, origin.y, origin.y + nHeight - 1));
        if (!area.IsEmpty() && area.GetWidth() > 0 && area.GetHeight() > 0) {
            uint32_t* pPixels = pSection->GetPixels();
            const int nStride = pSection->GetStride();
            for (int nRow = area.top; nRow <= area.bottom; ++nRow) {
                // With the origin at y 10 and a height of 100, bitmap row 10 is field row 99 and
                // bitmap row 109 is field row 0.
                const int y = nHeight - 1 - (nRow - origin.y);
                // The stride counts pixels, as it is added to a uint32_t pointer; the widening
                // keeps the product from overflowing an int.
                uint32_t* pLine = pPixels + ptrdiff_t(nRow) * nStride;
                for (int nColumn = area.left; nColumn <= area.right; ++nColumn)
                    pLine[nColumn] = ColorAt(nColumn - origin.x, y);
            }
        }
    } else {
        // Any other target: one-pixel fills, which it clips itself.
        for (int nRow = 0; nRow < nHeight; ++nRow)
            for (int x = 0; x < nWidth; ++x)
                dc.FillRect(Rect(x, x, nRow, nRow), 1, ColorAt(x, nHeight - 1 - nRow), 255);
    }
    const int mx = m_marker.x;
    const int nY = nHeight - 1 - m_marker.y;
    dc.DrawLine(Point(mx - 5, nY - 5), Point(mx + 5, nY + 5), 0xFFFFFFFFu, true, 255);
    dc.DrawLine(Point(mx - 5, nY + 5), Point(mx + 5, nY - 5), 0xFFFFFFFFu, true, 255);
}

void OrvaneColorPickerGradient2D::TrackPointer(const Point& point)
{
    // Flips y to count from the bottom. The result may lie outside the field, as SetMarker clamps
    // it.
    SetMarker(Point(point.x, (GetHeight() - 1) - point.y), true);
}

bool OrvaneColorPickerGradient2D::LeftDown(const Point& point, unsigned uFlags)
{
    (void)uFlags;
    GetFrame()->SetMouseCapture(this);
    TrackPointer(point);
    return true;
}

bool OrvaneColorPickerGradient2D::Move(const Point& point, unsigned uFlags)
{
    (void)uFlags;
    if (GetFrame()->GetCaptureWindow() != this)
        return false;
    TrackPointer(point);
    return true;
}

bool OrvaneColorPickerGradient2D::LeftUp(const Point& point, unsigned uFlags)
{
    (void)point;
    (void)uFlags;
    if (GetFrame()->GetCaptureWindow() == this)
        GetFrame()->ReleaseMouseCapture();
    return true;
}

} // namespace UI
