/*
 * Distorts four bands, each through two slots in series, and can share the resampling and DC
 * blocking of several bands. Parameter callbacks store settings in Impl and push derived values to
 * the banks, shelves and faders. For each block the caller sets the current band and processes it:
 * with oversampling on, the band is interpolated, run through its slots and decimated. Between
 * OpenBandSum and TakeBandSum, a band that qualifies is added to a common sum instead, which
 * TakeBandSum decimates once. A newly chosen algorithm becomes active through the callback of the
 * band's crossfader, or at a reset.
 */
#include "dsp/distortion/DistortionElement.h"

#include "base/ResourceManager.h"
#include "dsp/distortion/AlgorithmInfo.h"
#include "dsp/distortion/Distortion.h"
#include "dsp/distortion/DistortionControllerSet.h"
#include "dsp/distortion/Waveshaper.h"
#include "dsp/distortion/WaveshaperController.h"
#include "dsp/distortion/WaveshaperPresetBank.h"
#include "dsp/filters/SubElementList.h"
#include "dsp/meters/ScrollingWaveformMonitor.h"
#include "base/primitives/Convert.h"
#include "base/primitives/Copy.h"
#include "base/primitives/VecMath.h"
#include "base/ZeroPageBuffer.h"
#include "dsp/simd/SumKernels.h"
#include "dsp/toolkit/BiquadCoefficients.h"
#include "dsp/toolkit/DCBlocker.h"
#include "dsp/toolkit/DataTail.h"
#include "dsp/toolkit/ResampleInt.h"
#include "dsp/toolkit/SmoothIIRFilter.h"
#include "dsp/toolkit/SwitchCrossfader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace DSP {
namespace ScrallElements {
namespace Distortion {

namespace {

using Bank = ScrallShared::Distortion::Distortion;
using PresetBank = ScrallShared::Distortion::WaveshaperPresetBank;

// Alignment in bytes of the scratch slice. OnProcess rounds addresses with a mask, so this must be
// a power of two, and it requests this many extra bytes to make room for the shift.
constexpr uint32_t kAlignment = 16;

// The names the saved states and automation know the built-in algorithms by.
const char* const kLegacyAlgorithmNames[Distortion::kNumBuiltInAlgorithms] = {
    "None", "Amp Drainer", "Amperical", "Distropia", "Harmonic Control", "Mirror Overdrive", "Smooth Overdrive",
    "Straight Fuzz", "Ten Inch Spike", "Tube Drainer", "Smooth Fuzz", "Nasty Boy", "Wrecktifier", "Hard Limits",
    "Retro Positive Fuzz", "Retro Negative Fuzz", "Crungey Grunch", "Crunch Grunge", "Clip Control",
    "Delicate Harmonics", "Distort Squealer", "Hot Tin Roof", "Blues Driver", "Double Stages", "Gentle Push",
    "Slight Twist", "Faulty Cold Solder", "Little Popper", "Faulty Radio Contact", "Elastic Scrall",
    "Tape Saturation", "Push Pull", "Mild Excitement", "Garage Fuzz", "Bit Wrench", "Cheap Digital",
    "Cracked Actor", "Cracked Actress", "Rubber Hammer", "Faulty Transistor", "Bad Breakup", "Citrus Pulp",
    "Retro Acid Fuzz", "Faulty Uncontroller Static", "Stomper", "Retro Iron Fuzz", "Distort Noise Art",
    "Pellix Aliasing", "AM Radio", "Destruktor", "Statik", "Modulus"};

// Serves both as the registered default of each slot's Overdrive and as the drive the prepared
// preset bank is built for. Were the two to differ, the first parameter push would have to rebuild
// the curves.
constexpr float kDefaultOverdrive = 2.0f;

// A bank of the shipped presets; the default bank ("None" only) when the
// resource is missing or unreadable. The file is read once per process and
// content: resource bytes stay where they are until the process ends, so
// their address and size name them, and every further bank is a copy. A
// slot's bank is copied at the default overdrive's amount, where the first
// push of the slot's parameters leaves it, so that push rebuilds nothing;
// others at amount 0.
std::unique_ptr<PresetBank> LoadPresetBank(bool bAtDefaultOverdrive)
{
    const Util::ResourceManager::Resource resource =
        Util::ResourceManager::GetInstance().GetResource(String("DSP/WaveshaperPresets.xml"));
    static std::mutex lock;
    static Util::ResourceManager::Resource read(nullptr, 0);
    static std::unique_ptr<const PresetBank> pRead;
    static std::unique_ptr<const PresetBank> pDriven;
    std::lock_guard<std::mutex> guard(lock);
    // A missing resource can compare equal to the initial null key, so it is the null test on
    // pRead that gets the default bank built the first time.
    if (pRead == nullptr || resource != read) {
        // Gives the constructor a non-null address to read from when the resource has none.
        static const char kEmpty[] = "";
        const void* pData = resource.first ? static_cast<const void*>(resource.first) : kEmpty;
        std::unique_ptr<PresetBank> pBank;
        try {
            pBank = std::make_unique<PresetBank>(pData, resource.second);
        } catch (const std::runtime_error&) {
            pBank = std::make_unique<PresetBank>();
        }
        // The copies read these tables until a slot picks its own algorithm.
        pBank->ShareTable();
        pRead = std::move(pBank);
        pBank = std::make_unique<PresetBank>(*pRead);
        // Divides by 10 exactly as SetAlgorithmParam does, so pushing the default overdrive of 2
        // later asks for the very same amount, 0.2.
        pBank->SetAmount(kDefaultOverdrive / 10.0f);
        pBank->ShareTable();
        pDriven = std::move(pBank);
        read = resource;
    }
    // The copy is constructed before the guard releases the lock, so a reload on another thread
    // cannot replace its source meanwhile.
    return std::make_unique<PresetBank>(bAtDefaultOverdrive ? *pDriven : *pRead);
}

// Higher rates get a smaller factor: 44100 Hz becomes 352800 at 8, 96000 becomes 384000 at 4 and
// 192000 becomes 384000 at 2. The bounds are inclusive, so 48000 still gets 8.
uint32_t FactorForRate(float fSampleRate)
{
    if (fSampleRate <= 48000.0f)
        return 8;
    if (fSampleRate <= 96000.0f)
        return 4;
    return 2;
}

// Rounds to the nearest integer; a plain cast would cut 44099.99 down to 44099.
int32_t RoundRate(double dRate) { return int32_t(std::lround(dRate)); }

// Takes band and slot from 0 but names them from 1, so band 0, slot 1 fills in 1 and 2. The
// controller set and ResetWaveshaperCurves find parameters by these texts, so a pattern has to
// change in all places together.
String BandSlotName(const char* pPattern, uint32_t uBand, uint32_t uSlot)
{
    return String(pPattern).Arg(uBand + 1).Arg(uSlot + 1);
}

} // namespace

// Holds one slot's values in two forms: as the parameters write them, in dB or percent, and as the
// factors their callbacks derive for the audio code. The shelf fields only feed the filter design;
// audio blocks use the designed coefficients.
struct SlotSettings {
    // What the parameter asks for. Processing goes by activeAlgorithm, which catches up in
    // ApplyAlgorithms, so a change can wait for the crossfader.
    unsigned int algorithm = 0;
    unsigned int activeAlgorithm = 0;
    float overdrive = kDefaultOverdrive;
    float scrallAmount = 0.5f;
    bool filterDCOffset = true;
    float inputGainDB = 0.0f;
    float outputGainDB = 0.0f;
    float mixPercent = 100.0f;
    // Linear counterparts of inputGainDB, outputGainDB and mixPercent. Processing compares them
    // with exactly 1 to skip whole passes over the block.
    float inputGain = 1.0f;
    float outputGain = 1.0f;
    float mix = 1.0f;
    bool slotEnable = false;
    bool waveshaperEnable = true;
    float lowShelfFrequency = 400.0f;
    float lowShelfGainDB = 0.0f;
    float lowShelfQ = 1.0f;
    float highShelfFrequency = 5000.0f;
    float highShelfGainDB = 0.0f;
    float highShelfQ = 1.0f;
    bool postFilterEnable = false;
};

// Processing treats the two flags alike: either one makes the band deliver its delayed input and
// keeps it out of the band sum.
struct BandSettings {
    SlotSettings slots[Distortion::kNumSlots];
    bool bypass = false;
    bool soloMute = false;
};

using ShelfList = std::vector<std::unique_ptr<SmoothIIRFilter>>;

// Owns the audio objects and the settings that the parameter callbacks and the block processing
// share. The per-band members carry a band's state from block to block, while the sum members are
// started afresh from the joining bands each time a sum is opened.
struct Distortion::Impl {
    explicit Impl(float fRate, ElementHost* pElementHost)
        : displayBank(fRate),
          subElements(kExtraStateTag, kExtraStateVersion),
          sampleRate(fRate),
          factor(FactorForRate(fRate)),
          oversampledRate(float(factor) * fRate),
          pHost(pElementHost)
    {
    }
    ~Impl()
    {
        // The faders are raw pointers obtained from SwitchCrossfader::Create, so nothing else
        // gives them back.
        for (SwitchCrossfader* p : crossfaders)
            SwitchCrossfader::Destroy(p);
    }
    // A copy would destroy the same crossfaders a second time.
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // One bank per channel, in one set for each rate. Both sets receive every parameter and
    // algorithm change, so switching oversampling needs no transfer of settings.
    std::vector<std::unique_ptr<Bank>> baseBanks;
    std::vector<std::unique_ptr<Bank>> oversampledBanks;
    Bank displayBank;
    std::unique_ptr<Waveshaper::Waveshaper> waveshapers[kNumBands][kNumSlots];
    std::unique_ptr<PresetBank> presetBanks[kNumBands][kNumSlots];
    // A single bank draws the preset curves of all slots, which is why each curve request sets
    // algorithm and amount anew.
    std::unique_ptr<PresetBank> displayPresetBank;
    std::unique_ptr<ResampleInt> upsamplers[kNumBands];
    std::unique_ptr<ResampleInt> downsamplers[kNumBands];
    // The band sum: its decimator, whose history is the sum of the joined
    // bands' before they joined, and per channel room for the largest
    // block at the oversampled rate, resident only as far as blocks reach.
    std::unique_ptr<ResampleInt> sumDownsampler;
    ZeroPageBuffer<float> bandSum;
    uint32_t bandSumStride = 0;
    // The newest inputs a decimator keeps, in whole iterations.
    uint32_t decimatorSpan = 0;
    // Bands whose output ends in a DC blocker leave it to one on the sum,
    // which starts from the sum of their blockers' states.
    std::unique_ptr<DCBlocker> sumDCBlocker;
    // Bands whose slots are only constant gains join the sum before their
    // interpolation, each times its gain: the sum is interpolated once, by
    // an interpolator whose history is the so weighted sum of theirs.
    std::unique_ptr<ResampleInt> sumUpsampler;
    ZeroPageBuffer<float> linearSum;
    uint32_t linearSumStride = 0;
    uint32_t linearCount = 0;
    // The inputs whose interpolation gives at least the decimator's span,
    // and the phase filters' length.
    uint32_t linearTailFrames = 0;
    uint32_t interpolatorSpan = 0;
    // Of the joined bands, those added at the oversampled rate.
    uint32_t oversampledCount = 0;
    // Decided by the first band that joins: whether the sum's own blocker does the DC blocking.
    // The decision binds the later bands of the same sum.
    bool sumDefersDC = false;
    // Block length the sum was opened for. A band or a TakeBandSum call with another length is
    // turned away.
    uint32_t sumFrames = 0;
    bool sumOpen = false;
    bool mayJoinSum = false;
    // Band numbers in the order they joined. Only the first joinedCount entries are valid;
    // OpenBandSum empties the list by zeroing that count.
    uint32_t joinedBands[kNumBands] = {};
    uint32_t joinedCount = 0;
    std::unique_ptr<DCBlocker> dcBlockers[kNumBands][kNumSlots];
    ShelfList lowShelves[kNumBands][kNumSlots];
    ShelfList highShelves[kNumBands][kNumSlots];
    // The unprocessed input of each band, from which a bypassed band is played back as late as a
    // processed one.
    DataTail dryHistories[kNumBands];
    std::vector<SwitchCrossfader*> crossfaders;
    SubElementList subElements;
    ScrollingWaveformMonitor::ScrollingWaveformMonitor* pMonitor = nullptr;
    uint32_t currentBand = 0;
    float sampleRate;
    // Must stay declared before oversampledRate: members are initialised in declaration order, and
    // that one's initialiser reads this one.
    uint32_t factor;
    float oversampledRate;
    ElementHost* pHost;
    BandSettings bands[kNumBands];
    bool oversampling = false;
};

Distortion::Distortion(ElementHost* pHost, ChannelConfig config, float fSampleRate)
    : ElementDispatcher(pHost, String("Distortion"), config, 0, 0, fSampleRate)
{
    m_layout.Init(kNumBands, 1, kTemplateParamCount);
    m_pImpl = std::make_unique<Impl>(fSampleRate, pHost);
    Impl& impl = *m_pImpl;
    // Channels beyond kMaxChannels get no banks, filters or resamplers here, and the processing
    // methods apply the same limit before they index any of them.
    const uint32_t uChannels = std::min(GetChannelCount(), kMaxChannels);
    const uint32_t uMaxBlock = GetMaxBlockSize();

    for (uint32_t c = 0; c < uChannels; ++c) {
        impl.baseBanks.push_back(std::make_unique<Bank>(fSampleRate));
        impl.oversampledBanks.push_back(std::make_unique<Bank>(impl.oversampledRate));
    }
    impl.displayPresetBank = LoadPresetBank(false);

    // Band and sum resamplers come from the same two makers. The sum takes over the bands'
    // histories, which only makes sense while their filters, ratios and channel counts are equal.
    const auto makeUpsampler = [&]() {
        auto pUpsampler = std::make_unique<ResampleInt>();
        pUpsampler->Setup(int32_t(uChannels), RoundRate(fSampleRate), int32_t(uMaxBlock));
        pUpsampler->SetRatio(int32_t(impl.factor), 1, 256, 9.0f);
        return pUpsampler;
    };
    // Runs at the oversampled rate, so both its rate and its largest block are the host's times
    // the factor, and its ratio is the interpolator's inverted.
    const auto makeDownsampler = [&]() {
        auto pDownsampler = std::make_unique<ResampleInt>();
        pDownsampler->Setup(int32_t(uChannels), RoundRate(double(fSampleRate) * impl.factor),
                            int32_t(uMaxBlock * impl.factor));
        pDownsampler->SetRatio(1, int32_t(impl.factor), 260, 9.0f);
        return pDownsampler;
    };
    impl.crossfaders.reserve(kNumBands);
    for (uint32_t b = 0; b < kNumBands; ++b) {
        for (uint32_t s = 0; s < kNumSlots; ++s) {
            for (uint32_t c = 0; c < uChannels; ++c) {
                impl.lowShelves[b][s].push_back(std::make_unique<SmoothIIRFilter>(2, nullptr, 1, fSampleRate));
                impl.highShelves[b][s].push_back(std::make_unique<SmoothIIRFilter>(2, nullptr, 1, fSampleRate));
            }
            impl.waveshapers[b][s] = std::make_unique<Waveshaper::Waveshaper>(pHost, config, fSampleRate);
            AddSubElement(impl.waveshapers[b][s].get());
            impl.subElements.Add(impl.waveshapers[b][s].get());
            // The banks are kept per slot because algorithm and amount differ from slot to slot.
            impl.presetBanks[b][s] = LoadPresetBank(true);
            impl.dcBlockers[b][s] = std::make_unique<DCBlocker>(uChannels, fSampleRate);
        }
        impl.upsamplers[b] = makeUpsampler();
        impl.downsamplers[b] = makeDownsampler();
        // GetOversampledLatency reads the resamplers of band 0, so the two assignments above must
        // come first. The history needs that latency on top of a block, because a bypassed band
        // reads that far back.
        impl.dryHistories[b].Setup(int32_t(uChannels), RoundRate(fSampleRate), int32_t(uMaxBlock),
                                   int32_t(GetOversampledLatency()), true);
        SwitchCrossfader* pFader = nullptr;
        // At 48000 Hz this gives fades of 3840 frames and a hold of 2400.
        const uint32_t uFade = uint32_t(std::lround(0.08 * fSampleRate));
        const uint32_t uHold = uint32_t(std::lround(0.05 * fSampleRate));
        SwitchCrossfader::Create(&pFader, uChannels, uFade, uHold, uFade);
        impl.crossfaders.push_back(pFader);
        // The band number is captured by value, so each fader applies the algorithms of its own
        // band. ApplyAlgorithms ends that fader's hold when it is done.
        SwitchCrossfader::SetSwitchCallback(pFader, [this, b](SwitchCrossfader*) { ApplyAlgorithms(b); });
    }

    impl.sumUpsampler = makeUpsampler();
    impl.linearSumStride = uMaxBlock;
    // Counts in base-rate frames how far one interpolated output reaches back, with one frame to
    // spare: 256 taps at factor 8 would give 33.
    impl.interpolatorSpan = uint32_t(impl.sumUpsampler->GetTaps().size()) / impl.factor + 1;
    // Resident only as far as blocks reach, also when it is below the heap's threshold.
    impl.linearSum = ZeroPageBuffer<float>(size_t(uChannels) * impl.linearSumStride, OwnPages());
    impl.sumDownsampler = makeDownsampler();
    // Rounds the decimator's length up to whole groups of factor frames, so it converts evenly to
    // base-rate frames. With 260 taps at factor 8 it would be 264, which is 33 frames.
    impl.decimatorSpan =
        (uint32_t(impl.sumDownsampler->GetTaps().size()) + impl.factor - 1) / impl.factor * impl.factor;
    impl.sumDCBlocker = std::make_unique<DCBlocker>(uChannels, fSampleRate);
    impl.bandSumStride = uMaxBlock * impl.factor;
    impl.linearTailFrames = impl.decimatorSpan / impl.factor;
    impl.bandSum = ZeroPageBuffer<float>(size_t(uChannels) * impl.bandSumStride);

    // Two work blocks at the oversampled rate and the post-filter's doubles,
    // whether oversampling is on or not, so that switching it on never sends
    // the pool to the heap.
    const uint64_t uFrames = uint64_t(uMaxBlock) * impl.factor;
    // Matches uBytes in OnProcess for the largest block, and the two have to change together. With
    // 2 channels, 512 frames and factor 8 it is 65536 + 32768 + 16 = 98320 bytes. The 64-bit
    // arithmetic and the clamp keep a huge block from wrapping to a small request.
    const uint64_t uBytes = 2 * uint64_t(uChannels) * uFrames * sizeof(float) + uFrames * sizeof(double) + kAlignment;
    pHost->Reserve(uint32_t(std::min<uint64_t>(uBytes, UINT32_MAX)));

    // Comes after the loops above because registration reads the preset banks' names and its
    // callbacks reach into the banks, shelves, blockers and faders.
    RegisterParams();
    impl.displayBank.EnableStatefulAlgorithms(false);
}

// Defaulted here, where Impl is a complete type, since the unique_ptr must be able to delete it.
Distortion::~Distortion() = default;

void Distortion::RegisterParams()
{
    Impl& impl = *m_pImpl;
    RegisterBoolParam(kOversampling, String("Oversampling"), false, &impl.oversampling,
                      [this](bool bOn) { OnOversamplingChanged(bOn); });

    // Each slot's value names: the legacy ones, then its own preset bank's.
    // The registration copies them when it finishes, so they live until then.
    std::vector<String> presetNames[kNumBands][kNumSlots];
    // These pointers lead into the strings of presetNames, so those vectors must not be changed
    // once they are filled.
    std::vector<const char*> names[kNumBands][kNumSlots];
    for (uint32_t b = 0; b < kNumBands; ++b) {
        for (uint32_t s = 0; s < kNumSlots; ++s) {
            presetNames[b][s] = impl.presetBanks[b][s]->GetAlgorithmNames();
            names[b][s].assign(kLegacyAlgorithmNames, kLegacyAlgorithmNames + kNumBuiltInAlgorithms);
            for (const String& sName : presetNames[b][s])
                names[b][s].push_back(sName.CString());
            // The range includes its last value: 52 built-in names and, say, 10 presets run from 0
            // to 61, and value 52 means preset 0.
            const unsigned int uLast = unsigned(names[b][s].size() - 1);
            // A new value does no more than start the band's fader. The two slots share it, so a
            // change in either fades the whole band, and ApplyAlgorithms then takes up the choices
            // of both.
            RegisterEnumParam(ParamIndex(b, kAlgorithm, s), BandSlotName("Band %1 Algorithm %2", b, s),
                              value_range<unsigned int>(0, uLast), 0, names[b][s].data(),
                              &impl.bands[b].slots[s].algorithm,
                              [this, b](unsigned int) { SwitchCrossfader::Start(m_pImpl->crossfaders[b]); });
        }
        RegisterBandParams(b);
    }
    FinishParamRegistration();
}

// Registers one band's parameters except the algorithms. The addresses handed over and the
// references captured point into Impl, which stays at one place on the heap for the element's
// life.
void Distortion::RegisterBandParams(uint32_t b)
{
    Impl& impl = *m_pImpl;
    BandSettings& band = impl.bands[b];
    for (uint32_t s = 0; s < kNumSlots; ++s) {
        SlotSettings& slot = band.slots[s];
        // The callback passes the new value on because the banks keep their own copy of the drive;
        // the stored field alone would not reach them.
        RegisterFloatParam(ParamIndex(b, kOverdrive, s), BandSlotName("Band %1 Overdrive %2", b, s),
                           value_range<float>(0.0f, 10.0f), kDefaultOverdrive, &slot.overdrive,
                           [this, b, s](float f) { SetAlgorithmParam(b, Bank::kDrive, f, s); });
        RegisterFloatParam(ParamIndex(b, kScrall, s), BandSlotName("Band %1 Scrall %2", b, s),
                           value_range<float>(0.0f, 1.0f), 0.5f, &slot.scrallAmount,
                           [this, b, s](float f) { SetAlgorithmParam(b, Bank::kScrall, f, s); });
        Waveshaper::Waveshaper* pShaper = impl.waveshapers[b][s].get();
        // This and the next two parameters are tied to the slot's waveshaper by the plain name
        // given last, while the name with band and slot keeps them apart within this element.
        RegisterMirrorParam(ParamIndex(b, kLogMode, s), BandSlotName("Band %1 Log Mode %2", b, s), pShaper,
                            String("Log Mode"));
        RegisterMirrorParam(ParamIndex(b, kSmoothing, s), BandSlotName("Band %1 Smoothing %2", b, s), pShaper,
                            String("Smoothing"));
        RegisterMirrorParam(ParamIndex(b, kTensionScale, s), BandSlotName("Band %1 Tension Scale %2", b, s), pShaper,
                            String("Tension Scale"));
        RegisterFloatParam(ParamIndex(b, kInputGain, s), BandSlotName("Band %1 Input Gain %2", b, s),
                           value_range<float>(-30.0f, 20.0f), 0.0f, &slot.inputGainDB,
                           [&slot](float f) { slot.inputGain = Bank::DecibelsToFactor(f); });
        RegisterFloatParam(ParamIndex(b, kOutputGain, s), BandSlotName("Band %1 Output Gain %2", b, s),
                           value_range<float>(-40.0f, 10.0f), 0.0f, &slot.outputGainDB,
                           [&slot](float f) { slot.outputGain = Bank::DecibelsToFactor(f); });
        // The full 100 percent must come out as exactly 1 for the mix passes to be skipped. It
        // does: 100 times 0.01f rounds to 1.0f.
        RegisterFloatParam(ParamIndex(b, kMixPercent, s), BandSlotName("Band %1 Mix Percent %2", b, s),
                           value_range<float>(0.0f, 100.0f), 100.0f, &slot.mixPercent,
                           [&slot](float f) { slot.mix = f * 0.01f; });
        RegisterBoolParam(ParamIndex(b, kSlotEnable, s), BandSlotName("Band %1 Slot %2 Enable", b, s), s == 0,
                          &slot.slotEnable);
        RegisterBoolParam(ParamIndex(b, kWaveshaperEnable, s), BandSlotName("Band %1 Waveshaper %2 Enable", b, s),
                          true, &slot.waveshaperEnable);
        RegisterBoolParam(ParamIndex(b, kFilterDCOffset, s), BandSlotName("Band %1 Filter DC Offset %2", b, s), true,
                          &slot.filterDCOffset);
        // The callbacks ignore the value they are given, because a shelf is designed from three
        // stored fields at once. They rely on the changed field already holding its new value.
        auto low = [this, b, s](float) { UpdateLowShelf(b, s); };
        auto high = [this, b, s](float) { UpdateHighShelf(b, s); };
        RegisterFloatParam(ParamIndex(b, kLowCutoff, s), BandSlotName("Band %1 Postfilter Low Cutoff %2", b, s),
                           value_range<float>(20.0f, 20000.0f), 400.0f, &slot.lowShelfFrequency, low);
        RegisterFloatParam(ParamIndex(b, kLowQ, s), BandSlotName("Band %1 Postfilter Low Q %2", b, s),
                           value_range<float>(0.1f, 1.0f), 1.0f, &slot.lowShelfQ, low);
        RegisterFloatParam(ParamIndex(b, kLowGain, s), BandSlotName("Band %1 Postfilter Low Gain %2", b, s),
                           value_range<float>(-30.0f, 30.0f), 0.0f, &slot.lowShelfGainDB, low);
        RegisterFloatParam(ParamIndex(b, kHighCutoff, s), BandSlotName("Band %1 Postfilter High Cutoff %2", b, s),
                           value_range<float>(20.0f, 20000.0f), 5000.0f, &slot.highShelfFrequency, high);
        RegisterFloatParam(ParamIndex(b, kHighQ, s), BandSlotName("Band %1 Postfilter High Q %2", b, s),
                           value_range<float>(0.1f, 1.0f), 1.0f, &slot.highShelfQ, high);
        RegisterFloatParam(ParamIndex(b, kHighGain, s), BandSlotName("Band %1 Postfilter High Gain %2", b, s),
                           value_range<float>(-30.0f, 30.0f), 0.0f, &slot.highShelfGainDB, high);
        RegisterBoolParam(ParamIndex(b, kPostFilterEnable, s), BandSlotName("Band %1 Postfilter Enable %2", b, s),
                          false, &slot.postFilterEnable,
                          [this, b, s](bool bOn) { OnPostFilterEnableChanged(b, s, bOn); });
    }
    RegisterBoolParam(ParamIndex(b, kBypass), String("Band %1 Bypass").Arg(b + 1), false, &band.bypass,
                      [this, b](bool) { OnBandBypassChanged(b); });
    RegisterBoolParam(ParamIndex(b, kSoloMute), String("Band %1 Solo Mute").Arg(b + 1), false, &band.soloMute,
                      [this, b](bool) { OnBandBypassChanged(b); })
        .ExcludeFromState();
}

// Pushes a drive or Scrall value to each channel's bank at both rates. The preset bank takes the
// drive alone, scaled from 0 to 10 down to 0 to 1, so a drive of 5 becomes amount 0.5. The banks'
// own gain and mix kinds are not set from here, since this element applies gain and mix itself.
void Distortion::SetAlgorithmParam(uint32_t uBand, uint32_t uKind, float fValue, uint32_t uSlot)
{
    Impl& impl = *m_pImpl;
    for (auto& pBank : impl.baseBanks)
        pBank->SetParam(uBand, uKind, uSlot, fValue);
    for (auto& pBank : impl.oversampledBanks)
        pBank->SetParam(uBand, uKind, uSlot, fValue);
    if (uKind == Bank::kDrive)
        impl.presetBanks[uBand][uSlot]->SetAmount(fValue / 10.0f);
}

// The rate the slots run at. Shelves and DC blockers work on the interpolated block when
// oversampling is on, so coefficients designed for the base rate would put their corners at the
// wrong frequency.
float Distortion::GetDesignRate() const
{
    const Impl& impl = *m_pImpl;
    return impl.oversampling ? impl.oversampledRate : impl.sampleRate;
}

// Designs one set of coefficients and gives it to every channel's filter, so the channels stay
// matched while each keeps its own state.
void Distortion::UpdateLowShelf(uint32_t uBand, uint32_t uSlot)
{
    Impl& impl = *m_pImpl;
    const SlotSettings& slot = impl.bands[uBand].slots[uSlot];
    BiquadCoefficients coefficients;
    coefficients.SetLowShelf(GetDesignRate(), slot.lowShelfFrequency, slot.lowShelfGainDB, slot.lowShelfQ);
    for (auto& pFilter : impl.lowShelves[uBand][uSlot])
        pFilter->SetCoefficients(coefficients.GetData());
}

void Distortion::UpdateHighShelf(uint32_t uBand, uint32_t uSlot)
{
    Impl& impl = *m_pImpl;
    const SlotSettings& slot = impl.bands[uBand].slots[uSlot];
    BiquadCoefficients coefficients;
    coefficients.SetHighShelf(GetDesignRate(), slot.highShelfFrequency, slot.highShelfGainDB, slot.highShelfQ);
    for (auto& pFilter : impl.highShelves[uBand][uSlot])
        pFilter->SetCoefficients(coefficients.GetData());
}

void Distortion::OnPostFilterEnableChanged(uint32_t uBand, uint32_t uSlot, bool bEnabled)
{
    if (bEnabled)
        return;
    // Switched on again later, the shelves start from silence, not from
    // whatever they held when switched off.
    Impl& impl = *m_pImpl;
    for (auto& pFilter : impl.lowShelves[uBand][uSlot])
        pFilter->Reset();
    for (auto& pFilter : impl.highShelves[uBand][uSlot])
        pFilter->Reset();
}

// Clears the banks' memories when either flag is set after the change. Clearing bypass while solo
// mute is still on therefore resets too; once both are off it does nothing, and the band carries
// on from the memory it has.
void Distortion::OnBandBypassChanged(uint32_t uBand)
{
    Impl& impl = *m_pImpl;
    if (!impl.bands[uBand].bypass && !impl.bands[uBand].soloMute)
        return;
    for (auto& pBank : impl.baseBanks)
        pBank->Reset();
    for (auto& pBank : impl.oversampledBanks)
        pBank->Reset();
}

void Distortion::OnOversamplingChanged(bool bEnabled)
{
    Impl& impl = *m_pImpl;
    // While oversampling is off the resamplers get no input. Cleared now, they start from silence
    // when it is switched on again instead of replaying old audio.
    if (!bEnabled) {
        for (uint32_t b = 0; b < kNumBands; ++b) {
            impl.upsamplers[b]->Reset();
            impl.downsamplers[b]->Reset();
        }
    }
    // Depends on impl.oversampling already holding the new value, as do the shelf updates below,
    // which ask GetDesignRate themselves.
    const float fRate = GetDesignRate();
    for (uint32_t b = 0; b < kNumBands; ++b) {
        for (uint32_t s = 0; s < kNumSlots; ++s) {
            UpdateLowShelf(b, s);
            UpdateHighShelf(b, s);
            impl.dcBlockers[b][s]->SetSampleRate(fRate);
        }
    }
    // The sum's blocker takes over the bands' blocker states, so it has to run at the same rate as
    // they do.
    impl.sumDCBlocker->SetSampleRate(fRate);
    // ComputeLatency now gives another result: the resamplers' delay with oversampling on, 0 with
    // it off.
    impl.pHost->LatencyChanged(0);
}

// Makes the chosen algorithms of both slots the active ones. It runs from the crossfader's
// callback, or directly from OnReset.
void Distortion::ApplyAlgorithms(uint32_t uBand)
{
    Impl& impl = *m_pImpl;
    for (uint32_t s = 0; s < kNumSlots; ++s) {
        SlotSettings& slot = impl.bands[uBand].slots[s];
        slot.activeAlgorithm = slot.algorithm;
        // With 52 built-in algorithms, value 55 selects preset 3. The banks then keep their
        // previous algorithm, which goes unheard because ProcessSlotCore uses either the preset
        // bank or the banks for a slot, not both.
        if (slot.algorithm >= kNumBuiltInAlgorithms) {
            impl.presetBanks[uBand][s]->SelectAlgorithm(slot.algorithm - kNumBuiltInAlgorithms);
        } else {
            for (auto& pBank : impl.baseBanks)
                pBank->SetAlgorithm(uBand, slot.algorithm, s);
            for (auto& pBank : impl.oversampledBanks)
                pBank->SetAlgorithm(uBand, slot.algorithm, s);
        }
    }
    // Comes last, so that the hold ends only after both slots have changed.
    SwitchCrossfader::EndHold(impl.crossfaders[uBand]);
}

// Adds the delays of interpolator and decimator, counted at the oversampled rate, and converts
// them to base-rate frames: 256 in all at factor 8 would be 32. The bands' resamplers are built
// alike, so band 0 stands for all of them.
uint32_t Distortion::GetOversampledLatency() const
{
    const Impl& impl = *m_pImpl;
    return uint32_t(impl.upsamplers[0]->GetLatency() + impl.downsamplers[0]->GetLatency()) / impl.factor;
}

// Reads the parameter as the asking thread sees it rather than impl.oversampling, which belongs to
// the processing side.
uint32_t Distortion::ComputeLatency(ElementThreadID threadID)
{
    return GetBoolParam(threadID, kOversampling) ? GetOversampledLatency() : 0;
}

// Clears the memory of everything that carries audio from one block to the next within a band. The
// sum's resamplers and blocker need no clearing: the first band to join an opened sum starts them
// over from its own state.
void Distortion::OnReset()
{
    Impl& impl = *m_pImpl;
    for (auto& pBank : impl.baseBanks)
        pBank->Reset();
    for (auto& pBank : impl.oversampledBanks)
        pBank->Reset();
    for (uint32_t b = 0; b < kNumBands; ++b) {
        for (uint32_t s = 0; s < kNumSlots; ++s) {
            impl.waveshapers[b][s]->ForceReset();
            impl.dcBlockers[b][s]->Reset();
            for (auto& pFilter : impl.highShelves[b][s])
                pFilter->Reset();
            for (auto& pFilter : impl.lowShelves[b][s])
                pFilter->Reset();
        }
        impl.upsamplers[b]->Reset();
        impl.downsamplers[b]->Reset();
        impl.dryHistories[b].Reset(0.0f);
        // With the fade stopped, its callback can no longer be counted on to apply a pending
        // choice, so the algorithms are applied directly.
        SwitchCrossfader::Stop(impl.crossfaders[b]);
        ApplyAlgorithms(b);
    }
}

// Runs the wet chain of one slot in place: input gain, algorithm, waveshaper, output gain. The
// order matters, because the input gain sets how hard the curves are driven while the output gain
// only scales their result.
void Distortion::ProcessSlotCore(uint32_t uFrames, float* const* ppChannels, uint32_t uChannels, uint32_t uBand,
                                 uint32_t uSlot, bool bOversampled)
{
    Impl& impl = *m_pImpl;
    const SlotSettings& slot = impl.bands[uBand].slots[uSlot];
    // A unit gain is skipped: at the oversampled rate each pass costs.
    if (slot.inputGain != 1.0f)
        for (uint32_t c = 0; c < uChannels; ++c)
            VecMath::Scale(uFrames, ppChannels[c], slot.inputGain);
    if (slot.activeAlgorithm >= kNumBuiltInAlgorithms) {
        // One preset bank serves every channel of the slot.
        for (uint32_t c = 0; c < uChannels; ++c)
            impl.presetBanks[uBand][uSlot]->Process(uFrames, ppChannels[c]);
    } else {
        // The sets differ in the sample rate their stages were built for and in their memories, so
        // the choice has to agree with the rate of the block.
        auto& banks = bOversampled ? impl.oversampledBanks : impl.baseBanks;
        for (uint32_t c = 0; c < uChannels; ++c)
            banks[c]->Process(uBand, uSlot, uFrames, ppChannels[c]);
    }
    // Takes all channels in one call, unlike the banks above, which are run channel by channel.
    if (slot.waveshaperEnable)
        impl.waveshapers[uBand][uSlot]->Process(uFrames, const_cast<float**>(ppChannels));
    if (slot.outputGain != 1.0f)
        for (uint32_t c = 0; c < uChannels; ++c)
            VecMath::Scale(uFrames, ppChannels[c], slot.outputGain);
}

// Runs the enabled slots in series over the work block, so the second slot's input, and its dry
// signal, is the first slot's output. The DC blocker of uDeferredSlot is left out for the caller
// to make up for; kNumSlots matches no slot and leaves out none. uCount is in frames at the rate
// the block has.
void Distortion::ProcessSlots(uint32_t uCount, float* const* ppWork, float* const* ppDry, double* pDoubles,
                              uint32_t uChannels, bool bOversampled, uint32_t uDeferredSlot)
{
    Impl& impl = *m_pImpl;
    const uint32_t b = impl.currentBand;
    for (uint32_t s = 0; s < kNumSlots; ++s) {
        const SlotSettings& slot = impl.bands[b].slots[s];
        if (!slot.slotEnable)
            continue;
        // Only the mix reads the dry copy.
        if (slot.mix != 1.0f)
            for (uint32_t c = 0; c < uChannels; ++c)
                Util::Copy<float>(uCount, ppWork[c], ppDry[c]);
        ProcessSlotCore(uCount, ppWork, uChannels, b, s, bOversampled);
        // The blocker belongs to the waveshaper stage and is skipped along with it, even when the
        // DC filter option is on.
        if (slot.waveshaperEnable && slot.filterDCOffset && s != uDeferredSlot)
            impl.dcBlockers[b][s]->Process(uCount, ppWork);
        // The shelves run in double precision. One channel is converted, filtered and converted
        // back at a time, so a single buffer of uCount doubles serves them all.
        if (slot.postFilterEnable) {
            for (uint32_t c = 0; c < uChannels; ++c) {
                Util::ConvertFloatToDouble(uCount, ppWork[c], pDoubles);
                impl.lowShelves[b][s][c]->ProcessBlock(uCount, pDoubles);
                impl.highShelves[b][s][c]->ProcessBlock(uCount, pDoubles);
                Util::ConvertDoubleToFloat(uCount, pDoubles, ppWork[c]);
            }
        }
        // Blends as wet x mix + dry x (1 - mix). With mix 0.25, a wet sample of 0.8 and a dry one
        // of 0.4 give 0.2 + 0.3 = 0.5.
        if (slot.mix != 1.0f) {
            for (uint32_t c = 0; c < uChannels; ++c) {
                VecMath::Scale(uCount, ppWork[c], slot.mix);
                VecMath::ScaleAdd(uCount, ppDry[c], 1.0f - slot.mix, ppWork[c]);
            }
        }
    }
}

// Processes one block of the band named by SetCurrentBand. The band either joins the open sum, in
// which case its channels keep the input and the result comes from TakeBandSum, or it is finished
// here in place. Each way out after the allocation has to release the scratch slice with the same
// size.
void Distortion::OnProcess(uint32_t uFrames, float** ppChannels)
{
    Impl& impl = *m_pImpl;
    const uint32_t b = impl.currentBand;
    const uint32_t uChannels = std::min(GetChannelCount(), kMaxChannels);
    const bool bOversampled = impl.oversampling;
    // Frames per channel in the work blocks: 512 input frames at factor 8 make 4096.
    const uint32_t d = bOversampled ? uFrames * impl.factor : uFrames;
    if (uChannels == 0 || d == 0)
        return;

    // Decided before any processing, because the answer settles where the slots work and which DC
    // blocker is left out.
    const bool bJoin = impl.sumOpen && CanJoinBandSum(b, uFrames);
    // Must be done before the slots run: at the base rate they overwrite the channels, and a
    // bypassed band needs the untouched input. It is written in each block, so that a bypass can
    // begin at any time with a filled history.
    impl.dryHistories[b].Write(ppChannels, int32_t(uFrames), 0);
    if (impl.pMonitor)
        impl.pMonitor->RecordInput(uFrames, ppChannels, b);

    // One slice for the post-filter's doubles and both float blocks, aligned
    // for the doubles wherever the pool stands.
    const uint32_t uBytes = 2 * uChannels * d * uint32_t(sizeof(float)) + d * uint32_t(sizeof(double)) + kAlignment;
    void* pScratch = impl.pHost->Allocate(uBytes);
    // A host without a pool: the block passes unprocessed rather than crash.
    if (pScratch == nullptr)
        return;
    // Rounds the address up to a multiple of 16, for example 0x1008 to 0x1010. The shift is at
    // most 15 bytes, which the extra kAlignment bytes in uBytes cover.
    const uintptr_t uAligned = (reinterpret_cast<uintptr_t>(pScratch) + kAlignment - 1) & ~uintptr_t(kAlignment - 1);
    double* pDoubles = reinterpret_cast<double*>(uAligned);
    // The slice holds d doubles, then d floats of work per channel, then d floats of dry copy per
    // channel.
    float* pFloats = reinterpret_cast<float*>(pDoubles + d);
    float* work[kMaxChannels];
    float* dry[kMaxChannels];
    // At the base rate the slots work on the channels themselves: a copy
    // there and back would change nothing. The first band to join the sum
    // works in the sum.
    const uint32_t uDeferredSlot =
        bJoin && (impl.joinedCount == 0 || impl.sumDefersDC) ? TrailingDCSlot(b) : kNumSlots;
    float fLinearGain = 1.0f;
    // Linear joining is tried first because it spares the band a full interpolation. When it is
    // refused, the band still joins at the oversampled rate.
    const bool bLinear = bJoin && IsLinearBand(b, uFrames, uDeferredSlot, fLinearGain);
    const bool bFirstInSum = bJoin && !bLinear && impl.oversampledCount == 0;
    for (uint32_t c = 0; c < uChannels; ++c) {
        // Tests oversampledCount, not joinedCount: linear bands that joined earlier have written
        // nothing to bandSum, so the first band at the oversampled rate may still fill it
        // directly.
        work[c] = bFirstInSum ? impl.bandSum.data() + c * impl.bandSumStride
                              : bOversampled ? pFloats + c * d : ppChannels[c];
        dry[c] = pFloats + (uChannels + c) * d;
    }

    if (bJoin && bLinear) {
        JoinLinearBand(uFrames, ppChannels, fLinearGain, uDeferredSlot, work, dry);
        SwitchCrossfader::Process(impl.crossfaders[b], uFrames, ppChannels);
        impl.pHost->Release(pScratch, uBytes);
        return;
    }
    // Without oversampling the work pointers are the channels themselves, so no step is needed
    // before or after the slots.
    if (bOversampled)
        impl.upsamplers[b]->Process(ppChannels, int32_t(uFrames), work);
    ProcessSlots(d, work, dry, pDoubles, uChannels, bOversampled, uDeferredSlot);

    if (bJoin) {
        JoinBandSum(b, d, work, dry, uDeferredSlot);
        // Idle, the crossfader leaves the audio alone; the call keeps it running.
        SwitchCrossfader::Process(impl.crossfaders[b], uFrames, ppChannels);
        impl.pHost->Release(pScratch, uBytes);
        return;
    }
    if (bOversampled)
        impl.downsamplers[b]->Process(work, int32_t(d), ppChannels);

    // The slots have run all the same, which keeps their state moving; their result is now
    // replaced by the input. The read starts latency + uFrames back, so with a latency of 32 and
    // 64 frames it covers the input from 96 to 32 frames ago, in line with the processed bands.
    if (impl.bands[b].bypass || impl.bands[b].soloMute) {
        const uint32_t uLatency = bOversampled ? GetOversampledLatency() : 0;
        impl.dryHistories[b].Read(ppChannels, int32_t(uFrames), -int32_t(uLatency + uFrames), 0, -1);
    }
    if (impl.pMonitor)
        impl.pMonitor->RecordOutput(uFrames, ppChannels, b);
    SwitchCrossfader::Process(impl.crossfaders[b], uFrames, ppChannels);
    impl.pHost->Release(pScratch, uBytes);
}

// Has to precede the processing of each band, since OnProcess takes its band from here.
// bMayJoinSum is the caller's consent: without it the band delivers its own output even while a
// sum is open.
void Distortion::SetCurrentBand(uint32_t uBand, bool bMayJoinSum)
{
    // A band beyond the four would index past the band tables: ignored.
    if (uBand >= kNumBands)
        return;
    m_pImpl->currentBand = uBand;
    m_pImpl->mayJoinSum = bMayJoinSum;
}

// Starts a sum for one block. The caller then processes its bands with SetCurrentBand before each
// and ends with TakeBandSum. The counts are reset even when the sum is refused, so IsBandInSum
// does not report bands of the previous block.
void Distortion::OpenBandSum(uint32_t uFrames)
{
    Impl& impl = *m_pImpl;
    // Beyond the channels it processes, the caller's channels would miss
    // their share of the sum.
    impl.sumOpen = uFrames > 0 && uFrames <= GetMaxBlockSize() && GetChannelCount() <= kMaxChannels;
    impl.sumFrames = uFrames;
    impl.joinedCount = 0;
    impl.oversampledCount = 0;
    impl.linearCount = 0;
}

// Tells whether the band's output can be left to the sum. That takes an open sum of the same
// length, oversampling, the caller's consent and a band that has not joined yet.
bool Distortion::CanJoinBandSum(uint32_t uBand, uint32_t uFrames) const
{
    const Impl& impl = *m_pImpl;
    if (!impl.sumOpen || !impl.mayJoinSum || !impl.oversampling || uFrames != impl.sumFrames ||
        IsBandInSum(uBand))
        return false;
    // A bypassed band outputs its input, and a running crossfader has to act on the band's own
    // output. Neither exists separately once the band is in the sum.
    const BandSettings& band = impl.bands[uBand];
    if (band.bypass || band.soloMute || !impl.crossfaders[uBand]->IsIdle())
        return false;
    // A sum that leaves the bands' DC blocking to its own blocker takes only
    // bands whose output ends in one.
    if (impl.joinedCount > 0 && impl.sumDefersDC && TrailingDCSlot(uBand) == kNumSlots)
        return false;
    // While the editor shows it, the monitor records each band's own output.
    return impl.pMonitor == nullptr || !impl.pHost->IsEditorOpen();
}

// Reports whether the band amounts to one constant factor, returned in fGain, so that it can be
// weighted before interpolation. Each enabled slot needs algorithm 0, no post-filter and, if its
// waveshaper is on, a transparent one without a DC blocker of its own. fGain is left as it was
// when the answer is no.
bool Distortion::IsLinearBand(uint32_t uBand, uint32_t uFrames, uint32_t uDeferredSlot, float& fGain) const
{
    const Impl& impl = *m_pImpl;
    // The band's blocker, left to the sum's, takes the interpolator's
    // output through one weighted sum, over a head the filter spans.
    if (uDeferredSlot < kNumSlots && uFrames < impl.linearTailFrames + impl.interpolatorSpan)
        return false;
    const BandSettings& band = impl.bands[uBand];
    float fProduct = 1.0f;
    for (uint32_t s = 0; s < kNumSlots; ++s) {
        const SlotSettings& slot = band.slots[s];
        if (!slot.slotEnable)
            continue;
        if (slot.activeAlgorithm != 0 || slot.postFilterEnable)
            return false;
        if (slot.waveshaperEnable &&
            (!impl.waveshapers[uBand][s]->IsTransparent() || (slot.filterDCOffset && s != uDeferredSlot)))
            return false;
        // Slots in series multiply. Input gain 0.5, output gain 1 and mix 0.5 give 0.5 x 0.5 + 0.5
        // = 0.75, and a second slot with factor 2 would make it 1.5. Disabled slots count as 1, so
        // a band with none enabled is linear too.
        const float fWet = slot.inputGain * slot.outputGain;
        fProduct *= slot.mix == 1.0f ? fWet : fWet * slot.mix + (1.0f - slot.mix);
    }
    fGain = fProduct;
    return true;
}

// Adds the current band to the base-rate sum, weighted by fGain, then brings the band's own
// resamplers and blocker to where full processing would have left them. That lets the band leave
// the sum in a later block without a jump.
void Distortion::JoinLinearBand(uint32_t uFrames, float* const* ppChannels, float fGain, uint32_t uDeferredSlot,
                                float* const* ppWork, float* const* ppSpare)
{
    Impl& impl = *m_pImpl;
    const uint32_t b = impl.currentBand;
    const uint32_t uChannels = std::min(GetChannelCount(), kMaxChannels);
    const bool bFirst = impl.linearCount == 0;
    for (uint32_t c = 0; c < uChannels; ++c) {
        float* pSum = impl.linearSum.data() + c * impl.linearSumStride;
        // The first band overwrites what the previous sum left in the buffer; later ones add to
        // it.
        if (bFirst)
            VecMath::Scale(uFrames, ppChannels[c], fGain, pSum);
        else
            VecMath::ScaleAdd(uFrames, ppChannels[c], fGain, pSum);
    }
    // The sum's resamplers and blocker start from the sum of the bands'.
    impl.sumUpsampler->AddScaledHistory(*impl.upsamplers[b], fGain, bFirst);
    impl.sumDownsampler->AddHistory(*impl.downsamplers[b], impl.joinedCount == 0);
    if (impl.joinedCount == 0)
        impl.sumDefersDC = uDeferredSlot < kNumSlots;
    // The band's interpolator takes the block's inputs; its decimator keeps
    // the band's own output, of which it needs only the block's tail.
    const uint32_t uTail = std::min(uFrames, impl.linearTailFrames);
    // Of 512 frames with a tail of 33, the first 479 only move the states forward, and the last 33
    // are really interpolated and run through the slots.
    const uint32_t uHead = uFrames - uTail;
    if (uDeferredSlot < kNumSlots) {
        // AddState likewise has to see the blocker before it advances over this block.
        DCBlocker& blocker = *impl.dcBlockers[b][uDeferredSlot];
        impl.sumDCBlocker->AddState(blocker, impl.joinedCount == 0);
        double sums[kMaxChannels] = {};
        impl.upsamplers[b]->AdvanceWeighted(ppChannels, int32_t(uHead), blocker.GetPole(), sums);
        // The sums were formed from the band's raw input, whereas its blocker sits behind all the
        // gains, so they are multiplied by the band's factor.
        for (uint32_t c = 0; c < uChannels; ++c)
            sums[c] *= double(fGain);
        blocker.AdvanceBySums(uHead * impl.factor, sums);
    } else {
        impl.upsamplers[b]->Advance(ppChannels, int32_t(uHead));
    }
    float* tail[kMaxChannels];
    for (uint32_t c = 0; c < uChannels; ++c)
        tail[c] = ppChannels[c] + uHead;
    impl.upsamplers[b]->Process(tail, int32_t(uTail), ppWork);
    // No blocker is left out this time, because the decimator must keep the band's own finished
    // output. The doubles may be null, as a linear band has no post-filter switched on.
    ProcessSlots(uTail * impl.factor, ppWork, ppSpare, nullptr, uChannels, true, kNumSlots);
    impl.downsamplers[b]->Advance(ppWork, int32_t(uTail * impl.factor));
    impl.joinedBands[impl.joinedCount++] = b;
    ++impl.linearCount;
}

// Finds the slot whose DC blocker is the very last step of the band, or returns kNumSlots.
// Blocking is linear, so such a step can be moved behind the sum with the same result. The last
// enabled slot alone decides: if slot 1 is on with a mix of 0.5, a blocker in slot 0 does not
// count.
uint32_t Distortion::TrailingDCSlot(uint32_t uBand) const
{
    const BandSettings& band = m_pImpl->bands[uBand];
    for (uint32_t s = kNumSlots; s-- > 0;) {
        const SlotSettings& slot = band.slots[s];
        if (!slot.slotEnable)
            continue;
        const bool bTrailing =
            slot.waveshaperEnable && slot.filterDCOffset && !slot.postFilterEnable && slot.mix == 1.0f;
        return bTrailing ? s : kNumSlots;
    }
    return kNumSlots;
}

// Adds a fully processed band to the oversampled sum and moves its own decimator and blocker
// forward. When the band is the first here, ppWork is the sum's buffer, so there is nothing to
// add.
void Distortion::JoinBandSum(uint32_t uBand, uint32_t uCount, float* const* ppWork, float* const* ppSpare,
                             uint32_t uDeferredSlot)
{
    Impl& impl = *m_pImpl;
    const uint32_t uChannels = std::min(GetChannelCount(), kMaxChannels);
    const bool bFirst = impl.oversampledCount == 0;
    if (!bFirst) {
        for (uint32_t c = 0; c < uChannels; ++c) {
            float* pSum = impl.bandSum.data() + c * impl.bandSumStride;
            const float* both[2] = {pSum, ppWork[c]};
            Simd::SumInOrder(uCount, both, 2, pSum);
        }
    }
    // The sum's decimator starts from the sum of the bands' histories; each
    // band's keeps its own, for the blocks it decimates apart again.
    impl.sumDownsampler->AddHistory(*impl.downsamplers[uBand], impl.joinedCount == 0);
    if (impl.joinedCount == 0)
        impl.sumDefersDC = uDeferredSlot < kNumSlots;
    if (uDeferredSlot == kNumSlots) {
        impl.downsamplers[uBand]->Advance(ppWork, int32_t(uCount));
    } else {
        // The band's own blocker only takes its input, except for the newest
        // inputs its decimator keeps: those must be the band's own output.
        DCBlocker& blocker = *impl.dcBlockers[uBand][uDeferredSlot];
        impl.sumDCBlocker->AddState(blocker, impl.joinedCount == 0);
        // A block of 4096 frames with a decimator span of 264 advances the blocker over 3832
        // frames without output and filters the last 264.
        const uint32_t uTail = std::min(uCount, impl.decimatorSpan);
        blocker.Advance(uCount - uTail, ppWork);
        // The first band works in the sum itself, so its tail is filtered in a
        // copy; a later band's work is already added and may be overwritten.
        float* tail[kMaxChannels];
        for (uint32_t c = 0; c < uChannels; ++c) {
            tail[c] = bFirst ? ppSpare[c] : ppWork[c] + uCount - uTail;
            if (bFirst)
                Util::Copy<float>(uTail, ppWork[c] + uCount - uTail, tail[c]);
        }
        // Must follow the Advance over the earlier frames, since the tail continues from the state
        // that leaves.
        blocker.Process(uTail, tail);
        impl.downsamplers[uBand]->Advance(tail, int32_t(uTail));
    }
    impl.joinedBands[impl.joinedCount++] = uBand;
    ++impl.oversampledCount;
}

// Tells the caller which bands' channels still hold their input rather than an output. The answer
// stays valid after TakeBandSum, until the next OpenBandSum.
bool Distortion::IsBandInSum(uint32_t uBand) const
{
    const Impl& impl = *m_pImpl;
    return std::find(impl.joinedBands, impl.joinedBands + impl.joinedCount, uBand) !=
           impl.joinedBands + impl.joinedCount;
}

// Finishes the sum into ppOut, or returns false and leaves ppOut alone when no band joined or the
// length differs. The sum is closed in either case, so each OpenBandSum can be taken once.
bool Distortion::TakeBandSum(uint32_t uFrames, float* const* ppOut)
{
    Impl& impl = *m_pImpl;
    const bool bTaken = impl.sumOpen && impl.joinedCount > 0 && uFrames == impl.sumFrames;
    impl.sumOpen = false;
    if (!bTaken)
        return false;
    float* sum[kMaxChannels];
    const uint32_t uChannels = std::min(GetChannelCount(), kMaxChannels);
    for (uint32_t c = 0; c < uChannels; ++c)
        sum[c] = impl.bandSum.data() + c * impl.bandSumStride;
    const uint32_t uCount = uFrames * impl.factor;
    // The linear bands must be in before the blocker and the decimator run, because both start
    // from states that include those bands.
    if (impl.linearCount > 0)
        AddLinearSum(uFrames, sum);
    if (impl.sumDefersDC)
        impl.sumDCBlocker->Process(uCount, sum);
    impl.sumDownsampler->Process(sum, int32_t(uCount), ppOut);
    return true;
}

// Interpolates the weighted base-rate sum once for all linear bands and brings it into the
// oversampled sum.
void Distortion::AddLinearSum(uint32_t uFrames, float* const* ppSum)
{
    Impl& impl = *m_pImpl;
    const uint32_t uChannels = std::min(GetChannelCount(), kMaxChannels);
    const uint32_t uCount = uFrames * impl.factor;
    float* linear[kMaxChannels];
    for (uint32_t c = 0; c < uChannels; ++c)
        linear[c] = impl.linearSum.data() + c * impl.linearSumStride;
    // With linear bands alone, bandSum still holds an earlier block, so the interpolator writes
    // over it instead of adding.
    if (impl.oversampledCount == 0) {
        impl.sumUpsampler->Process(linear, int32_t(uFrames), ppSum);
        return;
    }
    // The bands' calls had as much from the pool.
    const uint32_t uBytes = uCount * uint32_t(sizeof(float));
    float* pInterpolated = static_cast<float*>(impl.pHost->Allocate(uBytes));
    if (pInterpolated == nullptr)
        return;
    for (uint32_t c = 0; c < uChannels; ++c) {
        impl.sumUpsampler->ProcessChannel(int32_t(c), linear[c], int32_t(uFrames), pInterpolated);
        const float* both[2] = {ppSum[c], pInterpolated};
        Simd::SumInOrder(uCount, both, 2, ppSum[c]);
    }
    impl.pHost->Release(pInterpolated, uBytes);
}

// Keeps the pointer without owning it. Null switches recording off, and OnProcess tests for that
// in each block.
void Distortion::SetScrollingWaveformMonitor(ScrollingWaveformMonitor::ScrollingWaveformMonitor* pMonitor)
{
    m_pImpl->pMonitor = pMonitor;
}

Waveshaper::Waveshaper& Distortion::GetWaveshaper(uint32_t uBand, uint32_t uSlot)
{
    return *m_pImpl->waveshapers[uBand][uSlot];
}

// Algorithm numbers run through the built-in ones first and the presets after them. The slots'
// banks are loaded from the same resource, so the first one answers for all.
uint32_t Distortion::GetAlgorithmCount() const
{
    return kNumBuiltInAlgorithms + m_pImpl->presetBanks[0][0]->GetAlgorithmCount();
}

// Gives the name from the algorithm table, which is separate from the legacy names that the
// parameters are registered with.
String Distortion::GetAlgorithmName(uint32_t uIndex) const
{
    if (uIndex < kNumBuiltInAlgorithms)
        return String(ScrallShared::Distortion::kAlgorithms[uIndex].m_pName);
    return m_pImpl->presetBanks[0][0]->GetAlgorithmName(uIndex - kNumBuiltInAlgorithms);
}

String Distortion::GetAlgorithmCategory(uint32_t uIndex) const
{
    if (uIndex < kNumBuiltInAlgorithms)
        return String(ScrallShared::Distortion::kAlgorithms[uIndex].m_pCategory);
    return m_pImpl->presetBanks[0][0]->GetAlgorithmCategory(uIndex - kNumBuiltInAlgorithms);
}

String Distortion::GetAlgorithmDescription(uint32_t uIndex) const
{
    if (uIndex < kNumBuiltInAlgorithms)
        return String(ScrallShared::Distortion::kAlgorithms[uIndex].m_pDescription);
    if (uIndex < GetAlgorithmCount())
        return String("");
    return String();
}

// The index is tested first, as presets lie beyond the table; for them the answer is no.
bool Distortion::UsesScrallAmount(uint32_t uIndex) const
{
    return uIndex < kNumBuiltInAlgorithms && ScrallShared::Distortion::kAlgorithms[uIndex].m_uUsesScrall != 0;
}

// Treats values as input samples, replaces them in place by the algorithm's output and also
// returns a copy. The display banks do the work, so the memories used for audio stay untouched.
// Only algorithm, drive and Scrall enter the curve, not the slot's gains, mix or waveshaper.
std::vector<float> Distortion::ComputeTransferCurve(uint32_t uBand, uint32_t uSlot, std::vector<float>& values)
{
    Impl& impl = *m_pImpl;
    // Reads the chosen algorithm from the parameter, not activeAlgorithm, so the curve shows a new
    // choice without waiting for the fade.
    const unsigned int uAlgorithm = GetEnumParam(1, ParamIndex(uBand, kAlgorithm, uSlot));
    const float fDrive = GetFloatParam(1, ParamIndex(uBand, kOverdrive, uSlot));
    const float fScrall = GetFloatParam(1, ParamIndex(uBand, kScrall, uSlot));
    const uint32_t n = uint32_t(values.size());
    if (uAlgorithm >= kNumBuiltInAlgorithms) {
        impl.displayPresetBank->SelectAlgorithm(uAlgorithm - kNumBuiltInAlgorithms);
        impl.displayPresetBank->SetAmount(fDrive / 10.0f);
        impl.displayPresetBank->Process(n, values.data());
    } else {
        impl.displayBank.SetAlgorithm(uBand, uAlgorithm, uSlot);
        impl.displayBank.SetParam(uBand, Bank::kDrive, uSlot, fDrive);
        impl.displayBank.SetParam(uBand, Bank::kScrall, uSlot, fScrall);
        impl.displayBank.Process(uBand, uSlot, n, values.data());
    }
    return values;
}

// Resets the curve of every slot's waveshaper, passing along that slot's tension and smoothing
// controllers. A slot for which either controller is not found is left as it is.
void Distortion::ResetWaveshaperCurves()
{
    for (uint32_t b = 0; b < kNumBands; ++b) {
        for (uint32_t s = 0; s < kNumSlots; ++s) {
            Controller::FloatParam* pTension = GetFloatController(BandSlotName("Band %1 Tension Scale %2", b, s));
            Controller::FloatParam* pSmoothing = GetFloatController(BandSlotName("Band %1 Smoothing %2", b, s));
            if (pTension && pSmoothing)
                GetWaveshaper(b, s).GetController().SetUnipolarAndReset(*pTension, *pSmoothing);
        }
    }
}

uint32_t Distortion::GetOversamplingFactor() const { return m_pImpl->factor; }

bool Distortion::IsEnabled(ElementThreadID) const { return true; }

bool Distortion::HasVariableStateSize() const
{
    // An edited curve changes its waveshaper's blob size, whether or not the
    // waveshaper says so; a size cached by the plug-in would drop the curves.
    return true;
}

// The extra state consists of what the waveshapers in subElements store. This method and those
// below pass straight through to that list, so sizes and contents come from the same place.
uint32_t Distortion::GetExtraStateSize() const { return m_pImpl->subElements.GetExtraStateSize(); }

void Distortion::SaveDefaultExtraState(uint8_t* pBuffer, uint32_t uLength)
{
    m_pImpl->subElements.GetDefaultExtraState(pBuffer, uLength);
}

uint32_t Distortion::GetDefaultExtraStateSize() const { return m_pImpl->subElements.GetDefaultExtraStateSize(); }

void Distortion::SaveExtraState(uint8_t* pBuffer, uint32_t uLength)
{
    m_pImpl->subElements.SaveExtraState(pBuffer, uLength);
}

void Distortion::LoadExtraState(const uint8_t* pBuffer, uint32_t uLength)
{
    m_pImpl->subElements.LoadExtraState(pBuffer, uLength);
}

// Returns a new set as a raw pointer. It looks up its controllers by name while being built, so
// the parameters must be registered by then.
Controller::ControllerSet* Distortion::CreateControllerSet() { return new Controller::Distortion::ControllerSet(this); }

} // namespace Distortion
} // namespace ScrallElements
} // namespace DSP
