/*
 * Stands in for a window system with records in memory: each view has a rectangle, a stacking
 * number and its own pixel buffer, and nothing reaches a real screen. The calls of the Backend
 * interface change these records at once, without queueing an event. Events come from the Inject
 * functions and DestroyNativeParent, which queue them, and from InvalidateView, whose areas wait
 * as damage. DispatchPendingEvents turns both into calls of the sink, and it is there that events
 * for dead views are dropped. GetView, GetCursor and Snapshot let a caller look at the outcome.
 */
#include "platform/ui/HeadlessBackend.h"

#include "platform/Clock.h"

#include <algorithm>
#include <emmintrin.h>

namespace UI {
namespace Native {

namespace {

// The right and bottom edges are outside: x 10 with width 5 covers 10 to 14. An empty rectangle
// contains no point.
bool Contains(const ViewRect& rect, int x, int y)
{
    return x >= rect.x && y >= rect.y && x < rect.x + rect.width && y < rect.y + rect.height;
}

} // namespace

// One screen is there from the start, because GetScreens must never give an empty list.
HeadlessBackend::HeadlessBackend()
{
    ScreenInfo screen;
    screen.bounds = ViewRect{0, 0, 1440, 900};
    screen.workArea = screen.bounds;
    m_vScreens.push_back(screen);
}

HeadlessBackend::~HeadlessBackend() = default;

bool HeadlessBackend::HasPendingEvents()
{
    return !m_events.empty() || !m_damage.empty();
}

void HeadlessBackend::DispatchPendingEvents()
{
    // The damage becomes exposures behind the queued input, as a window
    // system reports it; only what is queued now goes out, so a handler
    // that queues more leaves it for the next dispatch.
    for (auto& entry : m_damage)
        for (const ViewRect& area : entry.second) {
            Event event;
            event.type = Event::Type::kExpose;
            event.view = entry.first;
            event.rect = area;
            m_events.push_back(event);
        }
    // Emptied before the first handler runs, so that an InvalidateView made inside a handler
    // survives as damage for the next dispatch.
    m_damage.clear();
    // The count is fixed before the loop: with two queued events and one damaged area three go
    // out, and a fourth queued by a handler waits. The check for an empty queue matters when a
    // handler dispatches itself and drains the queue under this loop.
    for (size_t uCount = m_events.size(); uCount > 0 && !m_events.empty(); --uCount) {
        // A copy, taken off the queue before the sink sees it, since the handler may queue or
        // dispatch more. Without a sink the event is simply lost.
        const Event event = m_events.front();
        m_events.pop_front();
        // A view destroyed by an earlier event's handler gets nothing more.
        const bool bLive = event.type == Event::Type::kDisconnected || event.type == Event::Type::kDestroyed ||
                           m_views.count(event.view) != 0;
        if (bLive && m_pSink)
            m_pSink->OnEvent(event);
    }
}

// The view starts with the rectangle exactly as given; the size limits in the options are first
// applied by SetViewRect.
ViewId HeadlessBackend::CreateView(const ViewOptions& options)
{
    if (options.kind == ViewKind::kChild && options.uNativeParent == 0)
        return 0;
    const ViewId view = m_nextView++;
    ViewRecord& record = m_views[view];
    record.options = options;
    record.sTitle = options.sTitle;
    record.transientFor = options.transientFor;
    record.nStacking = m_nNextStacking++;
    // A popup lets the pointer through until MakePopupTakeInput; GetViewAtScreenPoint skips it
    // while this is false.
    record.bTakesInput = options.kind != ViewKind::kPopup;
    ResizePixels(record, options.rect);
    return view;
}

// Sends no event, as the caller knows of it; only DestroyNativeParent reports a death. Events
// already queued for the view stay and are filtered out at dispatch.
void HeadlessBackend::DestroyView(ViewId view)
{
    if (m_views.erase(view) == 0)
        return;
    // Damage left behind would keep HasPendingEvents true for a view that can no longer be
    // painted.
    m_damage.erase(view);
    if (m_keyView == view)
        m_keyView = 0;
    m_resignedKey.erase(view);
    m_translator.ResetClicks();
}

void HeadlessBackend::ShowView(ViewId view, bool bActivate)
{
    auto it = m_views.find(view);
    if (it == m_views.end())
        return;
    it->second.bVisible = true;
    // With no key view at all, the view shown becomes key even when activation was not asked for.
    if (bActivate || m_keyView == 0)
        MakeKeyView(view);
}

void HeadlessBackend::HideView(ViewId view)
{
    auto it = m_views.find(view);
    if (it != m_views.end())
        it->second.bVisible = false;
}

bool HeadlessBackend::IsViewVisible(ViewId view)
{
    auto it = m_views.find(view);
    return it != m_views.end() && it->second.bVisible;
}

void HeadlessBackend::RaiseView(ViewId view)
{
    auto it = m_views.find(view);
    // The counter only grows, so the newest number lies above every one given out before.
    if (it != m_views.end())
        it->second.nStacking = m_nNextStacking++;
}

void HeadlessBackend::MakePopupTakeInput(ViewId view)
{
    auto it = m_views.find(view);
    if (it == m_views.end())
        return;
    it->second.bTakesInput = true;
    it->second.nStacking = m_nNextStacking++;
}

void HeadlessBackend::LowerView(ViewId view)
{
    auto it = m_views.find(view);
    if (it == m_views.end())
        return;
    // The search includes the view itself, so lowering always gives a number below all present
    // ones: with 3, 5 and 7, lowering 7 makes it 2. Repeated calls can take numbers below zero.
    int nLowest = it->second.nStacking;
    for (const auto& entry : m_views)
        nLowest = std::min(nLowest, entry.second.nStacking);
    it->second.nStacking = nLowest - 1;
}

// Replaces the pixel buffer with one of the new size, keeping the part both sizes share at the top
// left and filling the rest with opaque black. From 4x3 to 6x2, two rows of four pixels are kept,
// and row 1 moves from offset 4 to offset 6. Negative sizes get an empty buffer.
void HeadlessBackend::ResizePixels(ViewRecord& record, const ViewRect& rect)
{
    const int nWidth = std::max(rect.width, 0);
    const int nHeight = std::max(rect.height, 0);
    std::vector<uint32_t> vPixels(size_t(nWidth) * size_t(nHeight), 0xFF000000u);
    const int nOldWidth = std::max(record.rect.width, 0);
    const int nKeepWidth = std::min(nWidth, nOldWidth);
    const int nKeepHeight = std::min(nHeight, std::max(record.rect.height, 0));
    for (int y = 0; y < nKeepHeight; ++y)
        std::copy_n(record.vPixels.begin() + ptrdiff_t(y) * nOldWidth, nKeepWidth,
                    vPixels.begin() + ptrdiff_t(y) * nWidth);
    record.vPixels.swap(vPixels);
    // Set last, because the copy above needs the old rectangle to find the rows. Buffer and
    // rectangle must change together, as Present computes its offsets from the rectangle's width.
    record.rect = rect;
}

void HeadlessBackend::SetViewRect(ViewId view, const ViewRect& rect)
{
    auto it = m_views.find(view);
    if (it == m_views.end() || it->second.rect == rect)
        return;
    // Only the size is limited; the position passes through. No kGeometry is queued for a change
    // the caller made itself.
    const ViewRect limited = LimitViewSize(rect, it->second.options);
    ResizePixels(it->second, limited);
}

ViewRect HeadlessBackend::GetViewRect(ViewId view)
{
    auto it = m_views.find(view);
    return it == m_views.end() ? ViewRect() : it->second.rect;
}

ViewRect HeadlessBackend::GetViewScreenRect(ViewId view)
{
    // A child's parent is not ours; it counts as placed at the screen's
    // origin.
    return GetViewRect(view);
}

void HeadlessBackend::SetTitle(ViewId view, const std::string& sTitle)
{
    auto it = m_views.find(view);
    if (it != m_views.end())
        it->second.sTitle = sTitle;
}

// Just stores the limits. A view already outside them keeps its size until SetViewRect is called
// with a different rectangle.
void HeadlessBackend::SetSizeLimits(ViewId view, int nMinWidth, int nMinHeight, int nMaxWidth, int nMaxHeight)
{
    auto it = m_views.find(view);
    if (it == m_views.end())
        return;
    it->second.options.nMinWidth = nMinWidth;
    it->second.options.nMinHeight = nMinHeight;
    it->second.options.nMaxWidth = nMaxWidth;
    it->second.options.nMaxHeight = nMaxHeight;
}

void HeadlessBackend::SetTransientFor(ViewId view, ViewId owner)
{
    auto it = m_views.find(view);
    if (it != m_views.end())
        it->second.transientFor = owner;
}

uint64_t HeadlessBackend::GetOwnerWindowId(ViewId)
{
    // No other program shows a window here.
    return 0;
}

void HeadlessBackend::SetOpacity(ViewId view, uint8_t uAlpha)
{
    auto it = m_views.find(view);
    if (it != m_views.end())
        it->second.uOpacity = uAlpha;
}

// There is no parent window to hand the key to, so the record only counts it.
void HeadlessBackend::PassKeyOn(const Event& key)
{
    auto it = m_views.find(key.view);
    if (it != m_views.end())
        ++it->second.uKeysPassedOn;
}

void HeadlessBackend::InvalidateView(ViewId view, const ViewRect& area)
{
    auto it = m_views.find(view);
    if (it == m_views.end() || area.width <= 0 || area.height <= 0)
        return;
    std::vector<ViewRect>& damage = m_damage[view];
    // Only an exact repeat is dropped. Overlapping areas stay separate and each becomes its own
    // kExpose.
    for (const ViewRect& known : damage)
        if (known == area)
            return;
    damage.push_back(area);
}

void HeadlessBackend::Present(ViewId view, const uint32_t* pPixels, int nWidth, int nHeight, int nStride,
                              const ViewRect* pAreas, size_t uAreaCount)
{
    auto it = m_views.find(view);
    if (it == m_views.end() || !pPixels || nStride < nWidth)
        return;
    ViewRecord& record = it->second;
    // Counts the calls that pass the checks above, even one whose areas are all clipped away.
    ++record.uPresentCount;
    for (size_t i = 0; i < uAreaCount; ++i) {
        // Clip to both the buffer and the view.
        const int nLeft = std::max(pAreas[i].x, 0);
        const int nTop = std::max(pAreas[i].y, 0);
        // For an area at x 6 of width 10, a buffer 12 wide and a view 14 wide, columns 6 to 11 are
        // copied: 6 to 9 in one step of four, 10 and 11 singly. An area wholly outside leaves both
        // loops with nothing to do.
        const int nRight = std::min({pAreas[i].x + pAreas[i].width, nWidth, record.rect.width});
        const int nBottom = std::min({pAreas[i].y + pAreas[i].height, nHeight, record.rect.height});
        // Four pixels at a time: the spectrum's area is presented on every tick.
        const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        for (int y = nTop; y < nBottom; ++y) {
            // Source rows are a stride apart, target rows a view width apart.
            const uint32_t* pFrom = pPixels + size_t(y) * size_t(nStride);
            uint32_t* pTo = record.vPixels.data() + size_t(y) * size_t(record.rect.width);
            int x = nLeft;
            for (; x + 4 <= nRight; x += 4) {
                // Unaligned load and store, since an area may begin at any column. The alpha byte
                // is forced to 255 because the caller's alpha carries no meaning.
                const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pFrom + x));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(pTo + x), _mm_or_si128(pixels, opaque));
            }
            for (; x < nRight; ++x)
                pTo[x] = pFrom[x] | 0xFF000000u;
        }
    }
}

