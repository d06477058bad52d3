/*
 * Drives the palette editor without a display, from layout and list to screen pick, wheel, colour
 * picker and the preference store. The fixture sets up a canvas with the product palette, and a
 * test calls Open to put an editor in a host window over it. Edits go to the canvas palette, where
 * the tests read them back, while the editor lists entries of its own that RebuildList refreshes.
 * A test that changes the palette behind the editor's back therefore rebuilds the list before it
 * looks up rows. Input is either a mouse event sent to the frame or a direct call of an editor
 * handler.
 */
#include "ui/palette/OrvanePaletteEditor.h"

#include "ui/palette/ColorPicker.h"
#include "ui/palette/SCRALLPALETTE.h"

#include "base/ConfigFile.h"
#include "platform/Clipboard.h"
#include "platform/RunLoop.h"
#include "platform/ui/HeadlessBackend.h"
#include "support/TemporaryPreferences.h"
#include "ui/core/Box.h"
#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/core/ScrollView.h"
#include "ui/designkit/OrvaneEditBox.h"
#include "ui/designkit/OrvaneProperCheckBox.h"
#include "ui/designkit/OrvaneProperListBox.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/FontLookup.h"
#include "ui/native/DialogShell.h"
#include "ui/native/HostWindow.h"
#include "ui/native/PlatformSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace UI;

// The same key and prefix go to the editor and to LoadCustomPalette, so that the load looks where
// Save wrote. An entry is stored under the prefix, a slash, its kind and its name, as in
// Palette/Color.TextColor.
const char* const kEnableKey = "Palette/CustomPaletteEnable";
const char* const kPrefix = "Palette";

// The palette editor over the headless window system: the product palette,
// a 400 x 300 editor window at screen (100, 50) and a preference store in a
// temporary folder.
class PaletteEditorTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, so the temporary preferences are in
    // place before the store opens.
    PaletteEditorTest()
        : m_preferences("scrall-palette-editor"),
          m_pStore(std::make_unique<Util::ConfigFile>("com.scrall.PaletteEditorTest")),
          m_canvas("Test", 1, 0, std::shared_ptr<void>(), "UI/Layout", Canvas::StringWidthCacheSettings())
    {
        // SetBackend takes ownership; the raw pointer is kept so that tests can set the pointer
        // position, the screen pixels and the modifier keys.
        m_pBackend = new Native::HeadlessBackend();
        Native::SetBackend(std::unique_ptr<Native::Backend>(m_pBackend));
        // The canvas owns the palette from here on, so nothing in the tests deletes it.
        m_canvas.SetPalette(new SCRALLPALETTE());
        FontLookup::SetNameTable(FontLookup::GetDefaultNameTable());
        FontLookup::SetFontFolder(FolderPath(String(SCRALL_BUNDLE_FONTS)));
        FontDescription description;
        description.m_faceName = "Arial";
        description.m_fPointSize = 13.0f;
        description.m_uAntialias = 1;
        description.m_uSmoothing = 1;
        m_canvas.SetFont(0, std::make_shared<Font>(&m_canvas, description));
        // The clipboard is reached through static calls and outlives a fixture, so it is emptied
        // here. The export test depends on finding no text before its first export.
        Platform::Clipboard::SetContent({});
    }
    ~PaletteEditorTest() override
    {
        // The host window goes first, while the canvas, the store and the backend it was opened
        // with still exist. After SetBackend(nullptr) m_pBackend must not be used.
        m_pHost.reset();
        Native::SetBackend(nullptr);
        Platform::RunLoop::Main().Reset();
    }

    // Can be called more than once in a test: a new host and a new editor take the place of the
    // old ones, so references from before the call must be fetched again. The editor gets its
    // entries from the canvas as it is now, so palette changes made before the call are listed
    // without a rebuild.
    OrvanePaletteEditor& Open()
    {
        m_pHost.reset(Native::CreateHostWindow(&m_canvas, "PaletteEditor Host Window", nullptr, nullptr));
        m_pEditor = new OrvanePaletteEditor(m_pHost->GetFrame(), nullptr, m_pStore.get(), kEnableKey, kPrefix);
        // Rect takes left, right, top, bottom, and the edges are inclusive: 499 - 100 + 1 = 400
        // wide and 349 - 50 + 1 = 300 high.
        m_pHost->Create(nullptr, nullptr, "Palette Editor", Rect(100, 499, 50, 349), false, true,
                        Native::HostWindowStyle(), false);
        m_pHost->GetFrame()->SetClientWindow(m_pEditor);
        m_pHost->GetFrame()->SetPaintingEnabled(true);
        return *m_pEditor;
    }
    Frame& EditorFrame() { return *m_pHost->GetFrame(); }
    // Goes through m_pEditor, which is null until Open has run, so call Open before this and the
    // helpers built on it.
    ListBox& List() { return *m_pEditor->GetListBox(); }

    // Row numbers follow the sorted names, so one taken before an entry is added may point at
    // another entry after the rebuild.
    checked_value<unsigned> Row(const char* pName) { return List().FindItem(pName); }
    // Adds to the selection and leaves other rows selected, so two calls select two entries. The
    // assertion returns from this helper alone; the calling test goes on after a failure.
    void Select(const char* pName)
    {
        const checked_value<unsigned> row = Row(pName);
        ASSERT_TRUE(row.m_bValid) << pName;
        List().SetItemSelected(row.m_val, true);
    }
    // Walks the rows from the top, so the names come back in list order.
    std::vector<String> SelectedNames()
    {
        std::vector<String> v;
        for (unsigned u = 0; u < List().GetItemCount(); ++u)
            if (List().IsItemSelected(u))
                v.push_back(List().GetItemText(u));
        return v;
    }
    // Asks the canvas, not the editor's entries, and drops the validity flag, so pass a name that
    // exists. The value is 0xAARRGGBB.
    uint32_t ColorOf(const char* pName) { return m_canvas.GetPaletteColor(pName).m_val; }
    // A mouse event at the centre of a child of the editor, in frame coordinates.
    void MouseOn(int nKind, const char* pChild)
    {
        Window* pWindow = m_pEditor->FindChild(pChild);
        ASSERT_NE(nullptr, pWindow) << pChild;
        const Rect rect = pWindow->GetFrameRect();
        // The kinds used in these tests are 0 for a press, 1 for a release and 6 for a move. A 50
        // x 16 button at (213, 205) spans 213 to 262 and 205 to 220, so the event lands on (237,
        // 212).
        EditorFrame().OnMouseEvent(nKind, Point((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2), 0, 0);
    }
    // Queues work for the next turn of the main loop. It must be posted before a call that runs
    // the loop itself, such as OnSetClicked, because that call returns only once the picker is
    // closed.
    static void Soon(std::function<void()> task) { Platform::RunLoop::Main().Post(std::move(task)); }

    TemporaryPreferences m_preferences;
    std::unique_ptr<Util::ConfigFile> m_pStore;
    // Not owned; the backend belongs to the native layer after SetBackend.
    Native::HeadlessBackend* m_pBackend;
    Canvas m_canvas;
    // Declared after the store and the canvas, both of which it or its editor uses, so it would
    // also be destroyed before them by member order.
    std::unique_ptr<Native::HostWindow> m_pHost;
    // Not deleted by the fixture. Once m_pHost is reset the pointer is not used until Open has set
    // it again.
    OrvanePaletteEditor* m_pEditor = nullptr;
};

