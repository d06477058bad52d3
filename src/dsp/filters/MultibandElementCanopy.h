#pragma once

#include "base/String.h"
#include "dsp/filters/MultibandParamMapper.h"
#include "dsp/framework/ElementDispatcher.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace DSP {

// One module of the chain held twice, as a multiband and a single-band
// variant of the same element kind, with one switch choosing which of the
// two runs. The inner elements' per-band parameters appear here as mirrors
// prefixed "Single-band " and "Multiband "; their extra states are saved as
// one tagged blob. Three switches of its own: Enable Multiband, a module
// bypass and a module solo/mute (never saved).
//
// Flat indexes, with T and B the inner elements' template and band counts,
// E and F the deriving element's extra own and extra per-band counts:
//   0 .. T-1             single-band mirrors of template t, band 0
//   T, T+1, T+2          Enable Multiband, bypass, solo/mute
//   T+3 .. T+2+E         reserved for the deriving element
//   first + t*B + b      multiband mirrors (first = T+3+E, t < T);
//                        T <= t < T+F reserved for the deriving element
// The container leaves the registration open: the deriving element (or the
// maker, when E and F are 0) calls FinishParamRegistration.
class MultibandElementCanopy : public ElementDispatcher, public MultibandParamMapper {
public:
    // A move-only owner of one inner element together with its layout part.
    class InnerElement {
    public:
        InnerElement() = default;
        // E derives from both ElementDispatcher and MultibandParamMapper.
        template <class E>
        explicit InnerElement(std::unique_ptr<E> pElement) : m_pMapper(pElement.get()), m_pElement(std::move(pElement))
        {
            static_assert(std::is_base_of<ElementDispatcher, E>::value &&
                              std::is_base_of<MultibandParamMapper, E>::value,
                          "an inner element is a multiband element");
        }
        InnerElement(InnerElement&&) = default;
        InnerElement& operator=(InnerElement&&) = default;

        ElementDispatcher* GetElement() const { return m_pElement.get(); }
        const MultibandParamMapper* GetMapper() const { return m_pMapper; }

    private:
        const MultibandParamMapper* m_pMapper = nullptr;
        std::unique_ptr<ElementDispatcher> m_pElement;
    };

    struct Settings {
        bool m_bEnableMultibandDefault = false;
        String m_sEnableMultibandName = "Enable Multiband";
        std::function<void(bool)> m_fnEnableMultibandHook;
        bool m_bBypassDefault = false;
        String m_sBypassName = "Bypass";
        std::function<void(bool)> m_fnBypassHook;
        bool m_bSoloMuteDefault = false;
        String m_sSoloMuteName = "Solo Mute";
        std::function<void(bool)> m_fnSoloMuteHook;
        // Own parameters the deriving element registers after the switches.
        uint32_t m_uExtraOwnParams = 0;
        // Per-band parameters the deriving element registers after the mirrors.
        uint32_t m_uExtraBandParams = 0;
    };

    static constexpr uint32_t kStateTag = 0x17BD604Au;
    static constexpr uint32_t kStateVersion = 1;

    // [UI] Takes both inner elements over; they must be of the same kind with
    // the same band and template counts, and keep their format.
    MultibandElementCanopy(InnerElement multiband, InnerElement singleBand, const Settings& settings);
    ~MultibandElementCanopy() override;

    // [any] The switches' names, for looking them or their controllers up.
    const String& GetEnableMultibandParam() const;
    const String& GetModuleBypassParam() const;
    const String& GetModuleSoloMuteParam() const;
    // [any] T, the flat index of Enable Multiband.
    uint32_t GetEnableMultibandIndex() const;
    // [any]
    ElementDispatcher* GetMultibandElement() const;
    ElementDispatcher* GetSingleBandElement() const;

    // [any] "Single-band " + name, "Multiband " + name, and the one of the
    // two the flag selects.
    static String MakeSingleBandName(const String& sName);
    static String MakeMultibandName(const String& sName);
    static String MakeModeName(const String& sName, bool bMultiband);

    // Element
    // [UI] The combined extra state of both inner elements, multiband first.
    bool HasVariableStateSize() const override;
    uint32_t GetExtraStateSize() const override;
    void SaveDefaultExtraState(uint8_t* pBuffer, uint32_t uLength) override;
    uint32_t GetDefaultExtraStateSize() const override;
    void SaveExtraState(uint8_t* pBuffer, uint32_t uLength) override;
    void LoadExtraState(const uint8_t* pBuffer, uint32_t uLength) override;
    // [any] False while bypassed or soloed/muted on that side; otherwise the
    // active inner element's answer.
    bool IsEnabled(ElementThreadID threadID) const override;
    using Element::IsEnabled;

protected:
    // [any] 0 while not enabled on that side, else the active inner element's.
    uint32_t ComputeLatency(ElementThreadID threadID) override;
    // [any] The larger of the inner elements' maximum latencies.
    uint32_t ComputeMaximumLatency() override;
    // [processing] Resets the multiband, then the single-band element.
    void OnReset() override;
    // [processing] Hands the chunk to the active inner element; while not
    // enabled the audio passes unchanged.
    void OnProcess(uint32_t uFrames, float** ppChannels) override;

private:
    class Impl;
    ElementDispatcher* GetActiveElement(ElementThreadID threadID) const;

    std::unique_ptr<Impl> m_pImpl;
};

} // namespace DSP
