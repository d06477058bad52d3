#pragma once

#include "ui/core/Window.h"

#include <cstdint>

namespace UI {

// One module's box in the signal-flow graph: a faint outline and, while the
// module is enabled, a line with an arrow head through its middle. Passive:
// the graph dialog sizes, drags and focuses it and pushes every state in;
// setting a state does not repaint (the dialog invalidates itself). UI
// thread only.
class MidSideBox : public Window {
public:
    MidSideBox(Frame* pFrame, Window* pParent, const String& name);
    ~MidSideBox() override;

    void Paint(DrawContext& dc) override;

    virtual bool IsActive() const { return m_bActive; }
    virtual void SetActive(bool bActive) { m_bActive = bActive; }
    virtual bool IsMultiBand() const { return false; }
    virtual unsigned GetBandCount() const { return 1; }
    // A single box has no bands: these do nothing.
    virtual void SetBandBypass(unsigned uBand, bool bBypassed) { (void)uBand, (void)bBypassed; }
    virtual void SetBandMute(unsigned uBand, bool bMuted) { (void)uBand, (void)bMuted; }
    virtual void SetBandCount(unsigned uCount) { (void)uCount; }
    virtual void SetSplitLinesShown(bool bShown) { (void)bShown; }
    virtual void SetJoinLinesShown(bool bShown) { (void)bShown; }

    static constexpr uint8_t kOutlineAlpha = 55;
    static constexpr uint8_t kLineAlpha = 205;

protected:
    // One lane of height nLaneHeight whose top is nTop: nothing when muted;
    // the through line while active; the arrow head too unless bypassed.
    void DrawLane(DrawContext& dc, int nLaneHeight, int nTop, bool bBypassed, bool bMuted) const;

    // "TouchscreenPrimaryColor" as it was at construction.
    uint32_t m_uColor;
    bool m_bActive = false;
};

} // namespace UI
