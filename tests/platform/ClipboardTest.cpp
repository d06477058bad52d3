/*
 * Checks that each SetContent call on the shared clipboard drops every earlier type, and how a
 * type held with no bytes differs from one that is absent.
 */
#include "platform/Clipboard.h"

#include <gtest/gtest.h>

namespace {

using Platform::Clipboard::Bytes;

TEST(PlatformClipboard, ContentIsReplacedAsAWhole)
{
    Platform::Clipboard::SetContent({{"1", Bytes{1, 2, 3}}, {Platform::Clipboard::kTextType, Bytes{'h', 'i'}}});
    Bytes data;
    ASSERT_TRUE(Platform::Clipboard::GetData("1", data));
    EXPECT_EQ(data, (Bytes{1, 2, 3}));
    ASSERT_TRUE(Platform::Clipboard::GetData(Platform::Clipboard::kTextType, data));
    EXPECT_EQ(data, (Bytes{'h', 'i'}));
    EXPECT_TRUE(Platform::Clipboard::Holds("1"));

    Platform::Clipboard::SetContent({{"2", Bytes{}}});
    // The 9 shows that a failed GetData leaves the caller's buffer alone, while the later
    // successful read of the empty type must clear it.
    data = Bytes{9};
    EXPECT_FALSE(Platform::Clipboard::GetData("1", data));
    EXPECT_FALSE(Platform::Clipboard::GetData(Platform::Clipboard::kTextType, data));
    EXPECT_EQ(data, Bytes{9});
    EXPECT_TRUE(Platform::Clipboard::GetData("2", data));
    EXPECT_TRUE(data.empty());
    EXPECT_FALSE(Platform::Clipboard::Holds("2")) << "empty";
    EXPECT_FALSE(Platform::Clipboard::Holds("1"));

    Platform::Clipboard::SetContent({});
    EXPECT_FALSE(Platform::Clipboard::GetData("2", data));
}

} // namespace
