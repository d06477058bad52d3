// Feeds arbitrary files to the AIFF decoder. An odd first byte puts a valid
// "FORM" header in front of the rest ("AIFC" when the second bit is set
// too), so that most inputs reach the chunk walk; "XSND" chunks count as
// sound data too.
#include "../audiofile/DecoderFuzzCheck.h"

#include "audiofile/AiffDecoder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    if (uSize == 0)
        return 0;
    std::vector<uint8_t> vBytes;
    if (pData[0] & 1) {
        const char cLast = (pData[0] & 2) ? 'C' : 'F';
        const uint8_t header[12] = {'F', 'O', 'R', 'M', 0, 0, 0, 0, 'A', 'I', 'F', uint8_t(cLast)};
        vBytes.assign(header, header + sizeof header);
    }
    vBytes.insert(vBytes.end(), pData + 1, pData + uSize);
    DecoderFuzzCheck::Run<Veltrin::Decode::AIFF::Decoder>(vBytes, {Veltrin::Decode::FourCC("XSND")});
    return 0;
}
