// Feeds arbitrary files to the impulse-file reader. The first byte picks the
// record and the processing rate; the rest is the file. Every outcome must be
// samples that are all finite, or one of the reader's own errors.
#include "base/ConfigFile.h"
#include "base/Exception.h"
#include "dsp/boxmodeler/BoxModelsLoader.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const float kRates[] = {44100.0f, 48000.0f, 22050.0f, 96000.0f};

std::string TemporaryPath()
{
    const char* pFolder = std::getenv("TMPDIR");
    return std::string(pFolder && *pFolder ? pFolder : "/tmp") + "/fuzz-impulse-" + std::to_string(getpid()) +
           ".scrallbox";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    if (uSize == 0)
        return 0;
    static Util::ConfigFile preferences(String("com.test.scrall-fuzz-impulse"));
    static DSP::BoxModelsLoader::BoxModelsLoader library(preferences);
    static const std::string sPath = TemporaryPath();
    static const struct Cleanup {
        ~Cleanup() { std::remove(sPath.c_str()); }
    } cleanup;

    FILE* pFile = std::fopen(sPath.c_str(), "wb");
    if (pFile == nullptr)
        return 0;
    std::fwrite(pData + 1, 1, uSize - 1, pFile);
    std::fclose(pFile);

    const uint32_t uRecord = pData[0] & 3;
    const float fRate = kRates[(pData[0] >> 2) & 3];
    try {
        const auto impulse = library.GetImpulse(fRate, FilePath(String(sPath.c_str())), uRecord, 8000);
        if (impulse.size() != 1 || impulse[0].size() > 8000)
            std::abort();
        for (float f : impulse[0])
            if (!std::isfinite(f))
                std::abort();
    } catch (const ::Exception::Base&) {
    }
    return 0;
}
