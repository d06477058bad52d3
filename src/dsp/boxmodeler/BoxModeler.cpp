#include "dsp/boxmodeler/BoxModeler.h"

#include "base/ByteStream.h"
#include "base/Exception.h"
#include "dsp/framework/DSPCommand.h"
#include "dsp/framework/ElementHost.h"
#include "dsp/toolkit/Decibels.h"
#include "dsp/simd/FrameKernels.h"
#include "dsp/toolkit/PartConvNoLock.h"
#include "dsp/toolkit/SmoothedValue.h"
#include "dsp/toolkit/SwitchCrossfader.h"
#include "platform/MessageDialog.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>

namespace DSP {
namespace ScrallElements {
namespace BoxModeler {

namespace {

const char* const kImpulseDirToken = "<IMPULSE_DIR>";
const char* const kMicTypeNames[] = {"Dynamic", "Condenser", "Ribbon"};
const float kMaxSeparationMs = 30.0f;
const ElementThreadID kUIThread = 1;
const int32_t kNoReload = -1;
const uint32_t kMinPartitionOrder = 7;
const uint32_t kMaxPartitionOrder = 9;

uint32_t RoundToCount(double d)
{
    return d <= 0.0 ? 0u : uint32_t(d + 0.5);
}

typedef DSP::SmoothedValue<float> SmoothedValue;

// One channel's switchable delay; a new delay crossfades from the old read
// position over 30 ms.
struct SeparationLine {
    std::vector<float> m_buffer;
    float m_fFadeGain = 0.0f;
    float m_fFadeStep = 0.0f;
    uint32_t m_uPendingDelay = 0;
    bool m_bPending = false;
    bool m_bFading = false;
    uint32_t m_uWrite = 0;
    uint32_t m_uRead = 0;
    uint32_t m_uOldRead = 0; // the buffer length while fresh

    uint32_t Length() const { return uint32_t(m_buffer.size()); }
    bool IsFresh() const { return m_uOldRead == Length(); }

    void SetDelay(uint32_t uDelay)
    {
        const uint32_t n = Length();
        if (uDelay >= n)
            return;
        if (IsFresh()) {
            m_uRead = (m_uWrite + n - uDelay) % n;
        } else {
            m_uPendingDelay = uDelay;
            m_bPending = true;
        }
    }

    // A steady delay: the samples go in and come out as copies, in pieces
    // that never overwrite a place before it is read.
    void CopyThrough(uint32_t uFrames, float* pSamples)
    {
        const uint32_t n = Length();
        const uint32_t uDelay = (m_uWrite + n - m_uRead) % n;
        while (uFrames) {
            const uint32_t k = std::min(uFrames, n - uDelay);
            for (uint32_t uDone = 0; uDone < k;) {
                const uint32_t m = std::min(k - uDone, n - m_uWrite);
                std::copy(pSamples + uDone, pSamples + uDone + m, m_buffer.data() + m_uWrite);
                m_uWrite = m_uWrite + m == n ? 0 : m_uWrite + m;
                uDone += m;
            }
            for (uint32_t uDone = 0; uDone < k;) {
                const uint32_t m = std::min(k - uDone, n - m_uRead);
                std::copy(m_buffer.data() + m_uRead, m_buffer.data() + m_uRead + m, pSamples + uDone);
                m_uRead = m_uRead + m == n ? 0 : m_uRead + m;
                uDone += m;
            }
            // While fresh the first step takes it to 0.
            m_uOldRead = IsFresh() ? (k - 1) % n : (m_uOldRead + k) % n;
            pSamples += k;
            uFrames -= k;
        }
    }

