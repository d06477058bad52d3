#include "dsp/filters/PreFilter.h"

#include "dsp/framework/RecordingHost.h"
#include "support/TemporaryPreferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

// Replacements of the global allocation functions that forward to malloc
// and free and count on this thread while a test asks.
namespace {
thread_local bool t_bCounting = false;
thread_local size_t t_uAllocations = 0;

void* CountedAllocate(std::size_t uSize)
{
    if (t_bCounting)
        ++t_uAllocations;
    if (void* p = std::malloc(uSize ? uSize : 1))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t uSize) { return CountedAllocate(uSize); }
void* operator new[](std::size_t uSize) { return CountedAllocate(uSize); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using DSP::PreFilter::PreFilter;

namespace {

// The filter element's processing side allocates nothing: not its blocks
// (nodes, audition band, bypass), not processing-side parameter changes,
// not the modulation hand-over's processing step.
TEST(PreFilterAllocation, ProcessingAndAutomationNeverAllocate)
{
    TemporaryPreferences prefs("prefilter-alloc");
    RecordingHost host;
    PreFilter element(&host, 1, " 1", 48000.0f);
    element.SetBoolParam(1, PreFilter::kBypass, false);
    element.StartFracUpdates();
    std::vector<float> left(1024), right(1024);
    float* channels[] = {left.data(), right.data()};

    t_uAllocations = 0;
    t_bCounting = true;
    for (int i = 0; i < 60; ++i) {
        for (size_t k = 0; k < left.size(); ++k)
            left[k] = right[k] = 0.4f * std::sin(0.01f * static_cast<float>(k + 1024 * i));
        const uint32_t n = static_cast<uint32_t>(i) % PreFilter::kNodeCount;
        element.SetEnumParam(0, PreFilter::NodeParamIndex(n, PreFilter::kFilterType), static_cast<unsigned>(i) % 23);
        element.SetEnumParam(0, PreFilter::NodeParamIndex(n, PreFilter::kTriggerType), static_cast<unsigned>(i) % 3);
        element.SetFloatParam(0, PreFilter::NodeParamIndex(n, PreFilter::kFilterFreq), 100.0f + 50.0f * i);
        element.SetFloatParam(0, PreFilter::NodeParamIndex(n, PreFilter::kLFOFreq), 0.5f + i);
        element.SetBoolParam(0, PreFilter::kAltSoloActive, i % 10 >= 7);
        element.SetFloatParam(0, PreFilter::kAltSoloFreq, 300.0f + 20.0f * i);
        element.SetBoolParam(0, PreFilter::kSoloMute, i % 20 == 5);
        element.Process(1024, channels);
        // The UI side may allocate; it sends the modulation command back.
        t_bCounting = false;
        element.PumpUICommands();
        t_bCounting = true;
        if (i == 30)
            element.Reset();
    }
    t_bCounting = false;
    EXPECT_EQ(t_uAllocations, 0u);
    EXPECT_GT(element.GetModulationFrac(1) + element.GetModulationFrac(2) + element.GetModulationFrac(4) +
                  element.GetModulationFrac(5),
              0.0f)
        << "the modulation command went round";
    for (float f : left)
        ASSERT_TRUE(std::isfinite(f));
}

} // namespace
