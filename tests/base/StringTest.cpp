#include "base/String.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Whether a String has a buffer: null and empty read alike, so the only way
// to tell them apart is through the data model's own sharing rules. A null
// String's CString is a static empty text; a non-null one is its own buffer.
bool IsNull(const String& s) {
    static const char* const pNullText = String().CString();
    return s.CString() == pNullText;
}

std::string Bytes(const String& s) {
    return std::string(s.CString(), s.Length());
}

std::vector<std::string> Texts(const std::vector<String>& v) {
    std::vector<std::string> out;
    for (const String& s : v)
        out.push_back(Bytes(s));
    return out;
}

TEST(StringTest, NullAndEmptyReadAlike) {
    String null;
    String empty("");
    EXPECT_TRUE(IsNull(null));
    EXPECT_FALSE(IsNull(empty));
    EXPECT_EQ(0u, null.Length());
    EXPECT_TRUE(null.IsEmpty());
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_STREQ("", null.CString());
    EXPECT_TRUE(null == empty);
    EXPECT_FALSE(null < empty);
    EXPECT_FALSE(empty < null);
    EXPECT_TRUE(null <= empty);
    EXPECT_TRUE(null == "");
    EXPECT_FALSE(null == static_cast<const char*>(nullptr));
    EXPECT_FALSE(empty == static_cast<const char*>(nullptr));
    EXPECT_FALSE(String("x") == static_cast<const char*>(nullptr));
    EXPECT_TRUE(IsNull(String(static_cast<const char*>(nullptr))));
    String assigned("abc");
    assigned = static_cast<const char*>(nullptr);
    EXPECT_TRUE(IsNull(assigned));
}

TEST(StringTest, ConstructionWithMaximum) {
    EXPECT_TRUE(IsNull(String(static_cast<const char*>(nullptr), 4)));
    EXPECT_EQ("abc", Bytes(String("abcdef", 3)));
    EXPECT_EQ("ab", Bytes(String("ab\0cd", 5)));
    // The maximum bounds the read: no byte past it is touched.
    const char unterminated[3] = {'x', 'y', 'z'};
    EXPECT_EQ("xyz", Bytes(String(unterminated, 3)));
    for (int nMax : {0, -1, -100}) {
        String s("abc", nMax);
        EXPECT_FALSE(IsNull(s));
        EXPECT_TRUE(s.IsEmpty());
    }
    EXPECT_FALSE(IsNull(String("", 5)));
}

TEST(StringTest, CopiesShareTheBuffer) {
    String a("shared text");
    String b = a;
    EXPECT_EQ(a.CString(), b.CString());
    b.Append('!');
    EXPECT_EQ("shared text", Bytes(a));
    EXPECT_EQ("shared text!", Bytes(b));
}

TEST(StringTest, OrderIsStrcmpOrder) {
    EXPECT_TRUE(String("B") < String("a"));
    EXPECT_TRUE(String("a") < String("ab"));
    EXPECT_FALSE(String("ab") < String("a"));
    // Bytes compare as unsigned: a UTF-8 lead byte sorts after ASCII.
    EXPECT_TRUE(String("z") < String("\xC3\xA9"));
    String s("same");
    EXPECT_FALSE(s < s);
    EXPECT_TRUE(s <= s);
    EXPECT_TRUE(String("a") <= String("b"));
    EXPECT_FALSE(String("b") <= String("a"));

    std::map<String, int> keys{{"b", 1}, {"B", 2}, {"a", 3}, {"", 4}};
    std::vector<std::string> order;
    for (const auto& entry : keys)
        order.push_back(Bytes(entry.first));
    EXPECT_EQ((std::vector<std::string>{"", "B", "a", "b"}), order);
}

TEST(StringTest, ComparisonStopsAtFirstNul) {
    String padded("ab");
    padded.Resize(4, false);
    EXPECT_EQ(4u, padded.Length());
    EXPECT_TRUE(padded == String("ab"));
    EXPECT_TRUE(padded == "ab");
}

