#pragma once

namespace UI {

class Frame;

namespace Native {

// Frame screenshots taken from the layout editor's keys. UI thread only.

// Asks for a PNG file and writes the Frame (or the editor's trim
// rectangle) into it, without the editor's overlay, every pixel opaque.
// The folder and name chosen are remembered in the maker's preferences.
void SaveFrameScreenshotToFile(Frame* pFrame);
// The same picture as a PNG image on the clipboard, its only content.
void SaveFrameScreenshotToClipboard(Frame* pFrame);

} // namespace Native
} // namespace UI
