#pragma once

#include "base/Signal.h"
#include "base/String.h"
#include "ui/core/Window.h"

#include <cstdint>
#include <vector>

namespace UI {

class DrawContext;
class Frame;
class GlyphText;

// The strip of numeric readouts above the I/O level meters: peak and RMS of
// up to six channels per side and the loudness values. The meters write the
// numbers; the panel only holds them, tints the background of each one that
// shows something, and reports clicks by side. UI thread only.
class IOReadoutPanel : public Window {
public:
    static const unsigned kReadoutCount = 28;
    // The colours a readout's colour index selects: white, amber, red, grey.
    static const uint32_t kColours[4];

    IOReadoutPanel(Frame* pFrame, Window* pParent, const String& name, unsigned uFontIndex, bool bBackgrounds);

    // Shows the text in the colour; an unchanged text and colour index is
    // not written again, so the meters may call it every tick.
    void SetReadout(unsigned uIndex, const String& text, unsigned uColourIndex);
    // The tips of the peak and RMS readouts without loudness, of the loudness
    // readouts with it, of the range readouts with bLoudnessRange.
    void SetToolTips(bool bLoudness, bool bLoudnessRange);

    GlyphText* GetReadout(unsigned uIndex) const { return uIndex < m_readouts.size() ? m_readouts[uIndex] : nullptr; }
    // The side a readout belongs to: 0 input, 1 output.
    static unsigned SideOf(unsigned uIndex);

    void Paint(DrawContext& dc) override;
    bool LeftDown(const Point& point, unsigned uFlags) override;
    bool RightDown(const Point& point, unsigned uFlags) override;

    Signal<unsigned> m_sigClicked;
    Signal<> m_sigRightClicked;

private:
    std::vector<GlyphText*> m_readouts;
    bool m_bBackgrounds;
};

} // namespace UI
