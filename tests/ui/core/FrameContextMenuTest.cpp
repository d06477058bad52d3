/*
 * Checks that a Frame stops returning its registered context menu once that window is deleted,
 * directly or through its parent.
 */
#include "ui/core/UITestSupport.h"

#include <gtest/gtest.h>

namespace {

class FrameContextMenuTest : public UITest::FrameTest {};

TEST_F(FrameContextMenuTest, TheRegisteredMenuIsForgottenWhenItOrItsParentGoes)
{
    UI::Frame& frame = GetFrame();
    EXPECT_EQ(frame.GetContextMenu(), nullptr);
    UI::Window* pMenu = new UI::Window(&frame, nullptr, "Shared Context Menu");
    frame.SetContextMenu(pMenu);
    EXPECT_EQ(frame.GetContextMenu(), pMenu);
    delete pMenu;
    EXPECT_EQ(frame.GetContextMenu(), nullptr);

    // Only the parent is deleted by name here, so the Frame must notice the menu going as a child.
    UI::Window* pParent = new UI::Window(&frame, nullptr, "Main Window");
    frame.SetContextMenu(new UI::Window(&frame, pParent, "Shared Context Menu"));
    delete pParent;
    EXPECT_EQ(frame.GetContextMenu(), nullptr);
}

} // namespace
