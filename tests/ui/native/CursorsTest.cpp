// Cursors over the headless backend: which kind of backend cursor each type
// and variant becomes, the built-in pictures' bits, hot spots and badges,
// one backend cursor per type and variant, and the scoped cursor switch.

#include "platform/RunLoop.h"
#include "platform/ui/HeadlessBackend.h"
#include "support/ResourceOverrideFolder.h"
#include "ui/core/Canvas.h"
#include "ui/core/Cursor.h"
#include "ui/core/Frame.h"
#include "ui/graphics/Images.h"
#include "ui/native/HostWindowBackend.h"
#include "ui/native/PlatformSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace UI;
using namespace UI::Native;

// Counts what the framework asks of the backend.
class CountingBackend : public HeadlessBackend {
public:
    CursorId CreateStandardCursor(StandardCursor shape) override
    {
        // The base class does the real work and only the count is added, so the ids and records
        // the tests read back are the headless backend's own.
        ++m_nMade;
        return HeadlessBackend::CreateStandardCursor(shape);
    }
    CursorId CreateBitmapCursor(int nWidth, int nHeight, const uint8_t* pTransparency, const uint8_t* pWhite,
                                int nHotX, int nHotY) override
    {
        ++m_nMade;
        return HeadlessBackend::CreateBitmapCursor(nWidth, nHeight, pTransparency, pWhite, nHotX, nHotY);
    }
    CursorId CreateColourCursor(int nWidth, int nHeight, const uint32_t* pPixels, int nHotX, int nHotY) override
    {
        ++m_nMade;
        return HeadlessBackend::CreateColourCursor(nWidth, nHeight, pPixels, nHotX, nHotY);
    }
    void SetViewCursor(ViewId view, CursorId cursor) override
    {
        // Counted even when the same cursor is set again, so a count that stays the same shows the
        // framework made no call.
        ++m_nSetCalls;
        HeadlessBackend::SetViewCursor(view, cursor);
    }

    // One count for all three kinds of creation. It starts at zero with each new backend, so tests
    // can compare it with the number of distinct cursors they expect.
    int m_nMade = 0;
    int m_nSetCalls = 0;
};

// Pixels carry alpha in the top byte: white and black are opaque here, while clear is zero in
// every channel.
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kClear = 0;

// Puts a counting backend under one real host window. A test sets a cursor through the framework
// and then reads what the backend holds for that window's view.
class CursorsTest : public ::testing::Test {
protected:
    CursorsTest() : m_canvas("Test", 1, 0, std::shared_ptr<void>(), "UI/Layout", Canvas::StringWidthCacheSettings())
    {
        // The backend has to be in place before the window is made, because Shown() looks the
        // window's view up in m_pBackend.
        Install();
        m_pHost.reset(static_cast<HostWindowBackend*>(CreateHostWindow(&m_canvas, "Cursor Window", nullptr, nullptr)));
        m_pHost->Create(nullptr, nullptr, "Title", Rect(0, 99, 0, 99), false, true, HostWindowStyle(), false);
    }
    ~CursorsTest() override
    {
        // Taken down in reverse order: the window first, then the backend holding its view. The
        // main run loop outlives the fixture, so it is reset for the next test.
        m_pHost.reset();
        SetBackend(nullptr);
        Platform::RunLoop::Main().Reset();
    }

    void Install()
    {
        // SetBackend takes the ownership; the raw pointer is kept only to read counts and records.
        // Use it no longer than until the next SetBackend.
        m_pBackend = new CountingBackend();
        SetBackend(std::unique_ptr<Backend>(m_pBackend));
    }

    // The backend cursor shown over the window after Set; 0 is the arrow.
    CursorId Show(int nType, int nVariant)
    {
        // The temporary Cursor is gone before the result is read, so what is shown must not depend
        // on its lifetime.
        Cursor(nType, nVariant).Set();
        return Shown();
    }
    CursorId Shown() const { return m_pBackend->GetView(m_pHost->GetViewId())->cursor; }
    const HeadlessBackend::CursorRecord& Record(CursorId cursor) const
    {
        // EXPECT_NE records the failure but does not return, so an empty static record stands in
        // for the null pointer and the reference stays valid.
        const HeadlessBackend::CursorRecord* pRecord = m_pBackend->GetCursor(cursor);
        EXPECT_NE(pRecord, nullptr);
        static const HeadlessBackend::CursorRecord s_none;
        return pRecord ? *pRecord : s_none;
    }
    static uint32_t Pixel(const HeadlessBackend::CursorRecord& record, int x, int y)
    {
        // Rows are packed without padding: in a 32 pixel wide cursor, (5, 3) is entry 3 * 32 + 5 =
        // 101. The caller keeps x and y inside the picture.
        return record.vPixels[size_t(y) * size_t(record.nWidth) + size_t(x)];
    }

