#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Host {

// The options of "scrall-host editor".
struct EditorOptions {
    std::string m_sBundle;
    bool m_bHeadless = false;
    // 0: the description's editor size.
    int m_iWidth = 0;
    int m_iHeight = 0;
    std::string m_sScreenshot;
    std::string m_sEvents;
    // How long the editor stays open after the events; below 0: until the
    // user closes the window (headless: not at all).
    double m_dSeconds = -1.0;
    // The audio played in real time while the editor is open, looped; empty:
    // a steady sine of kEditorToneHz at kEditorToneDb.
    std::string m_sInput;
    // The editor opens with no parent view: a window of its own.
    bool m_bTopLevel = false;
    // Prints the automatable parameters' values, then each change, while
    // the editor is open.
    bool m_bWatchParameters = false;
};

const double kEditorToneHz = 440.0;
const double kEditorToneDb = -12.0;

// What the host plays into the instance while its editor is open: a file's
// channels looped, or a steady sine with no fade in or out, so that a meter
// reads one level all along. Channel c of the instance takes the file's
// channel c, or its last one when the file has fewer.
class EditorInput {
public:
    // The sine at that rate.
    explicit EditorInput(double dRate);
    // A file; false with the reason, and the input stays as it was.
    bool Load(const std::string& sPath, std::string& error);

    // The rate of the file, or the one the sine was made at.
    double GetRate() const { return m_dRate; }
    // Fills uFrames frames of each channel and moves on by as many.
    void Fill(float* const* ppChannels, uint32_t uChannels, uint32_t uFrames);

private:
    double m_dRate;
    std::vector<std::vector<float>> m_vChannels;
    size_t m_uPosition = 0;
    uint64_t m_uFrame = 0;
};

// One line of an events file.
struct EditorEvent {
    enum Kind { kMouse, kKey, kWait, kCapsLock, kConsole, kScreenshot } m_kind = kWait;
    // kMouse: the event kind, the point, the flags and the wheel delta.
    // kKey: 0 down or 1 up, the key code, the flags. kWait: milliseconds.
    int32_t m_iKind = 0;
    int32_t m_iX = 0;
    int32_t m_iY = 0;
    int32_t m_iFlags = 0;
    int32_t m_iDelta = 0;
    int32_t m_iKey = 0;
    uint32_t m_uWaitMs = 0;
    // kCapsLock: on or off (under X11 the server's lock is set).
    bool m_bOn = false;
    // kConsole: the rest of the line, unchanged. kScreenshot: the PNG's path.
    std::string m_sLine;
};

// The arguments after "editor"; false with the reason.
bool ParseEditorArguments(int argc, char** argv, int iFirst, EditorOptions& options, std::string& error);

// Reads the events file's text: lines "mouse KIND X Y [FLAGS [DELTA]]",
// "key down|up CODE [FLAGS]", "wait MS", "capslock on|off", "console
// LINE" and "screenshot FILE" (what the editor shows at that moment, while
// any window of it is open); blank lines and lines starting with '#' are skipped. KIND is a
// number from 0 to 8 or a name: down, up, double, right-down, right-up,
// right-double, move, wheel (0 to 7), or click, which gives a down and an up
// at the point. False with the line's number and the reason.
bool ParseEditorEvents(const std::string& sText, std::vector<EditorEvent>& vEvents, std::string& error);

// Refuses a screenshot (--screenshot or a screenshot line) that is one of
// the run's inputs, also through links, before anything is written; the
// host's messages then go to stderr when a screenshot is its stdout.
bool CheckEditorFiles(const EditorOptions& options, const std::vector<EditorEvent>& vEvents, std::string& error);

// Writes 0xAARRGGBB pixels (stride = width) as an 8-bit RGB PNG; false with
// the reason.
bool WriteRGBPNG(const std::string& sPath, const std::vector<uint32_t>& vPixels, int iWidth, int iHeight,
                 std::string& error);

// Opens the bundle's editor through the entry protocol (sub-type 0), in a
// top-level X11 window of the host's own as a wrapper does, or headless
// (--headless, or without a display), plays the events (headless through
// selectors 30 and 29, under X11 through the X server as a user's input),
// pumps the run loop and writes the screenshot. Under X11 a loop of the
// editor's that still holds the run a grace after its time is ended by
// closing the window the editor lives in, and a broken connection of the
// host's closes the editor as at any end. A display that DISPLAY names, or
// that --top-level needs, and that cannot be opened is a failure. 0 on
// success, 1 on a failure (the reason on stderr).
int RunEditor(const EditorOptions& options);

} // namespace Host
