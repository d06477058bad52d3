#include "platform/MessageDialog.h"

#include <gtest/gtest.h>

#include <string>

namespace MD = Platform::MessageDialog;

// Headless, a message is recorded in order, with its parent; the oldest go
// once the record is full, so a failing session cannot grow it for ever.
TEST(MessageDialog, RecordsInOrderAndKeepsOnlyTheNewest)
{
    MD::ClearRecordedMessages();
    int window = 0;
    MD::ShowMessage(&window, "Title", "Text");
    auto messages = MD::GetRecordedMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].pParentWindow, &window);
    EXPECT_EQ(messages[0].sTitle, "Title");
    EXPECT_EQ(messages[0].sText, "Text");

    for (size_t i = 0; i < MD::kMaxRecorded + 10; ++i)
        MD::ShowMessage(nullptr, "T", std::to_string(i));
    messages = MD::GetRecordedMessages();
    ASSERT_EQ(messages.size(), MD::kMaxRecorded);
    EXPECT_EQ(messages.front().sText, "10");
    EXPECT_EQ(messages.back().sText, std::to_string(MD::kMaxRecorded + 9));

    MD::ClearRecordedMessages();
    EXPECT_TRUE(MD::GetRecordedMessages().empty());
}
