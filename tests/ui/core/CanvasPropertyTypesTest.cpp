/*
 * Checks the text converters for canvas property values, first by calling the parsers and
 * formatters directly, then through a Util::PropertyTypeRegistry that picks a converter by type
 * name. Parsers answer with a checked_value, so the tables pair a text with its expected value,
 * and {} there stands for a refused text. The registry tests add a property to a holder, set it
 * from text and read it back, so a value passes through parser, holder and formatter in turn.
 * Float text depends on a decimal separator set outside the converters, which SeparatorScope swaps
 * and puts back.
 */
#include "ui/core/CanvasPropertyTypes.h"

#include "base/StringTestHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace UI {
// googletest finds this by argument-dependent lookup, so it has to stand in Point's own namespace.
void PrintTo(const Point& p, std::ostream* pOut)
{
    *pOut << "(" << p.x << ", " << p.y << ")";
}
} // namespace UI

namespace {

using namespace UI::CanvasPropertyTypes;
using UI::Point;
using UI::Rect;

TEST(CanvasPropertyTypes, IntText)
{
    // The lowest int is written as a subtraction because 2147483648 does not fit an int.
    EXPECT_EQ(FormatInt(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(FormatInt(42), "42");
    // Both ends of the int range are taken, and 2147483648, one past the top, is refused rather
    // than wrapped. Blanks around the number are skipped, but one inside it, as in 4 2, spoils the
    // text.
    const struct {
        const char* pText;
        checked_value<int> expected;
    } aCases[] = {{"-2147483648", -2147483647 - 1}, {"2147483647", 2147483647}, {"2147483648", {}},
                  {" 42 ", 42},                     {"\t-7", -7},               {"4 2", {}},
                  {"0x10", {}},                     {"1.5", {}}};
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pText);
        EXPECT_EQ(ParseInt(c.pText), c.expected);
    }
}

TEST(CanvasPropertyTypes, PointText)
{
    EXPECT_EQ(FormatPoint(Point(12, 7)), "12, 7");
    EXPECT_EQ(FormatPoint(Point(-3, 0)), "-3, 0");
    const struct {
        const char* pText;
        checked_value<Point> expected;
    } aCases[] = {{"3,-4", Point(3, -4)}, {"3, -4", Point(3, -4)}, {"12, 7", Point(12, 7)}, {"3", {}},
                  {"1, 2, 3", {}},        {"a, 2", {}},            {"", {}},
                  // An empty piece reads as 0, as String::ToInt reads an empty text.
                  {"1,", Point(1, 0)},    {",", Point(0, 0)}};
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pText);
        const checked_value<Point> parsed = ParsePoint(c.pText);
        EXPECT_EQ(parsed, c.expected);
        // A refused text must leave no half-parsed point behind: for a, 2 the 2 must not show in
        // m_val.
        if (!parsed.m_bValid) {
            EXPECT_EQ(parsed.m_val, Point(0, 0));
        }
    }
}

TEST(CanvasPropertyTypes, RectText)
{
    // Rect takes left, right, top, bottom with both ends included, while the text gives left, top,
    // width, height. So 10 to 109 is a width of 109 - 10 + 1 = 100, and 20 to 69 a height of 50.
    EXPECT_EQ(FormatRect(Rect(10, 109, 20, 69)), "10, 20, 100, 50");
    EXPECT_EQ(FormatRect(Rect()), "0, 0, 0, 0");
    // The same sum run backwards: 5, 5, 0, 0 gives right = 5 + 0 - 1 = 4, an empty rectangle that
    // keeps its position, and -5,-6,3,2 gives right = -5 + 3 - 1 = -3.
    const struct {
        const char* pText;
        checked_value<Rect> expected;
    } aCases[] = {{"10, 20, 100, 50", Rect(10, 109, 20, 69)},
                  {"0, 0, 1, 1", Rect(0, 0, 0, 0)},
                  {"5, 5, 0, 0", Rect(5, 4, 5, 4)},
                  {"-5,-6,3,2", Rect(-5, -3, -6, -5)},
                  {"1, 2, 3", {}},
                  {"1, 2, 3, 4, 5", {}},
                  {"1, 2, x, 4", {}},
                  {"", {}}};
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pText);
        const checked_value<Rect> parsed = ParseRect(c.pText);
        EXPECT_EQ(parsed, c.expected);
        // The fallback has right and bottom at -1, which makes width and height 0; Rect(0, 0, 0,
        // 0) would already cover one pixel.
        if (!parsed.m_bValid) {
            EXPECT_EQ(parsed.m_val, Rect(0, -1, 0, -1));
        }
    }
}