    void Process(uint32_t uFrames, float* pSamples)
    {
        if (!m_bPending && !m_bFading) {
            CopyThrough(uFrames, pSamples);
            return;
        }
        const uint32_t n = Length();
        for (uint32_t i = 0; i < uFrames; ++i) {
            if (m_bPending && !m_bFading) {
                m_uOldRead = m_uRead;
                m_uRead = (m_uWrite + n - m_uPendingDelay) % n;
                m_fFadeGain = m_fFadeStep;
                m_bFading = true;
                m_bPending = false;
            }
            m_buffer[m_uWrite] = pSamples[i];
            float fOut = m_buffer[m_uRead];
            if (m_bFading) {
                const float fOld = m_buffer[m_uOldRead % n];
                fOut = fOut * m_fFadeGain + fOld * (1.0f - m_fFadeGain);
                m_fFadeGain += m_fFadeStep;
                if (m_fFadeGain >= 1.0f)
                    m_bFading = false;
            }
            pSamples[i] = fOut;
            m_uWrite = m_uWrite + 1 == n ? 0 : m_uWrite + 1;
            m_uRead = m_uRead + 1 == n ? 0 : m_uRead + 1;
            m_uOldRead = m_uOldRead + 1 >= n ? 0 : m_uOldRead + 1;
        }
    }

    void Reset()
    {
        const uint32_t n = Length();
        const uint32_t uDelay = m_bPending ? m_uPendingDelay : (m_uWrite + n - m_uRead) % n;
        std::fill(m_buffer.begin(), m_buffer.end(), 0.0f);
        m_uWrite = 0;
        m_uRead = uDelay == 0 ? 0 : n - uDelay;
        m_uOldRead = n;
        m_bFading = false;
        m_bPending = false;
        m_fFadeGain = 0.0f;
    }
};

} // namespace

struct BoxModeler::Impl {
    Impl(ElementHost* pHost, float fSampleRate, uint32_t uChannels, uint32_t uMaxImpulseSamples,
         ImpulseSource fnLoadImpulse, const String& sImpulseDir)
        : m_pHost(pHost), m_fSampleRate(fSampleRate), m_uChannels(uChannels),
          m_uMaxImpulseSamples(uMaxImpulseSamples), m_fnLoadImpulse(std::move(fnLoadImpulse)),
          m_impulseDir(sImpulseDir)
    {
        const float fCoeff = float(1.0 - std::exp(-1.0 / (0.01 * double(fSampleRate))));
        for (SmoothedValue* p : {&m_gain, &m_mix, &m_spread})
            p->m_fCoeff = fCoeff;

        if (uChannels > 1) {
            SeparationLine line;
            line.m_buffer.assign(RoundToCount(double(kMaxSeparationMs) * 0.001 * fSampleRate) + 1, 0.0f);
            line.m_fFadeStep = 1.0f / float(std::max(1u, RoundToCount(0.03 * fSampleRate)));
            line.m_uOldRead = line.Length();
            m_separationLines.assign(uChannels, line);
        }

        const uint32_t uFade = std::max(1u, RoundToCount(0.1 * fSampleRate));
        SwitchCrossfader::Create(&m_pCrossfader, uChannels, uFade, uFade, uFade);
        SwitchCrossfader::SetSwitchCallback(m_pCrossfader, [this](SwitchCrossfader*) { SwitchImpulse(); });
        SwitchCrossfader::SetSignalCallback(m_pCrossfader, [this](SwitchCrossfader*, uint32_t uOffset, uint32_t) {
            return GetDryAtOffset(uOffset);
        });

        m_ppDry.assign(uChannels, nullptr);
        m_ppPiece.assign(uChannels, nullptr);
        m_dryAtOffset.assign(uChannels, nullptr);
        for (uint32_t c = 0; c < uChannels; ++c) {
            m_convolvers.push_back(
                std::make_unique<PartConvNoLock>(uMaxImpulseSamples, 1, 1, kMinPartitionOrder, kMaxPartitionOrder,
                                                 pHost, pHost, true));
            m_convolvers.back()->SetImpulse(0, nullptr, false, true);
        }
        // The dry copy comes from the host's pool; this is for a host without one.
        m_uDryCapacity = std::max(1u, pHost->GetMaxBlockSize());
        m_vDryFallback.assign(size_t(m_uDryCapacity) * uChannels, 0.0f);
    }

    ~Impl() { SwitchCrossfader::Destroy(m_pCrossfader); }

