#pragma once

// Where the windows of a frame draw their texts: a draw context that records
// every text with the window painting it and the pixels its glyphs cover in
// the font it is drawn in, and the checks on them: every text lies inside the area its
// window may paint (its rectangle within its ancestors'), no two windows'
// texts overlap, and no text lies over the fills and lines another window
// draws (a meter, a legend's box), unless a pair is listed as meant to.

#include "base/PropertyHolder.h"
#include "ui/core/Canvas.h"
#include "ui/core/DialogBase.h"
#include "ui/core/Frame.h"
#include "ui/core/Text.h"
#include "ui/core/Window.h"
#include "ui/graphics/DIBits.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/FontDescription.h"
#include "ui/widgets/PushButton.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace TextLayoutCheck {

struct DrawnText {
    UI::Window* pWindow = nullptr;
    std::string sText;
    // The glyphs' ink, in frame coordinates, inclusive.
    UI::Rect box;
    UI::Rect clip;
    // The order of painting, shared with the shapes.
    size_t uOrder = 0;
};

// A fill or a line a window draws, in frame coordinates, inclusive, cut at
// the clip.
struct DrawnShape {
    UI::Window* pWindow = nullptr;
    UI::Rect box;
    size_t uOrder = 0;
};

inline std::string PathOf(UI::Window* pWindow)
{
    std::string sPath;
    for (UI::Window* p = pWindow; p; p = p->GetParent())
        sPath = std::string(p->GetName().CString()) + (sPath.empty() ? "" : " / " + sPath);
    return sPath;
}

inline std::string Describe(const UI::Rect& r)
{
    std::ostringstream s;
    s << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
    return s.str();
}

class RecordingContext : public UI::MemoryDrawContext {
public:
    explicit RecordingContext(UI::Canvas* pCanvas) : MemoryDrawContext("Text layout check"), m_pCanvas(pCanvas) {}

    void DrawText(const UI::Font& font, const UI::Point& point, const String& text, uint32_t uColor,
                  uint8_t uAlpha) override
    {
        const UI::Point origin = GetOrigin();
        Record(font, text, UI::Point(point.x + origin.x, point.y + origin.y), 0, 0, UI::Rect());
        MemoryDrawContext::DrawText(font, point, text, uColor, uAlpha);
    }
    void DrawTextInRect(const UI::Font& font, const UI::Rect& rect, const UI::Point& point, const String& text,
                        uint32_t uColor, uint8_t uAlpha, int nHAlign, int nVAlign) override
    {
        // As the memory context places it.
        const UI::Point origin = GetOrigin();
        const UI::Rect moved(rect.left + origin.x, rect.right + origin.x, rect.top + origin.y, rect.bottom + origin.y);
        const UI::Point at(nHAlign == 1 ? point.x : point.x + origin.x, nVAlign == 1 ? point.y : point.y + origin.y);
        Record(font, text, at, nHAlign, nVAlign, moved);
        MemoryDrawContext::DrawTextInRect(font, rect, point, text, uColor, uAlpha, nHAlign, nVAlign);
    }
    void FillRect(const UI::Rect& rect, int nMode, uint32_t uColor, uint8_t uAlpha) override
    {
        if (nMode == 1)
            RecordShape(rect, uAlpha);
        else if (nMode == 0) {
            RecordShape(UI::Rect(rect.left, rect.right, rect.top, rect.top), uAlpha);
            RecordShape(UI::Rect(rect.left, rect.right, rect.bottom, rect.bottom), uAlpha);
            RecordShape(UI::Rect(rect.left, rect.left, rect.top, rect.bottom), uAlpha);
            RecordShape(UI::Rect(rect.right, rect.right, rect.top, rect.bottom), uAlpha);
        }
        MemoryDrawContext::FillRect(rect, nMode, uColor, uAlpha);
    }
    void FillRoundRect(const UI::Rect& rect, int nRadius, int nMode, uint32_t uColor, uint8_t uAlpha) override
    {
        if (nMode == 1)
            RecordShape(rect, uAlpha);
        MemoryDrawContext::FillRoundRect(rect, nRadius, nMode, uColor, uAlpha);
    }
    void DrawLine(const UI::Point& from, const UI::Point& to, uint32_t uColor, bool bAntiAliased,
                  uint8_t uAlpha) override
    {
        if (from.x == to.x || from.y == to.y)
            RecordShape(UI::Rect(std::min(from.x, to.x), std::max(from.x, to.x), std::min(from.y, to.y),
                                 std::max(from.y, to.y)),
                        uAlpha);
        else {
            // A slanted line by its pixels: its bounding box would hold
            // texts beside it.
            const int n = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
            for (int i = 0; i <= n; ++i) {
                const int x = from.x + (to.x - from.x) * i / n, y = from.y + (to.y - from.y) * i / n;
                RecordShape(UI::Rect(x, x, y, y), uAlpha);
            }
        }
        MemoryDrawContext::DrawLine(from, to, uColor, bAntiAliased, uAlpha);
    }

