#include "base/String.h"
#include "base/StringTestHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

std::string Bytes(const String& s) {
    return std::string(s.CString(), s.Length());
}

// Sets the user's decimal separator for one test and puts the old one back.
class DecimalSeparatorScope {
public:
    explicit DecimalSeparatorScope(char separator) : m_previous(StringTestHooks::SetUserDecimalSeparator(separator)) {}
    ~DecimalSeparatorScope() { StringTestHooks::SetUserDecimalSeparator(m_previous); }

private:
    char m_previous;
};

TEST(StringFormatTest, PlaceholderSubstitution) {
    EXPECT_EQ("Gain 3 dB", Bytes(String("Gain %1 dB").Arg("3")));
    EXPECT_EQ("x=B, y=A", Bytes(String("x=%2, y=%1").Arg("A").Arg("B")));
    EXPECT_EQ("Done!", Bytes(String("Done").Arg("!")));
    EXPECT_EQ("x", Bytes(String().Arg("x")));
    EXPECT_EQ("x", Bytes(String("").Arg("x")));
    EXPECT_EQ("a and b", Bytes(String("%1 and %1").Arg("a").Arg("b")));
    EXPECT_EQ("100%x", Bytes(String("100%%1").Arg("x")));
    EXPECT_EQ("x2", Bytes(String("%12").Arg("x")));
    EXPECT_EQ("50%x", Bytes(String("50%").Arg("x")));
    EXPECT_EQ("z %2", Bytes(String("%1 %2").Arg("%2").Arg("z")));
    EXPECT_EQ("a0b", Bytes(String("a%9b").Arg(String("%0")).Arg(0)));
    EXPECT_EQ("ab", Bytes(String("a%1").Arg(String()).Arg("b")));
    EXPECT_EQ("a", Bytes(String("a%1").Arg(static_cast<const char*>(nullptr))));
    EXPECT_EQ("[#]", Bytes(String("[%1]").Arg('#')));

    // The template itself stays as it was, and a null template shares the argument.
    String tmpl("Band %1");
    EXPECT_EQ("Band 2", Bytes(tmpl.Arg(2)));
    EXPECT_EQ("Band %1", Bytes(tmpl));
    String arg("shared");
    EXPECT_EQ(arg.CString(), String().Arg(arg).CString());
}

TEST(StringFormatTest, IntegerForms) {
    struct Case {
        String text;
        const char* pExpected;
    };
    const String p("%1");
    const Case cases[] = {
        {p.Arg(-5, 10, 3), "-005"},
        {p.Arg(5, 10, 3), "005"},
        {p.Arg(12345, 10, 3), "12345"},
        {p.Arg(255, 16), "FF"},
        {p.Arg(-1, 16), "FFFFFFFF"},
        {p.Arg(-1, 16, 10), "00FFFFFFFF"},
        {p.Arg(35, 36), "Z"},
        {p.Arg(5, 2, 8), "00000101"},
        {p.Arg(-5, 2), "-101"},
        {p.Arg(7, 1), "7"},
        {p.Arg(7, 37), "7"},
        {p.Arg(0), "0"},
        {p.Arg(0u, 10, 0), "0"},
        {p.Arg(4294967295u), "4294967295"},
        {p.Arg(4294967295u, 16), "FFFFFFFF"},
        {p.Arg(std::numeric_limits<int>::min()), "-2147483648"},
        {p.Arg(std::numeric_limits<int>::min(), 16), "80000000"},
        {p.Arg(short(-1), 16), "-1"},
        {p.Arg(short(-32768), 16), "-8000"},
        {p.Arg(static_cast<unsigned short>(65535), 16), "FFFF"},
        {p.Arg(-1LL, 16), "FFFFFFFFFFFFFFFF"},
        {p.Arg(-1LL, 16, 20), "0000FFFFFFFFFFFFFFFF"},
        {p.Arg(-1LL, 2), "-1"},
        {p.Arg(-42LL, 10, 5), "-00042"},
        {p.Arg(std::numeric_limits<long long>::min()), "-9223372036854775808"},
        {p.Arg(5000000000L), "5000000000"},
        {p.Arg(18446744073709551615ULL), "18446744073709551615"},
        {p.Arg(255UL, 16, 4), "00FF"},
        {p.Arg(255UL, 8), "255"},
        {p.Arg(static_cast<signed char>(-3)), "-3"},
        {p.Arg(static_cast<unsigned char>(200), 16), "C8"},
        {String::Number(-2147483647 - 1, 10), "-2147483648"},
        {String::Number(-2147483647 - 1, 10, 12), "-002147483648"},
        {String::Number(-1, 16), "-1"},
        {String::Number(3000000000u, 10), "3000000000"},
        {String::Number(10u, 16, 2), "0A"},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        EXPECT_EQ(cases[i].pExpected, Bytes(cases[i].text));
    }
}