    // [UI] The spectra for each convolver, by the channel rules of the
    // switch: a mono element hears the average of the impulse's channels,
    // one impulse channel goes to every convolver, otherwise channel i to
    // convolver i. False when the layout fits none of these and the
    // convolvers are to keep their impulses. Transforms and allocates, so
    // the processing thread only swaps the sets in.
    bool PrepareSpectra(Impulse& impulse, std::vector<PartConvNoLock::PreparedImpulse>& spectra) const
    {
        const size_t c = m_convolvers.size();
        size_t k = impulse.size();
        if (c == 1 && k > 1) {
            std::vector<float>& v0 = impulse[0];
            for (size_t i = 1; i < k; ++i) {
                const size_t n = std::min(v0.size(), impulse[i].size());
                for (size_t j = 0; j < n; ++j)
                    v0[j] += impulse[i][j];
            }
            const float fScale = 1.0f / float(k);
            for (float& f : v0)
                f *= fScale;
            k = 1;
        }
        if (k != c && k != 1 && c != 1 && k != 0)
            return false;
        spectra.resize(c);
        for (size_t i = 0; i < c; ++i) {
            const float* pSamples = nullptr;
            uint32_t uLength = 0;
            if (k != 0) {
                const std::vector<float>& v = impulse[k == 1 ? 0 : i];
                pSamples = v.data();
                // Never above the reserved length, so that the convolver
                // keeps to its preallocated memory.
                uLength = uint32_t(std::min<size_t>(v.size(), m_uMaxImpulseSamples));
            }
            m_convolvers[i]->PrepareImpulse(uLength, &pSamples, spectra[i]);
        }
        return true;
    }

    // [processing] At the silent point: swaps the newest prepared spectra
    // into the convolvers (keeping their running state when the length is
    // unchanged). The replaced sets wait in m_pendingSpectra for the next
    // load command, which takes them to the UI thread.
    void SwitchImpulse()
    {
        if (m_bSpectraPending) {
            for (size_t i = 0; i < m_convolvers.size(); ++i)
                m_convolvers[i]->SwapImpulse(m_pendingSpectra[i], true);
            m_bSpectraPending = false;
        }
        SwitchCrossfader::EndHold(m_pCrossfader);
    }

    const float* const* GetDryAtOffset(uint32_t uOffset)
    {
        for (uint32_t c = 0; c < m_uChannels; ++c)
            m_dryAtOffset[c] = m_ppDry[c] ? m_ppDry[c] + uOffset : nullptr;
        return m_dryAtOffset.data();
    }

    // [UI] The impulse path as stored: relative to the impulse folder.
    String GetStoredPath() const
    {
        const String sPath = m_impulsePath.ToString();
        return m_impulseDir.IsEmpty() ? sPath : sPath.Replace(m_impulseDir, String(kImpulseDirToken));
    }

    // [processing]
    void SetSeparation(float fMs)
    {
        if (m_uChannels != 2)
            return;
        const double dRate = m_fSampleRate;
        m_separationLines[0].SetDelay(RoundToCount(std::max(fMs, 0.0f) * 0.001 * dRate));
        m_separationLines[1].SetDelay(RoundToCount(std::max(-fMs, 0.0f) * 0.001 * dRate));
    }

    // [processing]
    void ResetProcessing()
    {
        for (SmoothedValue* p : {&m_gain, &m_mix, &m_spread})
            p->Jump();
        for (SeparationLine& line : m_separationLines)
            line.Reset();
        for (auto& pConvolver : m_convolvers)
            pConvolver->Reset();
        SwitchCrossfader::Stop(m_pCrossfader);
    }