    std::vector<DrawnText> m_vTexts;
    std::vector<DrawnShape> m_vShapes;

private:
    void RecordShape(const UI::Rect& local, uint8_t uAlpha)
    {
        if (uAlpha == 0)
            return;
        const UI::Point origin = GetOrigin();
        const UI::Rect box = UI::Rect::Intersect(
            UI::Rect(local.left + origin.x, local.right + origin.x, local.top + origin.y, local.bottom + origin.y),
            GetClipRect());
        if (box.IsEmpty())
            return;
        m_vShapes.push_back(DrawnShape{m_pCanvas->GetPaintingWindow(), box, m_uOrder++});
    }
    size_t m_uOrder = 0;

    void Record(const UI::Font& font, const String& text, const UI::Point& at, int nHAlign, int nVAlign,
                const UI::Rect& alignRect)
    {
        if (text.Trimmed().IsEmpty())
            return;
        DrawnText drawn;
        drawn.pWindow = m_pCanvas->GetPaintingWindow();
        drawn.sText = text.CString();
        const int w = font.GetStringWidth(text);
        const UI::Rect placed = UI::AlignTextRect(w, font.GetHeight(), at, nHAlign, nVAlign, alignRect);
        const UI::Rect ink = InkOf(font, text, w);
        if (ink.IsEmpty())
            return;
        drawn.box = UI::Rect(placed.left + ink.left, placed.left + ink.right, placed.top + ink.top,
                             placed.top + ink.bottom);
        drawn.clip = GetClipRect();
        drawn.uOrder = m_uOrder++;
        m_vTexts.push_back(drawn);
    }