TEST_F(PaletteEditorTest, LayoutAtFourHundredByThreeHundred)
{
    OrvanePaletteEditor& editor = Open();
    EXPECT_EQ(400, editor.GetWidth());
    // Positions are relative to the parent, as GetRect gives them.
    struct Expected {
        const char* pName;
        int x, y, nWidth, nHeight; // a size of 0 is not checked
    };
    // The small buttons start 55 apart, 50 wide with a gap of 5, from the list's left edge at 48.
    // The big ones are laid out from the right: 262 + 90 = 352 is the list's right edge, 48 + 304,
    // and the next ones start 95 further left each.
    const Expected cases[] = {
        {"OrvanePaletteEditor Dialog Window", 0, 0, 400, 300},
        {"Color ListBox", 48, 29, 304, 171},
        {"Color Set PushButton", 48, 205, 50, 16},
        {"Color Reset PushButton", 103, 205, 50, 16},
        {"Color Find PushButton", 158, 205, 50, 16},
        {"Color Grab PushButton", 213, 205, 50, 16},
        {"Auto-Select Similar CheckBox", 48, 231, 0, 0},
        {"Load PushButton", 262, 257, 90, 18},
        {"Save PushButton", 167, 257, 90, 18},
        {"Reset PushButton", 72, 257, 90, 18},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.pName);
        Window* pChild = editor.FindChild(c.pName);
        // Ends the test at a missing child, since the lines below go through the pointer.
        ASSERT_NE(nullptr, pChild);
        EXPECT_EQ(c.x, pChild->GetRect().left);
        EXPECT_EQ(c.y, pChild->GetRect().top);
        // The check box has no size in the table, so its position alone is compared.
        if (c.nWidth) {
            EXPECT_EQ(c.nWidth, pChild->GetWidth());
            EXPECT_EQ(c.nHeight, pChild->GetHeight());
        }
    }
    EXPECT_TRUE(editor.GetAutoSelectCheckBox()->IsChecked());
    // The picker is 410 x 300 with its strip 15 x 290 and field 290 x 290.
    OrvaneColorPicker* pPicker = editor.GetColorPicker();
    ASSERT_NE(nullptr, pPicker);
    EXPECT_EQ(Rect(0, 409, 0, 299), pPicker->GetRect());
    // The picker is the client of a frame of its own, which is why its rectangle starts at 0, 0
    // and may be wider than the editor.
    EXPECT_EQ(pPicker, pPicker->GetFrame()->GetClientWindow());
    EXPECT_EQ(Rect(5, 19, 5, 294), pPicker->FindChild("ColorPicker Gradient 1D")->GetRect());
    EXPECT_EQ(Rect(24, 313, 5, 294), pPicker->FindChild("ColorPicker Gradient 2D")->GetRect());
}

