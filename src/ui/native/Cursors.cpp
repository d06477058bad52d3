#include "ui/native/Cursors.h"

#include "platform/ui/Backend.h"
#include "ui/core/Cursor.h"
#include "ui/graphics/Images.h"
#include "ui/native/FrameView.h"

#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace UI {
namespace Native {

namespace {

// The built-in 1-bit pictures, drawn from the top left of a 32 × 32 cursor:
// '.' transparent, '#' black, 'o' white; what a row leaves out is
// transparent. White shapes with a black edge show on light and dark views.
// Zoom in and out: a magnifier, the lens centred on the hot spot (5, 5).
const char* const kZoomInRows[] = {
    "....###",
    "..###o###",
    ".##ooooo##",
    ".#ooo#ooo#",
    "##ooo#ooo##",
    "#oo#####oo#",
    "##ooo#ooo##",
    ".#ooo#ooo#",
    ".##ooooo####",
    "..###o###oo##",
    "....###.#ooo##",
    "........##ooo##",
    ".........##ooo##",
    "..........##ooo##",
    "...........##ooo#",
    "............##o##",
    ".............###",
};
const char* const kZoomOutRows[] = {
    "....###",
    "..###o###",
    ".##ooooo##",
    ".#ooooooo#",
    "##ooooooo##",
    "#oo#####oo#",
    "##ooooooo##",
    ".#ooooooo#",
    ".##ooooo####",
    "..###o###oo##",
    "....###.#ooo##",
    "........##ooo##",
    ".........##ooo##",
    "..........##ooo##",
    "...........##ooo#",
    "............##o##",
    ".............###",
};
// A vertical bar with end strokes, hot spot (4, 7) at its middle.
const char* const kVerticalBarRows[] = {
    ".#######",
    ".#ooooo#",
    ".###o###",
    "...#o#",
    "...#o#",
    "...#o#",
    "...#o#",
    "...#o#",
    "...#o#",
    "...#o#",
    "...#o#",
    "...#o#",
    ".###o###",
    ".#ooooo#",
    ".#######",
};
// A horizontal bar with end and centre strokes, hot spot (7, 3).
const char* const kHorizontalBarRows[] = {
    "###...###...###",
    "#o#...#o#...#o#",
    "#o#####o#####o#",
    "#ooooooooooooo#",
    "#o#####o#####o#",
    "#o#...#o#...#o#",
    "###...###...###",
};
// A thin cross, hot spot (6, 7) where its lines meet.
const char* const kCrossRows[] = {
    ".....###",
    ".....#o#",
    ".....#o#",
    ".....#o#",
    ".....#o#",
    ".....#o#",
    "######o#######",
    "#oooooooooooo#",
    "######o#######",
    ".....#o#",
    ".....#o#",
    ".....#o#",
    ".....#o#",
    ".....#o#",
    ".....###",
};
// An open hand with spread fingers, hot spot (8, 3).
const char* const kOpenHandRows[] = {
    "......####",
    "......#oo####",
    "...####oo#oo#",
    "...#oo#oo#oo#",
    "...#oo#oo#oo###",
    "...#oo#oo#oo#o#",
    "...#oo#oo#oo#o#",
    "####oo#oo#oo#o#",
    "#oo#oo#oo#oo#o#",
    "##oooooooooooo#",
    ".#oooooooooooo#",
    ".##ooooooooooo#",
    "..##oooooooooo#",
    "...#oooooooooo#",
    "...#oooooooooo#",
    "...##oooooooo##",
    "....##########",
};

struct BitmapPicture {
    const char* const* ppRows; // null: nothing drawn (an invisible cursor)
    size_t uRowCount;
    int nHotX;
    int nHotY;
    int nBadgeX; // where variants 1 and 2 put their badge; -1 without variants
    int nBadgeY;
};

template <size_t N>
BitmapPicture Picture(const char* const (&rows)[N], int nHotX, int nHotY, int nBadgeX = -1, int nBadgeY = -1)
{
    return BitmapPicture{rows, N, nHotX, nHotY, nBadgeX, nBadgeY};
}

constexpr int kSide = 32;
constexpr size_t kPlaneBytes = kSide / 8 * kSide;

// The two planes of a 32 × 32 cursor, leftmost pixel in the highest bit.
struct Planes {
    uint8_t transparency[kPlaneBytes];
    uint8_t white[kPlaneBytes];

