#pragma once

namespace UI {

class Cursor;

namespace Native {

// Shows the cursor over every view of ours, making its backend cursor on
// first use (one per type and variant, kept for the process); nothing when
// it is the one showing.
void ShowCursor(const Cursor& cursor);

} // namespace Native
} // namespace UI