TEST_F(PaletteEditorTest, ListHoldsEveryEntrySortedByName)
{
    OrvanePaletteEditor& editor = Open();
    std::vector<String> vColors, vAlphas, vFlags, vInts;
    m_canvas.GetPaletteColorNames(vColors);
    m_canvas.GetPaletteAlphaNames(vAlphas);
    m_canvas.GetPaletteFlagNames(vFlags);
    m_canvas.GetPaletteMetricNames(vInts);
    const auto& entries = editor.GetEntries();
    // The list is the four tables put together, so an entry lost or listed twice shows up in the
    // sum.
    ASSERT_EQ(vColors.size() + vAlphas.size() + vFlags.size() + vInts.size(), entries.size());
    ASSERT_EQ(entries.size(), size_t(List().GetItemCount()));
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].m_name, List().GetItemText(unsigned(i)));
        if (i > 0) {
            // Written as not less, so that two equal names in a row would pass; the order need not
            // be strict.
            EXPECT_FALSE(entries[i].m_name < entries[i - 1].m_name);
        }
        // An entry carries a value of its own kind and the fields of the other kinds stay invalid.
        EXPECT_EQ(entries[i].m_nKind == OrvanePaletteEditor::kColor, entries[i].m_color.m_bValid);
        EXPECT_EQ(entries[i].m_nKind == OrvanePaletteEditor::kAlpha, entries[i].m_alpha.m_bValid);
    }
}