    CountingBackend* m_pBackend = nullptr;
    Canvas m_canvas;
    // Holds a pointer to m_canvas, so it is declared after it and would be destroyed first.
    std::unique_ptr<HostWindowBackend> m_pHost;
};

TEST_F(CursorsTest, StandardTypesBecomeTheBackendsShapesAndTheRestTheArrow)
{
    const struct {
        int nType;
        StandardCursor shape;
    } standard[] = {
        {2, StandardCursor::kPointingHand}, {3, StandardCursor::kOpenHand},        {4, StandardCursor::kClosedHand},
        {5, StandardCursor::kResizeUpDown}, {6, StandardCursor::kClosedHand},      {7, StandardCursor::kResizeLeftRight},
        {9, StandardCursor::kIBeam},        {11, StandardCursor::kCrosshair},      {18, StandardCursor::kClosedHand},
    };
    for (const auto& c : standard) {
        const CursorId cursor = Show(c.nType, 0);
        ASSERT_NE(cursor, 0u) << c.nType;
        EXPECT_EQ(Record(cursor).kind, HeadlessBackend::CursorRecord::Kind::kStandard) << c.nType;
        EXPECT_EQ(Record(cursor).shape, c.shape) << c.nType;
    }
    // One backend cursor per shape: 4, 6 and 18 share the closed hand.
    EXPECT_EQ(m_pBackend->m_nMade, 7);
    // Type 18 has no variants, so asking for 2 still gives the shared closed hand.
    EXPECT_EQ(Show(4, 0), Show(18, 2));

    // Type numbers at both ends and beyond them, and types 19 and 20 with variants outside 0 to 2.
    const std::pair<int, int> arrows[] = {{0, 0}, {1, 0}, {21, 0}, {22, 0}, {-1, 0}, {19, 5}, {20, -1}, {19, 3}};
    for (const auto& c : arrows) {
        // Shows the hand first, so that a 0 afterwards comes from the call under test and not from
        // the arrow of the round before.
        Show(2, 0);
        EXPECT_EQ(Show(c.first, c.second), 0u) << c.first << "/" << c.second;
    }
    // Still 7: the arrow needs no backend cursor, and the repeated hand is reused.
    EXPECT_EQ(m_pBackend->m_nMade, 7);
}

TEST_F(CursorsTest, BuiltInPicturesAreOneBitCursorsWithTheirHotSpots)
{
    const struct {
        int nType;
        int nHotX;
        int nHotY;
        bool bInvisible;
    } cases[] = {{8, 0, 0, true},   {10, 8, 3, true},  {12, 5, 5, false}, {13, 5, 5, false},
                 {14, 4, 7, false}, {15, 7, 3, false}, {16, 6, 7, false}, {17, 8, 3, false}};
    for (const auto& c : cases) {
        const HeadlessBackend::CursorRecord& record = Record(Show(c.nType, 0));
        EXPECT_EQ(record.kind, HeadlessBackend::CursorRecord::Kind::kBitmap) << c.nType;
        ASSERT_EQ(record.nWidth, 32) << c.nType;
        ASSERT_EQ(record.nHeight, 32) << c.nType;
        EXPECT_EQ(record.nHotX, c.nHotX) << c.nType;
        EXPECT_EQ(record.nHotY, c.nHotY) << c.nType;
        int nOpaque = 0;
        for (uint32_t uPixel : record.vPixels)
            nOpaque += uPixel != kClear;
        if (c.bInvisible) {
            // An invisible cursor is still a real 32 by 32 bitmap with a hot spot. Cursor 0 would
            // show the arrow instead.
            EXPECT_EQ(nOpaque, 0) << c.nType;
        } else {
            // The shape sits on the hot spot (the magnifiers' sign), in the
            // picture's corner.
            EXPECT_EQ(Pixel(record, c.nHotX, c.nHotY), c.nType <= 13 ? kBlack : kWhite) << c.nType;
            EXPECT_GT(nOpaque, 20) << c.nType;
            for (int i = 18; i < 32; ++i)
                EXPECT_EQ(Pixel(record, i, 31), kClear) << c.nType;
        }
    }
    // The magnifiers differ by the plus's upright stroke.
    EXPECT_EQ(Pixel(Record(Show(12, 0)), 5, 3), kBlack);
    // (5, 3) lies two pixels above the hot spot (5, 5): black where type 12 has the plus's
    // upright, white in type 13, which has only the bar.
    EXPECT_EQ(Pixel(Record(Show(13, 0)), 5, 3), kWhite);
}

