/*
 * Drives Util::Clipboard through the platform clipboard and checks what each Put leaves behind.
 * SetUp stores one byte under kOther, so a kOther that is still there shows a Put that changed
 * nothing, and a missing one shows a replacement. Output vectors start with marker bytes to reveal
 * a GetData that leaves them alone.
 */
#include "base/Clipboard.h"

#include "platform/Clipboard.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Util::Clipboard;
using Bytes = std::vector<uint8_t>;

const uint32_t kFormat = 0x48764153; // "HvAS"
const uint32_t kOther = 0x48764254;

class ClipboardTest : public ::testing::Test {
protected:
    // Every test starts from a clipboard holding only other data.
    void SetUp() override { Clipboard::Put(nullptr, kOther, Bytes{1}, String()); }
};

TEST_F(ClipboardTest, RegisterFormatAnswersTheCode)
{
    EXPECT_EQ(Clipboard::RegisterFormat("Halvorn_Audio_SliderValue", kFormat), kFormat);
}

TEST_F(ClipboardTest, PutReplacesWithDataAndText)
{
    Clipboard::Put(nullptr, kFormat, Bytes{1, 2, 3, 4}, "0.50000");
    EXPECT_TRUE(Clipboard::HasData(kFormat));
    EXPECT_FALSE(Clipboard::HasData(kOther));
    Bytes data;
    Clipboard::GetData(nullptr, kFormat, data, 10000);
    EXPECT_EQ(data, (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(Clipboard::GetText(nullptr, 0), "0.50000");
}

TEST_F(ClipboardTest, GetTextTakesATextUpToItsMaximumLengthAndZeroIsNone)
{
    // A default-constructed checked_value is no valid format, so only the text goes in.
    Clipboard::Put(nullptr, checked_value<unsigned>(), Bytes(), "0.50000");
    // The text has 7 characters: a maximum of 6 yields nothing rather than a cut text, 7 still
    // fits, and 0 means no limit.
    EXPECT_TRUE(Clipboard::GetText(nullptr, 6).IsEmpty());
    EXPECT_EQ(Clipboard::GetText(nullptr, 7), "0.50000");
    EXPECT_EQ(Clipboard::GetText(nullptr, 0), "0.50000");
}

TEST_F(ClipboardTest, PutWithoutValidFormatOrDataPutsOnlyTheText)
{
    for (const checked_value<unsigned>& format : {checked_value<unsigned>(), checked_value<unsigned>(kFormat)}) {
        // Seeds kOther again, because the first pass has already replaced it.
        Clipboard::Put(nullptr, kOther, Bytes{1}, String());
        // Each pass lacks one half: the invalid format comes with a byte, the valid one with no
        // data.
        const Bytes vData = format.m_bValid ? Bytes() : Bytes{7};
        Clipboard::Put(nullptr, format, vData, "text");
        EXPECT_FALSE(Clipboard::HasData(kFormat));
        EXPECT_FALSE(Clipboard::HasData(kOther));
        EXPECT_EQ(Clipboard::GetText(nullptr, 0), "text");
    }
}

TEST_F(ClipboardTest, PutWithNothingKeepsTheClipboard)
{
    Clipboard::Put(nullptr, checked_value<unsigned>(), Bytes{5}, String());
    // Neither call has anything to store, so neither may clear what is there.
    Clipboard::Put(nullptr, kFormat, Bytes(), "");
    EXPECT_TRUE(Clipboard::HasData(kOther));
    EXPECT_TRUE(Clipboard::GetText(nullptr, 0).IsEmpty());
}

TEST_F(ClipboardTest, DataOnlyClearsTheText)
{
    Clipboard::Put(nullptr, kFormat, Bytes{1}, "old text");
    Clipboard::Put(nullptr, kOther, Bytes{2}, String());
    EXPECT_TRUE(Clipboard::GetText(nullptr, 0).IsEmpty());
}

TEST_F(ClipboardTest, GetDataHonoursTheMaximum)
{
    Clipboard::Put(nullptr, kFormat, Bytes(10001, 0xAB), String());
    // One byte over the maximum leaves the output as it was; exactly 10000 bytes replace it.
    Bytes data{9, 9};
    Clipboard::GetData(nullptr, kFormat, data, 10000);
    EXPECT_EQ(data, (Bytes{9, 9}));

    Clipboard::Put(nullptr, kFormat, Bytes(10000, 0xCD), String());
    Clipboard::GetData(nullptr, kFormat, data, 10000);
    EXPECT_EQ(data, Bytes(10000, 0xCD));

    // Nothing of the format: untouched.
    data = Bytes{3};
    Clipboard::GetData(nullptr, kOther, data, 10000);
    EXPECT_EQ(data, Bytes{3});
}

TEST_F(ClipboardTest, EmptyDataCountsAsNone)
{
    // Another program may leave a type with no bytes; the type is named by the code in decimal.
    Platform::Clipboard::SetContent({{"1215709523", Platform::Clipboard::Bytes()}});
    EXPECT_FALSE(Clipboard::HasData(kFormat));
    Bytes data{4};
    Clipboard::GetData(nullptr, kFormat, data, 10000);
    EXPECT_EQ(data, Bytes{4});
    // One byte under the same type name is found, so the earlier miss came from the emptiness and
    // not from the name.
    Platform::Clipboard::SetContent({{"1215709523", Platform::Clipboard::Bytes{6}}});
    EXPECT_TRUE(Clipboard::HasData(kFormat));
}

TEST_F(ClipboardTest, TextThatIsNotUTF8GoesEmpty)
{
    // 0xC3 opens a two-byte UTF-8 sequence that the text never finishes; the data beside it is
    // still stored.
    Clipboard::Put(nullptr, kFormat, Bytes{1}, "caf\xC3");
    EXPECT_TRUE(Clipboard::HasData(kFormat));
    EXPECT_TRUE(Clipboard::GetText(nullptr, 0).IsEmpty());
}

} // namespace