// A store of thousands of entries, as a preferences file holds them: every
// row shows its entry, stacked and scrolled as in any list, and the list is
// laid out as often as over the product palette alone, not once per row.
TEST_F(PaletteEditorTest, ManyStoredEntriesAreListedWithOneLayoutOfTheRows)
{
    Open();
    // Taken from a list of the product entries alone. The big list below must reach the same
    // count, which it could not if rows were laid out as they are added.
    const unsigned uProductLayouts = List().GetScrollView()->GetLayoutCount();
    m_pHost.reset();

    // (name, swatch, number) of every row to be: the product's entries, two
    // of them stored over, and 4000 of the store's own, in the four kinds.
    using Row = std::tuple<std::string, checked_value<uint32_t>, checked_value<int>>;
    std::vector<Row> vExpected;
    {
        // A palette of its own, not the canvas's, so the expected rows do not come from the object
        // under test.
        const SCRALLPALETTE product;
        std::vector<String> vNames;
        product.GetColorNames(vNames);
        for (const String& name : vNames)
            vExpected.emplace_back(name.CString(), product.GetColor(name), checked_value<int>());
        vNames.clear();
        product.GetAlphaNames(vNames);
        for (const String& name : vNames)
            vExpected.emplace_back(name.CString(), checked_value<uint32_t>(),
                                   checked_value<int>(product.GetAlpha(name).m_val));
        vNames.clear();
        product.GetBoolNames(vNames);
        // A flag is shown as the number 1 or 0.
        for (const String& name : vNames)
            vExpected.emplace_back(name.CString(), checked_value<uint32_t>(),
                                   checked_value<int>(product.GetBool(name).m_val ? 1 : 0));
        vNames.clear();
        product.GetIntNames(vNames);
        for (const String& name : vNames)
            vExpected.emplace_back(name.CString(), checked_value<uint32_t>(), product.GetInt(name));
    }
    // Replaces a row that is already expected; a name that is not there changes nothing. The two
    // stored-over product entries must not add rows.
    const auto setExpected = [&vExpected](const std::string& name, const Row& row) {
        for (Row& expected : vExpected)
            if (std::get<0>(expected) == name)
                expected = row;
    };
    // Written by hand in the store's text format. The colour has no alpha part and is expected
    // back as opaque, 0xFF010203, and the -1 checks that a negative integer survives.
    std::string sFile = "preferences 1\nint \"Palette/CustomPaletteEnable\" 1\n"
                        "string \"Palette/Color.TextColor\" \"#010203\"\n"
                        "int \"Palette/Int.SliderHHandleWidthInt\" -1\n";
    setExpected("TextColor", Row("TextColor", checked_value<uint32_t>(0xFF010203u), checked_value<int>()));
    setExpected("SliderHHandleWidthInt",
                Row("SliderHHandleWidthInt", checked_value<uint32_t>(), checked_value<int>(-1)));
    for (int i = 0; i < 4000; ++i) {
        char name[16];
        // Four digits with leading zeros keep the text order equal to the number order, so
        // Many0002 comes before Many0010.
        std::snprintf(name, sizeof(name), "Many%04d", i);
        char record[96];
        switch (i % 4) {
        // The alpha follows the colour as two hex digits after a dot: i = 4 writes #1A2B3C.04 and
        // expects 0x041A2B3C. For i = 0 and i = 256 the alpha is 0, which is still a valid colour.
        case 0:
            std::snprintf(record, sizeof(record), "string \"Palette/Color.%s\" \"#1A2B3C.%02X\"\n", name, i % 256);
            vExpected.emplace_back(name, checked_value<uint32_t>(uint32_t(i % 256) << 24 | 0x1A2B3Cu),
                                   checked_value<int>());
            break;
        // i % 256 keeps the value within a byte: i = 257 stores 1.
        case 1:
            std::snprintf(record, sizeof(record), "int \"Palette/Alpha.%s\" %d\n", name, i % 256);
            vExpected.emplace_back(name, checked_value<uint32_t>(), checked_value<int>(i % 256));
            break;
        // Among the numbers that reach this case i % 8 is 2 or 6, so the flags alternate: i = 2
        // stores 1, i = 6 stores 0.
        case 2:
            std::snprintf(record, sizeof(record), "int \"Palette/Bool.%s\" %d\n", name, i % 8 == 2 ? 1 : 0);
            vExpected.emplace_back(name, checked_value<uint32_t>(), checked_value<int>(i % 8 == 2 ? 1 : 0));
            break;
        // Negative numbers from -3 down to -3999.
        default:
            std::snprintf(record, sizeof(record), "int \"Palette/Int.%s\" %d\n", name, -i);
            vExpected.emplace_back(name, checked_value<uint32_t>(), checked_value<int>(-i));
            break;
        }
        sFile += record;
    }
    // The comparison is by std::string here and by String in the editor, so the names must sort
    // alike under both.
    std::stable_sort(vExpected.begin(), vExpected.end(),
                     [](const Row& a, const Row& b) { return std::get<0>(a) < std::get<0>(b); });
    // The old store is closed before the file is written and the new one is opened after it, so
    // the new store starts from this text.
    m_pStore.reset();
    TemporaryPreferences::Restart();
    const std::filesystem::path path(
        Platform::Preferences::Shared()->GetUserFilePath("com.scrall.PaletteEditorTest"));
    // An output stream creates the file but not its folder.
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the whole text is in the
    // file before the store opens it.
    std::ofstream(path) << sFile;
    m_pStore = std::make_unique<Util::ConfigFile>("com.scrall.PaletteEditorTest");

    // As the editor opens: the product palette, then the store.
    m_canvas.SetPalette(new SCRALLPALETTE());
    // Runs before Open, so the editor finds the full palette and fills its list once.
    OrvanePaletteEditor::LoadCustomPalette(m_canvas, *m_pStore, kEnableKey, kPrefix);
    Open();
    ScrollView& view = *List().GetScrollView();
    EXPECT_EQ(uProductLayouts, view.GetLayoutCount());
    ASSERT_EQ(vExpected.size(), size_t(List().GetItemCount()));
    ASSERT_EQ(vExpected.size(), size_t(view.GetContentCount()));
    for (unsigned u = 0; u < List().GetItemCount(); ++u) {
        SCOPED_TRACE(std::get<0>(vExpected[u]));
        const ListBoxItem& row = *List().GetRow(u);
        ASSERT_EQ(std::get<0>(vExpected[u]), row.GetText().CString());
        EXPECT_EQ(std::get<1>(vExpected[u]), row.m_swatchColor);
        EXPECT_EQ(std::get<2>(vExpected[u]), row.m_number);
        // The row object and the scroll view's content window at the same index must be one and
        // the same.
        EXPECT_EQ(&row, view.GetContentWindow(u));
    }
    // Stacked from the top; rows below the view are hidden.
    const int h = List().GetRowHeight();
    // The content is one pixel higher than the rows together: with rows 10 high, 4187 rows would
    // give 41871.
    EXPECT_EQ(int(vExpected.size()) * h + 1, view.GetContentSize().y);
    // The number of rows that fit whole. The loop goes one further to take in the row cut off by
    // the lower edge: in a view 171 high with rows of 20, rows 0 to 7 fit, row 8 starts at 160 and
    // is cut, and row 9 at 180 is hidden.
    const unsigned uShown = unsigned(view.GetHeight() / h);
    for (unsigned u = 0; u <= uShown; ++u) {
        SCOPED_TRACE(u);
        EXPECT_TRUE(List().GetRow(u)->IsVisible());
        EXPECT_EQ(int(u) * h, List().GetRow(u)->GetRect().top);
    }
    EXPECT_FALSE(List().GetRow(uShown + 1)->IsVisible());
    EXPECT_FALSE(List().GetRow(List().GetItemCount() - 1)->IsVisible());
    // The last row scrolls in at the bottom.
    const unsigned uLast = List().GetItemCount() - 1;
    List().ScrollToItem(checked_value<unsigned>(uLast));
    EXPECT_TRUE(List().GetRow(uLast)->IsVisible());
    // The last row ends flush with the bottom of the view, so scrolling goes no further than
    // needed.
    EXPECT_EQ(view.GetHeight() - h, List().GetRow(uLast)->GetRect().top);
    EXPECT_FALSE(List().GetRow(0)->IsVisible());

    // Load fills the list again with one more layout.
    const unsigned uBeforeLoad = view.GetLayoutCount();
    m_pEditor->OnLoadClicked();
    EXPECT_EQ(vExpected.size(), size_t(List().GetItemCount()));
    EXPECT_EQ(uBeforeLoad + 1, view.GetLayoutCount());
}