TEST(StringTest, LeftMidRight) {
    String abc("abc");
    EXPECT_TRUE(IsNull(String().Left(2)));
    String left0 = abc.Left(0);
    EXPECT_FALSE(IsNull(left0));
    EXPECT_TRUE(left0.IsEmpty());
    EXPECT_EQ("ab", Bytes(abc.Left(2)));
    EXPECT_EQ("abc", Bytes(abc.Left(10)));

    EXPECT_TRUE(IsNull(abc.Mid(3)));
    EXPECT_TRUE(IsNull(abc.Mid(7, 1)));
    EXPECT_TRUE(IsNull(String().Mid(0)));
    String mid0 = abc.Mid(1, 0);
    EXPECT_FALSE(IsNull(mid0));
    EXPECT_TRUE(mid0.IsEmpty());
    EXPECT_EQ("bc", Bytes(abc.Mid(1)));
    EXPECT_EQ("b", Bytes(abc.Mid(1, 1)));
    EXPECT_EQ("bc", Bytes(abc.Mid(1, 100)));

    EXPECT_TRUE(IsNull(String().Right(1)));
    EXPECT_EQ("bc", Bytes(abc.Right(2)));
    EXPECT_EQ("abc", Bytes(abc.Right(5)));
    EXPECT_TRUE(abc.Right(0).IsEmpty());
}

TEST(StringTest, TruncateAndResizeKeepUTF8Whole) {
    String s("abc\xC3\xA9"); // "abcé"
    s.Truncate(4);
    EXPECT_EQ(4u, s.Length());
    EXPECT_EQ(std::string("abc\0", 4), Bytes(s));
    EXPECT_TRUE(s == "abc");

    String whole("abc\xC3\xA9");
    whole.Truncate(5);
    EXPECT_EQ("abc\xC3\xA9", Bytes(whole));
    whole.Truncate(9);
    EXPECT_EQ(5u, whole.Length());

    String null;
    null.Truncate(3);
    EXPECT_TRUE(IsNull(null));

    struct Case {
        const char* pText;
        uint32_t uCount;
        bool bUTF8;
        std::string expected;
    };
    const Case cases[] = {
        {"ab\xE2\x82\xAC", 4, true, std::string("ab\0\0", 4)},  // euro sign cut after 2 of 3 bytes
        {"ab\xE2\x82\xAC", 5, false, "ab\xE2\x82\xAC"},         // fits
        {"ab\xE2\x82\xAC", 4, false, "ab\xE2\x82"},             // no flag: cut falls on the byte
        {"\xF0\x9F\x8E\xB5", 3, true, std::string("\0\0\0", 3)}, // four-byte character
        {"a\x80\x80", 3, true, "a\x80\x80"},                    // no lead byte: unchanged
        {"ab", 4, true, std::string("ab\0\0", 4)},              // lengthened with NULs
        {"", 0, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pText) + " -> " + std::to_string(c.uCount));
        String r(c.pText);
        r.Resize(c.uCount, c.bUTF8);
        EXPECT_EQ(c.expected, Bytes(r));
    }

    String fromNull;
    fromNull.Resize(3, true);
    EXPECT_EQ(std::string("\0\0\0", 3), Bytes(fromNull));
}

TEST(StringTest, ResizeNeverChangesASharedBuffer) {
    String a("abcdef");
    String b = a;
    b.Resize(2, true);
    EXPECT_EQ("abcdef", Bytes(a));
    EXPECT_EQ("ab", Bytes(b));
}

TEST(StringTest, InsertRemoveAppend) {
    String s("abef");
    s.Insert(2, "cd");
    EXPECT_EQ("abcdef", Bytes(s));
    s.Insert(100, "g");
    EXPECT_EQ("abcdefg", Bytes(s));
    s.Insert(0, "_");
    EXPECT_EQ("_abcdefg", Bytes(s));

    String r("abcdef");
    r.Remove(1, 2);
    EXPECT_EQ("adef", Bytes(r));
    r.Remove(2);
    EXPECT_EQ("ad", Bytes(r));
    r.Remove(1, 0);
    r.Remove(2, 1);
    r.Remove(9);
    EXPECT_EQ("ad", Bytes(r));
    r.Remove(0, 100);
    EXPECT_TRUE(r.IsEmpty());
    String null;
    null.Remove(0);
    EXPECT_TRUE(IsNull(null));

    // An empty receiver takes the argument's buffer; an empty argument is a no-op.
    String arg("tail");
    String receiver;
    receiver.Append(arg);
    EXPECT_EQ(arg.CString(), receiver.CString());
    String before = receiver;
    receiver.Append(String());
    receiver.Append(String(""));
    EXPECT_EQ(before.CString(), receiver.CString());
    receiver.Append('!');
    EXPECT_EQ("tail!", Bytes(receiver));
    EXPECT_EQ("tail", Bytes(arg));
    String c;
    c.Append('x');
    EXPECT_EQ("x", Bytes(c));

    String self("ab");
    self.Append(self);
    EXPECT_EQ("abab", Bytes(self));

    EXPECT_EQ("ab", Bytes(String("a") + "b"));
    EXPECT_EQ("ab", Bytes("a" + String("b")));
    EXPECT_EQ("a", Bytes(String("a") + static_cast<const char*>(nullptr)));
}

