/*
 * Draws control points with handles over a plot area and turns mouse, wheel and arrow-key input
 * into edits of them. One primary point, held as an index in m_uSelected, carries the handles,
 * crosshair and readouts, while a flag on each point marks the group that moves with it. LeftDown
 * picks the target, Move turns pointer positions into new values and LeftUp commits a drag once.
 * Other flagged points are moved first, through MoveOtherSelectedPoints, and the primary last.
 * Hooks such as OnPointChanged may rebuild the point list, so the primary is looked up again after
 * them.
 */
#include "ui/curves/OrvaneControlCurve.h"

#include "ui/core/Frame.h"
#include "ui/core/KeyCodes.h"
#include "ui/core/Text.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Images.h"

#include <algorithm>
#include <cmath>

namespace UI {

namespace {

DIBits::Ptr LoadImage(const char* pName) { return GetImageFromResource(String(pName), 0.0f); }

// Covers both a null pointer and a bitmap without pixels, so callers need one test before they
// dereference.
bool HasImage(const DIBits::Ptr& p) { return p && !p->IsEmpty(); }

// Changes the bitmap in place, so everything that holds the same pointer sees the new colour.
void TintImage(const DIBits::Ptr& p, uint32_t uColor) {
    if (HasImage(p)) DIBits::Tint(*p, uColor);
}

// A missing image draws nothing.
void DrawImage(DrawContext& dc, const DIBits::Ptr& p, int x, int y, uint8_t uAlpha) {
    if (!HasImage(p)) return;
    dc.DrawBitmap(*p, Rect(0, p->m_nWidth - 1, 0, p->m_nHeight - 1), Point(x, y), uAlpha);
}

// The cast truncates towards zero, so the half is added in the direction of the sign: 2.5 becomes
// 3.0 and gives 3, -2.5 becomes -3.0 and gives -3, and -2.4 becomes -2.9 and gives -2.
int RoundHalfAway(double d) { return static_cast<int>(d < 0 ? d - 0.5 : d + 0.5); }

struct ReadoutSetup {
    const char* pName;
    const char* pSample;
};

// The position in this table is the readout number used in m_readouts and m_readoutActive.
// PlaceReadout gives 0 and 1 their places along the window edges, and 2 and 3 a place beside the
// point, so reordering the rows would put texts in the wrong spots.
const ReadoutSetup kReadouts[4] = {
    {"X-Axis Readout", "20000 HzXX"},
    {"Y-Axis Readout", "-30.00 dBXX"},
    {"X-Handle Readout", "Q: 0.24XX"},
    {"Y-Handle Readout", "Phase: -1.00XX"},
};

}  // namespace

// Images and readouts must exist before the closing palette call, because that call tints the
// images and colours the readouts.
OrvaneControlCurve::OrvaneControlCurve(Frame* pFrame, Window* pParent, const String& name, bool bCacheReadouts,
                                       Controller::BoolParam* pMetersEnabled)
    : Window(pFrame, pParent, name), m_pMetersEnabled(pMetersEnabled) {
    m_imgSelectedBorder = LoadImage("UI/png/OrvaneControlCurve_Point_Selected_Border.png");
    m_imgSelectedFill = LoadImage("UI/png/OrvaneControlCurve_Point_Selected_Fill.png");
    m_imgSelectedUnderlay = LoadImage("UI/png/OrvaneControlCurve_Point_Selected_Underlay.png");
    m_imgUnselectedBorder = LoadImage("UI/png/OrvaneControlCurve_Point_Unselected_Border.png");
    m_imgUnselectedFill = LoadImage("UI/png/OrvaneControlCurve_Point_Unselected_Fill.png");
    m_imgUnselectedUnderlay = LoadImage("UI/png/OrvaneControlCurve_Point_Unselected_Underlay.png");
    m_imgHandleTop = LoadImage("UI/png/OrvaneControlCurve_Handle_Top.png");
    // Without the top image there is nothing to derive the other handles from.
    if (HasImage(m_imgHandleTop)) {
        m_imgHandleBottom = DIBits::Mirrored(m_imgHandleTop, false, true);
        m_imgHandleLeft = DIBits::Rotated(m_imgHandleTop, true);
        m_imgHandleRight = DIBits::Rotated(m_imgHandleTop, false);
        m_imgAltHandleTop = DIBits::Mirrored(m_imgHandleTop, false, false);
        m_imgAltHandleBottom = DIBits::Mirrored(m_imgHandleTop, false, true);
        m_imgAltHandleLeft = DIBits::Rotated(m_imgHandleTop, true);
        m_imgAltHandleRight = DIBits::Rotated(m_imgHandleTop, false);
    }
    m_imgFracDot = LoadImage("UI/png/OrvaneControlCurve_FracDot.png");

    for (unsigned n = 0; n < 4; ++n) {
        Text* pText = new Text(pFrame, this, String(kReadouts[n].pName), String(kReadouts[n].pSample),
                               checked_value<unsigned>(), 4, checked_value<Point>(), checked_value<uint32_t>(),
                               checked_value<String>(), true);
        pText->SetCacheRendering(bCacheReadouts);
        pText->SetAutoSize(false);
        // A readout starts empty and hidden. It appears once it has text and its entry in
        // m_readoutActive is set, in whichever order the two happen.
        pText->SetText(String());
        pText->Hide();
        m_readouts[n] = pText;
    }
    SetTrackMouseMoves(true);
    OrvaneControlCurve::OnPaletteChanged();
}

OrvaneControlCurve::~OrvaneControlCurve() = default;

// Pixels of handle length per unit of change, for axis 0 (x) or 1 (y). The followers in
// MoveOtherSelectedPoints use it for every kind of handle edit. The primary point uses it in
// Wheel, while drags and nudges change the primary's handle by plain pixels.
float OrvaneControlCurve::GetHandleStep(unsigned uIndex, int nAxis) {
    (void)uIndex;
    (void)nAxis;
    return 1.0f;
}

// Called after the new value has been stored in the point. An implementation may rebuild the list,
// so callers must not use a point reference they took before the call.
void OrvaneControlCurve::OnPointChanged(unsigned uIndex, bool bPointMoved, bool bXHandleChanged,
                                        bool bYHandleChanged) {
    (void)uIndex;
    (void)bPointMoved;
    (void)bXHandleChanged;
    (void)bYHandleChanged;
}

// A valid result ties a follower to the primary: it is placed at the primary's position plus this
// offset, instead of being shifted from where it was. The empty default leaves each point
// independent.
checked_value<Point> OrvaneControlCurve::GetLinkedOffset(unsigned uIndex) {
    (void)uIndex;
    return checked_value<Point>();
}

// Multiplies two alphas on the 0 to 255 scale. An effective alpha of 128 and an argument of 128
// give 64.25, rounded to 64; an effective alpha of 255 returns the argument unchanged.
uint8_t OrvaneControlCurve::ScaleAlpha(uint8_t uAlpha) const {
    const float f = GetEffectiveAlpha() * (1.0f / 255.0f) * uAlpha;
    return static_cast<uint8_t>(std::lround(f));
}

// Point and handle alphas are stored with the effective alpha of this moment already multiplied
// in. The guide, connection and overlay alphas are stored as the palette gives them and combined
// with the effective alpha while drawing, so the two groups must not be treated alike.
void OrvaneControlCurve::OnPaletteChanged() {
    m_guideColor = GetPaletteColor("ControlCurveTargetLineColor").Get();
    m_connectionColor = GetPaletteColor("ControlCurveConnectionLineColor").Get();
    m_readoutColor = GetPaletteColor("ControlCurveReadoutColor").Get();
    // The alpha sits in the top byte: 0x80ffffff gives 0x80, which is 128.
    m_alphaGuide = static_cast<uint8_t>(m_guideColor >> 24);
    m_alphaConnection = static_cast<uint8_t>(m_connectionColor >> 24);

    // When this is false, the normal point images keep their own colours and DrawPoints draws them
    // at 255, so the six stored point alphas are not consulted.
    if (UsePalettePointColors()) {
        // The normal point images are the cache's own bitmaps: the tint is
        // shared by every curve that shows the same file.
        const struct {
            const char* pKey;
            DIBits::Ptr* pImage;
            uint8_t* pAlpha;
        } points[] = {
            {"ControlCurvePointSelectedFillColor", &m_imgSelectedFill, &m_alphaSelectedFill},
            {"ControlCurvePointSelectedBorderColor", &m_imgSelectedBorder, &m_alphaSelectedBorder},
            {"ControlCurvePointSelectedUnderlayColor", &m_imgSelectedUnderlay, &m_alphaSelectedUnderlay},
            {"ControlCurvePointUnselectedFillColor", &m_imgUnselectedFill, &m_alphaUnselectedFill},
            {"ControlCurvePointUnselectedBorderColor", &m_imgUnselectedBorder, &m_alphaUnselectedBorder},
            {"ControlCurvePointUnselectedUnderlayColor", &m_imgUnselectedUnderlay, &m_alphaUnselectedUnderlay},
        };
        for (const auto& p : points) {
            const uint32_t uColor = GetPaletteColor(p.pKey).Get();
            TintImage(*p.pImage, uColor);
            *p.pAlpha = ScaleAlpha(static_cast<uint8_t>(uColor >> 24));
        }
    }
    const uint32_t uOverlayColor = GetPaletteColor("ControlCurveNumberOverlayColor").Get();
    // These images are clones made in SetNumberOverlays, so the tint stays within this curve.
    for (const DIBits::Ptr& p : m_overlayImages) TintImage(p, uOverlayColor);
    m_alphaSelectedOverlay = GetPaletteAlpha("ControlCurveSelectedNumberOverlayAlpha").Get();
    m_alphaUnselectedOverlay = GetPaletteAlpha("ControlCurveUnselectedNumberOverlayAlpha").Get();
    for (Text* pText : m_readouts)
        if (pText) pText->SetColor(m_readoutColor);
    const uint32_t uHandleColor = GetPaletteColor("ControlCurveHandleColor").Get();
    m_alphaHandle = ScaleAlpha(static_cast<uint8_t>(uHandleColor >> 24));
    for (const DIBits::Ptr& p : {m_imgHandleTop, m_imgHandleBottom, m_imgHandleLeft, m_imgHandleRight,
                                 m_imgAltHandleTop, m_imgAltHandleBottom, m_imgAltHandleLeft, m_imgAltHandleRight})
        TintImage(p, uHandleColor);
}

// Both edges belong to the rectangle. A width of 200 with margins of 10 on each side gives left 10
// and right 189, which is 180 pixels.
Rect OrvaneControlCurve::GetPlotRect() {
    return Rect(GetLeftMargin(), GetWidth() - 1 - GetRightMargin(), GetTopMargin(),
                GetHeight() - 1 - GetBottomMargin());
}

// Returns null for an index past the end. The shared pointer keeps the point alive for the caller
// even if the list is rebuilt meanwhile.
std::shared_ptr<OrvaneControlPoint> OrvaneControlCurve::GetPoint(unsigned uIndex) const {
    return uIndex < m_points.size() ? m_points[uIndex] : nullptr;
}

// Without a position the point is appended, and a position past the end is brought back to the
// end. The primary index is then corrected so that it names the same point as before.
void OrvaneControlCurve::InsertPoint(std::shared_ptr<OrvaneControlPoint> pPoint, checked_value<unsigned> position) {
    const unsigned uAt = position.IsValid() ? std::min(position.Get(), GetPointCount()) : GetPointCount();
    m_points.insert(m_points.begin() + uAt, std::move(pPoint));
    // An insertion at or before the primary pushes it up by one: with index 2 selected, inserting
    // at 1 makes it 3, while inserting at 3 leaves it at 2.
    if (m_uSelected.IsValid() && m_uSelected.Get() >= uAt) {
        // Through SetSelectedPoint so the readouts and the x signal follow
        // the same point; its flag already keeps the multi-selection.
        const unsigned uNew = m_uSelected.Get() + 1;
        m_uSelected = checked_value<unsigned>();
        const bool bWasSelected = m_points[uNew]->m_bSelected;
        // Raised for the duration of the call so that SetSelectedPoint sees a member of the group
        // and leaves the other flags alone. The point's own flag is put back afterwards.
        m_points[uNew]->m_bSelected = true;
        SetSelectedPoint(uNew, true);
        m_points[uNew]->m_bSelected = bWasSelected;
    }
    Invalidate();
}

// Deselecting comes first, so the selection hook and the x signal run while the old points are
// still in the list. If no primary was set, SetSelectedPoint returns early and neither runs.
void OrvaneControlCurve::RemoveAllPoints(bool bResetHandleReadouts) {
    SetSelectedPoint(checked_value<unsigned>(), bResetHandleReadouts);
    m_points.clear();
    Invalidate();
}

// Adds the window's left edge to the point's x: a point at 40 in a window starting at 100 gives
// 140. The result is empty when no primary point exists.
checked_value<int> OrvaneControlCurve::GetSelectedXInParent() const {
    if (!m_uSelected.IsValid() || m_uSelected.Get() >= m_points.size()) return checked_value<int>();
    return m_points[m_uSelected.Get()]->m_ptPosition.x + GetRect().left;
}

// Makes one point the primary, or none for an empty index. It runs the hook, places the readouts
// and sends the x signal, but does not send m_sigSelectionChanged: the mouse handlers do that
// themselves, so a selection made from code stays silent there.
void OrvaneControlCurve::SetSelectedPoint(checked_value<unsigned> index, bool bResetHandleReadouts) {
    // An index past the list selects nothing, so the primary index always
    // names a point.
    if (index.IsValid() && index.Get() >= m_points.size()) index = checked_value<unsigned>();
    // Choosing the current primary again is a no-op, so the flags and the handle readouts stay as
    // they are too.
    if (index == m_uSelected) return;
    // Choosing a point that is already flagged keeps the group, so pressing one of three flagged
    // points lets all three be dragged. Choosing an unflagged point, or nothing, clears the group
    // unless Shift is down.
    const bool bInMulti = index.IsValid() && m_points[index.Get()]->m_bSelected;
    if (!bInMulti && !Keyboard::IsShiftDown())
        for (const auto& p : m_points) p->m_bSelected = false;
    // The new primary's own flag is not set here. Code that asks whether a point counts as
    // selected must test the index as well, as DrawPoints does.
    m_uSelected = index;
    OnSelectionChanged();
    if (bResetHandleReadouts) m_readoutActive[2] = m_readoutActive[3] = false;
    // Ascending order matters: readouts 2 and 3 look at where readout 1 is and move out of its
    // way, so it has to be placed before them.
    for (unsigned n = 0; n < 4; ++n) PlaceReadout(n);
    m_sigSelectedXChanged(GetSelectedXInParent());
    Invalidate();
}

// The area a point can occupy, including its handles when it is the primary or when no primary
// exists. An index past the end gives a default rectangle.
Rect OrvaneControlCurve::GetPointRect(unsigned uIndex) const {
    if (uIndex >= m_points.size()) return Rect();
    const OrvaneControlPoint& point = *m_points[uIndex];
    const int x = point.m_ptPosition.x;
    const int y = point.m_ptPosition.y;
    Rect rect(x - 12, x + 12, y - 12, y + 12);
    if (!m_uSelected.IsValid() || m_uSelected.Get() == uIndex) {
        if (!point.m_bNoXHandle) {
            const int w = ImageWidth(m_imgHandleLeft);
            const int h = ImageHeight(m_imgHandleLeft);
            // Uses the longest length the handle may have, not the present one, so the area stays
            // the same while the handle is dragged. With x 100, a maximum of 50 and an image 8
            // wide, it runs from 40 to 159.
            rect = Rect::Union(rect, Rect(x - point.m_nXHandleMax - w - 2, x + point.m_nXHandleMax + w + 1,
                                          y - h / 2 - 2, y - h / 2 + h + 1));
        }
        if (point.HasYHandles()) {
            const int w = ImageWidth(m_imgHandleTop);
            const int h = ImageHeight(m_imgHandleTop);
            rect = Rect::Union(rect, Rect(x - w / 2 - 2, x - w / 2 + w + 1, y - point.m_nYHandleMax - h - 2,
                                          y + point.m_nYHandleMax + h + 1));
        }
    }
    return rect;
}

// Works out where a readout belongs for the present primary point and then decides whether it
// shows. With no primary point it is hidden and its old place is kept.
void OrvaneControlCurve::PlaceReadout(unsigned n) {
    if (n > 3) return;
    Text* pText = m_readouts[n];
    if (!m_uSelected.IsValid() || m_uSelected.Get() >= m_points.size()) {
        pText->Hide();
        return;
    }
    const int W = GetWidth();
    const int H = GetHeight();
    const int w = pText->GetWidth();
    const int h = pText->GetHeight();
    const Point pt = m_points[m_uSelected.Get()]->m_ptPosition;
    int left = 0;
    int top = 0;
    if (n == 0) {
        // Sits on the bottom edge, 10 pixels right of the point, and stops at the right border: in
        // a window 200 wide, a text 60 wide goes to 140 for a point at x 190, not to 200.
        left = std::min(pt.x + 10, W - w);
        top = H - h;
    } else if (n == 1) {
        left = W - w;
        // Keeps one text height plus 10 pixels free at the top and one text height free at the
        // bottom, where readout 0 sits. With height 300 and text height 20, a point at y 5 gives
        // 30 and a point at y 290 gives 260.
        top = pt.y + 10 < h + 10 ? h + 10 : std::min(pt.y + 10, H - 2 * h);
    } else {
        // Prefers the upper left of the point and flips to the other side when that would leave
        // the window. A point at x 50 with a text 60 wide gives -20, so the text starts at 60
        // instead.
        left = pt.x - 10 - w;
        if (left < 0) left = pt.x + 10;
        int t = pt.y - 10 - h;
        if (t < 0) t = pt.y + 10;
        // The same vertical limits as for readout 1, applied after the flip, so they have the last
        // word on the height.
        top = t < h + 10 ? h + 10 : std::min(t, H - 2 * h);
        Text* pY = m_readouts[1];
        Text* pX = m_readouts[2];
        if (pY->IsVisible()) {
            const Rect mine(left, left + pX->GetWidth() - 1, top, top + pX->GetHeight() - 1);
            if (!Rect::Intersect(pY->GetRect(), mine).IsEmpty()) left = pY->GetRect().left - pX->GetWidth() - 5;
        }
    }
    pText->SetRect(left, top, w, h);
    // A readout without text stays hidden, as SetReadoutText leaves it.
    if (m_readoutActive[n] && !pText->GetText().IsEmpty()) pText->Show();
    else pText->Hide();
}

// Text given to an inactive readout is stored but stays hidden; SetReadoutActive brings it up
// later. Placement runs after the text is set, because it reads the text to decide on visibility.
void OrvaneControlCurve::SetReadoutText(unsigned n, const String& text) {
    if (n > 3) return;
    Text* pText = m_readouts[n];
    pText->SetText(text);
    if (text.IsEmpty()) {
        pText->Hide();
    } else {
        if (m_readoutActive[n]) pText->Show();
        else pText->Hide();
        PlaceReadout(n);
    }
    Invalidate();
}

// Drops any earlier fraction, so SetConnectionFraction has to be called after this and not before.
// The indexes are not checked here; DrawPoints ignores a connection whose ends are not both in the
// list.
void OrvaneControlCurve::SetConnection(checked_value<unsigned> from, checked_value<unsigned> to) {
    m_uConnectionFrom = from;
    m_uConnectionTo = to;
    m_fConnectionFraction = checked_value<float>();
    Invalidate();
}

// Position of the dot along the connection: 0 is the from point, 1 the to point.
void OrvaneControlCurve::SetConnectionFraction(float fFraction) {
    m_fConnectionFraction = fFraction;
    Invalidate();
}

// The number of offsets decides how many overlays exist. Slot k - 1 holds the image whose file
// name ends in k, so a point with overlay number 0 shows the first file. A missing image leaves
// its slot null, which draws nothing.
void OrvaneControlCurve::SetNumberOverlays(const std::vector<Point>& vOffsets) {
    m_overlayOffsets = vOffsets;
    m_overlayImages.assign(vOffsets.size(), DIBits::Ptr());
    for (size_t k = 1; k <= vOffsets.size(); ++k) {
        const DIBits::Ptr pSource =
            GetImageFromResource(String("UI/png/ControlCurve_PointOverlay%1.png").Arg(static_cast<unsigned>(k)), 0.0f);
        // Cloned because OnPaletteChanged tints in place, which would otherwise recolour the
        // bitmap for other users of the resource.
        if (HasImage(pSource)) m_overlayImages[k - 1] = DIBits::Clone(*pSource);
    }
    // Tints the images just loaded; they would keep the colours of their files otherwise.
    OnPaletteChanged();
}

// Paints the points in list order, so later ones cover earlier ones, then the connection with its
// dot, then the marquee on top. LeftDown searches the list backwards to match this order.
void OrvaneControlCurve::DrawPoints(DrawContext& dc) {
    const bool bPaletteColors = UsePalettePointColors();
    const uint8_t A = GetEffectiveAlpha();
    for (unsigned i = 0; i < m_points.size(); ++i) {
        const OrvaneControlPoint& point = *m_points[i];
        if (!point.m_bVisible) continue;
        const bool bPrimary = m_uSelected.IsValid() && m_uSelected.Get() == i;
        // The primary is drawn as selected even when its own flag is off.
        const bool bSelected = bPrimary || point.m_bSelected;
        // The alternate set counts as a whole: if one of the six images is missing, alternate
        // points fall back to the normal images, so that layers from two sets are not mixed.
        const bool bAltSet = HasImage(m_imgAltSelectedBorder) && HasImage(m_imgAltSelectedFill) &&
                             HasImage(m_imgAltSelectedUnderlay) && HasImage(m_imgAltUnselectedBorder) &&
                             HasImage(m_imgAltUnselectedFill) && HasImage(m_imgAltUnselectedUnderlay);
        const bool bAlt = point.m_bAlternate && bAltSet;
        const DIBits::Ptr& underlay = bSelected ? (bAlt ? m_imgAltSelectedUnderlay : m_imgSelectedUnderlay)
                                                : (bAlt ? m_imgAltUnselectedUnderlay : m_imgUnselectedUnderlay);
        const DIBits::Ptr& fill = bSelected ? (bAlt ? m_imgAltSelectedFill : m_imgSelectedFill)
                                            : (bAlt ? m_imgAltUnselectedFill : m_imgUnselectedFill);
        const DIBits::Ptr& border = bSelected ? (bAlt ? m_imgAltSelectedBorder : m_imgSelectedBorder)
                                              : (bAlt ? m_imgAltUnselectedBorder : m_imgUnselectedBorder);
        const uint8_t aUnderlay = bPaletteColors ? (bSelected ? m_alphaSelectedUnderlay : m_alphaUnselectedUnderlay) : 255;
        const uint8_t aFill = bPaletteColors ? (bSelected ? m_alphaSelectedFill : m_alphaUnselectedFill) : 255;
        const uint8_t aBorder = bPaletteColors ? (bSelected ? m_alphaSelectedBorder : m_alphaUnselectedBorder) : 255;
        const int x = point.m_ptPosition.x;
        const int y = point.m_ptPosition.y;
        // Painted from the bottom up, and each layer is centred by its own size, so the three
        // images need not be equally large.
        for (const auto& layer : {std::make_pair(&underlay, aUnderlay), std::make_pair(&fill, aFill),
                                  std::make_pair(&border, aBorder)}) {
            const DIBits::Ptr& p = *layer.first;
            DrawImage(dc, p, x - ImageWidth(p) / 2, y - ImageHeight(p) / 2, layer.second);
        }
        // The number is a zero-based index into the overlay images; one without a slot is skipped.
        if (point.m_uOverlayNumber.IsValid() && point.m_uOverlayNumber.Get() < m_overlayImages.size()) {
            const unsigned j = point.m_uOverlayNumber.Get();
            const DIBits::Ptr& p = m_overlayImages[j];
            const Point offset = j < m_overlayOffsets.size() ? m_overlayOffsets[j] : Point();
            // The palette value was stored unscaled, so the effective alpha is applied here: 128
            // with an overlay alpha of 200 gives 100.4, rounded to 100.
            const uint8_t a = static_cast<uint8_t>(
                std::lround(A * (1.0f / 255.0f) * (bSelected ? m_alphaSelectedOverlay : m_alphaUnselectedOverlay)));
            DrawImage(dc, p, x - ImageWidth(p) / 2 + offset.x, y - 2 - ImageHeight(p) + offset.y, a);
        }
        if (bPrimary) {
            const bool bAltHandles = point.m_bAlternate;
            if (point.HasXHandles()) {
                // The stored length is the gap between the point and the image on both sides. With
                // x 100, length 20 and an image 8 wide, the left image covers 72 to 79 and the
                // right one starts at 121, which leaves 20 free pixels on each side.
                DrawImage(dc, bAltHandles ? m_imgAltHandleLeft : m_imgHandleLeft,
                          x - point.m_nXHandle - ImageWidth(m_imgHandleLeft), y - ImageHeight(m_imgHandleLeft) / 2,
                          m_alphaHandle);
                DrawImage(dc, bAltHandles ? m_imgAltHandleRight : m_imgHandleRight, x + 1 + point.m_nXHandle,
                          y - ImageHeight(m_imgHandleRight) / 2, m_alphaHandle);
            }
            if (point.HasYHandles()) {
                DrawImage(dc, bAltHandles ? m_imgAltHandleTop : m_imgHandleTop, x - ImageWidth(m_imgHandleTop) / 2,
                          y - point.m_nYHandle - ImageHeight(m_imgHandleTop), m_alphaHandle);
                DrawImage(dc, bAltHandles ? m_imgAltHandleBottom : m_imgHandleBottom,
                          x - ImageWidth(m_imgHandleBottom) / 2, y + 1 + point.m_nYHandle, m_alphaHandle);
            }
        }
    }

    if (m_uConnectionFrom.IsValid() && m_uConnectionTo.IsValid() && m_uConnectionFrom.Get() < m_points.size() &&
        m_uConnectionTo.Get() < m_points.size()) {
        const Point from = m_points[m_uConnectionFrom.Get()]->m_ptPosition;
        const Point to = m_points[m_uConnectionTo.Get()]->m_ptPosition;
        const uint8_t a = static_cast<uint8_t>(std::min(255, m_alphaConnection + A));
        dc.DrawLine(from, to, m_connectionColor | 0xff000000u, true, a);
        // A null parameter means nothing can switch the dot off; otherwise its value decides.
        if (m_fConnectionFraction.IsValid() && (!m_pMetersEnabled || m_pMetersEnabled->GetValue())) {
            const float f = m_fConnectionFraction.Get();
            // Interpolates and then rounds to a pixel: from 100 to 40 at 0.125 gives 92.5 and so
            // 93.
            const int px = RoundHalfAway(from.x + (to.x - from.x) * static_cast<double>(f));
            const int py = RoundHalfAway(from.y + (to.y - from.y) * static_cast<double>(f));
            DrawImage(dc, m_imgFracDot, px - ImageWidth(m_imgFracDot) / 2, py - ImageHeight(m_imgFracDot) / 2, 235);
        }
    }

    if (m_marqueeAnchor.IsValid() && GetFrame()) {
        // Takes the pointer position at the time of drawing and turns it into window coordinates,
        // since the anchor is stored in those.
        const Point mouse = GetFrame()->GetMousePosition();
        const Point origin = GetOrigin();
        const Point cur(mouse.x - origin.x, mouse.y - origin.y);
        const Point anchor = m_marqueeAnchor.Get();
        const Rect spanned(std::min(anchor.x, cur.x), std::max(anchor.x, cur.x), std::min(anchor.y, cur.y),
                           std::max(anchor.y, cur.y));
        const Rect r = Rect::Intersect(spanned, GetPlotRect());
        // A marquee of a single pixel, as right after the press, is not drawn.
        if (!r.IsEmpty() && (r.GetWidth() > 1 || r.GetHeight() > 1)) {
            dc.FillRect(r, 0, 0xffffffffu, 128);
            dc.FillRect(Rect(r.left + 1, r.right - 1, r.top + 1, r.bottom - 1), 1, 0xffffffffu, 55);
        }
    }
}

// Draws one line across the whole window and one down it through the primary point. A width below
// 1 turns the crosshair off, and wider lines grow down and to the right of the point.
void OrvaneControlCurve::DrawCrosshair(DrawContext& dc) {
    if (!m_uSelected.IsValid() || m_uSelected.Get() >= m_points.size() || m_nCrosshairWidth < 1) return;
    const Point pt = m_points[m_uSelected.Get()]->m_ptPosition;
    // The guide alpha is kept unscaled, so it is combined with the effective alpha here. It is
    // passed separately, which is why the colour itself is made opaque.
    const uint8_t a = ScaleAlpha(m_alphaGuide);
    const uint32_t uColor = m_guideColor | 0xff000000u;
    dc.FillRect(Rect(0, GetWidth() - 1, pt.y, pt.y + m_nCrosshairWidth - 1), 1, uColor, a);
    dc.FillRect(Rect(pt.x, pt.x + m_nCrosshairWidth - 1, 0, GetHeight() - 1), 1, uColor, a);
}

}  // namespace UI