TEST(CanvasPropertyTypes, BoolAndStringText)
{
    EXPECT_EQ(FormatBool(true), "true");
    EXPECT_EQ(FormatBool(false), "false");
    // Case does not matter but blanks do: ParseBool refuses a leading blank that ParseInt would
    // skip.
    const struct {
        const char* pText;
        checked_value<bool> expected;
    } aCases[] = {{"true", true}, {"TRUE", true}, {"False", false}, {"fAlSe", false},
                  {" true", {}},  {"1", {}},      {"yes", {}},      {"", {}}};
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pText);
        EXPECT_EQ(ParseBool(c.pText), c.expected);
    }
    EXPECT_EQ(FormatString("a, b"), "a, b");
    EXPECT_EQ(ParseString(""), checked_value<String>(String("")));
    EXPECT_EQ(ParseString(" x "), checked_value<String>(String(" x ")));
}

// Restores the user's decimal separator.
class SeparatorScope {
public:
    // Keeps the separator it replaced. The destructor puts that back on leaving the block, even by
    // the early return of a failed ASSERT, so later tests do not inherit the change.
    explicit SeparatorScope(char separator) : m_previous(StringTestHooks::SetUserDecimalSeparator(separator)) {}
    ~SeparatorScope() { StringTestHooks::SetUserDecimalSeparator(m_previous); }

private:
    char m_previous;
};

TEST(CanvasPropertyTypes, FloatTextUsesTheUserSeparatorAndReadsBoth)
{
    {
        SeparatorScope scope('.');
        EXPECT_EQ(FormatFloat(0.5f), "0.500000");
        EXPECT_EQ(FormatFloat(-0.0f), "0.000000");
        EXPECT_EQ(ParseFloat("0,5"), checked_value<float>(0.5f));
    }
    {
        SeparatorScope scope(',');
        EXPECT_EQ(FormatFloat(0.5f), "0,500000");
        EXPECT_EQ(ParseFloat("0.5"), checked_value<float>(0.5f));
        EXPECT_EQ(ParseFloat("0,5"), checked_value<float>(0.5f));
    }
    EXPECT_FALSE(ParseFloat("half").m_bValid);
}

// googletest builds a new fixture for each test, so none sees properties added by another.
class CanvasRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { UI::RegisterCanvasPropertyTypes(m_registry); }

    // Sets the property from the text and reads it back as text.
    String RoundTrip(const char* pName, const char* pType, const String& text)
    {
        EXPECT_TRUE(m_registry.SetFromString(m_holder, pName, pType, text));
        String sName, sType, sText;
        // The iterator from find is dereferenced unchecked, so the caller must have added a
        // property of this name before.
        EXPECT_TRUE(m_registry.GetAsString(*m_holder.GetProperties().find(pName), sName, sType, sText));
        EXPECT_EQ(sName, pName);
        EXPECT_EQ(sType, pType);
        return sText;
    }

    Util::PropertyTypeRegistry m_registry;
    Util::PropertyHolder m_holder;
};

