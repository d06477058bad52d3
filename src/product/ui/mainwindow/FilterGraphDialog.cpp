/*
 * Shows the seven processing modules as a row of boxes joined by wires and lets the user reorder
 * them by dragging or with the keyboard. The shared state is m_vEntries: an index is a position in
 * the chain, iModule says which module stands there. Edits change m_vEntries first, CommitOrder
 * then writes the order to m_pGlobal, and Refresh reads it back along with the modules' states.
 * Two adjacent filters may run in parallel, which changes layout, drop targets and wires. Layout
 * steps run in a fixed order: box heights, box positions, labels.
 */
#include "product/ui/mainwindow/FilterGraphDialog.h"

#include "dsp/boxmodeler/BoxModeler.h"
#include "dsp/delay/Delay.h"
#include "dsp/filters/CrossOver.h"
#include "dsp/filters/MultibandElementCanopy.h"
#include "dsp/filters/PreFilter.h"
#include "params/BoolParam.h"
#include "params/EnumParam.h"
#include "params/Param.h"
#include "plugin/Plugin.h"
#include "product/dsp/DSPSet.h"
#include "product/dsp/DistortionCanopy.h"
#include "product/dsp/Scrall.h"
#include "product/dsp/ScrallDynamics.h"
#include "product/ui/mainwindow/MidSideBox.h"
#include "product/ui/mainwindow/MultiBandBox.h"
#include "product/ui/presets/HistoryWindow.h"
#include "ui/core/Box.h"
#include "ui/core/Frame.h"
#include "ui/core/Line.h"
#include "ui/core/Text.h"
#include "ui/core/WindowAnimator.h"
#include "ui/designkit/OrvaneDialogButton.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/VectorRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace UI {
namespace Dialog {

namespace {

// These are module numbers as used by ModuleElement and GetModuleName, not positions in the chain.
const int kFilterModules[2] = {0, 2};
const int kDistortionModule = 1;
const int kDynamicsModule = 4;
const float kDash = 3.0f;
const float kDashGap = 2.0f;

// Null goes in and null comes out, so callers can look up parameters of elements that may not
// exist.
Controller::BoolParam* BoolOf(DSP::Element* pElement, const String& name)
{
    return pElement ? pElement->GetBoolController(name) : nullptr;
}

Controller::EnumParam* EnumOf(DSP::Element* pElement, const String& name)
{
    return pElement ? pElement->GetEnumController(name) : nullptr;
}

// A missing parameter reads as false.
bool BoolValue(Controller::BoolParam* pParam)
{
    return pParam && pParam->GetValue();
}

bool IsFilterModule(int iModule)
{
    return iModule == kFilterModules[0] || iModule == kFilterModules[1];
}

// The element that gives a module's enabled state, as the table of modules
// names it; null for the spectrum and unknown modules.
DSP::Element* ModuleElement(DSP::DSPSet& set, unsigned uModule)
{
    switch (uModule) {
    case 0: return set.GetPrimaryFilter().get();
    case 1: return set.GetDistortion().get();
    case 2: return set.GetSecondaryFilter().get();
    case 3: return set.GetBoxModeler().get();
    case 4: return set.GetDynamics().get();
    case 5: return set.GetDelay().get();
    default: return nullptr;
    }
}

// Anchors are the middle of a box's edge in the dialog's coordinates: top 100 and height 60 give y
// = 130.
Point LeftAnchor(const Window* pBox)
{
    const Rect& r = pBox->GetRect();
    return Point(r.left, r.top + pBox->GetHeight() / 2);
}

Point RightAnchor(const Window* pBox)
{
    const Rect& r = pBox->GetRect();
    return Point(r.right, r.top + pBox->GetHeight() / 2);
}

// The connection lines of one paint: solid or dashed polylines through
// pixel centres.
class LinePainter {
public:
    LinePainter(DrawContext& dc, uint32_t uColor) : m_renderer(String("FilterGraph"), &dc), m_uColor(uColor) {}

    void Polyline(const std::vector<Point>& points, bool bDashed)
    {
        std::vector<float> vX, vY;
        for (const Point& p : points) {
            // The half pixel moves the line onto pixel centres, so that a width of 1 covers one
            // row or column and does not straddle two.
            vX.push_back(float(p.x) + 0.5f);
            vY.push_back(float(p.y) + 0.5f);
        }
        const unsigned uCount = static_cast<unsigned>(points.size());
        // Dashed lines are handed over whole, solid ones pair by pair: four points make three
        // segments. Fewer than two points draw no solid line.
        if (bDashed)
            m_renderer.DrawDashedPolyline(vX.data(), vY.data(), uCount, m_uColor, false, 1.0f, kDash, kDashGap, 0.0f,
                                          1.0f);
        else
            for (unsigned u = 1; u < uCount; ++u)
                m_renderer.DrawLine(m_uColor, vX[u - 1], vY[u - 1], vX[u], vY[u], 1.0f);
    }