TEST_F(PaletteEditorTest, FindSelectsTheEntriesOfTheColourUnderThePointer)
{
    Open();
    // The pointer over a grey pixel; its neighbours hold an unrelated colour
    // that the first sample's match keeps from being looked at.
    m_pBackend->SetMousePosition(700, 500);
    m_pBackend->SetScreenPixelColor(700, 500, 0x00363636u);
    m_pBackend->SetScreenPixelColor(699, 499, 0xFF123457u);
    MouseOn(0, "Color Find PushButton");
    EXPECT_EQ(OrvanePaletteEditor::kPickFind, m_pEditor->GetScreenPickMode());
    // With the capture the editor gets moves and the release wherever they happen, not just over
    // the button.
    EXPECT_EQ(m_pEditor, EditorFrame().GetCaptureWindow());
    EXPECT_EQ(11, m_pEditor->GetCursor().GetType());
    EditorFrame().OnMouseEvent(6, Point(390, 10), 0, 0);
    const std::vector<String> vSelected = SelectedNames();
    // The number of product colours with the RGB value 363636; it has to change with the factory
    // palette.
    EXPECT_EQ(28u, vSelected.size());
    for (const String& name : vSelected)
        EXPECT_EQ(0x363636u, m_canvas.GetPaletteColor(name).m_val & 0xFFFFFFu) << name.CString();
    EXPECT_TRUE(List().IsItemSelected(Row("ButtonFillColor").m_val));
    EXPECT_TRUE(List().IsItemSelected(Row("HistogramInputBarColor").m_val));

    // No sample matches: nothing stays selected.
    m_pBackend->SetMousePosition(20, 20);
    // Fills the pointer's pixel and its eight neighbours with a colour no entry has, so that no
    // sample can match. The selection of the step before has to be cleared by this.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            m_pBackend->SetScreenPixelColor(20 + dx, 20 + dy, 0x00ABCDEFu);
    EditorFrame().OnMouseEvent(6, Point(390, 10), 0, 0);
    EXPECT_TRUE(SelectedNames().empty());

    // A neighbour's match counts when the centre has none.
    m_pBackend->SetScreenPixelColor(21, 21, 0xFF363636u);
    EditorFrame().OnMouseEvent(6, Point(390, 10), 0, 0);
    EXPECT_EQ(28u, SelectedNames().size());

    EditorFrame().OnMouseEvent(1, Point(390, 10), 0, 0);
    EXPECT_EQ(OrvanePaletteEditor::kPickNone, m_pEditor->GetScreenPickMode());
    EXPECT_EQ(nullptr, EditorFrame().GetCaptureWindow());
    EXPECT_EQ(0, m_pEditor->GetCursor().GetType());
    // Without a mode moves and releases are not the editor's.
    EXPECT_FALSE(m_pEditor->Move(Point(), 0));
    EXPECT_FALSE(m_pEditor->LeftUp(Point(), 0));
}

TEST_F(PaletteEditorTest, GrabKeepsEachAlphaAndEndsAtTheRelease)
{
    Open();
    // A window of another frame that reads the key repaints with the change.
    Frame other(&m_canvas, nullptr, nullptr, Point(), "Other", Rect(0, 49, 0, 49));
    Box* pBox = new Box(&other, nullptr, "Reader", false, 0, checked_value<uint32_t>(), checked_value<Rect>(),
                        checked_value<String>(String("ButtonFillColor")));
    // An alpha other than 255, so that a grab that overwrote it would show.
    m_canvas.SetPaletteColor("MeterColor", 0x59102030u);
    // The canvas was changed directly, and the editor's own entries still hold the old colour
    // until this call.
    m_pEditor->RebuildList();
    Select("MeterColor");
    Select("ButtonFillColor");
    m_pBackend->SetMousePosition(640, 480);
    m_pBackend->SetScreenPixelColor(640, 480, 0x00A1B2C3u);
    MouseOn(0, "Color Grab PushButton");
    // A second press while the mode runs is ignored.
    m_pEditor->OnFindPressed();
    EXPECT_EQ(OrvanePaletteEditor::kPickGrab, m_pEditor->GetScreenPickMode());
    // Outside the frame, as in a drag to another window; the capture still brings the move to the
    // editor.
    EditorFrame().OnMouseEvent(6, Point(-50, -50), 0, 0);
    EXPECT_EQ(0x59A1B2C3u, ColorOf("MeterColor"));
    EXPECT_EQ(0xFFA1B2C3u, ColorOf("ButtonFillColor"));
    // The alpha is filled in on the box's side so that RGB alone is compared.
    EXPECT_EQ(0xFFA1B2C3u, pBox->GetColor() | 0xFF000000u);
    EditorFrame().OnMouseEvent(1, Point(-50, -50), 0, 0);
    EXPECT_EQ(OrvanePaletteEditor::kPickNone, m_pEditor->GetScreenPickMode());
    // A new pixel after the release: a move that still picked would turn the entry to 010101.
    m_pBackend->SetScreenPixelColor(640, 480, 0x00010101u);
    EditorFrame().OnMouseEvent(6, Point(10, 10), 0, 0);
    EXPECT_EQ(0xFFA1B2C3u, ColorOf("ButtonFillColor"));

    // Another window's capture keeps the mode from starting.
    EditorFrame().SetMouseCapture(m_pEditor->GetListBox());
    m_pEditor->OnGrabPressed();
    EXPECT_EQ(OrvanePaletteEditor::kPickNone, m_pEditor->GetScreenPickMode());
    // Gives back the capture taken for this check.
    EditorFrame().ReleaseMouseCapture();
}