    // The pixels the glyphs cover, relative to the text's top left.
    static UI::Rect InkOf(const UI::Font& font, const String& text, int nWidth)
    {
        const int h = font.GetHeight();
        // Room for glyphs that reach past their advance.
        const int nPad = h;
        UI::MemoryDrawContext scratch("Text ink");
        scratch.Resize(UI::Point(nWidth + 2 * nPad, h + 2 * nPad));
        scratch.FillRect(UI::Rect(0, nWidth + 2 * nPad - 1, 0, h + 2 * nPad - 1), 1, 0xFF000000u, 255);
        scratch.DrawText(font, UI::Point(nPad, nPad), text, 0xFFFFFFFFu, 255);
        const UI::DIBits::Ptr pBits = scratch.GetBitsCopy();
        UI::Rect ink(0, -1, 0, -1);
        bool bAny = false;
        for (int y = 0; y < pBits->m_nHeight; ++y)
            for (int x = 0; x < pBits->m_nWidth; ++x) {
                const uint32_t c = pBits->m_pBits[size_t(y) * size_t(pBits->m_nStride) + size_t(x)];
                // Faint fringes of anti-aliasing do not count as ink.
                if (((c >> 8) & 0xFF) < 64)
                    continue;
                if (!bAny) {
                    ink = UI::Rect(x, x, y, y);
                    bAny = true;
                }
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
        if (!bAny)
            return ink;
        return UI::Rect(ink.left - nPad, ink.right - nPad, ink.top - nPad, ink.bottom - nPad);
    }

    UI::Canvas* m_pCanvas;
};

// Texts whose windows are meant to lie over one another, by window name:
// either name of a pair may stand first.
typedef std::set<std::pair<std::string, std::string>> AllowedOverlaps;

// Turns a window kind's cached captions off; the framework's own kinds are
// handled here.
typedef std::function<void(UI::Window*)> CacheSwitch;

// Cached captions are drawn from bitmaps; for the check every window draws
// its text directly, in the same place.
inline void DrawTextDirectly(UI::Window* pWindow, const CacheSwitch& cacheSwitch)
{
    if (cacheSwitch)
        cacheSwitch(pWindow);
    if (UI::Text* pText = dynamic_cast<UI::Text*>(pWindow))
        pText->SetCacheRendering(false);
    if (auto* pButton = dynamic_cast<UI::PushButton*>(pWindow)) {
        if (Util::PropertyHolder::PropertyValue* p = pButton->FindProperty(UI::PushButton::kPreRenderedCaptionProperty)) {
            p->m_value = false;
            pButton->DiscardPreRenderedCaption();
        }
    }
    for (unsigned u = 0; u < pWindow->GetChildCount(); ++u)
        if (UI::Window* pChild = pWindow->GetChild(u))
            DrawTextDirectly(pChild, cacheSwitch);
}

struct Recording {
    std::vector<DrawnText> vTexts;
    std::vector<DrawnShape> vShapes;
};

// Paints the frame's visible top-level windows as the frame does and
// records their texts and shapes, leaving out what a dialog shown above
// covers.
inline Recording RecordAll(UI::Frame& frame, const CacheSwitch& cacheSwitch = CacheSwitch())
{
    Recording recording;
    std::vector<DrawnText>& vTexts = recording.vTexts;
    std::vector<DrawnShape>& vShapes = recording.vShapes;
    RecordingContext dc(frame.GetCanvas());
    dc.Resize(frame.GetSize());
    for (uint32_t u = 0; u < frame.GetTopLevelWindowCount(); ++u) {
        UI::Window* pTop = frame.GetTopLevelWindow(u);
        if (!pTop || !pTop->IsVisible() || pTop == frame.GetFocusIndicator())
            continue;
        if (dynamic_cast<UI::Dialog::Base*>(pTop)) {
            const UI::Rect cover = pTop->GetFrameRect();
            vTexts.erase(std::remove_if(vTexts.begin(), vTexts.end(),
                                        [&](const DrawnText& t) { return !UI::Rect::Intersect(t.box, cover).IsEmpty(); }),
                         vTexts.end());
            vShapes.erase(std::remove_if(vShapes.begin(), vShapes.end(),
                                         [&](const DrawnShape& d) { return !UI::Rect::Intersect(d.box, cover).IsEmpty(); }),
                          vShapes.end());
        }
        DrawTextDirectly(pTop, cacheSwitch);
        dc.m_vTexts.clear();
        dc.m_vShapes.clear();
        dc.SetClipRect(UI::Rect(0, frame.GetSize().x - 1, 0, frame.GetSize().y - 1));
        UI::Window::PaintChild(dc, pTop);
        vTexts.insert(vTexts.end(), dc.m_vTexts.begin(), dc.m_vTexts.end());
        vShapes.insert(vShapes.end(), dc.m_vShapes.begin(), dc.m_vShapes.end());
    }
    return recording;
}

// The texts alone.
inline std::vector<DrawnText> Record(UI::Frame& frame, const CacheSwitch& cacheSwitch = CacheSwitch())
{
    return RecordAll(frame, cacheSwitch).vTexts;
}

inline bool Inside(const UI::Rect& inner, const UI::Rect& outer)
{
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

inline bool Allowed(const AllowedOverlaps& allowed, UI::Window* pA, UI::Window* pB)
{
    const std::string sA = pA ? pA->GetName().CString() : "";
    const std::string sB = pB ? pB->GetName().CString() : "";
    return allowed.count({sA, sB}) || allowed.count({sB, sA}) || allowed.count({sA, "*"}) ||
           allowed.count({sB, "*"});
}

// One line per fault, naming the windows.
inline std::vector<std::string> Check(const std::vector<DrawnText>& vTexts,
                                      const AllowedOverlaps& allowed = AllowedOverlaps())
{
    std::vector<std::string> vFaults;
    {
        for (size_t i = 0; i < vTexts.size(); ++i) {
            const DrawnText& a = vTexts[i];
            if (!Inside(a.box, a.clip))
                vFaults.push_back("cut: \"" + a.sText + "\" of " + PathOf(a.pWindow) + " at " + Describe(a.box) +
                                  " outside " + Describe(a.clip));
            for (size_t k = i + 1; k < vTexts.size(); ++k) {
                const DrawnText& b = vTexts[k];
                if (a.pWindow == b.pWindow || Allowed(allowed, a.pWindow, b.pWindow))
                    continue;
                if (UI::Rect::Intersect(a.box, b.box).IsEmpty())
                    continue;
                vFaults.push_back("overlap: \"" + a.sText + "\" of " + PathOf(a.pWindow) + " at " +
                                  Describe(a.box) + " and \"" + b.sText + "\" of " + PathOf(b.pWindow) + " at " +
                                  Describe(b.box));
            }
        }
    }
    return vFaults;
}

// Texts under a shape another window draws after them, and texts that
// reach over the edge of a shape drawn before them by a window other than
// their ancestors: a shape that holds a text whole is a backdrop it is
// meant to lie on, as its ancestors' drawing is.
inline std::vector<std::string> CheckOverShapes(const Recording& recording,
                                                const AllowedOverlaps& allowed = AllowedOverlaps())
{
    std::vector<std::string> vFaults;
    for (const DrawnText& t : recording.vTexts) {
        std::set<UI::Window*> named;
        for (const DrawnShape& d : recording.vShapes) {
            if (named.count(d.pWindow) || d.pWindow == t.pWindow || UI::Rect::Intersect(t.box, d.box).IsEmpty())
                continue;
            const bool bBackdrop = d.uOrder < t.uOrder && (Inside(t.box, d.box) || t.pWindow->IsDescendantOf(d.pWindow, false));
            if (bBackdrop || Allowed(allowed, t.pWindow, d.pWindow))
                continue;
            named.insert(d.pWindow);
            vFaults.push_back("over: \"" + t.sText + "\" of " + PathOf(t.pWindow) + " at " + Describe(t.box) +
                              " and the drawing of " + PathOf(d.pWindow) + " at " + Describe(d.box));
        }
    }
    return vFaults;
}

} // namespace TextLayoutCheck
