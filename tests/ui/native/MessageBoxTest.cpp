/*
 * Runs the Dialog questions and messages against AlertScript, which stands in for a user. A test
 * queues button names with QueueButton, calls a Dialog function, then compares its result with the
 * call the script recorded: buttons, message and kind. The script is one shared object, so the
 * fixture resets it before and after each test. A question asked with nothing queued counts as a
 * failure, which is why tests also check the failure count.
 */
#include "ui/native/MessageBox.h"

#include "platform/ui/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using UI::Native::AlertScript;
namespace Dialog = UI::Native::Dialog;

class MessageBoxTest : public ::testing::Test {
protected:
    MessageBoxTest()
    {
        AlertScript::Get().Reset();
        // SetBackend takes ownership on the next line. The raw pointer is only borrowed, for calls
        // such as SetLoginSession, and is not to be deleted here.
        m_pBackend = new UI::Native::HeadlessBackend();
        UI::Native::SetBackend(std::unique_ptr<UI::Native::Backend>(m_pBackend));
    }
    ~MessageBoxTest() override
    {
        AlertScript::Get().Reset();
        UI::Native::SetBackend(nullptr);
    }
    AlertScript& script = AlertScript::Get();
    UI::Native::HeadlessBackend* m_pBackend;
};

std::vector<String> Buttons(std::initializer_list<const char*> list)
{
    return std::vector<String>(list.begin(), list.end());
}

TEST_F(MessageBoxTest, QuestionsAnswerByButton)
{
    // answer "" closes the alert without a button.
    const struct {
        const char* pAnswer;
        bool bNoIsDefault;
        bool bExpected;
    } yesNo[] = {{"Yes", false, true}, {"No", false, false}, {"", false, false},
                 {"Yes", true, true},  {"No", true, false},  {"", true, false}};
    for (const auto& c : yesNo) {
        script.QueueButton(c.pAnswer);
        EXPECT_EQ(c.bExpected, Dialog::AskYesNo(nullptr, "T", "Go?", c.bNoIsDefault, 0, 3))
            << c.pAnswer << " " << c.bNoIsDefault;
        // The default button comes first, so making No the default swaps the pair while each
        // answer keeps its meaning.
        EXPECT_EQ(c.bNoIsDefault ? Buttons({"No", "Yes"}) : Buttons({"Yes", "No"}), script.GetCalls().back().vButtons);
    }

    const struct {
        const char* pAnswer;
        bool bExpected;
        bool bCancelled;
    } yesNoCancel[] = {{"Yes", true, false}, {"No", false, false}, {"Cancel", false, true}, {"", false, true}};
    for (const auto& c : yesNoCancel) {
        script.QueueButton(c.pAnswer);
        // Starts as the opposite of the expected value, so a call that leaves the flag unwritten
        // fails in every row.
        bool bCancelled = !c.bCancelled;
        EXPECT_EQ(c.bExpected, Dialog::AskYesNoCancel(&bCancelled, nullptr, "T", "Save?", true, 0, 3)) << c.pAnswer;
        EXPECT_EQ(c.bCancelled, bCancelled) << c.pAnswer;
        EXPECT_EQ(Buttons({"Yes", "Cancel", "No"}), script.GetCalls().back().vButtons);
    }

    script.QueueButton("OK");
    EXPECT_TRUE(Dialog::AskOkCancel(nullptr, "T", "Sure?", false, 0, 2));
    script.QueueButton("Cancel");
    EXPECT_FALSE(Dialog::AskOkCancel(nullptr, "T", "Sure?", false, 0, 2));
    EXPECT_EQ(Buttons({"OK", "Cancel"}), script.GetCalls().back().vButtons);
    EXPECT_EQ(2, script.GetCalls().back().nKind);
    EXPECT_EQ(String("Sure?"), script.GetCalls().back().sMessage);
    // Closing without a button was queued as an answer too, so it does not count as a failure.
    EXPECT_EQ(0u, script.GetFailureCount());
}

TEST_F(MessageBoxTest, EmptyQueueCancelsAndCountsAFailure)
{
    bool bCancelled = false;
    EXPECT_FALSE(Dialog::AskYesNoCancel(&bCancelled, nullptr, "", "Q", false, 0, 3));
    EXPECT_TRUE(bCancelled);
    EXPECT_FALSE(Dialog::AskYesNo(nullptr, "", "Q", true, 0, 3));
    Dialog::ShowMessage(nullptr, "Title", "Note", false, 0);
    // Two questions and one message each found the queue empty: 2 + 1 = 3, and all three calls
    // were still recorded.
    EXPECT_EQ(3u, script.GetFailureCount());
    ASSERT_EQ(3u, script.GetCalls().size());
    EXPECT_TRUE(script.GetCalls().back().vButtons.empty());
    EXPECT_EQ(String("Note"), script.GetCalls().back().sMessage);
}

TEST_F(MessageBoxTest, WithoutLoginSessionNothingShows)
{
    m_pBackend->SetLoginSession(false);
    // With Yes waiting, an alert that did get shown would return true. False therefore proves the
    // script was not asked.
    script.QueueButton("Yes");
    bool bCancelled = false;
    EXPECT_FALSE(Dialog::AskYesNoCancel(&bCancelled, nullptr, "", "Q", false, 0, 3));
    EXPECT_FALSE(bCancelled);
    EXPECT_FALSE(Dialog::AskYesNo(nullptr, "", "Q", false, 0, 3));
    Dialog::ShowMessage(nullptr, "", "Note", false, 0);
    EXPECT_TRUE(script.GetCalls().empty());
    EXPECT_EQ(0u, script.GetFailureCount());
}

TEST_F(MessageBoxTest, InvalidUTF8ShowsAnEmptyAlert)
{
    script.QueueButton("OK");
    // 0xC3 opens a two-byte UTF-8 sequence, but "(" is no continuation byte. The text is dropped
    // whole, while the alert and its kind 7 still go through.
    Dialog::ShowMessage(nullptr, "", String("bad \xC3("), false, 7);
    ASSERT_EQ(1u, script.GetCalls().size());
    EXPECT_EQ(String(""), script.GetCalls()[0].sMessage);
    EXPECT_EQ(7, script.GetCalls()[0].nKind);
}

} // namespace
