#pragma once

namespace UI {
namespace Native {

// While at least one of our views is open, the messages of
// Platform::MessageDialog also show as alerts: at once on the UI thread,
// from the run loop when they come from another thread. The frame view
// counts itself in and out. UI thread only.
void NoteViewOpened();
void NoteViewClosed();

} // namespace Native
} // namespace UI
