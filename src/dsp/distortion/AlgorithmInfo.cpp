/*
 * Supplies the constant rows that turn an algorithm number into texts for the editor and gain
 * figures for the sound. No code runs here: a reader indexes the array, so a row's position is its
 * identity, from 0 for no effect to 51. The initializers are constants, so the table is complete
 * before any dynamic initialization, needs no set-up call and can be read by several threads
 * without a lock. The header has to be included here, because its extern declaration gives the
 * const array external linkage; without it the array would be local to this translation unit.
 */
#include "dsp/distortion/AlgorithmInfo.h"

namespace DSP {
namespace ScrallShared {
namespace Distortion {

// Fields run: category, name, Scrall flag, top drive in dB, level correction in dB, description.
// Row 20, "Squealer", takes no Scrall amount, gets up to 24 dB of drive, about 15.8 times in
// amplitude, and is corrected by -30 dB, about 0.032 times. A row inserted in the middle renumbers
// those after it, so a stored 21 would then select "Squealer" instead of "Hot Tin Roof". Too many
// rows fail to compile, but too few leave zeroed rows with null texts at the end. Rows of one
// category are scattered, so grouping them takes a pass over the whole table.
const AlgorithmInfo kAlgorithms[kNumAlgorithms] = {
    {"<None>", "<None>", 0, 40, 0, "No effect"},
    {"Distort", "Amp Drainer", 0, 40, -8, "Tube-style overdrive based on triode tubes"},
    {"Drive", "Amperical", 0, 4, -8, "Tube-style overdrive similar to 6L6 pentode tubes"},
    {"Drive", "Distropia", 0, 40, 0, "A soft clipping effect for general purpose distortion"},
    {"Drive", "Harmonic Control", 0, 40, 0, "A nice exciter distortion with strong even and odd order harmonics"},
    {"Drive", "Mirror Overdrive", 0, 40, -6, "Transistor-style overdrive with heavy odd harmonics"},
    {"Drive", "Smooth Overdrive", 1, 40, -6, "Smooth general purpose overdrive"},
    {"Fuzz", "Straight", 1, 40, -3, "Silicon-style fuzz effect with hard clipping"},
    {"Distort", "Ten Inch Spike", 0, 40, -7, "Soft clipping with dynamic tone"},
    {"Drive", "Tube Drainer", 0, 40, -6, "Tube-style overdrive similar to a 12AX7 preamp"},
    {"Fuzz", "Smooth", 0, 40, 0, "Germanium-style fuzz effect with smooth clipping"},
    {"Heavy", "Nasty Boy", 0, 40, -8, "Tube-style overdrive similar to EL34 pentode tubes"},
    {"Fuzz", "Wrecktifier", 1, 40, 0, "Character controls rectification: 0.5 is half-wave rectified, 1.0 is full-wave"},
    {"Heavy", "Hard Limits", 0, 40, -6, "Hard transistor-style clipping"},
    {"Fuzz", "Positive", 1, 40, 0, "Fuzz clipping where only the positive side is clipped"},
    {"Fuzz", "Negative", 1, 40, 0, "Fuzz clipping where only the negative side is clipped"},
    {"Drive", "Crungey Grunch", 0, 40, 0, "General purpose overdrive with strong odd harmonics"},
    {"Drive", "Crunchy Grunge", 0, 40, -3, "Slightly mellower version of Crungey Grunch"},
    {"Distort", "Clip Control", 1, 40, 0, "Clipping where Character controls the hardness of the clipping"},
    {"Saturate", "Delicate Harmonics", 1, 4, 0, "Excitation where Character controls the harmonics that are created"},
    {"Distort", "Squealer", 0, 24, -30, "A unique sounding distortion with very nonlinear properties"},
    {"Heavy", "Hot Tin Roof", 0, 40, -20, "Noisy and disruptive distortion "},
    {"Distort", "Blues Driver", 0, 40, 0, "A standard overdrive for general purpose distortion"},
    {"Drive", "Double Stages", 1, 40, -8, "A two stage overdrive where Character controls a second gain stage"},
    {"Saturate", "Gentle Push", 0, 12, 0, "A just-clipping effect good along or in combination with other distortions"},
    {"Distort", "Slight Twist", 0, 12, 0, "Slight distortion for adding a little bite to drums, guitar, keys"},
    {"Faulty", "Cold Solder", 0, 12, 0, "A faulty connection causes unique clipping and gating"},
    {"Saturate", "Little Popper", 0, 12, 0, "Use before other distortions to accent transients and clipping"},
    {"Faulty", "Radio Contact", 0, 40, 0, "Similar to the sound of a poorly tuned radio"},
    {"Distort", "Elastic Scrall", 1, 24, 0, "An experimental effect with an elastic crushing quality"},
    {"Saturate", "Tape Saturation", 0, 40, 0, "Tape-style saturation for excitation or placing after other distortions"},
    {"Saturate", "Push Pull", 0, 16, 0, "Crossover distortion inspired by push-pull style amplifiers"},
    {"Saturate", "Mild Excitement", 0, 16, 0, "Subtle effect until the clipping point is reached."},
    {"Fuzz", "Garage", 1, 40, 0, "Scrally fuzz with unique voltage draining properties"},
    {"Retro", "Bit Wrench", 1, 40, 0, "Straight bit truncation for lo-fi digital scrall"},
    {"Retro", "Cheap Digital", 1, 40, 0, "Lo-fi degradation with bit reduction and sample rate aliasing"},
    {"Heavy", "Cracked Actor", 0, 40, -6, "Asymmetric distortion with extreme responses to input drive"},
    {"Heavy", "Cracked Actress", 0, 40, -6, "Slightly mellower version of Cracked Actor"},
    {"Distort", "Rubber Hammer", 0, 4, -6, "Noisy distortion with some rubber tendencies"},
    {"Faulty", "Faulty Transistor", 0, 40, 0, "A transistor driven past the point of failure"},
    {"Faulty", "Bad Breakup", 0, 40, 0, "Strange gating, clipping and harmonic distortion effects"},
    {"Heavy", "Citrus Pulp", 0, 40, -8, "Nice scrally sounds at low input drives. Extreme breakups at high gains"},
    {"Fuzz", "Acid", 0, 40, 0, "A retro acid fuzz-type effect with nonlinear overload properties"},
    {"Faulty", "Uncontrolled Static", 0, 40, 0, "The static seems random at first, but it does follow the audio in a strange way"},
    {"Heavy", "Stomper", 0, 40, -8, "Low and scrally at low gains, high and noisy at high gains"},
    {"Fuzz", "Iron", 0, 12, -8, "A fuzz distortion with strange overload properties"},
    {"Heavy", "Noise Art", 0, 40, -6, "Creates very different tones and character depending on drive and level"},
    {"Retro", "Pellix Aliasing", 0, 12, 0, "Aliasing algorithm from Halvorn Pellix"},
    {"Heavy", "Sine Shaper", 0, 40, 0, "Sine Shaper"},
    {"Retro", "Plateau", 0, 40, 0, "Plateau"},
    {"Retro", "Hard Chip", 0, 40, 0, "Hard Chip"},
    {"Drive", "Cactus", 0, 40, 0, "Cactus"},
};

} // namespace Distortion
} // namespace ScrallShared
} // namespace DSP
