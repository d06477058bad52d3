/*
 * Runs a pre gain, a table-driven waveshaper and a post gain in place on the audio, and keeps the
 * curve's state for the editor and for saving. The curve, bipolar flag and table exist twice, once
 * for the processing thread and once for the UI. A UI change updates the UI copy at once and posts
 * a command that brings the processing copy up to date; a change arriving from processing updates
 * the UI copy in OnParamsUpdatedFromProcessing. Saved state holds the UI curve and flag, while
 * loading builds everything in locals first and commits it at the end.
 */
#include "dsp/distortion/Waveshaper.h"

#include "base/ByteStream.h"
#include "base/Exception.h"
#include "dsp/distortion/PiecewiseCurve.h"
#include "dsp/distortion/TransferTable.h"
#include "dsp/distortion/WaveshaperController.h"
#include "dsp/filters/SmoothExpParam.h"
#include "dsp/framework/DSPCommand.h"

#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

namespace DSP {
namespace Waveshaper {

namespace {

const value_range<float> kGainRange(-12.0f, 12.0f);
const value_range<float> kSmoothingRange(0.0f, 100.0f);
const value_range<float> kTensionScaleRange(-100.0f, 100.0f);

using GainSmoother = SmoothExpParam<float, DenormalPolicy_Signed>;

// Maps the knob's -100 ... 100 to -1 ... 1: 50 gives 150 / 200 * 2 - 1 = 0.5.
float TensionAmount(float fValue)
{
    return (fValue - kTensionScaleRange.m_min) / (kTensionScaleRange.m_max - kTensionScaleRange.m_min) * 2.0f - 1.0f;
}

// Maps 0 ... 100 to 0 ... 0.1: 50 gives 0.05, which the table turns into a reach of 102.4 points,
// doubled when it is symmetric.
float SmoothingAmount(float fValue)
{
    return (fValue - kSmoothingRange.m_min) / (kSmoothingRange.m_max - kSmoothingRange.m_min) * 0.1f;
}

// (0, 0) to (1, 1) through one tension spline of tension 0.5.
PiecewiseCurve MakeDefaultWaveshaperCurve()
{
    PiecewiseCurve curve;
    curve.SetCurve(1, CurveValue(TensionSpline(0.5f, 0.0f)));
    return curve;
}

// The default curve's table is the same for every waveshaper: rendered once
// per process, on the first construction, and shared by every table that
// keeps it.
TransferTable MakeSharedDefaultTable()
{
    TransferTable table(MakeDefaultWaveshaperCurve(), false);
    table.Share();
    return table;
}

const TransferTable& DefaultWaveshaperTable()
{
    static const TransferTable kTable = MakeSharedDefaultTable();
    return kTable;
}

// Magic, version, curve, then one flag byte; the reading in LoadExtraState and ReadCurveState
// depends on this order.
void WriteBlob(Util::DataStream& stream, const PiecewiseCurve& curve, bool bBipolar)
{
    stream << static_cast<unsigned int>(Waveshaper::kStateMagic) << static_cast<unsigned int>(Waveshaper::kStateVersion);
    curve.Write(stream);
    stream << static_cast<unsigned char>(bBipolar ? 1 : 0);
}

// Every channel starts from the smoother's stored value; the last channel's
// final gain is kept.
void ApplyGain(GainSmoother& smoother, uint32_t uChannels, uint32_t uFrames, float** ppChannels)
{
    smoother.m_bSnap = false;
    if (uChannels == 0 || uFrames == 0)
        return;
    const float fTarget = smoother.m_target;
    const float fCoeff = smoother.m_k;
    float g = smoother.m_current;
    for (uint32_t c = 0; c < uChannels; ++c) {
        float* p = ppChannels[c];
        g = smoother.m_current;
        if (g == fTarget) {
            // A held unit gain leaves the samples as they are.
            if (g == 1.0f)
                continue;
            for (uint32_t i = 0; i < uFrames; ++i)
                p[i] *= g;
        } else {
            for (uint32_t i = 0; i < uFrames; ++i) {
                // The gain moves before it is applied: from 1 to 2 with a coefficient of 0.5 the
                // first samples get 1.5 and 1.75.
                g += (fTarget - g) * fCoeff;
                p[i] *= g;
            }
        }
    }
    smoother.m_current = g;
}

// A stored curve must be usable by the table and the editor: points in x
// order inside the editor's box, [-1, 1] on both axes (one far outside it
// drives the output far past full scale, and the editor could not show or
// move it), and segments whose tension and offset are numbers (the editor
// shows and stores them as they are).
bool IsUsableCurve(const PiecewiseCurve& curve)
{
    const auto inBox = [](float f) { return f >= -1.0f && f <= 1.0f; };
    const uint32_t n = curve.GetNumPoints();
    for (uint32_t i = 0; i < n; ++i) {
        const PiecewiseCurve::Point& p = curve.GetPoint(i);
        // NaN is outside it too.
        if (!inBox(p.x) || !inBox(p.y))
            return false;
        // Equal x is allowed and makes a vertical step; only a point left of its predecessor is
        // refused.
        if (i > 0 && p.x < curve.GetPoint(i - 1).x)
            return false;
        if (i > 0 && !(std::isfinite(curve.GetCurves()[i - 1].GetTension()) &&
                       std::isfinite(curve.GetCurves()[i - 1].GetTensionOffset())))
            return false;
    }
    return n >= 2;
}

// What follows the header of a version 1 or 2 state: false when the curve
// is not usable; the stream throws when the bytes run out.
bool ReadCurveState(Util::ByteStream& stream, unsigned int uVersion, PiecewiseCurve& curve, bool& bBipolar)
{
    // Read into a local and swapped in at the very end, so curve and bBipolar stay untouched when
    // the state is refused or the stream throws.
    PiecewiseCurve loaded(stream);
    if (!IsUsableCurve(loaded))
        return false;
    unsigned char uBipolar = 0;
    stream >> uBipolar;
    // Version 1 carries two more floats, read and dropped; a version 1 state that ends before them
    // still fails, as the stream throws.
    if (uVersion == 1) {
        float fLegacy1 = 0.0f;
        float fLegacy2 = 0.0f;
        stream >> fLegacy1 >> fLegacy2;
    }
    curve.Swap(loaded);
    bBipolar = uBipolar != 0;
    return true;
}

} // namespace

// The factor is ln 10 / 20: 6 dB gives exp(0.691), about 2. Below -400 dB the gain is exactly 0.
float DecibelsToGain(const float& fDecibels)
{
    if (fDecibels < -400.0f)
        return 0.0f;
    return std::exp(fDecibels * 0.115129255f);
}

// Logarithmic position with the sign kept: -0.5 gives -ln 25.5 / ln 50, about -0.83.
float LinearToLog(float fAmplitude)
{
    const float fMagnitude = std::log(1.0f + 49.0f * std::fabs(fAmplitude)) / std::log(50.0f);
    return fAmplitude < 0.0f ? -fMagnitude : fMagnitude;
}

// Brings a LinearToLog position back at 0.98 of its level: -0.5 returns as -(25.5 - 1) * 0.02 =
// -0.49.
float LogToLinear(float fPosition)
{
    const float fMagnitude = (std::pow(50.0f, std::fabs(fPosition)) - 1.0f) * 0.02f;
    return fPosition < 0.0f ? -fMagnitude : fMagnitude;
}

// The curve, flag and table that the processing thread reads; replaced as
// one group.
struct ProcessingGroup {
    PiecewiseCurve curve;
    bool bBipolar = false;
    TransferTable table;
};

// m_processing belongs to the processing thread once audio runs; the UI curve, flag and table, the
// controller and the default state belong to the UI thread. The two sides meet through posted
// commands.
class Waveshaper::Impl {
public:
    explicit Impl(Waveshaper& element);