TEST_F(CursorsTest, VariantsOneAndTwoDrawAPlusOrAMinusBadge)
{
    // The badge's pixels by its own formula, from its top left (bx, by).
    auto expectBadge = [this](int nType, int bx, int by) {
        // The three references are held while later Show calls may add cursors, so this relies on
        // the backend's records staying where they are.
        const HeadlessBackend::CursorRecord& plain = Record(Show(nType, 0));
        const HeadlessBackend::CursorRecord& plus = Record(Show(nType, 1));
        const HeadlessBackend::CursorRecord& minus = Record(Show(nType, 2));
        // The box is 6 by 6: a white sign of 5 by 5 and its black shadow, one pixel further right
        // and down.
        for (int y = by; y <= by + 5; ++y)
            for (int x = bx; x <= bx + 5; ++x) {
                // For type 14 the box starts at (8, 8), so the arms are column 10 and row 10. (10,
                // 8) is white, (11, 9) is black shadow, and (13, 13) keeps the plain picture's
                // pixel.
                const bool bArm = x == bx + 2 || y == by + 2;
                uint32_t uPlus = Pixel(plain, x, y);
                if (bArm && x <= bx + 4 && y <= by + 4)
                    uPlus = kWhite;
                else if (!bArm && x > bx && y > by && (x == bx + 3 || y == by + 3))
                    uPlus = kBlack;
                EXPECT_EQ(Pixel(plus, x, y), uPlus) << nType << " plus at " << x << "," << y;
                // The minus has only the bar: for type 14, row 10 is white from x = 8 to 12 and
                // row 11 is black from x = 9 to 13.
                uint32_t uMinus = Pixel(plain, x, y);
                if (y == by + 2 && x <= bx + 4)
                    uMinus = kWhite;
                else if (y == by + 3 && x > bx)
                    uMinus = kBlack;
                EXPECT_EQ(Pixel(minus, x, y), uMinus) << nType << " minus at " << x << "," << y;
            }
        // A badge must not move the point that clicks.
        EXPECT_EQ(plus.nHotX, plain.nHotX);
        EXPECT_EQ(minus.nHotY, plain.nHotY);
    };
    expectBadge(14, 8, 8);
    expectBadge(15, 10, 10);
    expectBadge(16, 10, 10);
    // Outside the badge the variants keep the picture.
    EXPECT_EQ(Pixel(Record(Show(14, 1)), 4, 7), kWhite);
}

TEST_F(CursorsTest, EachTypeAndVariantIsMadeOnceAndShared)
{
    const CursorId plus = Show(14, 1);
    const CursorId minus = Show(14, 2);
    EXPECT_NE(plus, minus);
    EXPECT_EQ(Show(14, 1), plus);
    EXPECT_EQ(m_pBackend->m_nMade, 2);

    // Variants outside 0 to 2 of 14 to 16 show the open hand of type 17,
    // and types without variants ignore theirs.
    const CursorId hand = Show(17, 0);
    EXPECT_EQ(Show(15, 7), hand);
    EXPECT_EQ(Show(16, -1), hand);
    EXPECT_EQ(Show(17, 2), hand);
    EXPECT_EQ(Show(12, 0), Show(12, 4));
    // Four in all: 14 with variants 1 and 2, the open hand, and type 12.
    EXPECT_EQ(m_pBackend->m_nMade, 4);

    // A new backend gets cursors of its own.
    m_pHost.reset();
    // Replaces m_pBackend, so the count starts again and the ids from above no longer mean
    // anything.
    Install();
    m_pHost.reset(static_cast<HostWindowBackend*>(CreateHostWindow(&m_canvas, "Again", nullptr, nullptr)));
    m_pHost->Create(nullptr, nullptr, "Title", Rect(0, 99, 0, 99), false, true, HostWindowStyle(), false);
    const CursorId again = Show(14, 1);
    ASSERT_NE(again, 0u);
    // The new id may equal an old one by chance, so the test looks at the record and the count
    // instead of comparing ids.
    EXPECT_EQ(Record(again).kind, HeadlessBackend::CursorRecord::Kind::kBitmap);
    EXPECT_EQ(m_pBackend->m_nMade, 1);
}

TEST_F(CursorsTest, SettingTheCursorShowingChangesNothing)
{
    Show(9, 0);
    // Taken after the first Show, which may itself have called the backend.
    const int nCalls = m_pBackend->m_nSetCalls;
    Show(9, 0);
    EXPECT_EQ(m_pBackend->m_nSetCalls, nCalls);
    // Type 0 and type 1 are both the arrow: no change between them either.
    Show(0, 0);
    const int nArrowCalls = m_pBackend->m_nSetCalls;
    EXPECT_GT(nArrowCalls, nCalls);
    Show(1, 0);
    Cursor::SetArrow();
    EXPECT_EQ(m_pBackend->m_nSetCalls, nArrowCalls);
}