    // [processing] One piece of at most m_uDryCapacity frames, unless the
    // host's pool gave the dry copy.
    void ProcessChunk(uint32_t uFrames, float** ppChannels)
    {
        const uint32_t uBytes = uint32_t(std::min<uint64_t>(uint64_t(m_uChannels) * uFrames * 4, UINT32_MAX));
        float* pDry = m_uChannels ? static_cast<float*>(m_pHost->Allocate(uBytes)) : nullptr;
        const bool bPooled = pDry != nullptr;
        if (!bPooled && uFrames > m_uDryCapacity) {
            for (uint32_t uDone = 0; uDone < uFrames; uDone += m_uDryCapacity) {
                const uint32_t n = std::min(m_uDryCapacity, uFrames - uDone);
                for (uint32_t c = 0; c < m_uChannels; ++c)
                    m_ppPiece[c] = ppChannels[c] + uDone;
                ProcessChunk(n, m_ppPiece.data());
            }
            return;
        }
        if (!bPooled)
            pDry = m_vDryFallback.data();
        for (uint32_t c = 0; c < m_uChannels; ++c) {
            m_ppDry[c] = pDry + size_t(c) * uFrames;
            std::copy(ppChannels[c], ppChannels[c] + uFrames, m_ppDry[c]);
        }

        if (!m_convolvers.empty() && m_convolvers[0]->GetImpulseLength() > 0) {
            for (uint32_t c = 0; c < m_uChannels; ++c) {
                float* pChannel = ppChannels[c];
                m_convolvers[c]->Process(uFrames, &pChannel, &pChannel);
            }
        }

        if (m_uChannels == 2) {
            m_separationLines[0].Process(uFrames, ppChannels[0]);
            m_separationLines[1].Process(uFrames, ppChannels[1]);
            float* pL = ppChannels[0];
            float* pR = ppChannels[1];
            if (m_spread.StepIsIdle()) {
                const float s = m_spread.m_fCurrent;
                for (uint32_t i = 0; i < uFrames; ++i) {
                    const float fMid = pL[i] + pR[i];
                    const float fSide = (pL[i] - pR[i]) * s;
                    pL[i] = (fMid + fSide) * 0.5f;
                    pR[i] = (fMid - fSide) * 0.5f;
                }
            } else {
                for (uint32_t i = 0; i < uFrames; ++i) {
                    const float s = m_spread.Step();
                    const float fMid = pL[i] + pR[i];
                    const float fSide = (pL[i] - pR[i]) * s;
                    pL[i] = (fMid + fSide) * 0.5f;
                    pR[i] = (fMid - fSide) * 0.5f;
                }
            }
        }

        if (m_mix.StepIsIdle()) {
            const float m = m_mix.m_fCurrent;
            const float fDry = 1.0f - m;
            for (uint32_t c = 0; c < m_uChannels; ++c) {
                float* p = ppChannels[c];
                const float* pDryChannel = m_ppDry[c];
                for (uint32_t i = 0; i < uFrames; ++i)
                    p[i] = p[i] * m + pDryChannel[i] * fDry;
            }
        } else {
            for (uint32_t i = 0; i < uFrames; ++i) {
                const float m = m_mix.Step();
                for (uint32_t c = 0; c < m_uChannels; ++c)
                    ppChannels[c][i] = ppChannels[c][i] * m + m_ppDry[c][i] * (1.0f - m);
            }
        }

        if (m_gain.StepIsIdle()) {
            // Unity leaves every sample's bits as they are.
            if (m_gain.m_fCurrent != 1.0f)
                for (uint32_t c = 0; c < m_uChannels; ++c)
                    Simd::ScaleInPlace(ppChannels[c], uFrames, m_gain.m_fCurrent);
        } else {
            const SmoothedValue gainStart = m_gain;
            for (uint32_t c = 0; c < m_uChannels; ++c) {
                m_gain = gainStart;
                float* p = ppChannels[c];
                for (uint32_t i = 0; i < uFrames; ++i)
                    p[i] *= m_gain.Step();
            }
            if (m_uChannels == 0)
                for (uint32_t i = 0; i < uFrames; ++i)
                    m_gain.Step();
        }

        SwitchCrossfader::Process(m_pCrossfader, uFrames, ppChannels);
        std::fill(m_ppDry.begin(), m_ppDry.end(), nullptr);
        if (bPooled)
            m_pHost->Release(pDry, uBytes);
    }

    ElementHost* m_pHost;
    float m_fSampleRate;
    uint32_t m_uChannels;
    uint32_t m_uMaxImpulseSamples;
    ImpulseSource m_fnLoadImpulse;