TEST(StringFormatTest, FloatingPointForms) {
    DecimalSeparatorScope dot('.');
    const String p("%1");
    EXPECT_EQ("1.50", Bytes(p.Arg(1.5, 2)));
    EXPECT_EQ("0.500000", Bytes(p.Arg(0.5, -1)));
    EXPECT_EQ("0.500000", Bytes(p.Arg(0.5, -1, 'x')));
    EXPECT_EQ("5.00e-01", Bytes(p.Arg(0.5, 2, 'e')));
    EXPECT_EQ("5.00E-01", Bytes(p.Arg(0.5, 2, 'E')));
    EXPECT_EQ("0.5", Bytes(p.Arg(0.5, -1, 'g')));
    EXPECT_EQ("2", Bytes(p.Arg(2.0f, 0)));
    EXPECT_EQ("0.000000", Bytes(p.Arg(-0.0f)));
    EXPECT_EQ("-0.000000", Bytes(p.Arg(-0.0)));
    EXPECT_EQ("0.000000", Bytes(String::Number(-0.0f)));
    EXPECT_EQ("0.25", Bytes(String::Number(0.25f, 2)));

    // More than 99 decimals, or a negative count other than -1, prints 99.
    for (int nDecimals : {99, 150, -2}) {
        SCOPED_TRACE(nDecimals);
        std::string text = Bytes(p.Arg(0.5, nDecimals));
        ASSERT_EQ(2u + 99u, text.size());
        EXPECT_EQ("0.5", text.substr(0, 3));
    }
    // The widest print is still whole.
    std::string huge = Bytes(p.Arg(-std::numeric_limits<double>::max(), 99));
    EXPECT_EQ(1u + 309u + 1u + 99u, huge.size());
}

TEST(StringFormatTest, UserDecimalSeparatorReplacesDotAndComma) {
    const String p("%1");
    {
        DecimalSeparatorScope comma(',');
        EXPECT_EQ("1,50", Bytes(p.Arg(1.5, 2)));
        EXPECT_EQ("1,5e+03", Bytes(p.Arg(1500.0, 1, 'e')));
        EXPECT_EQ("0,25", Bytes(String::Number(0.25f, 2)));
    }
    DecimalSeparatorScope dot('.');
    EXPECT_EQ("1.50", Bytes(p.Arg(1.5, 2)));
}

TEST(StringFormatTest, NonFiniteValuesInEveryFormat) {
    DecimalSeparatorScope dot('.');
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    const double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        double dValue;
        const char* pLower;
        const char* pUpper;
    };
    const Case values[] = {
        {kNaN, "nan", "NAN"},
        {std::copysign(kNaN, -1.0), "nan", "NAN"},
        {kInf, "inf", "INF"},
        {-kInf, "-inf", "-INF"},
    };
    for (const Case& value : values) {
        for (char letter : {'e', 'f', 'g', 'E', 'F', 'G'}) {
            for (int nDecimals : {-1, 3}) {
                const bool bUpper = letter < 'a';
                SCOPED_TRACE(std::string(value.pLower) + " " + letter + " " + std::to_string(nDecimals));
                EXPECT_EQ(bUpper ? value.pUpper : value.pLower,
                          Bytes(String("%1").Arg(value.dValue, nDecimals, letter)));
                EXPECT_EQ(bUpper ? value.pUpper : value.pLower,
                          Bytes(String("%1").Arg(float(value.dValue), nDecimals, letter)));
            }
        }
    }
}

TEST(StringFormatTest, IntegerParsing) {
    struct Case {
        const char* pText;
        int nRadix;
        checked_value<int> expected;
    };
    const Case cases[] = {
        {" 42 ", 10, 42},
        {"+7", 10, 7},
        {"-2147483648", 10, -2147483647 - 1},
        {"2147483647", 10, 2147483647},
        {"2147483648", 10, checked_value<int>()},
        {"-2147483649", 10, checked_value<int>()},
        {"99999999999", 10, checked_value<int>()},
        {"12abc", 10, checked_value<int>()},
        {"- 1", 10, checked_value<int>()},
        {"0x1F", 16, checked_value<int>()},
        {"1F", 16, 31},
        {"-ff", 16, -255},
        {"19", 8, checked_value<int>()},
        {"17", 8, 15},
        {"z", 36, 35},
        {"", 10, 0},
        {"   ", 10, 0},
        {"-", 10, checked_value<int>()},
        {"1.5", 10, checked_value<int>()},
        {"1,000", 10, checked_value<int>()},
        {"\xEF\xBC\x94\xEF\xBC\x92", 10, 42}, // full-width "42"
        {"\xE2\x88\x92" "5", 10, -5},          // U+2212 minus sign
        {"\xFF" "5", 10, checked_value<int>()}, // not UTF-8
        {"5", 1, checked_value<int>()},
        {"5", 37, checked_value<int>()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.pText + "' radix " + std::to_string(c.nRadix));
        checked_value<int> result = String(c.pText).ToInt(c.nRadix);
        EXPECT_EQ(c.expected.m_bValid, result.m_bValid);
        EXPECT_EQ(c.expected.m_val, result.m_val);
    }
    EXPECT_EQ(checked_value<int>(0), String().ToInt());
}