    // [processing]
    void UpdateTensionScale(float);
    void UpdateSmoothing(float);
    // [UI]
    void CustomSetTensionScale(float fValue);
    void CustomSetSmoothing(float fValue);
    void PostExtraParams();

    Waveshaper& m_element;
    float m_fPreGain = 0.0f;
    float m_fPostGain = 0.0f;
    GainSmoother m_preGain;
    GainSmoother m_postGain;
    float m_fTensionScale = 0.0f;
    float m_fSmoothing = 0.0f;
    bool m_bLogMode = false;
    ProcessingGroup m_processing;
    PiecewiseCurve m_uiCurve;
    bool m_bUIBipolar = false;
    TransferTable m_uiTable;
    // Declared after the UI flag, curve and table it is built over, so it is destroyed before
    // them.
    std::unique_ptr<Controller::WaveshaperController> m_pController;
    std::vector<unsigned char> m_vDefaultExtraState;
};

namespace {

// Does the work on the processing thread: it refers to the live group and renders all 2048 points
// there. Rebuild is unconditional here, whereas UpdateTensionScale skips it for an unchanged
// curve.
class SetTensionScaleCommand : public DSPCommand {
public:
    SetTensionScaleCommand(Waveshaper& element, ProcessingGroup& group, float fValue)
        : m_element(element), m_group(group), m_fValue(fValue)
    {
    }

