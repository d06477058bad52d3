// Feeds arbitrary files to the WAV decoder. An odd first byte puts a valid
// "RIFF"/"WAVE" header in front of the rest, so that most inputs reach the
// chunk walk; "dat2" chunks count as data too.
#include "../audiofile/DecoderFuzzCheck.h"

#include "audiofile/WavDecoder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    if (uSize == 0)
        return 0;
    std::vector<uint8_t> vBytes;
    if (pData[0] & 1) {
        const uint8_t header[12] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
        vBytes.assign(header, header + sizeof header);
    }
    vBytes.insert(vBytes.end(), pData + 1, pData + uSize);
    DecoderFuzzCheck::Run<Veltrin::Decode::WAV::Decoder>(vBytes, {Veltrin::Decode::FourCC("dat2")});
    return 0;
}