TEST_F(PaletteEditorTest, WheelStepsByKind)
{
    OrvanePaletteEditor& editor = Open();
    // Setting a name the palette does not have adds it, which gives the test one entry of each
    // kind with a known start value.
    m_canvas.SetPaletteAlpha("TestAlpha", 100);
    m_canvas.SetPaletteColor("TestColor", 0x01445566u);
    m_canvas.SetPaletteFlag("TestFlag", checked_value<bool>(false));
    m_canvas.SetPaletteMetric("TestInt", checked_value<int>(5));
    editor.RebuildList();
    // Wheel steps change values and not names, so these rows stay right through the whole table.
    const unsigned uAlpha = Row("TestAlpha").m_val;
    const unsigned uColor = Row("TestColor").m_val;
    const unsigned uFlag = Row("TestFlag").m_val;
    const unsigned uInt = Row("TestInt").m_val;
    struct Case {
        unsigned uRow;
        float fSteps;
        int nExpected; // alpha, colour alpha, flag as 0/1, or integer
    };
    // The cases run in order and build on each other. The values fit three units a step, rounded:
    // 0.2 is 0.6 and moves by 1, 0.1 is 0.3 and moves by 0, and 51 takes 100 to 253. Alphas stop
    // at 0 and 255. A flag follows the sign, and zero keeps it. NaN and infinity change nothing.
    // For 1e30 the change is capped, not the result: -1 + 1000000 = 999999, and the next 0.2 still
    // reaches 1000000.
    const Case cases[] = {
        {uAlpha, 0.2f, 101},   {uAlpha, -0.2f, 100},   {uAlpha, 0.1f, 100},     {uAlpha, 51.0f, 253},
        {uAlpha, 1.0f, 255},   {uAlpha, -100.0f, 0},   {uAlpha, NAN, 0},        {uColor, -1.0f, 0},
        {uColor, 1.0f, 3},     {uFlag, 0.0f, 0},       {uFlag, 0.1f, 1},        {uFlag, 0.0f, 1},
        {uFlag, -0.1f, 0},     {uInt, -2.0f, -1},      {uInt, INFINITY, -1},     {uInt, 1e30f, 999999}, {uInt, 0.2f, 1000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.uRow << " " << c.fSteps);
        editor.OnItemWheel(c.uRow, c.fSteps);
        if (c.uRow == uAlpha)
            EXPECT_EQ(c.nExpected, int(m_canvas.GetPaletteAlpha("TestAlpha").m_val));
        else if (c.uRow == uColor)
            EXPECT_EQ(uint32_t(c.nExpected) << 24 | 0x445566u, ColorOf("TestColor"));
        else if (c.uRow == uFlag)
            EXPECT_EQ(checked_value<bool>(c.nExpected != 0), m_canvas.GetPaletteFlag("TestFlag"));
        else
            EXPECT_EQ(checked_value<int>(c.nExpected), m_canvas.GetPaletteMetric("TestInt"));
    }
    // The alpha 254 with one step becomes 255.
    m_canvas.SetPaletteAlpha("TestAlpha", 254);
    editor.RebuildList();
    editor.OnItemWheel(Row("TestAlpha").m_val, 1.0f);
    EXPECT_EQ(255, int(m_canvas.GetPaletteAlpha("TestAlpha").m_val));
    // A row beyond the list does nothing.
    editor.OnItemWheel(List().GetItemCount(), 1.0f);
}