    // [processing]
    bool ExecuteProcess() override
    {
        m_element.StoreFloatForProcessing(Waveshaper::kTensionScale, m_fValue);
        m_element.RemovePendingChange(Waveshaper::kTensionScale);
        ApplyTensionScale(m_group.curve, TensionAmount(m_element.GetFloatParam(0, Waveshaper::kTensionScale)));
        m_group.table.Rebuild(m_group.curve, m_group.bBipolar);
        return false;
    }

private:
    Waveshaper& m_element;
    ProcessingGroup& m_group;
    float m_fValue;
};

class SetSmoothingCommand : public DSPCommand {
public:
    SetSmoothingCommand(Waveshaper& element, ProcessingGroup& group, float fValue)
        : m_element(element), m_group(group), m_fValue(fValue)
    {
    }

    // [processing]
    bool ExecuteProcess() override
    {
        m_element.StoreFloatForProcessing(Waveshaper::kSmoothing, m_fValue);
        m_element.RemovePendingChange(Waveshaper::kSmoothing);
        m_group.table.SetSmoothing(SmoothingAmount(m_element.GetFloatParam(0, Waveshaper::kSmoothing)));
        return false;
    }

private:
    Waveshaper& m_element;
    ProcessingGroup& m_group;
    float m_fValue;
};

// Carries a finished group; its processing step exchanges it with the
// processing group, so the old one is freed with the command on the UI thread.
class UpdateExtraParamsCommand : public DSPCommand {
public:
    UpdateExtraParamsCommand(const PiecewiseCurve& curve, bool bBipolar, TransferTable&& table, ProcessingGroup& target)
        : m_pTarget(&target)
    {
        m_group.curve = curve;
        m_group.bBipolar = bBipolar;
        m_group.table = std::move(table);
    }

