// The events file of the editor command: kinds by number and by name.
#include "host/Editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(EditorEventsTest, MouseKindsByNameAndByNumber)
{
    // A number reaches the same kinds as the names, "0" being "down". Kind 8 is given by number
    // only.
    const struct {
        const char* m_pWord;
        int32_t m_iKind;
    } kCases[] = {{"down", 0},         {"up", 1},   {"double", 2}, {"right-down", 3}, {"right-up", 4},
                  {"right-double", 5}, {"move", 6}, {"wheel", 7},  {"0", 0},          {"8", 8}};
    for (const auto& test : kCases) {
        SCOPED_TRACE(test.m_pWord);
        std::vector<Host::EditorEvent> vEvents;
        std::string error;
        // For "down" the line reads "mouse down 12 -3 16 120": position, flags, then wheel delta.
        // The negative y must survive, as a pointer can lie outside the window.
        ASSERT_TRUE(Host::ParseEditorEvents(std::string("mouse ") + test.m_pWord + " 12 -3 16 120", vEvents, error))
            << error;
        ASSERT_EQ(vEvents.size(), 1u);
        EXPECT_EQ(vEvents[0].m_kind, Host::EditorEvent::kMouse);
        EXPECT_EQ(vEvents[0].m_iKind, test.m_iKind);
        EXPECT_EQ(vEvents[0].m_iX, 12);
        EXPECT_EQ(vEvents[0].m_iY, -3);
        EXPECT_EQ(vEvents[0].m_iFlags, 16);
        EXPECT_EQ(vEvents[0].m_iDelta, 120);
    }
}

TEST(EditorEventsTest, AClickIsADownAndAnUpAtOnePointBetweenTheOtherLines)
{
    std::vector<Host::EditorEvent> vEvents;
    std::string error;
    // Four lines also make four events, but not one each: the click gives two and the # line none.
    ASSERT_TRUE(Host::ParseEditorEvents("wait 1000\nmouse click 127 21 16\n# done\nmouse move -20 -20\n", vEvents,
                                        error))
        << error;
    ASSERT_EQ(vEvents.size(), 4u);
    EXPECT_EQ(vEvents[0].m_kind, Host::EditorEvent::kWait);
    for (int i : {1, 2}) {
        EXPECT_EQ(vEvents[i].m_kind, Host::EditorEvent::kMouse);
        // Event 1 is the down, kind 0, and event 2 the up, kind 1, so the kind is the index less
        // one.
        EXPECT_EQ(vEvents[i].m_iKind, i - 1);
        EXPECT_EQ(vEvents[i].m_iX, 127);
        EXPECT_EQ(vEvents[i].m_iY, 21);
        EXPECT_EQ(vEvents[i].m_iFlags, 16);
    }
    EXPECT_EQ(vEvents[3].m_iKind, 6);
}

TEST(EditorEventsTest, AnUnknownKindNamesTheLineAndTheKinds)
{
    // The near misses: one past the highest number, one below the lowest, a name in the wrong
    // case, and a name with a character too many, which a prefix match would let through.
    const char* const kBad[] = {"press", "9", "-1", "Down", "click2"};
    for (const char* pWord : kBad) {
        SCOPED_TRACE(pWord);
        std::vector<Host::EditorEvent> vEvents;
        std::string error;
        EXPECT_FALSE(Host::ParseEditorEvents(std::string("wait 5\n\nmouse ") + pWord + " 1 2\n", vEvents, error));
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(error.rfind("line 3: ", 0), 0u) << error;
        EXPECT_NE(error.find("down, up, double, right-down, right-up, right-double, move, wheel, click"),
                  std::string::npos)
            << error;
    }
    std::vector<Host::EditorEvent> vEvents;
    std::string error;
    // The kind is valid here and the y is not, so the error gives the form of the line instead of
    // the list of kinds.
    EXPECT_FALSE(Host::ParseEditorEvents("mouse click 1 x\n", vEvents, error));
    EXPECT_EQ(error, "line 1: mouse needs KIND X Y [FLAGS [DELTA]]");
}

TEST(EditorEventsTest, AScreenshotTakesTheRestOfTheLineAsItsPath)
{
    std::vector<Host::EditorEvent> vEvents;
    std::string error;
    // The spaces before the path, those after it and the carriage return are dropped, while the
    // space inside the path stays. The wait that follows must still be an event of its own.
    ASSERT_TRUE(Host::ParseEditorEvents("screenshot   /tmp/a shot.png  \r\nwait 1\n", vEvents, error)) << error;
    ASSERT_EQ(vEvents.size(), 2u);
    EXPECT_EQ(vEvents[0].m_kind, Host::EditorEvent::kScreenshot);
    EXPECT_EQ(vEvents[0].m_sLine, "/tmp/a shot.png");
}

} // namespace