    // From A's right anchor across to the middle, up or down to B's height,
    // then on to B's left anchor.
    void Elbow(const Window* pA, const Window* pB, bool bDashed, bool bStraightWhenLevel)
    {
        const Point a = RightAnchor(pA);
        const Point b = LeftAnchor(pB);
        if (bStraightWhenLevel && a.y == b.y) {
            Polyline({a, b}, bDashed);
            return;
        }
        // Halfway between the facing edges: right 100 and left 140 bend at 120. It also holds
        // while a dragged B lies to the left of A, where 100 and 60 bend at 80.
        const int xm = a.x + (pB->GetRect().left - pA->GetRect().right) / 2;
        Polyline({a, Point(xm, a.y), Point(xm, b.y), b}, bDashed);
    }

private:
    VectorRenderer m_renderer;
    uint32_t m_uColor;
};

} // namespace

FilterGraph::FilterGraph(Frame* pFrame, Window* pParent, HistoryWindow* pHistory)
    : Base(pFrame, pParent, String("FilterGraph"), String("Signal Flow Graph"), 0, false, false), PluginWindow(this),
      m_pOwnerFrame(pFrame), m_pGlobal(nullptr), m_pHistory(pHistory)
{
    // Without a product set m_pGlobal stays null; the methods that use the order check for that.
    if (DSP::DSPSet* pSet = GetProductSet())
        m_pGlobal = pSet->GetGlobal().get();

    const uint32_t uForeground = GetPaletteColor(String("DialogForegroundColor")).m_val;
    const uint32_t uBackground = GetPaletteColor(String("DialogBackgroundColor")).m_val;
    SetColor(uForeground);
    for (Window* pPart : std::initializer_list<Window*>{m_pBorderBox, m_pTopBox, m_pCaptionText, m_pCaptionLine})
        if (pPart)
            pPart->SetColor(uForeground);
    if (m_pInteriorBox) {
        m_pInteriorBox->SetColor(uBackground);
        // The top byte of the palette colour is its alpha, which the box takes separately.
        m_pInteriorBox->SetAlpha(static_cast<uint8_t>(uBackground >> 24));
    }

    m_pCloseButton = new OrvaneDialogButton(pFrame, this, String("Close Button"), String("Close"));
    m_pCloseButton->m_sigClicked.connect([this] { OnCloseClicked(); }, *this);
    m_pResetButton = new OrvaneDialogButton(pFrame, this, String("Reset Button"), String("Reset"));
    m_pResetButton->m_sigClicked.connect([this] { OnResetClicked(); }, *this);

    // Besides being the backdrop, this window carries the fade: the animations change its alpha
    // and Paint takes the wires' alpha from it.
    m_pBackgroundWindow = new Window(pFrame, this, String("Signal Flow Graph Background Window"));

    // Entries are created in module order, so position and module number coincide until Refresh or
    // a move rearranges them.
    for (unsigned uModule = 0; uModule < kModuleCount; ++uModule) {
        const String name = GetModuleName(uModule);
        MidSideBox* pBox;
        if (ModuleHasBands(static_cast<int>(uModule))) {
            pBox = new MultiBandBox(pFrame, this, String("Signal Flow Graph %1 Box").Arg(name));
            pBox->SetSize(kBoxSize, kMultiBandHeightAtCreation);
        } else {
            pBox = new MidSideBox(pFrame, this, String("Signal Flow Graph %1 Box").Arg(name));
            pBox->SetSize(kBoxSize, kBoxSize);
        }
        pBox->SetEnabled(true);
        Text* pLabel = new Text(pFrame, this, String("Signal Flow Graph %1 Text").Arg(name), name,
                                checked_value<unsigned>(), 4, checked_value<Point>(), checked_value<uint32_t>(),
                                checked_value<String>(String("TouchscreenPrimaryColor")), true);
        m_vEntries.push_back(Entry{static_cast<int32_t>(uModule), pBox, pLabel});
    }

    ConnectSignals();

    SetLayoutName(String("Layout_FilterGraph"));
    LoadLayoutFile();
    // The dialog's size is read after the layout has been loaded; the box slots below depend on it
    // too.
    m_pBackgroundWindow->SetRect(0, 0, GetWidth(), GetHeight());
    LayoutBoxes();
    PlaceLabels();
}

FilterGraph::~FilterGraph() = default;

void FilterGraph::ConnectSignals()
{
    DSP::DSPSet* pSet = GetProductSet();
    if (!pSet)
        return;
    // Three levels of update: refresh rereads order and enabled states, layout recomputes band
    // counts and positions, bandState copies the bands' bypass and mute flags.
    auto refresh = [this](const bool&) { Refresh(); };
    auto layout = [this](const bool&) { OnBandLayoutChanged(); };
    auto layoutEnum = [this](const unsigned int&) { OnBandLayoutChanged(); };
    auto bandState = [this](const bool&) { OnBandStateChanged(); };
    auto connectBool = [this](Controller::BoolParam* pParam, const std::function<void(const bool&)>& slot) {
        if (pParam)
            pParam->m_sigValueChanged.connect(slot, *this);
    };

    if (m_pGlobal) {
        m_pGlobal->m_sigOrderChanged.connect([this] { Refresh(); }, *this);
        m_pGlobal->m_sigOrderChanged.connect([this] { OnOrderChanged(); }, *this);
    }
    // Switching between parallel and serial moves the filter boxes but leaves the order alone, so
    // the layout slot is enough.
    connectBool(GetParallelParam(), layout);

    DSP::Element* pDynamics = pSet->GetDynamics().get();
    DSP::Element* pDynamicsCrossover = pSet->GetDynamicsCrossover().get();
    DSP::Element* pDistortionCrossover = pSet->GetDistortionCrossover().get();
    connectBool(BoolOf(pDynamics, String("Enable Multiband")), layout);
    if (Controller::EnumParam* pBands = EnumOf(pDynamicsCrossover, String("Number of Bands")))
        pBands->m_sigValueChanged.connect(layoutEnum, *this);
    if (DSP::MultibandElementCanopy* pDistortion = pSet->GetDistortion().get()) {
        // The distortion element supplies its own parameter names, so it is connected apart from
        // the modules that share "Bypass" and "Solo Mute".
        connectBool(BoolOf(pDistortion, pDistortion->GetEnableMultibandParam()), layout);
        if (Controller::EnumParam* pBands = EnumOf(pDistortionCrossover, String("Number of Bands")))
            pBands->m_sigValueChanged.connect(layoutEnum, *this);
        connectBool(BoolOf(pDistortion, pDistortion->GetModuleBypassParam()), refresh);
        connectBool(BoolOf(pDistortion, pDistortion->GetModuleSoloMuteParam()), refresh);
    }
    DSP::Element* const modules[] = {pDynamics, pSet->GetDelay().get(), pSet->GetBoxModeler().get(),
                                     pSet->GetPrimaryFilter().get(), pSet->GetSecondaryFilter().get()};
    for (DSP::Element* pElement : modules) {
        connectBool(BoolOf(pElement, String("Bypass")), refresh);
        connectBool(BoolOf(pElement, String("Solo Mute")), refresh);
    }
    // Parameter names count bands from 1, while the boxes count from 0; ReadBandFlag makes the
    // conversion.
    for (int iBand = 1; iBand <= 4; ++iBand) {
        connectBool(BoolOf(pDynamicsCrossover, String("Band %1 Bypass").Arg(iBand)), bandState);
        connectBool(BoolOf(pDistortionCrossover, String("Band %1 Bypass").Arg(iBand)), bandState);
        connectBool(BoolOf(pDynamicsCrossover, String("Band %1 Mute").Arg(iBand)), bandState);
        connectBool(BoolOf(pDistortionCrossover, String("Band %1 Mute").Arg(iBand)), bandState);
    }
}

// Takes a module number. It decides which box class the constructor creates and which modules
// GetBandCount and ReadBandFlag look up, so a new banded module needs a branch in those two as
// well.
bool FilterGraph::ModuleHasBands(int iModule)
{
    return iModule == kDistortionModule || iModule == kDynamicsModule;
}

String FilterGraph::GetModuleName(unsigned uModule)
{
    // The order must match the cases of ModuleElement, since both are indexed by module number.
    static const char* const kNames[kModuleCount] = {"Filter 1", "Scrall", "Filter 2", "Convolve",
                                                     "Dynamics", "Delay",  "Spectrum"};
    return uModule < kModuleCount ? String(kNames[uModule]) : String();
}

bool FilterGraph::IsModuleEnabled(DSP::ElementThreadID threadID, Plugin* pPlugin, unsigned uModule)
{
    // The spectrum has no element to ask, so it counts as enabled even without a plugin.
    if (uModule == 6)
        return true;
    if (uModule >= kModuleCount || !pPlugin)
        return false;
    DSP::DSPSet* pSet = dynamic_cast<DSP::DSPSet*>(&pPlugin->GetDSPSet());
    DSP::Element* pElement = pSet ? ModuleElement(*pSet, uModule) : nullptr;
    return pElement && pElement->IsEnabled(threadID);
}

DSP::DSPSet* FilterGraph::GetProductSet() const
{
    // Null when the plugin's set is of another type, so each caller has to check.
    return dynamic_cast<DSP::DSPSet*>(GetDSPSet());
}

Controller::BoolParam* FilterGraph::GetParallelParam() const
{
    return BoolOf(m_pGlobal, String("Process Parallel Filters"));
}

bool FilterGraph::IsParallel() const
{
    return BoolValue(GetParallelParam());
}

void FilterGraph::SetParallel(bool bParallel)
{
    // The edit bracket makes this one complete parameter edit. Without the parameter nothing
    // happens and IsParallel stays false.
    if (Controller::BoolParam* pParam = GetParallelParam())
        Controller::SetInEditBracket<bool>(*pParam, bParallel);
}

bool FilterGraph::IsFilter(unsigned uPosition) const
{
    // Takes a position, not a module number; a position past the end is simply not a filter.
    return uPosition < m_vEntries.size() && IsFilterModule(m_vEntries[uPosition].iModule);
}

unsigned FilterGraph::GetFilterPairStart() const
{
    for (unsigned u = 0; u < m_vEntries.size(); ++u)
        if (IsFilter(u))
            return u;
    // Without a filter the entry count is returned, which makes the range check in
    // AreFiltersAdjacent fail.
    return GetEntryCount();
}

bool FilterGraph::AreFiltersAdjacent() const
{
    const unsigned uFirst = GetFilterPairStart();
    return uFirst + 1 < m_vEntries.size() && IsFilter(uFirst + 1);
}

Point FilterGraph::GetSlotCentre(unsigned uPosition) const
{
    const int n = static_cast<int>(m_vEntries.size());
    // Each position gets an equal share of the width between the margins. With width 740, a margin
    // of 20 and seven boxes the step is 100, so position 2 is centred at 20 + 200 + 50 = 270.
    const int nStep = n > 0 ? (GetWidth() - 2 * kHorizontalMargin) / n : 0;
    const int x = kHorizontalMargin + nStep * static_cast<int>(uPosition) + nStep / 2;
    int y = (GetHeight() - 2 * kVerticalMargin) / 2 + kVerticalMargin;
    if (IsParallel() && IsFilter(uPosition)) {
        const int d = m_vEntries[uPosition].pBox->GetHeight() / 2 + kParallelGap;
        // Parallel filters are neighbours, so one position is odd and the other even: the odd one
        // goes above the middle row, the even one below. Half the box height is included so that
        // the gap is measured from the box's edge.
        y = (uPosition % 2) ? y - d : y + d;
    }
    return Point(x, y);
}

void FilterGraph::LayoutBoxes()
{
    for (unsigned p = 0; p < m_vEntries.size(); ++p) {
        // The dragged box follows the pointer, so it must not be pulled back to its slot while the
        // others make room.
        if (m_bDragging && p == m_uDraggedPosition)
            continue;
        MidSideBox* pBox = m_vEntries[p].pBox;
        const Point centre = GetSlotCentre(p);
        pBox->SetRect(centre.x - pBox->GetWidth() / 2, centre.y - pBox->GetHeight() / 2, pBox->GetWidth(),
                      pBox->GetHeight());
    }
    if (IsParallel()) {
        const unsigned uFirst = GetFilterPairStart();
        if (uFirst < m_vEntries.size()) {
            const int iOther = m_vEntries[uFirst].iModule == kFilterModules[0] ? kFilterModules[1] : kFilterModules[0];
            unsigned uOther = 0;
            for (unsigned u = 0; u < m_vEntries.size(); ++u)
                if (m_vEntries[u].iModule == iOther)
                    uOther = u;
            MidSideBox* pA = m_vEntries[uFirst].pBox;
            MidSideBox* pB = m_vEntries[uOther].pBox;
            const int a = pA->GetRect().left;
            const int b = pB->GetRect().left;
            // Both filters take the midpoint of their left edges so that they stand one above the
            // other: 200 and 300 give 300 - 50 = 250. Their tops stay as they are.
            const int nLeft = std::max(a, b) - std::abs(a - b) / 2;
            for (MidSideBox* pBox : {pA, pB})
                pBox->SetRect(nLeft, pBox->GetRect().top, pBox->GetWidth(), pBox->GetHeight());
        }
    }
    Invalidate();
}

void FilterGraph::PlaceLabels()
{
    for (unsigned p = 0; p < m_vEntries.size(); ++p) {
        const Window* pBox = m_vEntries[p].pBox;
        Text* pLabel = m_vEntries[p].pLabel;
        const int w = pBox->GetWidth();
        const int h = pBox->GetHeight();
        const int lw = pLabel->GetWidth();
        const int lh = pLabel->GetHeight();
        // Labels alternate below and above, which keeps neighbouring ones apart and puts those of
        // parallel filters on the outer sides. kLabelGap runs from the box's edge to the label's
        // centre: top 100, height 60, gap 10 and label height 20 put an even label at 160 and an
        // odd one at 80.
        const int s = (p % 2) ? -1 : 1;
        pLabel->SetRect(pBox->GetRect().left + w / 2 - lw / 2, pBox->GetRect().top + h / 2 + s * (h / 2 + kLabelGap) - lh / 2,
                        lw, lh);
    }
}

void FilterGraph::Refresh()
{
    if (!m_pGlobal)
        return;
    std::vector<uint32_t> order(kModuleCount);
    m_pGlobal->GetFilterGraphIndices(order);
    std::vector<uint32_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    // The order must hold each of 0 to 6 exactly once. With a duplicate, say 0, 0, 2, the sorted
    // entry 1 is 0 and the method returns with the boxes untouched. The size is tested first so
    // that sorted[u] stays in range.
    for (uint32_t u = 0; u < kModuleCount; ++u)
        if (sorted.size() != kModuleCount || sorted[u] != u)
            return;

    // Existing entries are rearranged and their boxes kept. As the order is a permutation, no box
    // is lost or doubled.
    std::vector<Entry> vEntries;
    for (uint32_t uModule : order)
        for (const Entry& entry : m_vEntries)
            if (entry.iModule == static_cast<int32_t>(uModule))
                vEntries.push_back(entry);
    m_vEntries.swap(vEntries);

    Plugin* pPlugin = GetPlugin();
    for (unsigned k = 0; k < m_vEntries.size(); ++k) {
        MidSideBox* pBox = m_vEntries[k].pBox;
        pBox->SetActive(IsModuleEnabled(1, pPlugin, static_cast<unsigned>(m_vEntries[k].iModule)));
        if (pBox->IsMultiBand()) {
            const unsigned uBands = GetBandCount(k);
            pBox->SetBandCount(uBands);
            // Heights must be set before LayoutBoxes, which centres each box by its height and
            // uses it for the parallel offset.
            pBox->SetHeight(kLaneHeight * static_cast<int>(uBands));
            pBox->SetSplitLinesShown(pBox->IsActive());
            pBox->SetJoinLinesShown(pBox->IsActive());
        }
    }
    UpdateBandStates();
    LayoutBoxes();
    PlaceLabels();
}

unsigned FilterGraph::GetBandCount(unsigned uPosition) const
{
    const int iModule = m_vEntries[uPosition].iModule;
    DSP::DSPSet* pSet = GetProductSet();
    // The fallback of 4 applies without a product set or for a module without bands; with
    // multiband switched off the count is 1.
    if (!pSet || !ModuleHasBands(iModule))
        return 4;
    bool bMultiband;
    Controller::EnumParam* pBands;
    if (iModule == kDynamicsModule) {
        bMultiband = BoolValue(BoolOf(pSet->GetDynamics().get(), String("Enable Multiband")));
        pBands = EnumOf(pSet->GetDynamicsCrossover().get(), String("Number of Bands"));
    } else {
        DSP::MultibandElementCanopy* pDistortion = pSet->GetDistortion().get();
        bMultiband = pDistortion && BoolValue(BoolOf(pDistortion, pDistortion->GetEnableMultibandParam()));
        pBands = EnumOf(pSet->GetDistortionCrossover().get(), String("Number of Bands"));
    }
    if (!bMultiband || !pBands)
        return 1;
    // The crossover's range is 1 to 4 bands; a box never gets another count.
    return std::min(std::max(pBands->GetValue(), 1u), unsigned(MultiBandBox::kMaxBands));
}

bool FilterGraph::ReadBandFlag(const char* pFormat, unsigned uBand, unsigned uPosition) const
{
    const int iModule = m_vEntries[uPosition].iModule;
    DSP::DSPSet* pSet = GetProductSet();
    if (!pSet || !ModuleHasBands(iModule))
        return false;
    DSP::Element* pCrossover =
        iModule == kDynamicsModule ? pSet->GetDynamicsCrossover().get() : pSet->GetDistortionCrossover().get();
    // Band 0 with "Band %1 Mute" reads "Band 1 Mute". Both crossovers use the same names, so the
    // module merely selects the element.
    return BoolValue(BoolOf(pCrossover, String(pFormat).Arg(static_cast<int>(uBand) + 1)));
}

bool FilterGraph::IsBandBypassed(unsigned uBand, unsigned uPosition) const
{
    return ReadBandFlag("Band %1 Bypass", uBand, uPosition);
}

bool FilterGraph::IsBandMuted(unsigned uBand, unsigned uPosition) const
{
    return ReadBandFlag("Band %1 Mute", uBand, uPosition);
}

void FilterGraph::UpdateBandStates()
{
    for (unsigned k = 0; k < m_vEntries.size(); ++k) {
        MidSideBox* pBox = m_vEntries[k].pBox;
        if (!pBox->IsMultiBand())
            continue;
        const unsigned uBands = GetBandCount(k);
        // Flags are copied for the bands in use, so this has to run again when the count grows.
        for (unsigned j = 0; j < uBands; ++j) {
            pBox->SetBandBypass(j, IsBandBypassed(j, k));
            pBox->SetBandMute(j, IsBandMuted(j, k));
        }
    }
    Invalidate();
}

// Sets counts and heights exactly as Refresh does but moves nothing; the caller must lay out boxes
// and labels afterwards.
void FilterGraph::ApplyBandCounts()
{
    for (unsigned k = 0; k < m_vEntries.size(); ++k) {
        MidSideBox* pBox = m_vEntries[k].pBox;
        if (!pBox->IsMultiBand())
            continue;
        const unsigned uBands = GetBandCount(k);
        pBox->SetBandCount(uBands);
        pBox->SetHeight(kLaneHeight * static_cast<int>(uBands));
    }
}

bool FilterGraph::IsSilentParallelBranch(unsigned uPosition) const
{
    if (!IsParallel() || !IsFilter(uPosition))
        return false;
    DSP::DSPSet* pSet = GetProductSet();
    if (!pSet)
        return false;
    DSP::Element* pPrimary = pSet->GetPrimaryFilter().get();
    DSP::Element* pSecondary = pSet->GetSecondaryFilter().get();
    const bool bPrimary = m_vEntries[uPosition].iModule == kFilterModules[0];
    DSP::Element* pThis = bPrimary ? pPrimary : pSecondary;
    DSP::Element* pOther = bPrimary ? pSecondary : pPrimary;
    // A branch counts as silent when it is bypassed and the other is not. If both are bypassed,
    // neither wire is dashed.
    return BoolValue(BoolOf(pThis, String("Bypass"))) && !BoolValue(BoolOf(pOther, String("Bypass")));
}

void FilterGraph::OnCloseClicked()
{
    Close(true);
}

void FilterGraph::OnResetClicked()
{
    // Ascending module numbers are the default order. It puts the filters at positions 0 and 2, no
    // longer adjacent, so parallel mode has to go off with it.
    std::stable_sort(m_vEntries.begin(), m_vEntries.end(),
                     [](const Entry& a, const Entry& b) { return a.iModule < b.iModule; });
    SetParallel(false);
    // Must come before Refresh, which rebuilds m_vEntries from m_pGlobal and would otherwise bring
    // the old order back.
    CommitOrder();
    Refresh();
}

void FilterGraph::OnOrderChanged()
{
    if (DSP::DSPSet* pSet = GetProductSet())
        pSet->ReseedRandomParam(true);
}

void FilterGraph::OnBandLayoutChanged()
{
    // Counts fix the heights, the flags follow for the bands now in use, then boxes are centred by
    // height and labels placed by the boxes. This is also the slot for a change of parallel mode.
    ApplyBandCounts();
    UpdateBandStates();
    LayoutBoxes();
    PlaceLabels();
    Invalidate();
}

void FilterGraph::OnBandStateChanged()
{
    UpdateBandStates();
}

void FilterGraph::CommitOrder()
{
    std::vector<uint32_t> order;
    for (const Entry& entry : m_vEntries)
        order.push_back(static_cast<uint32_t>(entry.iModule));
    SetOrderIfChanged(order);
}

void FilterGraph::SetOrderIfChanged(const std::vector<uint32_t>& order)
{
    if (!m_pGlobal)
        return;
    std::vector<uint32_t> current(kModuleCount);
    m_pGlobal->GetFilterGraphIndices(current);
    // An order equal to the stored one is not written, so a drag that ends where it was causes no
    // parameter change.
    if (current != order)
        m_pGlobal->SetFilterGraphIndices(order);
}

void FilterGraph::GetTabOrder(std::vector<Window*>& vTabOrder)
{
    vTabOrder.push_back(m_pCloseButton);
    // Boxes are listed by position, so tabbing follows the chain from left to right, also after a
    // reorder.
    for (const Entry& entry : m_vEntries)
        vTabOrder.push_back(entry.pBox);
    vTabOrder.push_back(m_pResetButton);
}

void FilterGraph::OnShown()
{
    // Remembers the order on opening, for OnHidden to compare with.
    m_vSnapshot.assign(kModuleCount, 0);
    if (m_pGlobal)
        m_pGlobal->GetFilterGraphIndices(m_vSnapshot);
}

void FilterGraph::OnHidden()
{
    if (!m_pGlobal)
        return;
    std::vector<uint32_t> current(kModuleCount);
    m_pGlobal->GetFilterGraphIndices(current);
    // However many moves were made, one showing adds at most one history step, and an order that
    // was changed and put back adds none.
    if (current != m_vSnapshot && m_pHistory)
        m_pHistory->AddStep(String("Signal Flow Graph Change"));
}

void FilterGraph::OnShowAnimation(const checked_value<unsigned>& tag, uint32_t uDuration,
                                  const checked_value<unsigned>& after)
{
    WindowAnimator& animator = m_pOwnerFrame->GetAnimator();
    const int32_t nDuration = static_cast<int32_t>(uDuration);
    // The wires have no window of their own; they fade along because Paint reads this window's
    // alpha.
    animator.AnimateAlpha(tag, m_pBackgroundWindow, nDuration, uint8_t(0), uint8_t(255), after);
    for (const Entry& entry : m_vEntries)
        animator.AnimateAlpha(tag, entry.pBox, nDuration, uint8_t(0), uint8_t(255), after);
}

void FilterGraph::OnCloseAnimation(const checked_value<unsigned>& tag, uint32_t uDuration,
                                   const checked_value<unsigned>& after)
{
    WindowAnimator& animator = m_pOwnerFrame->GetAnimator();
    const int32_t nDuration = static_cast<int32_t>(uDuration);
    animator.AnimateAlpha(tag, m_pBackgroundWindow, nDuration, uint8_t(255), uint8_t(0), after);
    for (const Entry& entry : m_vEntries)
        animator.AnimateAlpha(tag, entry.pBox, nDuration, uint8_t(255), uint8_t(0), after);
}

bool FilterGraph::LeftDown(const Point& point, unsigned)
{
    for (unsigned p = 0; p < m_vEntries.size(); ++p) {
        MidSideBox* pBox = m_vEntries[p].pBox;
        const Rect& r = pBox->GetRect();
        if (point.x < r.left || point.x > r.right || point.y < r.top || point.y > r.bottom)
            continue;
        // With the focus on the box, the arrow keys can go on moving it after the mouse is
        // released.
        m_pOwnerFrame->SetFocus(pBox);
        m_uDraggedPosition = p;
        // The offset within the box keeps the grabbed point under the pointer, so the box does not
        // jump on the first move.
        m_grabOffset = Point(point.x - r.left, point.y - r.top);
        m_bDragging = true;
        // Capture keeps the drag going when the pointer leaves the dialog; LeftUp gives it back.
        m_pOwnerFrame->SetMouseCapture(this);
        break;
    }
    return true;
}

bool FilterGraph::Move(const Point& point, unsigned)
{
    if (m_bDragging && m_uDraggedPosition < m_vEntries.size()) {
        MidSideBox* pBox = m_vEntries[m_uDraggedPosition].pBox;
        const int w = pBox->GetWidth();
        const int h = pBox->GetHeight();
        int nLeft = point.x - m_grabOffset.x;
        // Keeps the whole box between the margins, and likewise for the top below.
        nLeft = nLeft < kHorizontalMargin ? kHorizontalMargin : std::min(nLeft, GetWidth() - w - kHorizontalMargin);
        int nTop = point.y - m_grabOffset.y;
        nTop = nTop < kVerticalMargin ? kVerticalMargin : std::min(nTop, GetHeight() - h - kVerticalMargin);
        pBox->SetRect(nLeft, nTop, w, h);
        PlaceLabels();

        auto centreOf = [this](unsigned p) {
            const Window* pOther = m_vEntries[p].pBox;
            return pOther->GetRect().left + pOther->GetWidth() / 2;
        };
        const unsigned n = GetEntryCount();
        bool bReorder = false;
        unsigned uTarget = m_uDraggedPosition;
        // The trigger point lies kHorizontalMargin inside the box's left edge, for both
        // directions. With a margin of 20 and a left neighbour centred at 150, the swap comes at
        // nLeft 130 or less; with a right neighbour centred at 350, at 330 or more.
        if (m_uDraggedPosition > 0 && nLeft + kHorizontalMargin <= centreOf(m_uDraggedPosition - 1)) {
            uTarget = FindDropPositionLeft(nLeft, centreOf(m_uDraggedPosition - 1));
            bReorder = true;
        } else if (m_uDraggedPosition + 1 < n && nLeft + kHorizontalMargin >= centreOf(m_uDraggedPosition + 1)) {
            uTarget = FindDropPositionRight(nLeft, centreOf(m_uDraggedPosition + 1));
            bReorder = true;
        }
        if (bReorder) {
            // The parallel test needs the dragged box's present position, so it comes before the
            // reorder, which then cancels parallel mode if the filters end up apart. Refresh comes
            // last, when the new order has been committed.
            CheckParallelDrag();
            ReorderDraggedBox(uTarget);
            Refresh();
        }
    }
    Invalidate();
    return true;
}

bool FilterGraph::LeftUp(const Point&, unsigned)
{
    if (m_bDragging) {
        m_pOwnerFrame->ReleaseMouseCapture();
        // Cleared before LayoutBoxes, which would otherwise skip the released box and leave it off
        // its slot.
        m_bDragging = false;
        m_uDraggedPosition = 0;
        LayoutBoxes();
        PlaceLabels();
    }
    Invalidate();
    return true;
}

unsigned FilterGraph::FindDropPositionLeft(int nNewLeft, int nNeighbourCentre) const
{
    const bool bParallel = IsParallel();
    const unsigned m = GetFilterPairStart();
    unsigned t = m_uDraggedPosition;
    bool bNeighbour = true;
    while (t > 0 && bNeighbour && nNewLeft + kHorizontalMargin <= nNeighbourCentre) {
        unsigned tNext = t - 1;
        // A parallel pair is passed as one unit, so a hit on either half goes to the pair's start.
        // With the pair at 2 and 3, a box dragged from 5 goes to 4 and then to 2, in front of
        // both. t drops in each round, so the loop ends.
        if (bParallel && (tNext == m || tNext == m + 1))
            tNext = m;
        t = tNext;
        bNeighbour = t > 0;
        if (bNeighbour) {
            const Window* pBox = m_vEntries[t - 1].pBox;
            nNeighbourCentre = pBox->GetRect().left + pBox->GetWidth() / 2;
        }
    }
    return t;
}

unsigned FilterGraph::FindDropPositionRight(int nNewLeft, int nNeighbourCentre) const
{
    const bool bParallel = IsParallel();
    const unsigned m = GetFilterPairStart();
    const unsigned n = GetEntryCount();
    unsigned t = m_uDraggedPosition;
    bool bNeighbour = t + 1 < n;
    while (bNeighbour && nNewLeft + kHorizontalMargin >= nNeighbourCentre) {
        unsigned tNext = t + 1;
        // The mirror case aims at the pair's second position. With the pair at 2 and 3, a box from
        // 0 goes to 1 and then to 3; once it is taken out, the filters sit at 1 and 2, so
        // inserting at 3 puts it behind both.
        if (bParallel && (tNext == m || tNext == m + 1))
            tNext = std::min(m + 1, n - 1);
        t = tNext;
        bNeighbour = t + 1 < n;
        if (bNeighbour) {
            const Window* pBox = m_vEntries[t + 1].pBox;
            nNeighbourCentre = pBox->GetRect().left + pBox->GetWidth() / 2;
        }
    }
    return t;
}

void FilterGraph::CheckParallelDrag()
{
    if (!IsFilter(m_uDraggedPosition) || m_vEntries.size() < 3)
        return;
    // Another box supplies the height of the row: the first one, or the third if the first is
    // being dragged. That is why three entries are required.
    const Window* pReference = m_vEntries[m_uDraggedPosition == 0 ? 2 : 0].pBox;
    const Rect& dragged = m_vEntries[m_uDraggedPosition].pBox->GetRect();
    const int c = pReference->GetRect().top + pReference->GetHeight() / 2;
    // Parallel mode comes on when the dragged filter is clear of the row's centre. With the centre
    // at 150, a box from 100 to 159 still covers it, while one starting at 151 does not. This
    // method never switches the mode off.
    if (c < dragged.top || c > dragged.bottom + 1)
        SetParallel(true);
}

void FilterGraph::ReorderDraggedBox(unsigned uTarget)
{
    // A copy, because the erase destroys the original. uTarget is the index in the finished list,
    // so it needs no correction for the removed entry.
    const Entry entry = m_vEntries[m_uDraggedPosition];
    m_vEntries.erase(m_vEntries.begin() + m_uDraggedPosition);
    m_vEntries.insert(m_vEntries.begin() + uTarget, entry);
    // Updated before SetParallel and LayoutBoxes, since the layout uses it to leave the dragged
    // box alone.
    m_uDraggedPosition = uTarget;
    if (!AreFiltersAdjacent())
        SetParallel(false);
    LayoutBoxes();
    PlaceLabels();
    CommitOrder();
}

bool FilterGraph::KeyDown(int nKey, unsigned, bool)
{
    if (nKey != 37 && nKey != 39)
        return false;
    Window* pFocus = m_pOwnerFrame->GetFocus();
    for (unsigned p = 0; p < m_vEntries.size(); ++p)
        if (pFocus && m_vEntries[p].pBox == pFocus) {
            ReorderFocusedBox(p, nKey == 39);
            return true;
        }
    // Without the focus on one of the boxes the key is left unhandled.
    return false;
}

void FilterGraph::ReorderFocusedBox(unsigned uPosition, bool bRight)
{
    const unsigned n = GetEntryCount();
    const bool bParallel = IsParallel();
    unsigned uTarget;
    if (bRight) {
        if (uPosition + 1 >= n)
            return;
        uTarget = uPosition + 1;
        // A box that is not a filter steps over a parallel pair whole: with the pair at 2 and 3,
        // position 1 moves right to 3. Landing between the two would separate them and end
        // parallel mode. If nothing lies beyond the pair, 3 is still a valid index.
        if (bParallel && !IsFilter(uPosition) && IsFilter(uPosition + 1)) {
            if (uPosition + 2 >= n)
                return;
            uTarget = uPosition + 2;
        }
    } else {
        if (uPosition == 0)
            return;
        uTarget = uPosition - 1;
        // The same to the left: with the pair at 2 and 3, position 4 moves to 2.
        if (bParallel && !IsFilter(uPosition) && IsFilter(uPosition - 1)) {
            if (uPosition < 2)
                return;
            uTarget = uPosition - 2;
        }
    }
    MoveEntry(uPosition, uTarget);
}

void FilterGraph::MoveEntry(unsigned uFrom, unsigned uTo)
{
    const Entry entry = m_vEntries[uFrom];
    m_vEntries.erase(m_vEntries.begin() + uFrom);
    m_vEntries.insert(m_vEntries.begin() + uTo, entry);
    // Moving a filter out of the pair ends parallel mode; swapping the two keeps it.
    if (!AreFiltersAdjacent())
        SetParallel(false);
    LayoutBoxes();
    PlaceLabels();
    CommitOrder();
}

void FilterGraph::Paint(DrawContext& dc)
{
    Base::Paint(dc);
    const unsigned n = GetEntryCount();
    if (n == 0)
        return;

    bool bAnyActive = false;
    for (const Entry& entry : m_vEntries)
        bAnyActive = bAnyActive || entry.pBox->IsActive();
    // While some box is active the wires follow the background window's fade; otherwise that
    // factor is 255, which leaves the dialog's own alpha.
    const unsigned a = bAnyActive ? m_pBackgroundWindow->GetAlpha() : 255u;
    // The two alphas are multiplied on a 0 to 255 scale: 128 and 128 give 64. The result replaces
    // the colour's top byte.
    const unsigned uAlpha =
        static_cast<unsigned>(std::lround(double(GetEffectiveAlpha()) / 255.0 * double(a)));
    LinePainter lines(dc, (GetColor() & 0x00FFFFFFu) | (uAlpha << 24));

    const Point input(0, GetHeight() / 2);
    const Point output(GetWidth() - 1, GetHeight() / 2);
    auto box = [this](unsigned p) -> const Window* { return m_vEntries[p].pBox; };
    auto dashed = [this](unsigned p) { return IsSilentParallelBranch(p); };
    auto drawInput = [&](unsigned p) { lines.Polyline({input, LeftAnchor(box(p))}, dashed(p)); };
    auto drawOutput = [&](unsigned p) { lines.Polyline({RightAnchor(box(p)), output}, dashed(p)); };
    // A wire is dashed if either end is a silent branch. Splits keep their elbow in any case,
    // while merges become one straight line when both anchors are level.
    auto drawSplit = [&](unsigned pa, unsigned pb) { lines.Elbow(box(pa), box(pb), dashed(pa) || dashed(pb), false); };
    auto drawMerge = [&](unsigned pa, unsigned pb) { lines.Elbow(box(pa), box(pb), dashed(pa) || dashed(pb), true); };

    const bool bParallel = IsParallel();
    bool bStarted = false;
    bool bPairDrawn = false;
    // Each round draws the wires leading into position p. With a parallel pair at 2 and 3, round 2
    // draws both splits, round 3 joins 2 to 4, and round 4 joins 3 to 4.
    for (unsigned p = 0; p < n; ++p) {
        // The first filter always has the other one after it, so p + 1 is
        // a position here.
        if (bParallel && IsFilter(p) && !bPairDrawn) {
            if (bStarted) {
                drawSplit(p - 1, p);
                drawSplit(p - 1, p + 1);
            } else {
                drawInput(p);
                drawInput(p + 1);
            }
            bPairDrawn = true;
        } else if (bPairDrawn && IsFilter(p)) {
            // At the second filter its own input is already drawn, so this round draws the first
            // filter's way out, to the next box or, at the end of the chain, to the output.
            if (p + 1 == n)
                drawOutput(p - 1);
            else
                drawMerge(p - 1, p + 1);
        } else if (!bStarted) {
            drawInput(p);
        } else if (IsFilter(p - 1)) {
            // Also taken after a filter in a serial chain, where level anchors make it a plain
            // straight line.
            drawMerge(p - 1, p);
        } else {
            lines.Polyline({RightAnchor(box(p - 1)), LeftAnchor(box(p))}, false);
        }
        bStarted = true;
    }
    // The last box's way out. If the chain ends with the parallel pair, this is the second
    // filter's, the first one's having been drawn in the loop.
    drawOutput(n - 1);
}

} // namespace Dialog
} // namespace UI
