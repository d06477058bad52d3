// scrall-host: loads the plug-in bundle and drives it as a plug-in-format
// wrapper would, with a processing thread and the main thread as UI thread.
//   scrall-host info BUNDLE   the description and the automatable parameters
#include "host/BundleHost.h"
#include "host/ProcessingThread.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* const kPluginName = "Scrall";
const float kSampleRate = 48000.0f;
const uint32_t kStereo = 1;

int Usage()
{
    std::fprintf(stderr, "usage: scrall-host info BUNDLE\n");
    return 2;
}

bool Check(int32_t iResult, const char* pWhat)
{
    if (iResult == 0)
        return true;
    std::fprintf(stderr, "scrall-host: %s failed with result %d\n", pWhat, iResult);
    return false;
}

int Info(const std::string& bundle)
{
    Host::BundleHost host;
    std::string error;
    if (!host.Load(bundle, error)) {
        std::fprintf(stderr, "scrall-host: %s\n", error.c_str());
        return 1;
    }
    Host::Description description;
    if (!Check(host.Describe(kPluginName, description), "describing the product"))
        return 1;
    std::printf("Product: %s\n", description.m_sFullName.c_str());
    std::printf("Product name: %s\n", description.m_sProductName.c_str());
    std::printf("Short name: %s\n", description.m_sShortName.c_str());
    std::printf("Maker: %s (%s)\n", description.m_sMakerName.c_str(), description.m_sMakerCompanyName.c_str());
    std::printf("Version: %s (number %d)\n", description.m_sVersionText.c_str(), description.m_iVersionNumber);
    std::printf("Build: %d\n", description.m_iBuildNumber);
    std::printf("Editor size: %d x %d\n", description.m_iEditorWidth, description.m_iEditorHeight);

    if (!Check(host.Create(bundle, kPluginName, kSampleRate, kStereo), "creating an instance"))
        return 1;
    unsigned char format[8];
    std::memcpy(format, &kSampleRate, 4);
    std::memcpy(format + 4, &kStereo, 4);
    if (!Check(host.Call(17, 1, format), "setting the sample rate") || !Check(host.Call(5, 1, nullptr), "initializing"))
        return 1;

    int32_t iLatency = 0;
    int32_t iLatencyResult = 0;
    Host::ProcessingThread processing;
    processing.Run([&] { iLatencyResult = host.Call(18, 0, &iLatency); });
    if (!Check(iLatencyResult, "reading the latency"))
        return 1;
    std::printf("Latency: %d samples\n", iLatency);

    uint32_t uCount = 0;
    if (!Check(host.Call(8, 1, &uCount), "counting the automatable parameters"))
        return 1;
    std::printf("Automatable parameters: %u\n", uCount);
    host.Destroy();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "info") == 0)
        return Info(argv[2]);
    return Usage();
}
