#include "ui/native/Cursors.h"

#include "platform/ui/Backend.h"
#include "ui/core/Cursor.h"
#include "ui/native/FrameView.h"

#include <map>
#include <utility>

namespace UI {
namespace Native {

namespace {

struct CursorCache {
    Backend* pBackend = nullptr; // the backend the cursors were made on
    std::map<std::pair<int, int>, CursorId> made;
    CursorId showing = 0;
    bool bShowing = false;
};

CursorCache& GetCache()
{
    static CursorCache s_cache;
    return s_cache;
}

CursorId MakeCursor(Backend& backend, int nShapeType)
{
    switch (nShapeType) {
    case 2:
        return backend.CreateStandardCursor(StandardCursor::kPointingHand);
    case 3:
    case 17:
        return backend.CreateStandardCursor(StandardCursor::kOpenHand);
    case 4:
    case 6:
    case 18:
        return backend.CreateStandardCursor(StandardCursor::kClosedHand);
    case 5:
        return backend.CreateStandardCursor(StandardCursor::kResizeUpDown);
    case 7:
        return backend.CreateStandardCursor(StandardCursor::kResizeLeftRight);
    case 9:
        return backend.CreateStandardCursor(StandardCursor::kIBeam);
    case 11:
        return backend.CreateStandardCursor(StandardCursor::kCrosshair);
    case 8:
    case 10: {
        // Invisible: every pixel transparent.
        static const uint8_t transparent[128] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        static const uint8_t white[128] = {};
        const int nHotX = nShapeType == 8 ? 0 : 8;
        const int nHotY = nShapeType == 8 ? 0 : 3;
        return backend.CreateBitmapCursor(32, 32, transparent, white, nHotX, nHotY);
    }
    default:
        // The arrow: the view's default cursor.
        return 0;
    }
}

} // namespace

void ShowCursor(const Cursor& cursor)
{
    Backend& backend = GetBackend();
    CursorCache& cache = GetCache();
    if (cache.pBackend != &backend) {
        // A test installed another backend: the old cursors died with it.
        cache = CursorCache();
        cache.pBackend = &backend;
    }
    const int nShape = cursor.GetShapeType();
    const std::pair<int, int> key(nShape, cursor.GetVariant());
    auto it = cache.made.find(key);
    if (it == cache.made.end())
        it = cache.made.emplace(key, MakeCursor(backend, nShape)).first;
    if (cache.bShowing && cache.showing == it->second)
        return;
    cache.showing = it->second;
    cache.bShowing = true;
    for (FrameView* pView : FrameView::GetAll())
        backend.SetViewCursor(pView->GetViewId(), it->second);
}

} // namespace Native
} // namespace UI