// The coordinates are written even when the result is false; they mean something only after
// SetMousePosition.
bool HeadlessBackend::GetMousePosition(int& x, int& y)
{
    x = m_nMouseX;
    y = m_nMouseY;
    return m_bMouseKnown;
}

uint32_t HeadlessBackend::GetScreenPixelColor(int x, int y)
{
    const auto it = m_screenPixels.find({x, y});
    return 0xFF000000u | (it == m_screenPixels.end() ? 0u : it->second);
}

void HeadlessBackend::MakeKeyView(ViewId view)
{
    if (m_views.count(view)) {
        m_keyView = view;
        // Becoming key again cancels what InjectResignKey noted for the view.
        m_resignedKey.erase(view);
    }
}

ViewId HeadlessBackend::GetViewAtScreenPoint(int x, int y)
{
    ViewId found = 0;
    int nTop = 0;
    for (const auto& entry : m_views) {
        const ViewRecord& record = entry.second;
        if (!record.bVisible || !record.bTakesInput || !Contains(record.rect, x, y))
            continue;
        // The test for 0 takes the first match whatever its number, as LowerView can give numbers
        // below the starting value of nTop.
        if (found == 0 || record.nStacking > nTop) {
            found = entry.first;
            nTop = record.nStacking;
        }
    }
    return found;
}

