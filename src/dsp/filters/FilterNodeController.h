#pragma once

#include "base/Signal.h"
#include "dsp/filters/FilterNodeParams.h"
#include "params/BoolParam.h"
#include "params/EnumParam.h"
#include "params/FloatParam.h"
#include "params/GrabbedParamHandle.h"
#include "params/Param.h"

#include <array>

namespace DSP {
namespace PreFilter {
class PreFilter;
}
} // namespace DSP

namespace Controller {

// The five controllers that place one band (a filter node) on a curve:
// frequency, gain, Q, type and enabled, with one gesture over all of them.
// The controllers are borrowed from a controller set. UI thread only.
class BandControllerBase {
public:
    BandControllerBase(int nBand, FloatParam* pFreq, FloatParam* pGain, FloatParam* pQ, EnumParam* pType,
                       BoolParam* pEnabled);
    virtual ~BandControllerBase();

    // [UI]
    virtual bool TypeIgnoresGain() const = 0;
    virtual bool TypeUsesResonance() const = 0;
    virtual bool ExtraQuery() const = 0;

    // [UI] Opens an edit on each of the five controllers; ReleaseAll closes them.
    void GrabAll();
    void ReleaseAll();

    // [UI]
    int GetBandIndex() const { return m_nBand; }
    FloatParam* GetFreqController() const { return m_pFreq; }
    FloatParam* GetGainController() const { return m_pGain; }
    FloatParam* GetQController() const { return m_pQ; }
    EnumParam* GetTypeController() const { return m_pType; }
    BoolParam* GetEnabledController() const { return m_pEnabled; }

protected:
    int m_nBand;
    FloatParam* m_pFreq;
    FloatParam* m_pGain;
    FloatParam* m_pQ;
    EnumParam* m_pType;
    BoolParam* m_pEnabled;
    GrabbedParamHandle<float>::Ptr m_pGrabFreq;
    GrabbedParamHandle<float>::Ptr m_pGrabGain;
    GrabbedParamHandle<float>::Ptr m_pGrabQ;
    GrabbedParamHandle<unsigned int>::Ptr m_pGrabType;
    GrabbedParamHandle<bool>::Ptr m_pGrabEnabled;
};

// One filter node seen as a single value: reads and writes the node's 19
// parameters as a record and announces any change of them as a change of
// the whole record. UI thread only.
class FilterNodeController : public Param<DSP::FilterNodeParams>, public BandControllerBase {
public:
    // The node's controllers, as the controller set hands them over.
    struct Controllers
    {
        FloatParam* m_pFreq = nullptr;
        FloatParam* m_pGain = nullptr;
        FloatParam* m_pQ = nullptr;
        EnumParam* m_pType = nullptr;
        BoolParam* m_pEnabled = nullptr;
        FloatParam* m_pResonance = nullptr;
        FloatParam* m_pTargetFreq = nullptr;
        FloatParam* m_pTargetGain = nullptr;
        FloatParam* m_pTargetQ = nullptr;
        FloatParam* m_pTargetResonance = nullptr;
        EnumParam* m_pTriggerType = nullptr;
        EnumParam* m_pLFOType = nullptr;
        EnumParam* m_pSyncRate = nullptr;
        FloatParam* m_pLFOFreq = nullptr;
        BoolParam* m_pSyncEnable = nullptr;
        FloatParam* m_pEnvThreshold = nullptr;
        FloatParam* m_pEnvAttack = nullptr;
        FloatParam* m_pEnvRelease = nullptr;
        BoolParam* m_pEnvSidechain = nullptr;
    };

    // [UI] Every controller must be given.
    FilterNodeController(DSP::PreFilter::PreFilter* pElement, uint32_t uNode, const Controllers& controllers);
    ~FilterNodeController() override;

    // [UI] Applies the record through the element (type, own and target
    // settings, trigger, LFO shape, enabled) and announces it once.
    void SetValue(const DSP::FilterNodeParams& params) override;
    DSP::FilterNodeParams GetValue() const override;
    // [UI] A gesture over 17 of the node's parameters (not the LFO sync ones).
    void BeginEdit() override;
    void EndEdit() override;

    // [UI]
    bool TypeIgnoresGain() const override;
    bool TypeUsesResonance() const override;
    bool ExtraQuery() const override;

    // [UI] The curve's drag of the node or of its target: four values in one
    // step, each announcing its own change.
    virtual void SetPoint(float fFreq, float fGain, float fQ, float fResonance);
    virtual void SetTargetPoint(float fFreq, float fGain, float fQ, float fResonance);

private:
    void OnControllerChanged();

    DSP::PreFilter::PreFilter* m_pElement;
    FloatParam* m_pResonance;
    FloatParam* m_pTargetFreq;
    FloatParam* m_pTargetGain;
    FloatParam* m_pTargetQ;
    FloatParam* m_pTargetResonance;
    FloatParam* m_pLFOFreq;
    FloatParam* m_pEnvThreshold;
    FloatParam* m_pEnvAttack;
    FloatParam* m_pEnvRelease;
    EnumParam* m_pTriggerType;
    EnumParam* m_pLFOType;
    EnumParam* m_pSyncRate;
    BoolParam* m_pSyncEnable;
    BoolParam* m_pEnvSidechain;
    GrabbedParamHandle<float>::Ptr m_pGrabResonance;
    GrabbedParamHandle<float>::Ptr m_pGrabTargetFreq;
    GrabbedParamHandle<float>::Ptr m_pGrabTargetGain;
    GrabbedParamHandle<float>::Ptr m_pGrabTargetQ;
    GrabbedParamHandle<float>::Ptr m_pGrabTargetResonance;
    GrabbedParamHandle<float>::Ptr m_pGrabLFOFreq;
    GrabbedParamHandle<float>::Ptr m_pGrabEnvThreshold;
    GrabbedParamHandle<float>::Ptr m_pGrabEnvAttack;
    GrabbedParamHandle<float>::Ptr m_pGrabEnvRelease;
    GrabbedParamHandle<unsigned int>::Ptr m_pGrabTriggerType;
    GrabbedParamHandle<unsigned int>::Ptr m_pGrabLFOType;
    GrabbedParamHandle<bool>::Ptr m_pGrabEnvSidechain;
    std::array<ScopedConnection, 19> m_connections;
};

} // namespace Controller