TEST_F(PaletteEditorTest, AutoSelectAddsTheSameColourWhateverItsAlpha)
{
    Open();
    // The same RGB as ButtonFillColor with a different alpha, the case where a comparison of whole
    // values would miss it.
    m_canvas.SetPaletteColor("HistogramInputBarColor", 0x20363636u);
    m_pEditor->RebuildList();
    Select("ButtonFillColor");
    Select("MeterColor");
    // Two different colours are selected, and entries similar to either may be added. Filling the
    // alpha makes the comparison one of RGB.
    const uint32_t uMeter = ColorOf("MeterColor") | 0xFF000000u;
    m_pEditor->SelectSimilar();
    for (const String& name : SelectedNames()) {
        const uint32_t u = m_canvas.GetPaletteColor(name).m_val | 0xFF000000u;
        EXPECT_TRUE(u == 0xFF363636u || u == uMeter) << name.CString();
    }
    EXPECT_TRUE(List().IsItemSelected(Row("HistogramInputBarColor").m_val));
    // At least the 28 grey ones; MeterColor and entries like it come on top.
    EXPECT_LE(28u, SelectedNames().size());
    // Off: a selection is left as it is.
    m_pEditor->GetAutoSelectCheckBox()->SetChecked(false);
    List().SetItemSelected(Row("HistogramInputBarColor").m_val, false);
    m_pEditor->SelectSimilar();
    EXPECT_FALSE(List().IsItemSelected(Row("HistogramInputBarColor").m_val));
    // Turning it on runs it.
    m_pEditor->GetAutoSelectCheckBox()->SetChecked(true);
    EXPECT_TRUE(List().IsItemSelected(Row("HistogramInputBarColor").m_val));
}

TEST_F(PaletteEditorTest, SetAppliesLiveAcceptKeepsCancelRestores)
{
    Open();
    m_canvas.SetPaletteColor("MeterColor", 0x59102030u);
    m_canvas.SetPaletteColor("ButtonFillColor", 0xFF808080u);
    m_pEditor->RebuildList();
    Select("ButtonFillColor");
    Select("MeterColor");
    // The list is sorted: ButtonFillColor is the first selected one.
    OrvaneColorPicker* pPicker = m_pEditor->GetColorPicker();
    uint32_t uLiveMeter = 0;
    bool bRunning = false;
    // OnSetClicked does not return while the picker is open, so this task runs inside it and has
    // to end it by accepting. The locals it captures by reference outlive the call.
    Soon([&] {
        bRunning = m_pEditor->GetShell()->IsRunning();
        // Set gave both the first one's colour at once.
        EXPECT_EQ(0x59808080u, ColorOf("MeterColor"));
        OrvaneEditBox* pEdit = static_cast<OrvaneEditBox*>(pPicker->FindChild("Color Edit"));
        pEdit->SetText("FFFFFF");
        // Raised by hand, in place of the signal that typing in the box would give.
        pEdit->m_sigEdited();
        // Read before the accept, so that the live change is told apart from the value kept
        // afterwards.
        uLiveMeter = ColorOf("MeterColor");
        pPicker->m_sigAccepted();
    });
    m_pEditor->OnSetClicked();
    // True shows that the task ran while the shell was open and not after it.
    EXPECT_TRUE(bRunning);
    EXPECT_EQ(0x59FFFFFFu, uLiveMeter);
    EXPECT_EQ(0x59FFFFFFu, ColorOf("MeterColor"));
    EXPECT_EQ(0xFFFFFFFFu, ColorOf("ButtonFillColor"));
    EXPECT_FALSE(m_pEditor->GetShell()->IsRunning());

    // Cancel: both take the first one's colour again, each with its alpha.
    m_canvas.SetPaletteColor("MeterColor", 0x59102030u);
    m_pEditor->RebuildList();
    Select("ButtonFillColor");
    Select("MeterColor");
    Soon([&] {
        pPicker->SetColor(0xFF000000u);
        EXPECT_EQ(0x59000000u, ColorOf("MeterColor"));
        pPicker->m_sigRejected();
    });
    m_pEditor->OnSetClicked();
    EXPECT_EQ(0xFFFFFFFFu, ColorOf("ButtonFillColor"));
    // Cancel goes back to the colour the picker opened with, not to what MeterColor held before:
    // 0x59102030 ends as 0x59FFFFFF.
    EXPECT_EQ(0x59FFFFFFu, ColorOf("MeterColor"));

    // Without a selected colour entry nothing runs.
    for (unsigned u = 0; u < List().GetItemCount(); ++u)
        List().SetItemSelected(u, false);
    bool bRan = false;
    // With no picker opened nothing runs the loop inside OnSetClicked, so the task waits for the
    // Pump below. It has to run there, while bRan still exists.
    Soon([&] { bRan = m_pEditor->GetShell()->IsRunning(); });
    m_pEditor->OnSetClicked();
    Platform::RunLoop::Main().Pump(0);
    EXPECT_FALSE(bRan);
}