    Planes()
    {
        std::memset(transparency, 0xFF, sizeof(transparency));
        std::memset(white, 0, sizeof(white));
    }
    void Set(int x, int y, bool bWhite)
    {
        if (x < 0 || y < 0 || x >= kSide || y >= kSide)
            return;
        const size_t uByte = size_t(y) * (kSide / 8) + size_t(x / 8);
        const uint8_t uBit = uint8_t(0x80u >> (x % 8));
        transparency[uByte] = uint8_t(transparency[uByte] & ~uBit);
        white[uByte] = bWhite ? uint8_t(white[uByte] | uBit) : uint8_t(white[uByte] & ~uBit);
    }
};

// Variant 1: a five-pixel white plus with a one-pixel black shadow down and
// to the right; variant 2: the same as a minus. (bx, by) is its top left.
void DrawBadge(Planes& planes, int nVariant, int bx, int by)
{
    if (nVariant == 1) {
        for (int y = by; y <= by + 5; ++y)
            for (int x = bx; x <= bx + 5; ++x) {
                const bool bWhiteArm = x == bx + 2 || y == by + 2;
                if (bWhiteArm && x <= bx + 4 && y <= by + 4)
                    planes.Set(x, y, true);
                else if (!bWhiteArm && x >= bx + 1 && y >= by + 1 && (x == bx + 3 || y == by + 3))
                    planes.Set(x, y, false);
            }
    } else if (nVariant == 2) {
        for (int x = bx; x <= bx + 4; ++x)
            planes.Set(x, by + 2, true);
        for (int x = bx + 1; x <= bx + 5; ++x)
            planes.Set(x, by + 3, false);
    }
}

CursorId MakeBitmapCursor(Backend& backend, const BitmapPicture& picture, int nVariant)
{
    Planes planes;
    for (size_t y = 0; y < picture.uRowCount; ++y)
        for (int x = 0; picture.ppRows[y][x] != '\0'; ++x) {
            const char c = picture.ppRows[y][x];
            if (c == '#' || c == 'o')
                planes.Set(x, int(y), c == 'o');
        }
    if (picture.nBadgeX >= 0)
        DrawBadge(planes, nVariant, picture.nBadgeX, picture.nBadgeY);
    return backend.CreateBitmapCursor(kSide, kSide, planes.transparency, planes.white, picture.nHotX, picture.nHotY);
}

// Types 19 and 20: colour pictures the build draws into the resources.
CursorId MakeColourCursor(Backend& backend, const char* pName, int nHotX, int nHotY)
{
    const DIBits::Ptr pBits = GetImageFromResource(pName, 0.0f);
    if (!pBits || pBits->IsEmpty())
        return 0;
    const size_t uWidth = size_t(pBits->m_nWidth);
    std::vector<uint32_t> vPixels(uWidth * size_t(pBits->m_nHeight));
    for (size_t y = 0; y < size_t(pBits->m_nHeight); ++y)
        std::memcpy(&vPixels[y * uWidth], &pBits->m_pBits[y * size_t(pBits->m_nStride)], uWidth * sizeof(uint32_t));
    return backend.CreateColourCursor(pBits->m_nWidth, pBits->m_nHeight, vPixels.data(), nHotX, nHotY);
}

bool GetStandardShape(int nType, StandardCursor& shape)
{
    switch (nType) {
    case 2:
        shape = StandardCursor::kPointingHand;
        return true;
    case 3:
        shape = StandardCursor::kOpenHand;
        return true;
    case 4:
    case 6:
    case 18:
        shape = StandardCursor::kClosedHand;
        return true;
    case 5:
        shape = StandardCursor::kResizeUpDown;
        return true;
    case 7:
        shape = StandardCursor::kResizeLeftRight;
        return true;
    case 9:
        shape = StandardCursor::kIBeam;
        return true;
    case 11:
        shape = StandardCursor::kCrosshair;
        return true;
    default:
        return false;
    }
}

// A custom cursor of the shape type and variant; 0 (the arrow) when there
// is none or it cannot be made.
CursorId MakeCustomCursor(Backend& backend, int nType, int nVariant)
{
    static const char* const kLasso[] = {"UI/png/CursorLasso.png", "UI/png/CursorLassoPlus.png",
                                         "UI/png/CursorLassoMinus.png"};
    static const char* const kWand[] = {"UI/png/CursorWand.png", "UI/png/CursorWandPlus.png",
                                        "UI/png/CursorWandMinus.png"};
    switch (nType) {
    case 8:
        return MakeBitmapCursor(backend, BitmapPicture{nullptr, 0, 0, 0, -1, -1}, 0);
    case 10:
        return MakeBitmapCursor(backend, BitmapPicture{nullptr, 0, 8, 3, -1, -1}, 0);
    case 12:
        return MakeBitmapCursor(backend, Picture(kZoomInRows, 5, 5), 0);
    case 13:
        return MakeBitmapCursor(backend, Picture(kZoomOutRows, 5, 5), 0);
    case 14:
        return MakeBitmapCursor(backend, Picture(kVerticalBarRows, 4, 7, 8, 8), nVariant);
    case 15:
        return MakeBitmapCursor(backend, Picture(kHorizontalBarRows, 7, 3, 10, 10), nVariant);
    case 16:
        return MakeBitmapCursor(backend, Picture(kCrossRows, 6, 7, 10, 10), nVariant);
    case 17:
        return MakeBitmapCursor(backend, Picture(kOpenHandRows, 8, 3), 0);
    case 19:
    case 20:
        if (nVariant < 0 || nVariant > 2)
            return 0;
        return nType == 19 ? MakeColourCursor(backend, kLasso[nVariant], 0, 0)
                           : MakeColourCursor(backend, kWand[nVariant], 7, 6);
    default:
        return 0;
    }
}

struct CursorCache {
    uint64_t uBackend = 0; // the installation the cursors were made on
    std::map<StandardCursor, CursorId> standard;
    // Custom cursors by shape type and variant (0 for types without
    // variants); a cursor that could not be made stays 0, tried once.
    std::map<std::pair<int, int>, CursorId> custom;
    CursorId showing = 0;
    bool bShowing = false;
};

CursorCache& GetCache()
{
    static CursorCache s_cache;
    return s_cache;
}

CursorId GetCursorId(Backend& backend, CursorCache& cache, const Cursor& cursor)
{
    const int nType = cursor.GetShapeType();
    StandardCursor shape = StandardCursor::kArrow;
    if (GetStandardShape(nType, shape)) {
        auto it = cache.standard.find(shape);
        if (it == cache.standard.end())
            it = cache.standard.emplace(shape, backend.CreateStandardCursor(shape)).first;
        return it->second;
    }
    const bool bHasVariants = (nType >= 14 && nType <= 16) || nType == 19 || nType == 20;
    const std::pair<int, int> key(nType, bHasVariants ? cursor.GetVariant() : 0);
    auto it = cache.custom.find(key);
    if (it == cache.custom.end())
        it = cache.custom.emplace(key, MakeCustomCursor(backend, key.first, key.second)).first;
    return it->second;
}

} // namespace

void ShowCursor(const Cursor& cursor)
{
    Backend& backend = GetBackend();
    CursorCache& cache = GetCache();
    if (cache.uBackend != GetBackendInstallation()) {
        // A test installed another backend: the old cursors died with it.
        cache = CursorCache();
        cache.uBackend = GetBackendInstallation();
    }
    const CursorId id = GetCursorId(backend, cache, cursor);
    if (cache.bShowing && cache.showing == id)
        return;
    cache.showing = id;
    cache.bShowing = true;
    for (FrameView* pView : FrameView::GetAll())
        backend.SetViewCursor(pView->GetViewId(), id);
}

} // namespace Native
} // namespace UI
