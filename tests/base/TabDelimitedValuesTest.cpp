/*
 * Checks how Util::TabDelimitedValues splits text into records of equal length. Constructing the
 * object parses the text, so malformed input throws there; the counts and records are read
 * afterwards. The Parse helper turns a whole table into vectors of strings, which the tests
 * compare with the expected rows.
 */
#include "base/TabDelimitedValues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

typedef std::vector<std::vector<std::string>> Table;

Table Parse(const std::string& sText)
{
    Util::TabDelimitedValues table(sText.data(), uint32_t(sText.size()));
    Table out;
    for (uint32_t r = 0; r < table.GetRecordCount(); ++r) {
        const Util::TabDelimitedValues::Record record = table.GetRecord(r);
        EXPECT_EQ(record.second, table.GetFieldCount());
        std::vector<std::string> fields;
        for (uint32_t f = 0; f < record.second; ++f)
            fields.push_back(record.first[f].CString());
        out.push_back(fields);
    }
    return out;
}

TEST(TabDelimitedValues, ParsesWellFormedTables)
{
    struct Case {
        const char* pName;
        std::string sText;
        Table expected;
    };
    const Table kTwoByTwo = {{"a", "b"}, {"c", "d"}};
    // The first line fixes the field count. After that an inner field runs to the next tab, line
    // ends included, and the last field runs to the next line end, tabs included. With two fields,
    // "c\nd\te" gives "c\nd" and "e", while "c\td\te" gives "c" and "d\te". Between records, a run
    // of CR and LF characters counts as one line end.
    const Case cases[] = {
        {"empty", "", {}},
        {"two records", "a\tb\nc\td", kTwoByTwo},
        {"final line feed", "a\tb\nc\td\n", kTwoByTwo},
        {"CR LF", "a\tb\r\nc\td\r\n", kTwoByTwo},
        {"LF CR", "a\tb\n\rc\td", kTwoByTwo},
        {"empty lines between", "a\tb\n\n\nc\td", kTwoByTwo},
        {"only CR", "a\tb\rc\td\r", kTwoByTwo},
        {"one line feed", "\n", {{""}}},
        {"line feed then x", "\nx", {{""}, {"x"}}},
        {"empty outer fields", "\ta\t\n", {{"", "a", ""}}},
        {"trailing tab then line feed", "a\t\n", {{"a", ""}}},
        {"line end inside an inner field", "a\tb\nc\nd\te", {{"a", "b"}, {"c\nd", "e"}}},
        {"tab inside the last field", "a\tb\nc\td\te", {{"a", "b"}, {"c", "d\te"}}},
        {"three fields like the parameter list", "Name\tKind\tIndex\nGain\tFloat\t0\nMix\tFloat\t1\n",
         {{"Name", "Kind", "Index"}, {"Gain", "Float", "0"}, {"Mix", "Float", "1"}}},
        {"no header skipped, no trimming", " a \t b \n", {{" a ", " b "}}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.pName);
        EXPECT_EQ(Parse(tc.sText), tc.expected);
    }
}

TEST(TabDelimitedValues, FieldCountComesFromTheFirstLine)
{
    const std::string sText = "a\tb\tc\nd\te\tf\n";
    Util::TabDelimitedValues table(sText.data(), uint32_t(sText.size()));
    EXPECT_EQ(table.GetFieldCount(), 3u);
    EXPECT_EQ(table.GetRecordCount(), 2u);

    Util::TabDelimitedValues empty(nullptr, 0);
    EXPECT_EQ(empty.GetFieldCount(), 0u);
    EXPECT_EQ(empty.GetRecordCount(), 0u);
}

TEST(TabDelimitedValues, ZeroByteEndsItsFieldOnly)
{
    // The explicit length keeps the zero byte, at which a plain const char* conversion would stop.
    // The first field then reads as "a", and the tab after z still separates it from b.
    const std::string sText("a\0z\tb\nc\td", 10);
    EXPECT_EQ(Parse(sText), (Table{{"a", "b"}, {"c", "d"}}));
}

TEST(TabDelimitedValues, RecordBeyondTheTableIsEmpty)
{
    const std::string sText = "a\tb\n";
    Util::TabDelimitedValues table(sText.data(), uint32_t(sText.size()));
    // Index 1 is the first past a table of one record. The count of 0 keeps a loop over the fields
    // from touching the null pointer.
    const Util::TabDelimitedValues::Record record = table.GetRecord(1);
    EXPECT_EQ(record.first, nullptr);
    EXPECT_EQ(record.second, 0u);
}

TEST(TabDelimitedValues, RejectsMalformedTables)
{
    const char* kExpectedTab = "Expected tab, hit end of data";
    const char* kLastRecord = "Last record did not contain the right amount of fields";
    struct Case {
        std::string sText;
        const char* pMessage;
    };
    // An inner field that finds no tab gives the first message: in "a\tb\nc\n" the search from c
    // runs to the end. Data that stops right after a tab leaves the record short and gives the
    // second. A line end makes the difference: "a\t\n" is a valid record with an empty last field,
    // "a\t" is not.
    const Case cases[] = {
        {"a\tb\nc\n", kExpectedTab},
        {"a\tb\nc", kExpectedTab},
        {"a\tb\tc\nd\te\n", kExpectedTab},
        {"a\tb\nc\t", kLastRecord},
        {"a\t", kLastRecord},
        {"a\t\t\n\t", kLastRecord},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(testing::PrintToString(tc.sText));
        try {
            Util::TabDelimitedValues table(tc.sText.data(), uint32_t(tc.sText.size()));
            // Reached only when the constructor returns, so a table that parses by mistake can't
            // pass unnoticed.
            ADD_FAILURE() << "parsed a malformed table";
        } catch (const Util::Exception::TabDelimitedValuesParse& e) {
            EXPECT_STREQ(e.GetMessage().CString(), tc.pMessage);
            EXPECT_EQ(e.GetCode(), 0);
            EXPECT_GT(e.GetLine(), 0);
            EXPECT_NE(std::string(e.GetSourceFile().CString()).find("TabDelimitedValues.cpp"), std::string::npos);
            const std::string sDescription = e.GetDescription().CString();
            EXPECT_NE(sDescription.find(tc.pMessage), std::string::npos);
            EXPECT_NE(sDescription.find("\nTabDelimitedValuesParse\n"), std::string::npos);
        }
    }
}

} // namespace