TEST_F(PaletteEditorTest, SavedPaletteSurvivesAReloadAndExports)
{
    Open();
    Select("ButtonFillColor");
    m_pEditor->ApplyColorToSelection(0xFF0A0B0Cu);
    // An entry of every kind changed too.
    m_pEditor->OnItemWheel(Row("ButtonHighlightColor").m_val, -1.0f);
    std::vector<String> vAlphas, vFlags, vInts;
    m_canvas.GetPaletteAlphaNames(vAlphas);
    m_canvas.GetPaletteFlagNames(vFlags);
    m_canvas.GetPaletteMetricNames(vInts);
    // The first name of each table is used below, which needs the tables not to be empty.
    ASSERT_FALSE(vAlphas.empty() || vFlags.empty() || vInts.empty());
    m_pEditor->OnItemWheel(Row(vAlphas[0].CString()).m_val, -1.0f);
    const bool bFlag = m_canvas.GetPaletteFlag(vFlags[0]).m_val;
    // The step is chosen against the current value, so the flag changes whichever way it starts.
    m_pEditor->OnItemWheel(Row(vFlags[0].CString()).m_val, bFlag ? -1.0f : 1.0f);
    m_pEditor->OnItemWheel(Row(vInts[0].CString()).m_val, 2.0f);
    // A copy, because this editor is gone by the time the loaded entries are compared with it.
    std::vector<OrvanePaletteEditor::Entry> vSaved = m_pEditor->GetEntries();
    m_pEditor->OnSaveClicked();
    // The default is false, so true can come from the store alone.
    EXPECT_TRUE(m_pStore->GetBool(kEnableKey, false));

    // Control and Shift alone put nothing on the clipboard.
    Platform::Clipboard::Bytes text;
    m_pBackend->SetModifierState(Native::kModSuper | Native::kModShift);
    m_pEditor->ExportToClipboard();
    EXPECT_FALSE(Platform::Clipboard::GetData(Platform::Clipboard::kTextType, text));
    m_pBackend->SetModifierState(Native::kModSuper | Native::kModShift | Native::kModAlt);
    m_pEditor->ExportToClipboard();
    m_pBackend->SetModifierState(0);
    ASSERT_TRUE(Platform::Clipboard::GetData(Platform::Clipboard::kTextType, text));
    const std::string sText(text.begin(), text.end());
    // The colour parts are written in hex and the alpha in decimal.
    EXPECT_NE(std::string::npos, sText.find("\"ButtonFillColor\", MakePixel(0x0A,0x0B,0x0C,255)")) << sText;

    // A new start with the stored entries: the product palette, then the store.
    m_pHost.reset();
    m_pStore.reset();
    // The host, then the store, are closed before the preferences restart, so what is read back
    // comes from what was saved.
    TemporaryPreferences::Restart();
    m_pStore = std::make_unique<Util::ConfigFile>("com.scrall.PaletteEditorTest");
    m_canvas.SetPalette(new SCRALLPALETTE());
    // Has to be read between the new palette and the load, which replaces the value.
    const uint32_t uFactory = ColorOf("ButtonFillColor");
    OrvanePaletteEditor::LoadCustomPalette(m_canvas, *m_pStore, kEnableKey, kPrefix);
    EXPECT_EQ(0xFF0A0B0Cu, ColorOf("ButtonFillColor"));
    Open();
    const std::vector<OrvanePaletteEditor::Entry>& vLoaded = m_pEditor->GetEntries();
    ASSERT_EQ(vSaved.size(), vLoaded.size());
    for (size_t i = 0; i < vSaved.size(); ++i) {
        SCOPED_TRACE(vSaved[i].m_name.CString());
        EXPECT_EQ(vSaved[i].m_name, vLoaded[i].m_name);
        EXPECT_EQ(vSaved[i].m_nKind, vLoaded[i].m_nKind);
        EXPECT_EQ(vSaved[i].m_color, vLoaded[i].m_color);
        EXPECT_EQ(vSaved[i].m_alpha, vLoaded[i].m_alpha);
        EXPECT_EQ(vSaved[i].m_flag, vLoaded[i].m_flag);
        EXPECT_EQ(vSaved[i].m_integer, vLoaded[i].m_integer);
    }
    // Color Reset goes back to the stored value, the editor's reference.
    Select("ButtonFillColor");
    m_pEditor->ApplyColorToSelection(0xFF777777u);
    // Back to what was loaded, 0A0B0C, and not to the factory colour.
    m_pEditor->OnResetSelectedClicked();
    EXPECT_EQ(0xFF0A0B0Cu, ColorOf("ButtonFillColor"));
    // Load reverts to the store.
    m_pEditor->ApplyColorToSelection(0xFF777777u);
    m_pEditor->OnLoadClicked();
    EXPECT_EQ(0xFF0A0B0Cu, ColorOf("ButtonFillColor"));
    // The editor's own entry has to follow too, not just the canvas.
    EXPECT_EQ(checked_value<uint32_t>(0xFF0A0B0Cu), m_pEditor->GetEntries()[Row("ButtonFillColor").m_val].m_color);
    // Reset clears the store, so the next start shows the factory values.
    m_pEditor->OnResetAllClicked();
    // The default is true here, so false shows that the key is stored as off and not merely
    // missing.
    EXPECT_FALSE(m_pStore->GetBool(kEnableKey, true));
    m_canvas.SetPalette(new SCRALLPALETTE());
    OrvanePaletteEditor::LoadCustomPalette(m_canvas, *m_pStore, kEnableKey, kPrefix);
    EXPECT_EQ(uFactory, ColorOf("ButtonFillColor"));
}

} // namespace