TEST(StringTest, ReplaceCharacter) {
    EXPECT_EQ("b.n.n.", Bytes(String("banana").Replace('a', '.')));
    String fromNull = String().Replace('a', 'b');
    EXPECT_FALSE(IsNull(fromNull));
    EXPECT_TRUE(fromNull.IsEmpty());
    String padded("aXa");
    padded.Resize(5, false);
    EXPECT_EQ("bXb", Bytes(padded.Replace('a', 'b')));
}

TEST(StringTest, ReplaceText) {
    struct Case {
        const char* pText;
        const char* pFrom;
        const char* pTo;
        const char* pExpected; // nullptr: the result is null
    };
    const Case cases[] = {
        {"aaa", "aa", "b", "ba"},
        {"abc", "abc", "", nullptr},
        {"a-b-c", "-", "+-", "a+-b+-c"},
        {"abab", "ab", "", nullptr},
        {"xyz", "q", "r", "xyz"},
        {"ab", "abc", "z", "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pText);
        String r = String(c.pText).Replace(String(c.pFrom), String(c.pTo));
        if (c.pExpected)
            EXPECT_EQ(c.pExpected, Bytes(r));
        else
            EXPECT_TRUE(IsNull(r));
    }
    EXPECT_TRUE(IsNull(String().Replace("a", "b")));
    String emptyIn = String("").Replace("a", "b");
    EXPECT_FALSE(IsNull(emptyIn));
    EXPECT_TRUE(emptyIn.IsEmpty());
    String text("keep");
    EXPECT_EQ(text.CString(), text.Replace(String(), "x").CString());
}

TEST(StringTest, CaseMappingIsAsciiOnly) {
    EXPECT_EQ("abc-xyz \xC3\x89", Bytes(String("AbC-XyZ \xC3\x89").ToLower()));
    EXPECT_EQ("ABC-XYZ \xC3\xA9", Bytes(String("abc-xyz \xC3\xA9").ToUpper()));
    EXPECT_TRUE(IsNull(String().ToLower()));
    EXPECT_FALSE(IsNull(String("").ToUpper()));
}

TEST(StringTest, TrimmedAndSimplified) {
    EXPECT_EQ("x", Bytes(String(" \tx \r\n").Trimmed()));
    String spaces = String("   ").Trimmed();
    EXPECT_FALSE(IsNull(spaces));
    EXPECT_TRUE(spaces.IsEmpty());
    // The last byte of "à" is 160: not white space, so the character stays whole.
    EXPECT_EQ("\xC3\xA0", Bytes(String("  \xC3\xA0").Trimmed()));
    EXPECT_EQ("\xC2\x85x", Bytes(String("\xC2\x85x\v\f").Trimmed()));

    String clean("no ends");
    EXPECT_EQ(clean.CString(), clean.Trimmed().CString());
    EXPECT_TRUE(IsNull(String().Trimmed()));
    String empty("");
    EXPECT_EQ(empty.CString(), empty.Trimmed().CString());

    EXPECT_EQ("a b", Bytes(String("  a \t\n b  ").Simplified()));
    EXPECT_EQ("a b c", Bytes(String("a\r\rb\f c").Simplified()));
    String allWhite = String(" \t ").Simplified();
    EXPECT_FALSE(IsNull(allWhite));
    EXPECT_TRUE(allWhite.IsEmpty());
    EXPECT_TRUE(IsNull(String().Simplified()));
}

TEST(StringTest, DetachGivesAnOwnWritableBuffer) {
    String a("abc");
    String b = a;
    char* p = b.Detach(1);
    p[1] = 'X';
    EXPECT_EQ("abc", Bytes(a));
    EXPECT_EQ("aXc", Bytes(b));

    String grown("ab");
    grown.Detach(4);
    EXPECT_EQ(std::string("ab\0\0\0", 5), Bytes(grown));

    String null;
    null.Detach(2)[0] = 'z';
    EXPECT_EQ(std::string("z\0\0", 3), Bytes(null));
}

TEST(StringTest, FindCharacterAndPattern) {
    EXPECT_EQ(checked_value<uint32_t>(2), String("abx").Find('X', 0, false));
    EXPECT_FALSE(String("abx").Find('X', 0, true).m_bValid);
    EXPECT_FALSE(String("abx").Find('X', 3, false).m_bValid);
    EXPECT_FALSE(String("abx").Find('X', 9, false).m_bValid);
    EXPECT_FALSE(String().Find('a').m_bValid);
    EXPECT_EQ(checked_value<uint32_t>(3), String("banana").Find('a', 2));

    EXPECT_EQ(checked_value<uint32_t>(2), String("banana").Find("nan"));
    EXPECT_EQ(checked_value<uint32_t>(4), String("banana").Find("na", 3));
    EXPECT_EQ(checked_value<uint32_t>(2), String("baNAna").Find("nAn", 0, false));
    EXPECT_FALSE(String("baNAna").Find("nAn", 0, true).m_bValid);
    EXPECT_EQ(checked_value<uint32_t>(1), String("abc").Find("", 1));
    EXPECT_EQ(checked_value<uint32_t>(1), String("abc").Find(static_cast<const char*>(nullptr), 1));
    EXPECT_FALSE(String("abc").Find("", 3).m_bValid);
    EXPECT_FALSE(String().Find("").m_bValid);
    EXPECT_FALSE(String("abc").Find("abcd").m_bValid);
}

TEST(StringTest, FindLast) {
    String banana("banana");
    EXPECT_EQ(checked_value<uint32_t>(5), banana.FindLast('a'));
    EXPECT_EQ(checked_value<uint32_t>(3), banana.FindLast('a', 4));
    EXPECT_EQ(checked_value<uint32_t>(0), banana.FindLast('B', checked_value<uint32_t>(), false));
    EXPECT_FALSE(banana.FindLast('B').m_bValid);
    EXPECT_FALSE(banana.FindLast('a', 6).m_bValid);
    EXPECT_FALSE(banana.FindLast('z').m_bValid);
    EXPECT_FALSE(String().FindLast('a').m_bValid);
    EXPECT_FALSE(String("").FindLast('a').m_bValid);
}

TEST(StringTest, StartsWithEndsWith) {
    EXPECT_TRUE(String("Preset.xml").EndsWith(".XML", false));
    EXPECT_FALSE(String("Preset.xml").EndsWith(".XML", true));
    EXPECT_TRUE(String("Preset.xml").StartsWith("pre", false));
    EXPECT_FALSE(String("Preset.xml").StartsWith("pre"));
    EXPECT_FALSE(String("ab").StartsWith("abc"));
    EXPECT_FALSE(String("ab").EndsWith("zab"));
    for (const String& s : {String(), String(""), String("abc")}) {
        EXPECT_TRUE(s.StartsWith(String()));
        EXPECT_TRUE(s.StartsWith(""));
        EXPECT_TRUE(s.EndsWith(""));
    }
}

TEST(StringTest, SplitIntoVector) {
    struct Case {
        const char* pText;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {",a", {"", "a"}},
        {"a,b,,", {"a", "b", "", ""}},
        {"abc", {"abc"}},
        {"", {""}},
        {",", {"", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pText);
        std::vector<String> v{String("stale")};
        String(c.pText).Split(',', v);
        EXPECT_EQ(c.pieces, Texts(v));
    }
    // The last piece after a trailing separator is null, as Mid past the end is.
    std::vector<String> v;
    String("a,").Split(',', v);
    ASSERT_EQ(2u, v.size());
    EXPECT_TRUE(IsNull(v[1]));
    String().Split(',', v);
    ASSERT_EQ(1u, v.size());
    EXPECT_TRUE(IsNull(v[0]));

    EXPECT_TRUE(String().Split(',').empty());
    EXPECT_TRUE(String("").Split(',').empty());
    EXPECT_EQ((std::vector<std::string>{"a", "", "b"}), Texts(String("a,,b").Split(',')));
}

TEST(StringTest, Join) {
    EXPECT_EQ("a, b, c", Bytes(String::Join(", ", {String("a"), String("b"), String("c")})));
    EXPECT_EQ("only", Bytes(String::Join(", ", {String("only")})));
    EXPECT_EQ(",", Bytes(String::Join(",", {String(), String("")})));
    EXPECT_TRUE(IsNull(String::Join(", ", {})));
    EXPECT_EQ("\n", Bytes(String::NewLine()));
}

} // namespace