CursorId HeadlessBackend::CreateStandardCursor(StandardCursor shape)
{
    CursorRecord record;
    record.kind = CursorRecord::Kind::kStandard;
    record.shape = shape;
    const CursorId cursor = m_nextCursor++;
    m_cursors.emplace(cursor, std::move(record));
    return cursor;
}

CursorId HeadlessBackend::CreateBitmapCursor(int nWidth, int nHeight, const uint8_t* pTransparency,
                                             const uint8_t* pWhite, int nHotX, int nHotY)
{
    // Rows are whole bytes, so a width that is no multiple of 8 is refused.
    if (nWidth <= 0 || nHeight <= 0 || nWidth % 8 != 0 || !pTransparency || !pWhite)
        return 0;
    CursorRecord record;
    record.kind = CursorRecord::Kind::kBitmap;
    record.nWidth = nWidth;
    record.nHeight = nHeight;
    record.nHotX = nHotX;
    record.nHotY = nHotY;
    record.vPixels.resize(size_t(nWidth) * size_t(nHeight));
    const int nRowBytes = nWidth / 8;
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x) {
            // Pixel (10, 1) of a cursor 16 wide lies in byte 1 * 2 + 1 = 3, under bit 0x80 >> 2 =
            // 0x20. A transparent pixel becomes 0 whatever the white plane says.
            const size_t uByte = size_t(y) * size_t(nRowBytes) + size_t(x / 8);
            const uint8_t uBit = uint8_t(0x80u >> (x % 8));
            uint32_t uPixel = 0;
            if (!(pTransparency[uByte] & uBit))
                uPixel = (pWhite[uByte] & uBit) ? 0xFFFFFFFFu : 0xFF000000u;
            record.vPixels[size_t(y) * size_t(nWidth) + size_t(x)] = uPixel;
        }
    const CursorId cursor = m_nextCursor++;
    m_cursors.emplace(cursor, std::move(record));
    return cursor;
}

