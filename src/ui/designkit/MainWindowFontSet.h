#pragma once

namespace UI {

class Canvas;

// The editor's sixteen numbered font slots, filled once when the main window
// is built so that every text can name its font by slot. UI thread only.
class MainWindowFontSet {
public:
    MainWindowFontSet() = delete;

    // Number of faces Build may be given: "Tahoma", "Arial", "Arial Narrow",
    // "Verdana".
    static constexpr unsigned kFaceCount = 4;

    // Replaces slots 0 to 15 of the canvas with new fonts in the chosen
    // face. Returns false and changes nothing for a null canvas or a face
    // index past the table.
    static bool Build(Canvas* pCanvas, unsigned uFaceIndex);
};

} // namespace UI
