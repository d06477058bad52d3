/*
 * Turns one band's parameters into a flat byte record and back, finding each parameter by a name
 * built from a pattern, a band and, for distortion, a slot. Saving writes zero for a parameter the
 * module lacks, so the layout of the record stays the same. Loading runs in two phases: the whole
 * record is read into locals and checked, and only then are parameters set. Save and load of the
 * same module must keep the same field order, because nothing in the stream labels a field.
 */
#include "product/ui/analyser/MiniAnalyserBandRecords.h"

#include "base/ByteStream.h"
#include "base/Exception.h"
#include "dsp/distortion/DistortionElement.h"
#include "dsp/distortion/Waveshaper.h"
#include "params/BoolParam.h"
#include "params/EnumParam.h"
#include "params/FloatParam.h"
#include "product/dsp/DistortionCanopy.h"
#include "product/dsp/ScrallDynamics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace UI {
namespace BandRecords {

namespace {

// The order here is the order of the record: SaveDynamics writes by it and LoadDynamics reads by
// the same index. %1 takes the text from DynamicsPrefix, as in "Band 2 Comp Ratio".
const char* const kDynamicsNames[] = {"%1 Comp Threshold", "%1 Comp Ratio",   "%1 Comp Attack", "%1 Comp Release",
                                      "%1 Gate Threshold", "%1 Gate Ratio",   "%1 Gate Attack", "%1 Gate Release",
                                      "%1 Gain",           "%1 Mix"};
const size_t kDynamicsCount = sizeof(kDynamicsNames) / sizeof(kDynamicsNames[0]);
// Ten names at four bytes each give the 40 bytes LoadDynamics insists on, so adding a name also
// makes records saved before refused.
const uint32_t kDynamicsRecordSize = kDynamicsCount * 4;
// Position of "%1 Gain" in the list above. It has to move along when the list is reordered, or
// bSkipGain would spare another parameter.
const size_t kGainIndex = 8;

// The log mode flag is not in this list; it sits between entries 1 and 2 of the record.
const char* const kDistortionFloatNames[] = {"Band %1 Overdrive %2", "Band %1 Scrall %2", "Band %1 Input Gain %2",
                                             "Band %1 Output Gain %2", "Band %1 Mix Percent %2"};
// Algorithm, the five floats and the log mode ahead of the waveshaper part.
const uint32_t kDistortionFixedSize = 4 + 5 * 4 + 1;

// Bands and slots count from 0 in the code and from 1 in the names: band 1, slot 0 gives "Band 2
// Overdrive 1", which then goes through the naming of the element it belongs to.
String DistortionName(bool bMultiband, const char* pPattern, uint32_t uBand, uint32_t uSlot)
{
    String name = String(pPattern).Arg(uBand + 1).Arg(uSlot + 1);
    return bMultiband ? DSP::MultibandElementCanopy::MakeMultibandName(name)
                      : DSP::MultibandElementCanopy::MakeSingleBandName(name);
}

// The single-band element is asked for band 0, slot 0 whatever the caller passes.
DSP::Waveshaper::Waveshaper& SlotWaveshaper(DSP::DistortionCanopy::DistortionCanopy& module, bool bMultiband,
                                            uint32_t uBand, uint32_t uSlot)
{
    if (bMultiband)
        return module.GetMultibandElement()->GetWaveshaper(uBand, uSlot);
    return module.GetSingleBandElement()->GetWaveshaper(0, 0);
}

// Another program's bytes may hold anything; a value that is no number
// would drive its parameter to an end of its range.
template <size_t N>
bool AllFinite(const std::array<float, N>& values)
{
    return std::all_of(values.begin(), values.end(), [](float fValue) { return std::isfinite(fValue); });
}

// A null parameter is skipped, so one name the module does not know does not stop the rest of a
// load.
template <typename T, typename Param>
void SetParam(Param* pParam, const T& value)
{
    if (pParam != nullptr)
        Controller::SetInEditBracket(*pParam, value);
}

} // namespace

// A band of 4 or more also falls back to the single-band prefix; band 3 is the last with its own,
// "Band 4".
String DynamicsPrefix(bool bSingleBand, unsigned uBand)
{
    if (bSingleBand || uBand >= 4)
        return String("Single-band");
    return String("Band %1").Arg(uBand + 1);
}

void SaveDynamics(DSP::ScrallDynamics::ScrallDynamics& module, const String& sPrefix, Util::ByteStream& stream)
{
    for (const char* pName : kDynamicsNames) {
        Controller::FloatParam* pParam = module.GetFloatController(String(pName).Arg(sPrefix));
        // The zero keeps the record at its full 40 bytes when a parameter is missing, since a
        // shorter one would be refused on load.
        stream << (pParam != nullptr ? pParam->GetValue() : 0.0f);
    }
}

bool LoadDynamics(DSP::ScrallDynamics::ScrallDynamics& module, const String& sPrefix, bool bSkipGain,
                  Util::ByteStream& stream)
{
    // An exact match and not a minimum, so a longer stream is refused as well. It also means the
    // stream must hold nothing after the record.
    if (stream.GetRemaining() != kDynamicsRecordSize)
        return false;
    std::array<float, kDynamicsCount> values{};
    try {
        // Nothing is applied while reading, so a failure halfway has filled only this local array.
        for (float& fValue : values)
            stream >> fValue;
    } catch (const Util::Exception::DataStreamIO&) {
        return false;
    }
    if (!AllFinite(values))
        return false;
    for (size_t i = 0; i < kDynamicsCount; ++i) {
        if (bSkipGain && i == kGainIndex)
            continue;
        SetParam(module.GetFloatController(String(kDynamicsNames[i]).Arg(sPrefix)), values[i]);
    }
    return true;
}

void SaveDistortion(DSP::DistortionCanopy::DistortionCanopy& module, bool bMultiband, uint32_t uBand, uint32_t uSlot,
                    Util::ByteStream& stream)
{
    // Zeroed once here so that the parameter names and the waveshaper below speak of the same
    // slot.
    if (!bMultiband)
        uBand = uSlot = 0;
    Controller::EnumParam* pAlgorithm =
        module.GetEnumController(DistortionName(bMultiband, "Band %1 Algorithm %2", uBand, uSlot));
    stream << static_cast<unsigned int>(pAlgorithm != nullptr ? pAlgorithm->GetValue() : 0u);
    for (size_t i = 0; i < 5; ++i) {
        // The flag goes out after the second float; LoadDistortion takes it at the same step.
        if (i == 2) {
            Controller::BoolParam* pLog =
                module.GetBoolController(DistortionName(bMultiband, "Band %1 Log Mode %2", uBand, uSlot));
            stream << (pLog != nullptr && pLog->GetValue());
        }
        Controller::FloatParam* pParam =
            module.GetFloatController(DistortionName(bMultiband, kDistortionFloatNames[i], uBand, uSlot));
        stream << (pParam != nullptr ? pParam->GetValue() : 0.0f);
    }
    DSP::Waveshaper::Waveshaper& shaper = SlotWaveshaper(module, bMultiband, uBand, uSlot);
    // The waveshaper states its own size, so this tail has no fixed length. It comes last because
    // the load takes whatever remains as the state.
    std::vector<uint8_t> state(shaper.GetExtraStateSize(), 0);
    if (!state.empty())
        shaper.SaveExtraState(state.data(), static_cast<uint32_t>(state.size()));
    stream.InsertBytes(static_cast<uint32_t>(state.size()), state.data());
}

bool LoadDistortion(DSP::DistortionCanopy::DistortionCanopy& module, bool bMultiband, uint32_t uBand, uint32_t uSlot,
                    Util::ByteStream& stream)
{
    if (!bMultiband)
        uBand = uSlot = 0;
    unsigned int uAlgorithm = 0;
    std::array<float, 5> values{};
    bool bLogMode = false;
    std::vector<uint8_t> state;
    try {
        // The fixed part is 4 + 20 + 1 = 25 bytes, so a stream with fewer than 33 left is refused
        // before anything is read.
        if (stream.GetRemaining() < kDistortionFixedSize + 8)
            return false;
        stream >> uAlgorithm;
        for (size_t i = 0; i < values.size(); ++i) {
            if (i == 2)
                stream >> bLogMode;
            stream >> values[i];
        }
        // All that remains counts as waveshaper state, so two records in a row in one stream could
        // not be told apart.
        state.resize(stream.GetRemaining());
        stream.ExtractBytes(static_cast<uint32_t>(state.size()), state.data());
    } catch (const Util::Exception::DataStreamIO&) {
        return false;
    }
    // The waveshaper part must be a waveshaper state whose curve the
    // waveshaper takes, or the slot would change without its curve.
    if (!AllFinite(values) ||
        !DSP::Waveshaper::Waveshaper::IsLoadableState(state.data(), static_cast<uint32_t>(state.size())))
        return false;
    // From here on the module changes, so every check that can refuse the record has to stay above
    // this line.
    SetParam(module.GetEnumController(DistortionName(bMultiband, "Band %1 Algorithm %2", uBand, uSlot)), uAlgorithm);
    for (size_t i = 0; i < values.size(); ++i) {
        if (i == 2)
            SetParam(module.GetBoolController(DistortionName(bMultiband, "Band %1 Log Mode %2", uBand, uSlot)),
                     bLogMode);
        SetParam(module.GetFloatController(DistortionName(bMultiband, kDistortionFloatNames[i], uBand, uSlot)),
                 values[i]);
    }
    SlotWaveshaper(module, bMultiband, uBand, uSlot).LoadExtraState(state.data(), static_cast<uint32_t>(state.size()));
    return true;
}

} // namespace BandRecords
} // namespace UI