CursorId HeadlessBackend::CreateColourCursor(int nWidth, int nHeight, const uint32_t* pPixels, int nHotX, int nHotY)
{
    if (nWidth <= 0 || nHeight <= 0 || !pPixels)
        return 0;
    CursorRecord record;
    record.kind = CursorRecord::Kind::kColour;
    record.nWidth = nWidth;
    record.nHeight = nHeight;
    record.nHotX = nHotX;
    record.nHotY = nHotY;
    // The words are copied, so the caller's buffer need not outlive the call.
    record.vPixels.assign(pPixels, pPixels + size_t(nWidth) * size_t(nHeight));
    const CursorId cursor = m_nextCursor++;
    m_cursors.emplace(cursor, std::move(record));
    return cursor;
}

void HeadlessBackend::DestroyCursor(CursorId cursor)
{
    m_cursors.erase(cursor);
    // Views showing the cursor fall back to the default arrow, so no record keeps a dead id.
    for (auto& entry : m_views)
        if (entry.second.cursor == cursor)
            entry.second.cursor = 0;
}

void HeadlessBackend::SetViewCursor(ViewId view, CursorId cursor)
{
    auto it = m_views.find(view);
    if (it != m_views.end())
        it->second.cursor = m_cursors.count(cursor) ? cursor : 0;
}