    // Processing-side parameter storage.
    bool m_bBypass = true;
    bool m_bSoloMute = false;
    unsigned int m_iMicType = 0;
    float m_fOutputGainDB = 0.0f;
    float m_fMixPercent = 100.0f;
    float m_fSeparationMs = 0.0f;
    float m_fSpread = 1.0f;
    float m_fMaxImpulseLength = 44100.0f;

    // UI side.
    FilePath m_impulsePath;
    bool m_bCustomImpulse = false;
    bool m_bImpulseAtMaxLength = false;
    String m_impulseDir;
    bool m_bRegistered = false;
    // The mic type a processing-side change asked to load, or kNoReload;
    // the UI pump takes it.
    std::atomic<int32_t> m_reloadMicType{kNoReload};

    SmoothedValue m_gain;
    SmoothedValue m_mix;
    SmoothedValue m_spread;
    std::vector<SeparationLine> m_separationLines;
    std::vector<std::unique_ptr<PartConvNoLock>> m_convolvers;
    SwitchCrossfader* m_pCrossfader = nullptr;
    // Processing side: the spectra of the newest load, one set per convolver,
    // and whether the next switch puts them in; after a switch, the replaced
    // sets.
    std::vector<PartConvNoLock::PreparedImpulse> m_pendingSpectra;
    bool m_bSpectraPending = false;
    std::vector<float*> m_ppDry;
    std::vector<float*> m_ppPiece;
    std::vector<const float*> m_dryAtOffset;
    uint32_t m_uDryCapacity = 0;
    std::vector<float> m_vDryFallback;
};

// Reads the impulse and prepares the convolvers' spectra on the UI thread;
// the processing step hands them over and starts the crossfaded switch, at
// whose silent point they are swapped in. The sets they replace travel back
// with the command and are freed on the UI thread.
class BoxModeler::LoadImpulseCommand : public DSPCommand {
public:
    // [UI] Throws what the impulse source throws.
    LoadImpulseCommand(BoxModeler& element, const FilePath& path, uint32_t uMicType, bool bSetMicType)
        : m_element(element), m_uMicType(uMicType), m_bSetMicType(bSetMicType)
    {
        Impl& impl = *element.m_pImpl;
        if (m_bSetMicType) {
            element.AddPendingChange(kMicType);
            element.PublishEnumToUI(kMicType, uMicType);
        }
        try {
            const uint32_t uMaxLength = RoundToCount(element.GetFloatParam(kUIThread, kMaxImpulseLength));
            if (!impl.m_fnLoadImpulse)
                throw std::runtime_error("no impulse source");
            Impulse impulse = impl.m_fnLoadImpulse(impl.m_fSampleRate, path, uMicType, uMaxLength);
            impl.m_bImpulseAtMaxLength = !impulse.empty() && impulse[0].size() == uMaxLength;
            m_bChangesConvolvers = impl.PrepareSpectra(impulse, m_spectra);
        } catch (...) {
            if (m_bSetMicType)
                element.RemovePendingChange(kMicType);
            throw;
        }
        impl.m_impulsePath = path;
        element.m_sigImpulseChanged();
    }

