/*
 * Presents one node's separate parameters as a single record that can be read, written, watched
 * and held in a gesture. Changes arrive in two ways: a parameter's own signal reaches
 * OnControllerChanged, which sends the whole record on, while SetValue goes through the element
 * with those callbacks blocked and sends the record once itself. Reads go to the parameters each
 * time, so there is no cached copy to go stale. The parameters and the element are borrowed and
 * must outlive the controller.
 */
#include "dsp/filters/FilterNodeController.h"

#include "dsp/filters/PreFilter.h"

#include <optional>
#include <stdexcept>

namespace Controller {

namespace {
// Stores a new handle in the slot. It is created before the assignment drops the old one, and
// grabbing twice still leaves one handle per slot for one reset to release.
template <typename T>
void Grab(Param<T>* pParam, typename GrabbedParamHandle<T>::Ptr& pSlot)
{
    pSlot = GrabbedParamHandle<T>::Create(pParam);
}
} // namespace

// Stores the pointers unchecked; FilterNodeController checks them once this constructor has run.
BandControllerBase::BandControllerBase(int nBand, FloatParam* pFreq, FloatParam* pGain, FloatParam* pQ,
                                       EnumParam* pType, BoolParam* pEnabled)
    : m_nBand(nBand), m_pFreq(pFreq), m_pGain(pGain), m_pQ(pQ), m_pType(pType), m_pEnabled(pEnabled)
{
}

BandControllerBase::~BandControllerBase() = default;

void BandControllerBase::GrabAll()
{
    Grab<float>(m_pFreq, m_pGrabFreq);
    Grab<float>(m_pGain, m_pGrabGain);
    Grab<float>(m_pQ, m_pGrabQ);
    Grab<unsigned int>(m_pType, m_pGrabType);
    Grab<bool>(m_pEnabled, m_pGrabEnabled);
}

void BandControllerBase::ReleaseAll()
{
    m_pGrabFreq.reset();
    m_pGrabGain.reset();
    m_pGrabQ.reset();
    m_pGrabType.reset();
    m_pGrabEnabled.reset();
}

FilterNodeController::FilterNodeController(DSP::PreFilter::PreFilter* pElement, uint32_t uNode,
                                           const Controllers& c)
    : BandControllerBase(static_cast<int>(uNode), c.m_pFreq, c.m_pGain, c.m_pQ, c.m_pType, c.m_pEnabled),
      m_pElement(pElement),
      m_pResonance(c.m_pResonance),
      m_pTargetFreq(c.m_pTargetFreq),
      m_pTargetGain(c.m_pTargetGain),
      m_pTargetQ(c.m_pTargetQ),
      m_pTargetResonance(c.m_pTargetResonance),
      m_pLFOFreq(c.m_pLFOFreq),
      m_pEnvThreshold(c.m_pEnvThreshold),
      m_pEnvAttack(c.m_pEnvAttack),
      m_pEnvRelease(c.m_pEnvRelease),
      m_pTriggerType(c.m_pTriggerType),
      m_pLFOType(c.m_pLFOType),
      m_pSyncRate(c.m_pSyncRate),
      m_pSyncEnable(c.m_pSyncEnable),
      m_pEnvSidechain(c.m_pEnvSidechain)
{
    // Checked before the first connect, since the code below dereferences each parameter. A throw
    // here leaves no callback behind that could reach the unfinished object.
    const void* all[] = {m_pElement,      m_pFreq,       m_pGain,        m_pQ,          m_pType,
                         m_pEnabled,      m_pResonance,  m_pTargetFreq,  m_pTargetGain, m_pTargetQ,
                         m_pTargetResonance, m_pLFOFreq, m_pEnvThreshold, m_pEnvAttack, m_pEnvRelease,
                         m_pTriggerType,  m_pLFOType,    m_pSyncRate,    m_pSyncEnable, m_pEnvSidechain};
    for (const void* p : all)
        if (p == nullptr)
            throw std::invalid_argument("filter node controller without a parameter");

    auto onFloat = [this](const float&) { OnControllerChanged(); };
    auto onEnum = [this](const unsigned int&) { OnControllerChanged(); };
    auto onBool = [this](const bool&) { OnControllerChanged(); };
    // Nineteen connections fill the array exactly. Another parameter needs a larger array here and
    // in SetValue, whose blocks use the same indices.
    size_t i = 0;
    m_connections[i++] = m_pFreq->m_sigValueChanged.connect(onFloat);
    m_connections[i++] = m_pGain->m_sigValueChanged.connect(onFloat);
    m_connections[i++] = m_pQ->m_sigValueChanged.connect(onFloat);
    m_connections[i++] = m_pType->m_sigValueChanged.connect(onEnum);
    m_connections[i++] = m_pEnabled->m_sigValueChanged.connect(onBool);
    m_connections[i++] = m_pResonance->m_sigValueChanged.connect(onFloat);
    m_connections[i++] = m_pTargetFreq->m_sigValueChanged.connect(onFloat);
    m_connections[i++] = m_pTargetGain->m_sigValueChanged.connect(onFloat);
    m_connections[i++] = m_pTargetQ->m_sigValueChanged.connect(onFloat);
    m_connections[i++] = m_pTargetResonance->m_sigValueChanged.connect(onFloat);
    m_connections[i++] = m_pTriggerType->m_sigValueChanged.connect(onEnum);
    m_connections[i++] = m_pLFOType->m_sigValueChanged.connect(onEnum);
    m_connections[i++] = m_pLFOFreq->m_sigValueChanged.connect(onFloat);
    m_connections[i++] = m_pSyncRate->m_sigValueChanged.connect(onEnum);
    m_connections[i++] = m_pSyncEnable->m_sigValueChanged.connect(onBool);
    m_connections[i++] = m_pEnvThreshold->m_sigValueChanged.connect(onFloat);
    m_connections[i++] = m_pEnvAttack->m_sigValueChanged.connect(onFloat);
    m_connections[i++] = m_pEnvRelease->m_sigValueChanged.connect(onFloat);
    m_connections[i++] = m_pEnvSidechain->m_sigValueChanged.connect(onBool);
}

FilterNodeController::~FilterNodeController()
{
    // The callbacks captured this, so they are cut first: a signal sent while the gesture closes
    // can no longer call into an object being destroyed.
    for (auto& connection : m_connections)
        connection.disconnect();
    // Ends any gesture still open before the controllers' owner goes.
    EndEdit();
}

// Rereads all parameters for a change of one, so a listener gets a complete record and need not
// know which value moved.
void FilterNodeController::OnControllerChanged()
{
    m_sigValueChanged(GetValue());
}

DSP::FilterNodeParams FilterNodeController::GetValue() const
{
    DSP::FilterNodeParams p;
    p.m_fFreq = m_pFreq->GetValue();
    p.m_fGain = m_pGain->GetValue();
    p.m_fQ = m_pQ->GetValue();
    p.m_uType = m_pType->GetValue();
    p.m_bEnabled = m_pEnabled->GetValue();
    p.m_fResonance = m_pResonance->GetValue();
    p.m_fTargetFreq = m_pTargetFreq->GetValue();
    p.m_fTargetGain = m_pTargetGain->GetValue();
    p.m_fTargetQ = m_pTargetQ->GetValue();
    p.m_fTargetResonance = m_pTargetResonance->GetValue();
    p.m_fLFOFreq = m_pLFOFreq->GetValue();
    p.m_fEnvThreshold = m_pEnvThreshold->GetValue();
    p.m_fEnvAttack = m_pEnvAttack->GetValue();
    p.m_fEnvRelease = m_pEnvRelease->GetValue();
    p.m_uTriggerType = m_pTriggerType->GetValue();
    p.m_uLFOType = m_pLFOType->GetValue();
    p.m_uSyncRate = m_pSyncRate->GetValue();
    p.m_bSyncEnable = m_pSyncEnable->GetValue();
    p.m_bEnvSidechain = m_pEnvSidechain->GetValue();
    return p;
}

// Writing a record that changes five parameters could otherwise announce five times, the first
// four with a mix of old and new values. The blocked callbacks reduce this to the one signal at
// the end.
void FilterNodeController::SetValue(const DSP::FilterNodeParams& params)
{
    {
        // The blocks lapse on every way out of this scope; connections
        // somebody else already blocked are left alone.
        std::array<std::optional<ConnectionBlock>, 19> blocks;
        for (size_t i = 0; i < m_connections.size(); ++i)
            if (m_connections[i].connected() && !m_connections[i].blocked())
                blocks[i].emplace(m_connections[i]);
        m_pElement->SetNodeParams(static_cast<uint32_t>(m_nBand), params);
    }
    // Sent after the blocks have lapsed and read back from the parameters, so listeners see what
    // these hold now, not the record passed in.
    m_sigValueChanged(GetValue());
}

// Starts from the current record, so the fifteen fields outside the point are passed on as they
// are. No callback is blocked here: a parameter that signals a change sends a full record through
// OnControllerChanged.
void FilterNodeController::SetPoint(float fFreq, float fGain, float fQ, float fResonance)
{
    DSP::FilterNodeParams p = GetValue();
    p.m_fFreq = fFreq;
    p.m_fGain = fGain;
    p.m_fQ = fQ;
    p.m_fResonance = fResonance;
    m_pElement->SetNodeParams(static_cast<uint32_t>(m_nBand), p);
}

void FilterNodeController::SetTargetPoint(float fFreq, float fGain, float fQ, float fResonance)
{
    DSP::FilterNodeParams p = GetValue();
    p.m_fTargetFreq = fFreq;
    p.m_fTargetGain = fGain;
    p.m_fTargetQ = fQ;
    p.m_fTargetResonance = fResonance;
    m_pElement->SetNodeParams(static_cast<uint32_t>(m_nBand), p);
}

// Five handles from GrabAll and twelve from here stay in the member slots until EndEdit or the
// destructor. A second call replaces them, so calls do not nest: one EndEdit closes the gesture.
void FilterNodeController::BeginEdit()
{
    GrabAll();
    Grab<float>(m_pResonance, m_pGrabResonance);
    Grab<float>(m_pTargetFreq, m_pGrabTargetFreq);
    Grab<float>(m_pTargetGain, m_pGrabTargetGain);
    Grab<float>(m_pTargetQ, m_pGrabTargetQ);
    Grab<float>(m_pTargetResonance, m_pGrabTargetResonance);
    Grab<unsigned int>(m_pTriggerType, m_pGrabTriggerType);
    Grab<unsigned int>(m_pLFOType, m_pGrabLFOType);
    Grab<float>(m_pLFOFreq, m_pGrabLFOFreq);
    Grab<float>(m_pEnvThreshold, m_pGrabEnvThreshold);
    Grab<float>(m_pEnvAttack, m_pGrabEnvAttack);
    Grab<float>(m_pEnvRelease, m_pGrabEnvRelease);
    Grab<bool>(m_pEnvSidechain, m_pGrabEnvSidechain);
}

// Resetting an empty slot does nothing, so this may run without an open gesture, as it does from
// the destructor after a finished edit.
void FilterNodeController::EndEdit()
{
    ReleaseAll();
    m_pGrabResonance.reset();
    m_pGrabTargetFreq.reset();
    m_pGrabTargetGain.reset();
    m_pGrabTargetQ.reset();
    m_pGrabTargetResonance.reset();
    m_pGrabTriggerType.reset();
    m_pGrabLFOType.reset();
    m_pGrabLFOFreq.reset();
    m_pGrabEnvThreshold.reset();
    m_pGrabEnvAttack.reset();
    m_pGrabEnvRelease.reset();
    m_pGrabEnvSidechain.reset();
}

// Asks about the type the parameter holds now, so the answer can change whenever that parameter
// does.
bool FilterNodeController::TypeIgnoresGain() const
{
    return DSP::PreFilter::PreFilter::TypeIgnoresGain(m_pType->GetValue());
}

bool FilterNodeController::TypeUsesResonance() const
{
    return DSP::PreFilter::PreFilter::TypeUsesResonance(m_pType->GetValue());
}

bool FilterNodeController::ExtraQuery() const
{
    return false;
}

} // namespace Controller