void HeadlessBackend::SetScreens(const std::vector<ScreenInfo>& vScreens)
{
    // An empty list is ignored, which keeps GetScreens from ever returning none.
    if (!vScreens.empty())
        m_vScreens = vScreens;
}

void HeadlessBackend::SetMousePosition(int x, int y)
{
    m_nMouseX = x;
    m_nMouseY = y;
    m_bMouseKnown = true;
}

// Does not check the view; an event for an unknown id is dropped at dispatch.
void HeadlessBackend::Queue(const Event& event)
{
    m_events.push_back(event);
}

void HeadlessBackend::InjectButton(RawButton raw)
{
    // Replaces any time the caller set with the clock's milliseconds, cut to 32 bits, so the value
    // wraps.
    raw.uTimeMs = uint32_t(Platform::Clock::GetNanoseconds() / 1000000u);
    Event event;
    // Nothing is queued when the translator yields no event.
    if (m_translator.Translate(raw, event))
        Queue(event);
}

void HeadlessBackend::InjectMotion(const RawMotion& raw)
{
    Event event;
    if (m_translator.Translate(raw, event))
        Queue(event);
}

void HeadlessBackend::InjectKey(const RawKey& raw)
{
    Event event;
    if (m_translator.Translate(raw, event))
        Queue(event);
}

void HeadlessBackend::InjectCloseRequest(ViewId view)
{
    Event event;
    event.type = Event::Type::kCloseRequest;
    event.view = view;
    Queue(event);
}

void HeadlessBackend::InjectResignKey(ViewId view)
{
    if (m_views.count(view) == 0)
        return;
    // The state changes now, while the sink hears of it only at the next dispatch.
    m_resignedKey.insert(view);
    if (m_keyView == view)
        m_keyView = 0;
    Event event;
    event.type = Event::Type::kFocusOut;
    event.view = view;
    Queue(event);
}

void HeadlessBackend::InjectGeometry(ViewId view, const ViewRect& rect)
{
    auto it = m_views.find(view);
    if (it == m_views.end())
        return;
    // Applied as given, without the size limits SetViewRect enforces: this plays a change coming
    // from outside.
    ResizePixels(it->second, rect);
    Event event;
    event.type = Event::Type::kGeometry;
    event.view = view;
    event.rect = rect;
    Queue(event);
}

void HeadlessBackend::DestroyNativeParent(uint64_t uNativeParent)
{
    // The ids are gathered first, because DestroyView erases from the map this loop walks.
    std::vector<ViewId> vDead;
    for (const auto& entry : m_views)
        if (entry.second.options.kind == ViewKind::kChild && entry.second.options.uNativeParent == uNativeParent)
            vDead.push_back(entry.first);
    for (ViewId view : vDead) {
        // The view is gone before its kDestroyed goes out, which works because dispatch lets that
        // type through for unknown ids. Earlier events still queued for the view are dropped.
        DestroyView(view);
        Event event;
        event.type = Event::Type::kDestroyed;
        event.view = view;
        Queue(event);
    }
}

// Points at the live record, so later calls show through it and it must not be used after the view
// is destroyed.
const HeadlessBackend::ViewRecord* HeadlessBackend::GetView(ViewId view) const
{
    auto it = m_views.find(view);
    return it == m_views.end() ? nullptr : &it->second;
}

const HeadlessBackend::CursorRecord* HeadlessBackend::GetCursor(CursorId cursor) const
{
    auto it = m_cursors.find(cursor);
    return it == m_cursors.end() ? nullptr : &it->second;
}

std::vector<ViewId> HeadlessBackend::GetViews() const
{
    std::vector<ViewId> vViews;
    for (const auto& entry : m_views)
        vViews.push_back(entry.first);
    return vViews;
}

// A copy that later Present calls leave alone. It is empty for an unknown id and for a view
// without area alike.
std::vector<uint32_t> HeadlessBackend::Snapshot(ViewId view) const
{
    auto it = m_views.find(view);
    return it == m_views.end() ? std::vector<uint32_t>() : it->second.vPixels;
}

} // namespace Native
} // namespace UI
