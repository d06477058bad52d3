#pragma once

#include "base/ZeroPageBuffer.h"
#include "dsp/framework/ParamSetImpl.h"
#include "dsp/toolkit/DataTail.h"
#include "plugin/TransformBase.h"
#include "presets/PresetHub.h"
#include "product/dsp/DSPSet.h"
#include "product/dsp/PresetRequests.h"

#include <atomic>
#include <memory>
#include <vector>

namespace DSP {

class ElementDispatcher;

// The product's processing root: owns the element set and the automatable
// parameters, and wraps every block in the global bypass. The input, delayed
// by the reported latency, is the dry signal; switching "Global Bypass" or a
// pending preset crossfades between it and the processed signal over 100 ms.
// The derived transform supplies the chain through ProcessBypassed and
// ProcessChain and calls ProcessWithBypass from its ProcessBlock.
class ScrallTransformBase : public TransformBase, public Preset::PresetHubHost {
public:
    enum BypassState : uint32_t { kBypassed = 0, kFadingIn = 1, kActive = 2, kFadingOut = 3 };
    // The parameter of the "Global" element that switches the bypass.
    static constexpr uint32_t kGlobalBypassParam = 4;

    // [UI] Creates the empty element and parameter sets; does not prepare.
    ScrallTransformBase(Plugin* pPlugin, uint32_t uMaxDelayMs);
    ~ScrallTransformBase() override;

    DSPSetImpl& GetDSPSet() override { return *m_pSet; }
    ParamSetImpl& GetParamSet() override { return m_params; }
    // [any] The product's own set.
    DSPSet& GetProductSet() { return *m_pSet; }

    // [processing] The processing side of "Global Bypass"; false without a
    // global element.
    virtual bool IsBypassRequested();

    // [any] Read by the preset machinery to wait for the fade out.
    BypassState GetBypassState() const { return m_bypassState.load(std::memory_order_acquire); }
    // [UI] While set, every block behaves as if the bypass were on.
    void SetPresetApplyPending(bool bPending) override
    {
        m_bPresetApplyPending.store(bPending, std::memory_order_release);
    }
    bool IsPresetApplyPending() const { return m_bPresetApplyPending.load(std::memory_order_acquire); }

    // [processing] The last block's dry signal, delayed by the latency; made
    // in an active block only while a delay line delays or ChainReadsDry asks
    // for it (IsDryCopied).
    float* const* GetDryChannels() const { return m_dryCopy.GetChannels(); }
    bool IsDryCopied() const { return m_bDryCopied; }
    // [processing] A copy of this block's dry signal, made by the call, for
    // the chain to meter and apply the input gain to.
    float* const* CopySecondDry(uint32_t uFrames);
    // [processing] The module order of the current block.
    std::vector<uint32_t>& GetModuleOrder() { return m_moduleOrder; }
    // [processing] The host's first side-chain bus of the current block, as
    // Plugin::GetSidechain gives it, but read from a copy of the transform's
    // own in which non-finite samples are 0 (the host's buffers are input).
    bool GetSidechain(float* const*& ppChannels, uint32_t& uChannels) const;
    // [any] How many non-finite samples the host has handed in, main and
    // side-chain channels together, since the transform was made; each was
    // replaced by 0 before any element saw it.
    uint64_t GetNonFiniteInputCount() const { return m_uNonFiniteInputs.load(std::memory_order_relaxed); }
    // [UI] The plug-in's preset hub, made on first use. It outlives the
    // element set's rebuilds (a prepare rebinds it rather than releasing it,
    // so that a pending preset is not lost); Initialize replaces it.
    Preset::PresetHub& GetPresetHub();
    void Initialize() override;
    // [UI] After Initialize replaced the hub; the old one is gone by then,
    // so whoever keeps a hub or its connections asks GetPresetHub again.
    Signal<> PresetHubReplaced;
    // [UI] The preset requests of a host without the preset window
    // (PresetRequests); every other kind is refused.
    bool OnEditorExtension(uint32_t uKind, void* pData) override;

    // What the preset hub needs of the transform. [UI]
    DSP::DSPSetBase& GetPresetDSPSet() override { return *m_pSet; }
    bool IsPresetHostProcessing() override;
    bool IsPresetBypassReached() const override { return GetBypassState() == kBypassed; }
    String GetCurrentPresetName() const override;
    void SetCurrentPresetName(const String& sName) override;
    String GetModulePresetName(uint32_t uIndex) const override;
    Signal<>* GetModuleOrderChangedSignal() override;

    // [any] Samples; the largest latency the dry path can follow.
    uint32_t GetMaximumDelay() const { return m_uMaximumDelay; }

protected:
    // [UI, both locks] Rebuilds the elements, reloads the automatable list,
    // sizes the dry path for the format.
    void Prepare(uint32_t uChannelConfig, float fSampleRate) override;
    // [processing] The next block takes the bypass state without a fade.
    void AfterSettle() override;

    // [processing] The block driver: dry copy, fades, and the two paths below.
    void ProcessWithBypass(uint32_t uFrames, float** ppChannels);
    // [processing] Runs whenever the state is not active (the dry copy is
    // what it may meter and scale).
    virtual void ProcessBypassed(uint32_t uFrames, float** ppChannels) = 0;
    // [processing] Runs whenever the state is not bypassed; leaves the
    // processed signal in the channel buffers.
    virtual void ProcessChain(uint32_t uFrames, float** ppChannels) = 0;
    // [processing] Whether the chain of an active block may read the dry
    // copy; asked before the block's input is taken.
    virtual bool ChainReadsDry() { return true; }

private:
    void SetUpInputCopies(uint32_t uFrames);
    // Zeroes the block's non-finite main samples in place, copies the first
    // uDryChannels of them (so zeroed) into the dry copy and makes the
    // side-chain copy; counts what it replaced.
    void TakeInput(uint32_t uFrames, float** ppChannels, uint32_t uDryChannels);
    // The global element's rate sets the fade slope.
    float GetFadeRate() const;
    void FadeOut(uint32_t uFrames, float** ppChannels);
    void FadeIn(uint32_t uFrames, float** ppChannels);
    std::unique_ptr<Preset::PresetHub> MakePresetHub();

    std::unique_ptr<DSPSet> m_pSet;
    ParamSetImpl m_params;
    std::shared_ptr<ElementDispatcher> m_pGlobal;
    std::vector<uint32_t> m_moduleOrder;
    DataTail m_dryCopy;
    bool m_bDryCopied = true;
    DataTail m_secondDryCopy;
    // Room for the widest bus, on zero pages: resident only as far as a
    // host's side chain is copied into it.
    ZeroPageBuffer<float> m_sidechainSamples;
    std::vector<float*> m_sidechainCopy;
    uint32_t m_uSidechainChannels = 0;
    bool m_bSidechain = false;
    std::atomic<uint64_t> m_uNonFiniteInputs{0};
    uint32_t m_uDryChannels = 0;
    int32_t m_iDryRate = 0;
    uint32_t m_uDelayAtLastActivity = 0;
    uint32_t m_uCompensationDelay = 0;
    uint32_t m_uMaximumDelay = 0;
    std::atomic<BypassState> m_bypassState{kActive};
    uint32_t m_uFadePosition = 0;
    bool m_bFirstBlock = true;
    std::atomic<bool> m_bPresetApplyPending{false};
    const uint32_t m_uMaxDelayMs;
    PresetRequests m_presetRequests;
    // After the set, the flag and the requests: the hub's destructor clears the flag.
    std::unique_ptr<Preset::PresetHub> m_pPresetHub;
};

} // namespace DSP