TEST(StringFormatTest, UnsignedParsing) {
    struct Case {
        const char* pText;
        int nRadix;
        checked_value<unsigned int> expected;
    };
    const Case cases[] = {
        {"4294967295", 10, 4294967295u},
        {"4294967296", 10, checked_value<unsigned int>()},
        {"-1", 10, checked_value<unsigned int>()},
        {"+1", 10, 1u},
        {"", 10, checked_value<unsigned int>()},
        {"   ", 10, checked_value<unsigned int>()},
        {"ff", 16, 255u},
        {"FF", 16, 255u},
        {"fg", 16, checked_value<unsigned int>()},
        {"FFFFFFFF", 16, 4294967295u},
        {"100000000", 16, checked_value<unsigned int>()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.pText + "'");
        checked_value<unsigned int> result = String(c.pText).ToUInt(c.nRadix);
        EXPECT_EQ(c.expected.m_bValid, result.m_bValid);
        EXPECT_EQ(c.expected.m_val, result.m_val);
    }
    EXPECT_FALSE(String().ToUInt().m_bValid);

    EXPECT_EQ(checked_value<uint64_t>(18446744073709551615ULL), String("18446744073709551615").ToUInt64());
    EXPECT_FALSE(String("18446744073709551616").ToUInt64().m_bValid);
    EXPECT_EQ(checked_value<uint64_t>(0xDEADBEEFCAFEULL), String("deadbeefcafe").ToUInt64(16));
    EXPECT_FALSE(String("-1").ToUInt64().m_bValid);
    EXPECT_FALSE(String("").ToUInt64().m_bValid);
}

TEST(StringFormatTest, FloatingPointParsing) {
    for (char separator : {'.', ',', '\''}) {
        DecimalSeparatorScope scope(separator);
        SCOPED_TRACE(std::string("user separator ") + separator);
        struct Case {
            const char* pText;
            checked_value<double> expected;
        };
        const Case cases[] = {
            {"1,5", 1.5},
            {"1.5", 1.5},
            {" -2.25 ", -2.25},
            {"\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x8E\xEF\xBC\x95", 12.5}, // full-width "12.5"
            {"\xEF\xBC\x91\xE3\x80\x82\xEF\xBC\x95", 1.5},              // ideographic full stop
            {"\xE2\x88\x92" "3", -3.0},                                 // U+2212
            {"\xEF\xBC\x8D" "4", -4.0},                                 // U+FF0D
            {"1e3", 1000.0},
            {"-inf", -std::numeric_limits<double>::infinity()},
            {"1.5x", checked_value<double>()},
            {"1.5 x", checked_value<double>()},
            {"", checked_value<double>()},
            {"   ", 0.0},
            {"abc", checked_value<double>()},
            {"nan", checked_value<double>()},
            {"-nan", checked_value<double>()},
            {"\xFF" "1", checked_value<double>()}, // not UTF-8
            {"1\xC3", checked_value<double>()},    // cut UTF-8 character
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string("'") + c.pText + "'");
            checked_value<double> result = String(c.pText).ToDouble();
            EXPECT_EQ(c.expected.m_bValid, result.m_bValid);
            EXPECT_EQ(c.expected.m_val, result.m_val);
        }
    }
    {
        DecimalSeparatorScope scope('\'');
        EXPECT_EQ(checked_value<double>(2.5), String("2'5").ToDouble());
    }
    EXPECT_FALSE(String().ToDouble().m_bValid);
    EXPECT_EQ(checked_value<float>(0.1f), String("0.1").ToFloat());
    EXPECT_FALSE(String("0.1.").ToFloat().m_bValid);
}

TEST(StringFormatTest, NormalizeNumberText) {
    DecimalSeparatorScope scope('.');
    EXPECT_EQ("1.5", Bytes(String(" 1,5 ").NormalizeNumberText()));
    EXPECT_EQ("-12.5", Bytes(String("\xEF\xBC\x8D\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x8E\xEF\xBC\x95").NormalizeNumberText()));
    // Other characters outside ASCII stay as they are.
    EXPECT_EQ("5 \xC2\xB5s", Bytes(String("\xEF\xBC\x95 \xC2\xB5s").NormalizeNumberText()));
    String null;
    EXPECT_TRUE(null.NormalizeNumberText().IsEmpty());
}

TEST(StringFormatTest, FormattedNumbersReadBack) {
    for (char separator : {'.', ','}) {
        DecimalSeparatorScope scope(separator);
        for (double dValue : {0.0, -1.25, 3.14159, 1e-7, 123456.789}) {
            SCOPED_TRACE(dValue);
            checked_value<double> back = String("%1").Arg(dValue, 17, 'g').ToDouble();
            ASSERT_TRUE(back.m_bValid);
            EXPECT_EQ(dValue, back.m_val);
        }
    }
}

} // namespace
