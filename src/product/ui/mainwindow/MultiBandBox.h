#pragma once

#include "product/ui/mainwindow/MidSideBox.h"

#include <bitset>

namespace UI {

// The box of a module that splits the signal into bands: one lane per band,
// band 0 at the bottom, each with its bypass and mute state, and bus lines
// on the left (split) and right (join) edges from the box's middle to every
// lane that sounds. Draws everything in the colour it took at construction.
// UI thread only.
class MultiBandBox : public MidSideBox {
public:
    static constexpr unsigned kMaxBands = 4;

    MultiBandBox(Frame* pFrame, Window* pParent, const String& name);
    ~MultiBandBox() override;

    void Paint(DrawContext& dc) override;

    bool IsMultiBand() const override { return true; }
    unsigned GetBandCount() const override { return static_cast<unsigned>(m_nBandCount); }
    // Bands at or above kMaxBands are ignored.
    void SetBandBypass(unsigned uBand, bool bBypassed) override;
    void SetBandMute(unsigned uBand, bool bMuted) override;
    // The height is the caller's business.
    void SetBandCount(unsigned uCount) override { m_nBandCount = static_cast<int32_t>(uCount); }
    void SetSplitLinesShown(bool bShown) override { m_bSplitLinesShown = bShown; }
    void SetJoinLinesShown(bool bShown) override { m_bJoinLinesShown = bShown; }

private:
    void DrawBuses(DrawContext& dc, int nWidth, int nHeight) const;
    bool IsBandMuted(unsigned uBand) const { return uBand < kMaxBands && m_bandMute[uBand]; }

    int32_t m_nBandCount = 4;
    bool m_bSplitLinesShown = false;
    bool m_bJoinLinesShown = false;
    std::bitset<kMaxBands> m_bandBypass;
    std::bitset<kMaxBands> m_bandMute;
};

} // namespace UI