    // [processing] Swaps vectors and flags only: no transform, no allocation.
    bool ExecuteProcess() override
    {
        Impl& impl = *m_element.m_pImpl;
        impl.m_pendingSpectra.swap(m_spectra);
        impl.m_bSpectraPending = m_bChangesConvolvers;
        SwitchCrossfader::Start(impl.m_pCrossfader);
        if (m_bSetMicType) {
            impl.m_iMicType = m_uMicType;
            m_element.RemovePendingChange(kMicType);
        }
        return false;
    }

private:
    BoxModeler& m_element;
    uint32_t m_uMicType;
    bool m_bSetMicType;
    // One set per convolver, or none when the impulse's channels fit none
    // of the switch's rules; after the processing step, what it replaced.
    std::vector<PartConvNoLock::PreparedImpulse> m_spectra;
    bool m_bChangesConvolvers = false;
};

BoxModeler::BoxModeler(ElementHost* pHost, float fSampleRate, ChannelConfig config, uint32_t uMaxImpulseSamples,
                       ImpulseSource fnLoadImpulse, const String& sImpulseDir)
    : ElementDispatcher(pHost, String("BoxModeler"), config, 0, 0, fSampleRate)
{
    m_pImpl = std::make_unique<Impl>(pHost, fSampleRate, GetChannelCount(), uMaxImpulseSamples,
                                     std::move(fnLoadImpulse), sImpulseDir);
    Impl* pImpl = m_pImpl.get();

    RegisterFloatParam(kOutputGain, String("Output Gain"), value_range<float>(-60.0f, 10.0f), 0.0f,
                       &pImpl->m_fOutputGainDB, [pImpl](float fDB) {
                           pImpl->m_gain.SetTarget(DecibelsToLinear(fDB));
                       });
    RegisterFloatParam(kMixPercent, String("Mix Percent"), value_range<float>(0.0f, 100.0f), 100.0f,
                       &pImpl->m_fMixPercent, [pImpl](float f) { pImpl->m_mix.SetTarget(f * 0.01f); });
    RegisterFloatParam(kSeparation, String("Separation"), value_range<float>(-kMaxSeparationMs, kMaxSeparationMs),
                       0.0f, &pImpl->m_fSeparationMs, [pImpl](float f) { pImpl->SetSeparation(f); });
    RegisterFloatParam(kSpread, String("Spread"), value_range<float>(0.0f, 2.0f), 1.0f, &pImpl->m_fSpread,
                       [pImpl](float f) { pImpl->m_spread.SetTarget(f); });
    RegisterBoolParam(kBypass, String("Bypass"), true, &pImpl->m_bBypass, [pImpl](bool b) {
        if (b)
            pImpl->ResetProcessing();
    });
    RegisterBoolParam(kSoloMute, String("Solo Mute"), false, &pImpl->m_bSoloMute, [pImpl](bool b) {
        if (b)
            pImpl->ResetProcessing();
    }).ExcludeFromState();
    // A processing-side change only asks for the load: reading and resampling
    // a file has no place on the processing thread. The UI pump does it.
    RegisterEnumParam(
        kMicType, String("Mic Type"), value_range<unsigned int>(0, 2), 0, kMicTypeNames, &pImpl->m_iMicType,
        [pImpl](unsigned int u) {
            if (pImpl->m_bRegistered)
                pImpl->m_reloadMicType.store(int32_t(u), std::memory_order_release);
        },
        [this](unsigned int u) { PostLoadReporting(m_pImpl->m_impulsePath, u, true); });
    RegisterFloatParam(kMaxImpulseLength, String("Max Impulse Length"),
                       value_range<float>(8000.0f, float(kMaxImpulseSamples)), 44100.0f,
                       &pImpl->m_fMaxImpulseLength);
    FinishParamRegistration();
    pImpl->m_bRegistered = true;

    // A reserve asks for a pool of at least that size, so it names all this
    // element holds at once: the dry copy and, meanwhile, the scratch of the
    // convolver that runs (two slices of 2^9 partitions).
    const uint64_t uDryBytes = uint64_t(GetChannelCount()) * GetMaxBlockSize() * 4;
    const uint64_t uConvolverBytes = 16 * (uint64_t(1) << kMaxPartitionOrder) + 8;
    pHost->Reserve(uint32_t(std::min<uint64_t>(uDryBytes + uConvolverBytes, UINT32_MAX)));
}

BoxModeler::~BoxModeler() = default;

void BoxModeler::PostLoad(const FilePath& path, uint32_t uMicType, bool bSetMicType)
{
    PostCommand(new LoadImpulseCommand(*this, path, uMicType, bSetMicType));
}

void BoxModeler::PostLoadReporting(const FilePath& path, uint32_t uMicType, bool bSetMicType)
{
    String sError;
    try {
        PostLoad(path, uMicType, bSetMicType);
        return;
    } catch (const ::Exception::Base& e) {
        sError = e.GetMessage();
    } catch (const std::exception& e) {
        sError = String(e.what());
    }
    if (GetHost()->IsEditorOpen())
        Platform::MessageDialog::ShowMessage(nullptr, "File Read Error", sError.CString());
}

void BoxModeler::PostLoadImpulse(const FilePath& path)
{
    // A mic type that automation set and the pump has not loaded yet is the
    // newest; this load takes it along instead of undoing it.
    const int32_t iPending = m_pImpl->m_reloadMicType.exchange(kNoReload, std::memory_order_acq_rel);
    PostLoad(path, iPending != kNoReload ? uint32_t(iPending) : GetEnumParam(kUIThread, kMicType), true);
}

FilePath BoxModeler::GetImpulsePath() const
{
    return m_pImpl->m_impulsePath;
}

void BoxModeler::SetCustomImpulse(bool bCustom)
{
    m_pImpl->m_bCustomImpulse = bCustom;
}

bool BoxModeler::IsCustomImpulse() const
{
    return m_pImpl->m_bCustomImpulse;
}

bool BoxModeler::IsImpulseAtMaxLength() const
{
    return m_pImpl->m_bImpulseAtMaxLength;
}

bool BoxModeler::IsEnabled(ElementThreadID threadID) const
{
    if (GetBoolParam(threadID, kBypass))
        return false;
    return !GetBoolParam(threadID, kSoloMute);
}

void BoxModeler::OnUICommandsPumped()
{
    const int32_t iMicType = m_pImpl->m_reloadMicType.exchange(kNoReload, std::memory_order_acq_rel);
    if (iMicType == kNoReload || m_pImpl->m_impulsePath.IsEmpty())
        return;
    PostLoadReporting(m_pImpl->m_impulsePath, uint32_t(iMicType), false);
}

namespace {

std::vector<unsigned char> BuildExtraState(const String& sPath, bool bCustom)
{
    Util::ByteStream stream(uint32_t(sPath.Length() + 5));
    stream.SetByteOrder(Util::DataStream::kLittleEndian);
    stream.SetWriteStringLength(true);
    stream << sPath << static_cast<unsigned char>(bCustom ? 1 : 0);
    return stream.GetData();
}

} // namespace

uint32_t BoxModeler::GetExtraStateSize() const
{
    return m_pImpl->GetStoredPath().Length() + 5;
}

void BoxModeler::SaveDefaultExtraState(uint8_t* pBuffer, uint32_t uLength)
{
    if (pBuffer != nullptr && uLength == GetDefaultExtraStateSize())
        std::fill(pBuffer, pBuffer + uLength, uint8_t(0));
}

uint32_t BoxModeler::GetDefaultExtraStateSize() const
{
    return 5;
}

void BoxModeler::SaveExtraState(uint8_t* pBuffer, uint32_t uLength)
{
    const std::vector<unsigned char> vData = BuildExtraState(m_pImpl->GetStoredPath(), m_pImpl->m_bCustomImpulse);
    if (pBuffer != nullptr && uLength == vData.size())
        std::copy(vData.begin(), vData.end(), pBuffer);
}

void BoxModeler::LoadExtraState(const uint8_t* pBuffer, uint32_t uLength)
{
    try {
        Util::ByteStream stream(pBuffer, uint64_t(pBuffer ? uLength : 0));
        stream.SetByteOrder(Util::DataStream::kLittleEndian);
        String sPath;
        unsigned char uCustom = 0;
        stream >> sPath >> uCustom;
        m_pImpl->m_bCustomImpulse = uCustom != 0;
        sPath = sPath.Replace(String(kImpulseDirToken), m_pImpl->m_impulseDir);
        PostLoad(FilePath(sPath), GetEnumParam(kUIThread, kMicType), true);
    } catch (const std::runtime_error&) {
    } catch (const Util::Exception::DataStreamIO&) {
    }
}

void BoxModeler::OnReset()
{
    m_pImpl->ResetProcessing();
}

void BoxModeler::OnProcess(uint32_t uFrames, float** ppChannels)
{
    if (!IsEnabled(0) || uFrames == 0)
        return;
    m_pImpl->ProcessChunk(uFrames, ppChannels);
}

} // namespace BoxModeler
} // namespace ScrallElements
} // namespace DSP
