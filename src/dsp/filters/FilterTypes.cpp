/*
 * Describes filter types, triggers, LFO shapes and sync rates by number, through tables and small
 * lookups. A number is the index into its table, and the type predicates test the same numbers
 * directly, so moving or inserting a row changes what they mean. The name tables end in a null
 * entry, while the lengths have no terminator and are read through a bounds check.
 */
#include "dsp/filters/FilterTypes.h"

namespace DSP {
namespace FilterNode {

const FilterTypeInfo kFilterTypes[kFilterTypeCount + 1] = {
    {"Clean LP", 2, "Clean lowpass filter with slope/width control"},
    {"Clean HP", 0, "Clean highpass filter with slope/width control"},
    {"Clean BP", 1, "Clean bandpass filter with slope/width control"},
    {"Classic L Shelf", 2, "Classic low shelf filter with slope and gain control"},
    {"Classic H Shelf", 0, "Classic high shelf filter with slope and gain control"},
    {"Classic Peak", 1, "Classic peak filter with width and gain control"},
    {"Warm Synth LP", 2, "Synth lowpass filter with smooth response"},
    {"Straight Synth LP", 2, "Synth lowpass filter with normal response"},
    {"Sharp Synth LP", 2, "Synth lowpass filter with sharp response"},
    {"Screaming LP", 2, "Lowpass filter with resonance control"},
    {"Retro LP", 2, "Old school lowpass filter with resonance control"},
    {"Retro HP", 0, "Old school highpass filter with resonance control"},
    {"Retro BP", 1, "Old school bandpass filter with resonance control"},
    {"Drum Synth LP", 2, "Analog drum synth filter with resonance control"},
    {"Rez LP", 2, "Fixed slope lowpass filter with resonance control"},
    {"Rez HP", 0, "Fixed slope highpass filter with resonance control"},
    {"Rez BP", 1, "Fixed slope bandpass filter with resonance control"},
    {"Saturated LP", 2, "Saturated lowpass valve filter with resonance control"},
    {"Saturated HP", 0, "Saturated highpass valve filter with resonance control"},
    {"Saturated BP", 1, "Saturated bandpass valve filter with resonance control"},
    {"Screaming Peak", 1, "Peak filter with width and resonance control"},
    {"Vocal 1", 1, "Vocal formant filter with vowel control and more formants"},
    {"Vocal 2", 1, "Vocal formant filter with vowel control"},
    {nullptr, 0, nullptr},
};

// In the order of the TriggerType values.
const char* const kTriggerTypeNames[kTriggerTypeCount + 1] = {"Off", "LFO", "Envelope", nullptr};

const char* const kLFOShapeNames[kLFOShapeCount + 1] = {
    "Sine", "Square", "Sawtooth Up", "Sawtooth Down", "Triangle", "Sample+Hold", "Noise", nullptr};

// Must stay in step with kSyncRateLengths, entry by entry.
const char* const kSyncRateNames[kSyncRateCount + 1] = {
    "64 (.)", "64", "64 (T)", "32 (.)", "32", "32 (T)", "16 (.)", "16", "16 (T)", "8 (.)", "8", "8 (T)",
    "4 (.)", "4", "4 (T)", "2 (.)", "2", "2 (T)", "1", "2x", "4x", "8x", nullptr};

namespace {

// Up to index 17 in threes: 1.5 times the plain length, the plain length, two thirds of it.
// Indexes 12 to 14 give 1.5, 1 and 2/3.
const float kSyncRateLengths[kSyncRateCount] = {
    0.09375f, 0.0625f, 1.0f / 24.0f, 0.1875f, 0.125f, 1.0f / 12.0f, 0.375f, 0.25f,
    1.0f / 6.0f, 0.75f, 0.5f, 1.0f / 3.0f, 1.5f, 1.0f, 2.0f / 3.0f, 3.0f,
    2.0f, 4.0f / 3.0f, 1.0f, 2.0f, 4.0f, 8.0f};

constexpr uint32_t kFirstBarRate = 18;

} // namespace

float GetSyncRateLength(uint32_t uIndex)
{
    // An index past the table gives 0, which no real entry has.
    return uIndex < kSyncRateCount ? kSyncRateLengths[uIndex] : 0.0f;
}

bool SyncRateCountsBars(uint32_t uIndex)
{
    return uIndex >= kFirstBarRate && uIndex < kSyncRateCount;
}

bool IsBiquadFilterType(uint32_t uType)
{
    return uType < 6;
}

bool TypeUsesResonance(uint32_t uType)
{
    // The exact complement of IsBiquadFilterType, so numbers past the table answer true.
    return uType > 5;
}

bool TypeIgnoresGain(uint32_t uType)
{
    // Names the types that use gain, so a new type counts as ignoring it until it is added here.
    return !(uType == 3 || uType == 4 || uType == 5 || uType == 21 || uType == 22);
}

} // namespace FilterNode
} // namespace DSP