    // [processing] Exchanges only; allocates nothing.
    bool ExecuteProcess() override
    {
        m_pTarget->curve.Swap(m_group.curve);
        m_pTarget->bBipolar = m_group.bBipolar;
        // m_group.table is an lvalue, so this picks the overload that exchanges buffers; a copy
        // would allocate. The new table's smoothing amount comes with it.
        m_pTarget->table = m_group.table;
        return false;
    }

private:
    ProcessingGroup m_group;
    ProcessingGroup* m_pTarget;
};

} // namespace

// Both groups start from the shared default table, so no table of this
// waveshaper is ever rendered or filled only to be replaced.
Waveshaper::Impl::Impl(Waveshaper& element)
    : m_element(element),
      m_processing{MakeDefaultWaveshaperCurve(), false, DefaultWaveshaperTable()},
      m_uiCurve(m_processing.curve),
      m_uiTable(DefaultWaveshaperTable())
{
    m_pController.reset(new Controller::WaveshaperController(element, m_bUIBipolar, false, m_uiCurve, m_uiTable));
    Util::ByteStream stream(64);
    WriteBlob(stream, MakeDefaultWaveshaperCurve(), false);
    m_vDefaultExtraState = stream.GetData();
}

// The argument is ignored: the value is read from m_fTensionScale, the storage registered for this
// parameter.
void Waveshaper::Impl::UpdateTensionScale(float)
{
    // The table follows the curve: an unchanged curve keeps it.
    if (ApplyTensionScale(m_processing.curve, TensionAmount(m_fTensionScale)))
        m_processing.table.Rebuild(m_processing.curve, m_processing.bBipolar);
}

void Waveshaper::Impl::UpdateSmoothing(float)
{
    m_processing.table.SetSmoothing(SmoothingAmount(m_fSmoothing));
}

// The command is made first, so a failed allocation leaves nothing marked or changed. The pending
// mark is set before the value is published and stays until the command runs; meanwhile
// OnParamsUpdatedFromProcessing leaves the UI curve alone, so an older value from processing
// cannot undo this edit.
void Waveshaper::Impl::CustomSetTensionScale(float fValue)
{
    std::unique_ptr<DSPCommand> pCommand(new SetTensionScaleCommand(m_element, m_processing, fValue));
    m_element.AddPendingChange(kTensionScale);
    m_element.PublishFloatToUI(kTensionScale, fValue);
    ApplyTensionScale(m_uiCurve, TensionAmount(m_element.GetFloatParam(1, kTensionScale)));
    m_uiTable.Rebuild(m_uiCurve, m_bUIBipolar);
    m_element.PostCommand(pCommand.release());
}

void Waveshaper::Impl::CustomSetSmoothing(float fValue)
{
    std::unique_ptr<DSPCommand> pCommand(new SetSmoothingCommand(m_element, m_processing, fValue));
    m_element.AddPendingChange(kSmoothing);
    m_element.PublishFloatToUI(kSmoothing, fValue);
    m_uiTable.SetSmoothing(SmoothingAmount(m_element.GetFloatParam(1, kSmoothing)));
    m_element.PostCommand(pCommand.release());
}

// Copies the UI table here, where allocation is allowed, so the processing thread gets a finished
// one and has only to exchange it.
void Waveshaper::Impl::PostExtraParams()
{
    TransferTable table(m_uiTable);
    m_element.PostCommand(new UpdateExtraParamsCommand(m_uiCurve, m_bUIBipolar, std::move(table), m_processing));
}

Waveshaper::Waveshaper(ElementHost* pHost, ChannelConfig config, float fSampleRate)
    : ElementDispatcher(pHost, "Waveshaper", config, 0, 0, fSampleRate), m_pImpl(new Impl(*this))
{
    Impl* p = m_pImpl.get();
    // The lambdas hold the raw Impl pointer, which lives as long as the element. Decibels are
    // converted before SetTarget, so the ramp runs on the linear gain.
    RegisterFloatParam(kPreGain, "Pre Gain", kGainRange, 0.0f, &p->m_fPreGain,
                       [p](float f) { p->m_preGain.SetTarget(DecibelsToGain(f)); });
    RegisterFloatParam(kPostGain, "Post Gain", kGainRange, 0.0f, &p->m_fPostGain,
                       [p](float f) { p->m_postGain.SetTarget(DecibelsToGain(f)); });
    RegisterFloatParam(kTensionScale, "Tension Scale", kTensionScaleRange, 0.0f, &p->m_fTensionScale,
                       [p](float f) { p->UpdateTensionScale(f); }, [p](float f) { p->CustomSetTensionScale(f); });
    RegisterFloatParam(kSmoothing, "Smoothing", kSmoothingRange, 0.0f, &p->m_fSmoothing,
                       [p](float f) { p->UpdateSmoothing(f); }, [p](float f) { p->CustomSetSmoothing(f); });
    RegisterBoolParam(kLogMode, "Log Mode", false, &p->m_bLogMode);
    FinishParamRegistration();

    Controller::WaveshaperController* pController = p->m_pController.get();
    // The names must match the registrations above; a null controller is skipped silently. Each
    // change is relayed as the curve controller's own signal, since both knobs reshape the table
    // it shows.
    for (const char* pName : {"Tension Scale", "Smoothing"})
        if (Controller::FloatParam* pParam = GetFloatController(pName))
            pParam->m_sigValueChanged.connect([pController](const float&) { pController->m_sigChanged(); },
                                              pController->m_sigChanged);
}

Waveshaper::~Waveshaper() = default;

Controller::WaveshaperController& Waveshaper::GetController() { return *m_pImpl->m_pController; }

void Waveshaper::PostExtraParams() { m_pImpl->PostExtraParams(); }

// Writes the state in full to measure it. The size follows the curve, so it has to be asked for
// again after points change; 0 means that the writing failed.
uint32_t Waveshaper::GetExtraStateSize() const
{
    try {
        Util::ByteStream stream(256);
        WriteBlob(stream, m_pImpl->m_uiCurve, m_pImpl->m_bUIBipolar);
        return stream.GetSize();
    } catch (const Util::Exception::DataStreamIO&) {
        return 0;
    }
}

void Waveshaper::SaveExtraState(uint8_t* pBuffer, uint32_t uLength)
{
    Util::ByteStream stream(256);
    try {
        WriteBlob(stream, m_pImpl->m_uiCurve, m_pImpl->m_bUIBipolar);
    } catch (const Util::Exception::DataStreamIO&) {
    }
    const std::vector<unsigned char>& vData = stream.GetData();
    // Copies only on an exact length match; a buffer of another size is left untouched.
    if (pBuffer != nullptr && vData.size() == uLength && uLength > 0)
        std::copy(vData.begin(), vData.end(), pBuffer);
}

void Waveshaper::SaveDefaultExtraState(uint8_t* pBuffer, uint32_t uLength)
{
    const std::vector<unsigned char>& vData = m_pImpl->m_vDefaultExtraState;
    if (pBuffer != nullptr && vData.size() == uLength)
        std::copy(vData.begin(), vData.end(), pBuffer);
}

uint32_t Waveshaper::GetDefaultExtraStateSize() const
{
    return static_cast<uint32_t>(m_pImpl->m_vDefaultExtraState.size());
}

// Reads the state as LoadExtraState does but into throwaway values. A foreign magic or version is
// refused here, whereas LoadExtraState answers it with the default curve.
bool Waveshaper::IsLoadableState(const uint8_t* pBuffer, uint32_t uLength)
{
    try {
        Util::ByteStream stream(pBuffer, uLength);
        unsigned int uMagic = 0;
        unsigned int uVersion = 0;
        stream >> uMagic >> uVersion;
        if (uMagic != kStateMagic || (uVersion != 1 && uVersion != 2))
            return false;
        PiecewiseCurve curve;
        bool bBipolar = false;
        return ReadCurveState(stream, uVersion, curve, bBipolar);
    } catch (const Util::Exception::DataStreamIO&) {
        return false;
    } catch (const std::runtime_error&) {
        return false;
    }
}

// Curve, flag and table are prepared in locals, and every early return comes before the first
// member is written, so refused or truncated bytes leave the element as it was.
void Waveshaper::LoadExtraState(const uint8_t* pBuffer, uint32_t uLength)
{
    Impl& impl = *m_pImpl;
    PiecewiseCurve curve;
    bool bBipolar = false;
    // Both paths keep the element's smoothing; a default curve also takes
    // the element's tension scale, so the table matches what the knobs show.
    TransferTable table(impl.m_uiTable);
    try {
        Util::ByteStream stream(pBuffer, uLength);
        unsigned int uMagic = 0;
        unsigned int uVersion = 0;
        stream >> uMagic >> uVersion;
        if (uMagic != kStateMagic || (uVersion != 1 && uVersion != 2)) {
            // A foreign header means the default curve, not a failure; a loaded curve instead
            // keeps the tension offsets stored with it.
            curve = MakeDefaultWaveshaperCurve();
            ApplyTensionScale(curve, TensionAmount(GetFloatParam(1, kTensionScale)));
        } else if (!ReadCurveState(stream, uVersion, curve, bBipolar)) {
            return;
        }
        table.Rebuild(curve, bBipolar);
    } catch (const Util::Exception::DataStreamIO&) {
        return;
    } catch (const std::runtime_error&) {
        return;
    }

    impl.m_uiCurve.Swap(curve);
    impl.m_bUIBipolar = bBipolar;
    impl.m_uiTable = std::move(table);
    impl.PostExtraParams();
    Controller::WaveshaperController& controller = *impl.m_pController;
    // Point 1 exists in each accepted curve, as two points are the minimum.
    controller.SelectPoint(1);
    // Emitted by hand because m_bUIBipolar was written directly.
    controller.GetBipolarParam().m_sigValueChanged(impl.m_bUIBipolar);
    controller.m_sigChanged();
}

void Waveshaper::OnReset()
{
    m_pImpl->m_preGain.Snap();
    m_pImpl->m_postGain.Snap();
}

// Both current and target must be 1, or a ramp would still change samples. Log mode rules it out
// because the warp and its counterpart scale by 0.98. The bipolar flag does not matter: both
// shapers return at once for an identity table.
bool Waveshaper::IsTransparent() const
{
    const Impl& impl = *m_pImpl;
    const auto held = [](const GainSmoother& gain) { return gain.m_current == 1.0f && gain.m_target == 1.0f; };
    return held(impl.m_preGain) && held(impl.m_postGain) && !impl.m_bLogMode && impl.m_processing.table.IsIdentity();
}

void Waveshaper::OnProcess(uint32_t uFrames, float** ppChannels)
{
    Impl& impl = *m_pImpl;
    const uint32_t n = GetChannelCount();
    ApplyGain(impl.m_preGain, n, uFrames, ppChannels);
    if (impl.m_processing.bBipolar)
        ProcessBipolar(n, uFrames, ppChannels, impl.m_processing.table, impl.m_bLogMode);
    else
        ProcessSymmetric(n, uFrames, ppChannels, impl.m_processing.table, impl.m_bLogMode);
    ApplyGain(impl.m_postGain, n, uFrames, ppChannels);
}

void Waveshaper::OnParamsUpdatedFromProcessing(bool bAnyChanged)
{
    if (!bAnyChanged)
        return;
    Impl& impl = *m_pImpl;
    // A pending mark means the UI's own edit has not reached processing yet, so the reported value
    // may be older and is ignored.
    if (!HasPendingChange(kTensionScale)) {
        ApplyTensionScale(impl.m_uiCurve, TensionAmount(GetFloatParam(1, kTensionScale)));
        impl.m_uiTable.Rebuild(impl.m_uiCurve, impl.m_bUIBipolar);
    }
    if (!HasPendingChange(kSmoothing)) {
        impl.m_uiTable.SetSmoothing(SmoothingAmount(GetFloatParam(1, kSmoothing)));
        impl.m_pController->m_sigChanged();
    }
}

} // namespace Waveshaper
} // namespace DSP