TEST_F(CanvasRegistryTest, EveryTypeRoundTrips)
{
    // Each property bears the name of its type, which lets the loop pass c.pType for both.
    m_holder.AddProperty<int32_t>("Int", 0);
    m_holder.AddProperty<Point>("Point", Point());
    m_holder.AddProperty<Rect>("Rect", Rect());
    m_holder.AddProperty<String>("String", String());
    m_holder.AddProperty<float>("Float", 0.0f);
    m_holder.AddProperty<bool>("Bool", false);
    // The texts are in the exact form the formatters write, or they would not come back the same;
    // -1234.567871 is the six-decimal form of the float -1234.56787109375.
    const struct {
        const char* pType;
        const char* pText;
    } aCases[] = {{"Int", "-2147483648"}, {"Int", "17"},         {"Point", "12, -7"}, {"Rect", "10, 20, 100, 50"},
                  {"Rect", "5, 5, 0, 0"}, {"String", "a, b c"},  {"String", ""},      {"Bool", "true"},
                  {"Bool", "false"},      {"Float", "0.500000"}, {"Float", "-1234.567871"}};
    for (const auto& c : aCases) {
        SCOPED_TRACE(std::string(c.pType) + " " + c.pText);
        EXPECT_EQ(RoundTrip(c.pType, c.pType, c.pText), c.pText);
    }
    EXPECT_EQ(m_holder.GetProperty<Rect>("Rect"), checked_value<Rect>(Rect(5, 4, 5, 4)));
    EXPECT_EQ(m_holder.GetProperty<Point>("Point"), checked_value<Point>(Point(12, -7)));
}

TEST_F(CanvasRegistryTest, FloatsWithSixDecimalsAreExact)
{
    SeparatorScope scope('.');
    m_holder.AddProperty<float>("Float", 0.0f);
    // Every value that six decimals can name goes through text and back unchanged.
    const float aValues[] = {0.5f, 0.1f, -3.25f, 1e-6f, 123456.5f, 0.333333f, 16777216.0f, 3.0e38f};
    for (const float fValue : aValues) {
        SCOPED_TRACE(fValue);
        const String text = FormatFloat(fValue);
        // The direct parse is the yardstick for what the registry stores from the same text.
        const float fSix = ParseFloat(text).m_val;
        ASSERT_TRUE(m_registry.SetFromString(m_holder, "Float", "Float", text));
        String sName, sType, sText;
        ASSERT_TRUE(m_registry.GetAsString(*m_holder.GetProperties().find("Float"), sName, sType, sText));
        EXPECT_EQ(sText, text);
        EXPECT_EQ(m_holder.GetProperty<float>("Float").m_val, fSix);
        // The error allowed is half of the sixth decimal for values up to 1 and grows with the
        // value above that: 123456.5f may be off by about 0.06.
        EXPECT_LE(std::fabs(fSix - fValue), 5e-7f * std::fmax(1.0f, std::fabs(fValue)));
    }
}

TEST_F(CanvasRegistryTest, RegistrationIsFixed)
{
    // A second registration under a canvas name or for a canvas type is refused.
    EXPECT_FALSE(m_registry.Register<int32_t>("Integer", ParseInt, FormatInt));
    EXPECT_FALSE(m_registry.Register<double>(
        "Int", [](const String&) { return checked_value<double>(); }, [](const double&) { return String(); }));
    m_holder.AddProperty<int32_t>("Count", 1);
    EXPECT_TRUE(m_registry.SetFromString(m_holder, "Count", "Int", " 5 "));
    EXPECT_EQ(m_holder.GetProperty<int32_t>("Count"), checked_value<int32_t>(5));
    // A mistyped text leaves the value.
    EXPECT_FALSE(m_registry.SetFromString(m_holder, "Count", "Point", "1, 2"));
    EXPECT_FALSE(m_registry.SetFromString(m_holder, "Count", "Int", "five"));
    EXPECT_EQ(m_holder.GetProperty<int32_t>("Count"), checked_value<int32_t>(5));
}

} // namespace