// --- Editing ---------------------------------------------------------------

namespace UI {

namespace {

// Bits tested in the uFlags of the input handlers. Shift extends a selection, holds a drag to one
// axis, triples the wheel and makes a nudge 10 pixels. Command toggles a point, slows a drag to a
// tenth and halves the wheel, where it also picks the y handle if both exist.
constexpr unsigned kShift = 0x10;
constexpr unsigned kCommand = 0x20;

// All four edges count as inside, in line with the inclusive rectangles used elsewhere.
bool Within(const Point& p, int l, int r, int t, int b) { return p.x >= l && p.x <= r && p.y >= t && p.y <= b; }

int ClampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

Point ClampInto(const Point& p, const Rect& r) { return Point(ClampInt(p.x, r.left, r.right), ClampInt(p.y, r.top, r.bottom)); }

}  // namespace

// Tells which part of the primary point lies under p; other points are not looked at. When asked,
// it also reports the distance from that part's reference to p, which Move subtracts again so the
// part does not jump to the pointer.
OrvaneControlCurve::DragType OrvaneControlCurve::HitTestSelectedPoint(const Point& p, Point* pGrabOffset) const {
    if (!m_uSelected.IsValid() || m_uSelected.Get() >= m_points.size()) return DragNone;
    const OrvaneControlPoint& point = *m_points[m_uSelected.Get()];
    const int x = point.m_ptPosition.x, y = point.m_ptPosition.y;
    const int dX = point.m_nXHandle, dY = point.m_nYHandle;
    const int Wt = ImageWidth(m_imgHandleTop), Ht = ImageHeight(m_imgHandleTop);
    const int Wl = ImageWidth(m_imgHandleLeft), Hl = ImageHeight(m_imgHandleLeft);
    struct Area {
        DragType type;
        bool bTested;
        int l, r, t, b;
        Point ref;
    };
    // The first match wins, and the point's body comes last, so a short handle that overlaps the
    // body can still be grabbed. As an example of the offset, a point at y 100 with length 30 has
    // its top reference at 70; a press at 65 gives -5, and a pointer at 60 then leads to 65 and a
    // length of 35.
    const Area areas[] = {
        // A handle's reference is its end, so the drag keeps the distance
        // the handle had under the pointer.
        {DragTopHandle, point.HasYHandles(), x - Wt / 2 - 2, x - Wt / 2 + Wt + 1, y - dY - Ht - 2, y - dY + 1,
         Point(x - Wt / 2 - 2, y - dY)},
        {DragBottomHandle, point.HasYHandles(), x - Wt / 2 - 2, x - Wt / 2 + Wt + 1, y + dY - 1, y + dY + Ht + 2,
         Point(x - Wt / 2 - 2, y + dY)},
        {DragLeftHandle, point.HasXHandles(), x - dX - Wl - 2, x - dX + 1, y - Hl / 2 - 2, y - Hl / 2 + Hl + 1,
         Point(x - dX, y - Hl / 2 - 2)},
        {DragRightHandle, point.HasXHandles(), x + dX - 1, x + dX + Wl + 2, y - Hl / 2 - 2, y - Hl / 2 + Hl + 1,
         Point(x + dX, y - Hl / 2 - 2)},
        {DragPoint, true, x - 12, x + 12, y - 12, y + 12, Point(x, y)},
    };
    for (const Area& a : areas) {
        if (!a.bTested || !Within(p, a.l, a.r, a.t, a.b)) continue;
        if (pGrabOffset) *pGrabOffset = Point(p.x - a.ref.x, p.y - a.ref.y);
        return a.type;
    }
    return DragNone;
}

// Activating goes through PlaceReadout, so a readout without text stays hidden even when active.
// The number is not range-checked here.
void OrvaneControlCurve::SetReadoutActive(unsigned n, bool bActive) {
    m_readoutActive[n] = bActive;
    if (bActive) PlaceReadout(n);
    else m_readouts[n]->Hide();
}

// Tries the primary point and its handles first, then the other points, and finally treats the
// press as one on the background. A drag started here is carried on by Move and ended by LeftUp.
bool OrvaneControlCurve::LeftDown(const Point& p, unsigned uFlags) {
    Frame* pFrame = GetFrame();
    // A nudge still pending is its own edit, not part of what the press starts.
    CommitIfDirty();
    if (pFrame) pFrame->SetFocus(this);
    Point grab;
    const DragType hit = HitTestSelectedPoint(p, &grab);
    if (hit != DragNone) {
        const unsigned uPrimary = m_uSelected.Get();
        // Remembered beyond the drag, so that later arrow keys act on the part pressed last.
        m_nudgeTarget = hit;
        if (hit == DragLeftHandle || hit == DragRightHandle) {
            SetReadoutActive(3, false);
            SetReadoutActive(2, true);
        } else if (hit == DragTopHandle || hit == DragBottomHandle) {
            SetReadoutActive(2, false);
            SetReadoutActive(3, true);
            m_sigYHandleDragStarted(m_points[uPrimary]->m_ptPosition, uPrimary);
        }
        m_dragType = hit;
        // Move ignores a drag unless this window holds the capture, so the capture belongs to
        // starting one.
        if (pFrame) pFrame->SetMouseCapture(this);
        m_grabOffset = grab;
        m_refPoint = p;
        m_press.Press(p);
        OnDragStart(hit);
        Invalidate();
        return true;
    }
    // Runs from the last point to the first, so where points overlap the one painted later is hit.
    // The primary is skipped because the hit test above has already covered it.
    for (unsigned k = GetPointCount(); k-- > 0;) {
        if (m_uSelected.IsValid() && m_uSelected.Get() == k) continue;
        OrvaneControlPoint& point = *m_points[k];
        const Point& pos = point.m_ptPosition;
        if (!point.m_bVisible || !Within(p, pos.x - 12, pos.x + 12, pos.y - 12, pos.y + 12)) continue;
        if (m_uSelected.IsValid() && (uFlags & kCommand)) {
            point.m_bSelected = !point.m_bSelected;
            // Flags the primary as well, so that it stays in the group if another member becomes
            // primary later. The early return means that a press with this modifier starts no
            // drag.
            m_points[m_uSelected.Get()]->m_bSelected = true;
            Invalidate();
            return true;
        }
        if (m_uSelected.IsValid() && (uFlags & kShift)) {
            point.m_bSelected = true;
            m_points[m_uSelected.Get()]->m_bSelected = true;
            Invalidate();
            return true;
        }
        // The signal goes out after the selection is complete, and it passes m_uSelected, not k,
        // since the hook may have changed the index.
        SetSelectedPoint(k, true);
        m_sigSelectionChanged(m_uSelected);
        if (pFrame) pFrame->SetMouseCapture(this);
        m_dragType = DragPoint;
        m_nudgeTarget = DragPoint;
        // The selection hook may have rebuilt the list.
        const std::shared_ptr<OrvaneControlPoint> pNow = GetPoint(k);
        // If the point is gone, the press position stands in for it and the grab offset becomes
        // zero.
        const Point at = pNow ? pNow->m_ptPosition : p;
        m_grabOffset = Point(p.x - at.x, p.y - at.y);
        m_refPoint = p;
        m_press.Press(p);
        OnDragStart(DragPoint);
        Invalidate();
        return true;
    }
    if (m_uSelected.IsValid()) {
        SetSelectedPoint(checked_value<unsigned>(), true);
        m_sigSelectionChanged(m_uSelected);
    }
    m_sigBackgroundPressed();
    if (m_bMarqueeEnabled) {
        if (pFrame) pFrame->SetMouseCapture(this);
        m_marqueeAnchor = p;
        // Needed besides the deselection above, which is skipped when there was no primary and
        // would leave flags from an earlier marquee in place. Shift keeps them so that a new
        // marquee adds to them.
        if (!(uFlags & kShift))
            for (const auto& pPoint : m_points) pPoint->m_bSelected = false;
    }
    Invalidate();
    return true;
}

void OrvaneControlCurve::UpdateCursor() { SetCursor(Cursor(), false); }

// Handles three cases in order: a running marquee, a pointer moving without a drag, and a drag of
// the primary point or one of its handles.
bool OrvaneControlCurve::Move(const Point& p, unsigned uFlags) {
    if (m_marqueeAnchor.IsValid()) {
        const Point a = m_marqueeAnchor.Get();
        const Rect r = Rect::Intersect(
            Rect(std::min(a.x, p.x), std::max(a.x, p.x), std::min(a.y, p.y), std::max(a.y, p.y)), GetPlotRect());
        for (const auto& pPoint : m_points) {
            const Point& pos = pPoint->m_ptPosition;
            // A point is caught as soon as its 25-pixel box touches the marquee; its centre need
            // not lie inside.
            const bool bMeets = !r.IsEmpty() && !Rect::Intersect(r, Rect(pos.x - 12, pos.x + 12, pos.y - 12, pos.y + 12)).IsEmpty();
            // Flags follow the marquee as it grows and shrinks. With Shift, points are added and
            // none are dropped, so earlier picks survive.
            if (bMeets) pPoint->m_bSelected = true;
            else if (!(uFlags & kShift)) pPoint->m_bSelected = false;
        }
        Invalidate();
        return true;
    }
    if (!GetFrame() || GetFrame()->GetCaptureWindow() != this) {
        UpdateCursor();
        return true;
    }
    // A drag whose point went away with a rebuilt list moves nothing.
    if (m_dragType == DragNone || !m_uSelected.IsValid() || m_uSelected.Get() >= m_points.size() ||
        !m_refPoint.IsValid() || !m_grabOffset.IsValid() || !m_press.Leave(p))
        return true;
    const Point ref = m_refPoint.Get();
    const Point grab = m_grabOffset.Get();
    const bool bShift = (uFlags & kShift) != 0;
    const bool bCommand = (uFlags & kCommand) != 0;
    Point M = p;
    if (bShift) {
        const int ax = std::abs(p.x - ref.x), ay = std::abs(p.y - ref.y);
        // The axis is chosen once, when the pointer is 2 pixels away from the reference, and kept
        // while Shift stays down. Offsets of 3 across and 1 down choose horizontal, and so does a
        // tie. Until then the drag moves freely.
        if (!m_bAxisChosen && std::max(ax, ay) >= 2) {
            m_bAxisChosen = true;
            m_bAxisVertical = ax < ay;
        }
        if (m_bAxisChosen) M = m_bAxisVertical ? Point(ref.x, p.y) : Point(p.x, ref.y);
    }
    Point T;
    if (bCommand) {
        // A tenth of the pointer's way from the reference, from where the
        // target was there.
        T = Point(ref.x - grab.x + (M.x - ref.x) / 10, ref.y - grab.y + (M.y - ref.y) / 10);
    } else {
        T = Point(M.x - grab.x, M.y - grab.y);
        // In a plain drag the reference follows the pointer, so pressing Shift or Command midway
        // starts from the present place without a jump. With either key down it has to stay put,
        // because distances are measured from it.
        if (!bShift) {
            m_refPoint = M;
            m_bAxisChosen = m_bAxisVertical = false;
        }
    }
    // Applies to handle drags too, so the end of a handle cannot be pulled outside the plot area.
    T = ClampInto(T, GetPlotRect());
    std::shared_ptr<OrvaneControlPoint> pPoint = m_points[m_uSelected.Get()];
    const int x = pPoint->m_ptPosition.x, y = pPoint->m_ptPosition.y;
    // A target where the point or handle already is changes nothing: the
    // values stay as they are, not as their pixels map back.
    switch (m_dragType) {
        case DragPoint:
            if (pPoint->m_bLockX) T.x = x;
            if (pPoint->m_bLockY) T.y = y;
            if (T == pPoint->m_ptPosition) break;
            m_bPointMoved = true;
            SetReadoutActive(2, false);
            SetReadoutActive(3, false);
            // The others go first because a linked follower is computed from the primary's old
            // position plus the shift; moving the primary earlier would count the shift twice. The
            // returned pointer replaces the old one in case the list was rebuilt.
            pPoint = MoveOtherSelectedPoints(DragPoint, T.x - x, T.y - y);
            if (!pPoint) break;
            pPoint->m_ptPosition = T;
            OnPointChanged(m_uSelected.Get(), true, false, false);
            break;
        case DragTopHandle:
        case DragBottomHandle: {
            // Length grows away from the point, upwards for the top handle and downwards for the
            // bottom one. Both share one length, so dragging either changes both. Pulling past the
            // point gives a negative length, which the clamp below raises to the minimum.
            int d = m_dragType == DragTopHandle ? y - T.y : T.y - y;
            if (d == pPoint->m_nYHandle) break;
            m_bPointMoved = true;
            // Followers receive the change before the primary's limit is applied: going from 50 to
            // 80 with a maximum of 60 sends them +30 while the primary stops at 60. Each follower
            // is then held to its own limits.
            pPoint = MoveOtherSelectedPoints(m_dragType, 0, d - pPoint->m_nYHandle);
            if (!pPoint) break;
            if (pPoint->HasYHandles()) d = ClampInt(d, pPoint->m_nYHandleMin, pPoint->m_nYHandleMax);
            pPoint->m_nYHandle = d;
            Invalidate();
            OnPointChanged(m_uSelected.Get(), false, false, true);
            break;
        }
        case DragLeftHandle:
        case DragRightHandle: {
            if (pPoint->m_bNoXHandle) break;
            int d = m_dragType == DragLeftHandle ? x - T.x : T.x - x;
            if (d == pPoint->m_nXHandle) break;
            m_bPointMoved = true;
            pPoint = MoveOtherSelectedPoints(m_dragType, d - pPoint->m_nXHandle, 0);
            if (!pPoint) break;
            if (pPoint->HasXHandles()) d = ClampInt(d, pPoint->m_nXHandleMin, pPoint->m_nXHandleMax);
            pPoint->m_nXHandle = d;
            Invalidate();
            OnPointChanged(m_uSelected.Get(), false, true, false);
            break;
        }
        case DragNone:
            return true;
    }
    Invalidate();
    return true;
}

// Ends a drag or a marquee. A drag commits one edit however many moves it had, and none if nothing
// changed.
bool OrvaneControlCurve::LeftUp(const Point& p, unsigned uFlags) {
    (void)p;
    (void)uFlags;
    const DragType type = m_dragType;
    if (type != DragNone) {
        if (m_bPointMoved) CommitEdit();
        const std::shared_ptr<OrvaneControlPoint> pPrimary =
            m_uSelected.IsValid() ? GetPoint(m_uSelected.Get()) : nullptr;
        if ((type == DragTopHandle || type == DragBottomHandle) && pPrimary)
            m_sigYHandleDragEnded(pPrimary->m_ptPosition);
    }
    m_bPointMoved = false;
    // Released only if this window still holds it, so another window's capture is left alone.
    if (GetFrame() && GetFrame()->GetCaptureWindow() == this) GetFrame()->ReleaseMouseCapture();
    // Runs while the drag fields are still set; they are cleared right after it.
    if (type != DragNone) OnDragEnd(type);
    m_dragType = DragNone;
    m_grabOffset = checked_value<Point>();
    m_refPoint = checked_value<Point>();
    m_press.Release();
    m_bAxisChosen = m_bAxisVertical = false;
    if (m_marqueeAnchor.IsValid()) {
        checked_value<unsigned> only;
        unsigned uCount = 0;
        for (unsigned i = 0; i < GetPointCount(); ++i)
            if (m_points[i]->m_bSelected) {
                ++uCount;
                only = i;
            }
        // A marquee that leaves exactly one flagged point makes it the primary. With several, they
        // stay flagged and the choice of a primary is left to the next press.
        if (uCount == 1 && only != m_uSelected) {
            SetSelectedPoint(only, true);
            m_sigSelectionChanged(m_uSelected);
        }
        m_marqueeAnchor = checked_value<Point>();
        Invalidate();
    }
    return false;
}

// Reacts to the primary point and its handles; a double click elsewhere does nothing but is still
// reported as handled. The argument true stands for the vertical pair of handles, false for the
// horizontal pair.
bool OrvaneControlCurve::LeftDblClk(const Point& p, unsigned uFlags) {
    (void)uFlags;
    switch (HitTestSelectedPoint(p)) {
        case DragPoint: OnPointDoubleClick(); break;
        case DragTopHandle:
        case DragBottomHandle: OnHandleDoubleClick(true); break;
        case DragLeftHandle:
        case DragRightHandle: OnHandleDoubleClick(false); break;
        case DragNone: break;
    }
    return true;
}

bool OrvaneControlCurve::RightDown(const Point& p, unsigned uFlags) {
    (void)p;
    (void)uFlags;
    m_sigRightPressed();
    return true;
}

// The second press of a double click counts as another right press, so the signal is sent for it
// too.
bool OrvaneControlCurve::RightDblClk(const Point& p, unsigned uFlags) { return RightDown(p, uFlags); }

// Changes a handle length of the primary point and its group. It returns false, leaving the event
// unhandled, when there is no primary or it has no handle to change.
bool OrvaneControlCurve::Wheel(const Point& p, int nDelta, unsigned uFlags) {
    (void)p;
    if (!m_uSelected.IsValid() || m_uSelected.Get() >= m_points.size()) return false;
    const unsigned uPrimary = m_uSelected.Get();
    std::shared_ptr<OrvaneControlPoint> pPoint = m_points[uPrimary];
    const bool bCommand = (uFlags & kCommand) != 0;
    const bool bXEligible = pPoint->HasXHandles() && !pPoint->m_bNoXHandle;
    bool bUseX = false;
    // With both kinds of handle, the wheel changes x and Command switches to y. With one kind,
    // that one is used whatever the keys.
    if (pPoint->HasYHandles()) bUseX = bXEligible && !bCommand;
    else if (bXEligible) bUseX = true;
    else return false;
    float s = static_cast<float>(nDelta + 1) / 120.0f;
    // The two factors combine, so both keys together give 1.5 times the plain step.
    if (bCommand) s *= 0.5f;
    if (uFlags & kShift) s *= 3.0f;
    // The key includes the point's index, plus one so that point 0 contributes a nonzero number.
    // Without a frame the fraction of a step is simply dropped.
    const int n = GetFrame() ? GetFrame()->AccumulateWheel(Frame::GetWheelTargetKey(this, uPrimary + 1), s)
                             : static_cast<int>(s);
    pPoint = bUseX ? MoveOtherSelectedPoints(DragLeftHandle, n, 0) : MoveOtherSelectedPoints(DragTopHandle, 0, n);
    if (pPoint) {
        const unsigned uNow = m_uSelected.Get();
        if (bUseX) {
            // The cast drops fractions: length 10 with 3 steps of 0.5 gives 11.5 and so 11.
            int d = static_cast<int>(pPoint->m_nXHandle + n * GetHandleStep(uNow, 0));
            if (pPoint->HasXHandles()) d = ClampInt(d, pPoint->m_nXHandleMin, pPoint->m_nXHandleMax);
            pPoint->m_nXHandle = d;
        } else {
            int d = static_cast<int>(pPoint->m_nYHandle + n * GetHandleStep(uNow, 1));
            if (pPoint->HasYHandles()) d = ClampInt(d, pPoint->m_nYHandleMin, pPoint->m_nYHandleMax);
            pPoint->m_nYHandle = d;
        }
        // Shows the readout of the handle just changed and puts the other one away, so the two do
        // not compete for the place beside the point.
        SetReadoutActive(bUseX ? 3 : 2, false);
        SetReadoutActive(bUseX ? 2 : 3, true);
        OnPointChanged(uNow, false, bUseX, !bUseX);
    }
    // Each handled wheel event is an edit of its own, unlike drags and held arrow keys, which are
    // gathered into one.
    CommitEdit();
    Invalidate();
    return true;
}

bool OrvaneControlCurve::KeyDown(int nKey, unsigned uFlags, bool bRepeat) {
    // Codes 37 to 40 are the left, up, right and down arrows, in that order.
    if (nKey >= 37 && nKey <= 40) return OnNudgeKey(nKey, uFlags);
    return Window::KeyDown(nKey, uFlags, bRepeat);
}

bool OrvaneControlCurve::KeyUp(int nKey, unsigned uFlags) {
    // Repeated key presses pile up as one edit, which is committed when an arrow key is released.
    // Without a pending nudge the event goes to the base class.
    if (nKey >= 37 && nKey <= 40 && m_bNudgeDirty) {
        CommitIfDirty();
        return true;
    }
    return Window::KeyUp(nKey, uFlags);
}

// Moves the part pressed last by 1 pixel, or 10 with Shift. It returns false without a primary
// point, so the key is not used up, and true otherwise, even if nothing could move.
bool OrvaneControlCurve::OnNudgeKey(int nKey, unsigned uFlags) {
    if (nKey < 37 || nKey > 40 || !m_uSelected.IsValid() || m_uSelected.Get() >= m_points.size()) return false;
    const int nStep = (uFlags & kShift) ? 10 : 1;
    const bool bHorizontal = nKey == 37 || nKey == 39;
    // Left and up go towards smaller pixel coordinates.
    const int nSign = (nKey == 37 || nKey == 38) ? -1 : 1;
    std::shared_ptr<OrvaneControlPoint> pPoint = m_points[m_uSelected.Get()];
    // A remembered handle counts only if the point still has it, and below only for keys along its
    // axis. After pressing the left handle, an up arrow therefore moves the point itself.
    const bool bXHandle = (m_nudgeTarget == DragLeftHandle || m_nudgeTarget == DragRightHandle) &&
                          pPoint->HasXHandles() && !pPoint->m_bNoXHandle;
    const bool bYHandle =
        (m_nudgeTarget == DragTopHandle || m_nudgeTarget == DragBottomHandle) && pPoint->HasYHandles();
    if (bXHandle && bHorizontal) {
        // The key moves the pressed handle's end; the other end mirrors it.
        const int d = (m_nudgeTarget == DragRightHandle ? nSign : -nSign) * nStep;
        pPoint = MoveOtherSelectedPoints(DragLeftHandle, d, 0);
        if (!pPoint) return true;
        pPoint->m_nXHandle = ClampInt(pPoint->m_nXHandle + d, pPoint->m_nXHandleMin, pPoint->m_nXHandleMax);
        OnPointChanged(m_uSelected.Get(), false, true, false);
    } else if (bYHandle && !bHorizontal) {
        const int d = (m_nudgeTarget == DragBottomHandle ? nSign : -nSign) * nStep;
        pPoint = MoveOtherSelectedPoints(DragTopHandle, 0, d);
        if (!pPoint) return true;
        pPoint->m_nYHandle = ClampInt(pPoint->m_nYHandle + d, pPoint->m_nYHandleMin, pPoint->m_nYHandleMax);
        OnPointChanged(m_uSelected.Get(), false, false, true);
    } else {
        const Point from = pPoint->m_ptPosition;
        Point to(bHorizontal ? from.x + nSign * nStep : from.x, bHorizontal ? from.y : from.y + nSign * nStep);
        // The locks come before the comparison below, so a key along a locked axis leaves to equal
        // to from.
        if (pPoint->m_bLockX) to.x = from.x;
        if (pPoint->m_bLockY) to.y = from.y;
        to = ClampInto(to, GetPlotRect());
        // At the edge or along a locked axis the key is spent on nothing.
        if (to == from) return true;
        SetReadoutActive(2, false);
        SetReadoutActive(3, false);
        pPoint = MoveOtherSelectedPoints(DragPoint, to.x - from.x, to.y - from.y);
        if (!pPoint) return true;
        pPoint->m_ptPosition = to;
        OnPointChanged(m_uSelected.Get(), true, false, false);
    }
    // The edit stays pending until an arrow key is released or the next left press, both of which
    // go through CommitIfDirty.
    m_bNudgeDirty = true;
    Invalidate();
    return true;
}

void OrvaneControlCurve::CommitIfDirty() {
    if (!m_bNudgeDirty) return;
    // Cleared before the commit, so a call that comes back here during CommitEdit does not commit
    // a second time.
    m_bNudgeDirty = false;
    CommitEdit();
}

// Applies a change to the flagged points except the primary and returns the primary as it stands
// afterwards, or null if it no longer exists. Callers must continue with the returned pointer and
// stop on null.
std::shared_ptr<OrvaneControlPoint> OrvaneControlCurve::MoveOtherSelectedPoints(DragType kind, int dx, int dy) {
    const Rect plot = GetPlotRect();
    // The count is read again on each pass because OnPointChanged may shorten the list in between.
    for (unsigned i = 0; i < GetPointCount(); ++i) {
        // Each change may rebuild the list: the primary is looked up afresh.
        if (!m_uSelected.IsValid() || m_uSelected.Get() >= m_points.size()) return nullptr;
        const unsigned uPrimary = m_uSelected.Get();
        if (i == uPrimary || !m_points[i]->m_bSelected) continue;
        OrvaneControlPoint& point = *m_points[i];
        if (kind == DragPoint) {
            const checked_value<Point> linked = GetLinkedOffset(i);
            const Point primary = m_points[uPrimary]->m_ptPosition;
            // For a linked point only the primary's position, the offset and the shift matter: a
            // primary at x 100, an offset of 10 and dx 5 give 115, wherever the point was before.
            Point to = linked.IsValid() ? Point(primary.x + linked.Get().x + dx, primary.y + linked.Get().y + dy)
                                        : Point(point.m_ptPosition.x + dx, point.m_ptPosition.y + dy);
            if (point.m_bLockX) to.x = point.m_ptPosition.x;
            if (point.m_bLockY) to.y = point.m_ptPosition.y;
            // Each point stops at the edge by itself, so unlinked points can lose their spacing
            // when the group is pushed against it.
            point.m_ptPosition = ClampInto(to, plot);
            OnPointChanged(i, true, false, false);
        } else if (kind == DragTopHandle || kind == DragBottomHandle) {
            // The shift is scaled by this point's own step, so one drag can change handles by
            // different amounts. With a step of 0.5, a dy of 6 adds 3 pixels.
            int d = static_cast<int>(point.m_nYHandle + GetHandleStep(i, 1) * dy);
            if (point.HasYHandles()) d = ClampInt(d, point.m_nYHandleMin, point.m_nYHandleMax);
            point.m_nYHandle = d;
            Invalidate();
            OnPointChanged(i, false, false, true);
        } else if (kind == DragLeftHandle || kind == DragRightHandle) {
            if (point.m_bNoXHandle) continue;
            int d = static_cast<int>(point.m_nXHandle + GetHandleStep(i, 0) * dx);
            if (point.HasXHandles()) d = ClampInt(d, point.m_nXHandleMin, point.m_nXHandleMax);
            point.m_nXHandle = d;
            Invalidate();
            OnPointChanged(i, false, true, false);
        }
    }
    // Looked up once more, since the last change in the loop may also have rebuilt the list.
    return m_uSelected.IsValid() ? GetPoint(m_uSelected.Get()) : nullptr;
}

}  // namespace UI