TEST_F(CursorsTest, TheChangerShowsItsCursorAndRestoresTheOtherUnlessGivenTheBusyCursor)
{
    Show(9, 0);
    {
        // The second cursor is what the destructor sets. The hand follows, not the type 9 that was
        // showing before the scope.
        CursorChanger changer(Cursor(5, 0), Cursor(2, 0), true);
        EXPECT_EQ(Record(Shown()).shape, StandardCursor::kResizeUpDown);
    }
    EXPECT_EQ(Record(Shown()).shape, StandardCursor::kPointingHand);

    const int nCalls = m_pBackend->m_nSetCalls;
    {
        // Type 1 as the first cursor makes the changer do nothing, neither on entry nor on exit;
        // the false below does the same for any cursor.
        CursorChanger busy(Cursor(1, 0), Cursor(0, 0), true);
        CursorChanger inactive(Cursor(5, 0), Cursor(0, 0), false);
    }
    EXPECT_EQ(m_pBackend->m_nSetCalls, nCalls);
    EXPECT_EQ(Record(Shown()).shape, StandardCursor::kPointingHand);
}

// The colour cursors from the pictures the build's image generator draws.
class ColourCursorsTest : public CursorsTest {
protected:
    void SetUp() override
    {
        // Done here and not in the constructor because ASSERT_TRUE needs a void function; if it
        // fails, the test body is skipped.
        m_resources.emplace("scrall-cursors");
        ASSERT_TRUE(m_resources->RunImageGenerator(SCRALL_IMAGEGEN));
    }
    // Runs before the fixture's destructor, so the folder goes while the window and backend still
    // exist.
    void TearDown() override { m_resources.reset(); }

    std::optional<ResourceOverrideFolder> m_resources;
};

TEST_F(ColourCursorsTest, LassoAndWandAreColourCursorsOfTheirPictures)
{
    const struct {
        int nType;
        int nVariant;
        const char* pName;
        int nWidth;
        int nHeight;
        int nHotX;
        int nHotY;
    } cases[] = {
        {19, 0, "UI/png/CursorLasso.png", 19, 23, 0, 0},     {19, 1, "UI/png/CursorLassoPlus.png", 19, 25, 0, 0},
        {19, 2, "UI/png/CursorLassoMinus.png", 19, 25, 0, 0}, {20, 0, "UI/png/CursorWand.png", 19, 18, 7, 6},
        {20, 1, "UI/png/CursorWandPlus.png", 19, 18, 7, 6},   {20, 2, "UI/png/CursorWandMinus.png", 19, 18, 7, 6},
    };
    for (const auto& c : cases) {
        const CursorId cursor = Show(c.nType, c.nVariant);
        ASSERT_NE(cursor, 0u) << c.pName;
        const HeadlessBackend::CursorRecord& record = Record(cursor);
        EXPECT_EQ(record.kind, HeadlessBackend::CursorRecord::Kind::kColour) << c.pName;
        ASSERT_EQ(record.nWidth, c.nWidth) << c.pName;
        ASSERT_EQ(record.nHeight, c.nHeight) << c.pName;
        EXPECT_EQ(record.nHotX, c.nHotX) << c.pName;
        EXPECT_EQ(record.nHotY, c.nHotY) << c.pName;
        // The picture's own pixels, straight alpha, rows packed.
        const DIBits::Ptr pBits = GetImageFromResource(c.pName, 0.0f);
        // Must stop the test on null, since the loop reads through pBits.
        ASSERT_TRUE(pBits) << c.pName;
        for (int y = 0; y < c.nHeight; ++y)
            for (int x = 0; x < c.nWidth; ++x)
                ASSERT_EQ(Pixel(record, x, y), pBits->m_pBits[size_t(y) * size_t(pBits->m_nStride) + size_t(x)])
                    << c.pName << " at " << x << "," << y;
    }
    // One cursor for each of the six cases.
    EXPECT_EQ(m_pBackend->m_nMade, 6);
    // The arrow's tip is the lasso's hot spot.
    EXPECT_NE(Pixel(Record(Show(19, 0)), 1, 1) >> 24, 0u);
}

TEST_F(ColourCursorsTest, AMissingPictureShowsTheArrowAndIsLookedForOnce)
{
    // Moved aside within the same folder, not deleted, so that it can be put back below.
    const std::filesystem::path picture = m_resources->GetPath() / "UI/png/CursorWandMinus.png";
    const std::filesystem::path aside = m_resources->GetPath() / "aside.png";
    std::filesystem::rename(picture, aside);
    Show(9, 0);
    EXPECT_EQ(Show(20, 2), 0u);
    // Back in place, it is not read again: pictures are made once.
    std::filesystem::rename(aside, picture);
    // Leaves the arrow again, so the next 0 is a fresh answer: the failed lookup was remembered.
    Show(9, 0);
    EXPECT_EQ(Show(20, 2), 0u);
    // The failure is kept for that variant alone; variant 1 still gets its picture.
    EXPECT_NE(Show(20, 1), 0u);
}

} // namespace
