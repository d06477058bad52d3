/*
 * Decides how a path should be decoded, taking the evidence in a fixed order: signature bytes, a
 * trial open by libsndfile, and last the extension. One short read at the start serves all the
 * signature tests, and when it yields nothing the probe ends there. The trial open is reached only
 * by files whose signature was not accepted.
 */
#include "audiofile/FileKind.h"

#include "base/Exception.h"
#include "base/File.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace Audio {
namespace Decode {

namespace {

const unsigned long long kProbeBytes = 2048;

// The first bytes of the file; empty when it is missing, unreadable or
// shorter than a header.
std::vector<unsigned char> ReadFileStart(const FilePath& path)
{
    std::vector<unsigned char> vBytes;
    try {
        Util::File file(path);
        file.Open(Util::File::kOpenRead);
        const checked_value<unsigned long long> size = file.GetSize();
        if (!size.IsValid() || size.Get() < 12)
            return vBytes;
        vBytes.resize(size_t(std::min(size.Get(), kProbeBytes)));
        file.Read(vBytes.data(), uint32_t(vBytes.size()));
        file.Close();
    } catch (const Util::Exception::FileIO&) {
        // The vector already has its full size when Read throws; emptying it makes a failed read
        // look like a missing file.
        vBytes.clear();
    }
    return vBytes;
}

bool Matches(const std::vector<unsigned char>& vBytes, size_t uOffset, const char* pId)
{
    // Doesn't check the length: the 12-byte minimum in ReadFileStart is what keeps the test at
    // offset 8 inside the vector.
    return std::memcmp(vBytes.data() + uOffset, pId, 4) == 0;
}

bool IsSystemReadable(const FilePath& path)
{
    // The library opens without checking what it opens: a FIFO would block.
    const int nFd = Util::File::OpenRegularForReading(path.ToString().CString());
    if (nFd < 0)
        return false;
    SF_INFO info;
    std::memset(&info, 0, sizeof info);
    // SF_TRUE gives the descriptor to the library, so sf_close also closes it.
    SNDFILE* pFile = sf_open_fd(nFd, SFM_READ, &info, SF_TRUE);
    if (!pFile)
        return false;
    sf_close(pFile);
    return true;
}

} // namespace

bool ProbeFileKind(const FilePath& path, bool& bSystemReadable, int32_t& nKind, bool bUseExtension,
                   bool bAcceptAIFC)
{
    bSystemReadable = false;
    nKind = 0;
    const std::vector<unsigned char> vStart = ReadFileStart(path);
    if (vStart.empty())
        return false;

    if (Matches(vStart, 0, "RIFF") && Matches(vStart, 8, "WAVE")) {
        nKind = FileKindWAV;
        return true;
    }
    if (Matches(vStart, 0, "FORM") && (Matches(vStart, 8, "AIFF") || (bAcceptAIFC && Matches(vStart, 8, "AIFC")))) {
        nKind = FileKindAIFF;
        return true;
    }
    // An AIFC file that was not accepted above falls through to here and can still come back as
    // FileKindSystem.
    if (IsSystemReadable(path)) {
        bSystemReadable = true;
        nKind = FileKindSystem;
        return true;
    }
    if (bUseExtension) {
        const String sExtension = path.GetExtension().ToLower();
        if (sExtension == "wav" || sExtension == "bwf") {
            nKind = FileKindWAV;
            return true;
        }
        if (sExtension == "aif" || sExtension == "aiff") {
            nKind = FileKindAIFF;
            return true;
        }
    }
    return false;
}

} // namespace Decode
} // namespace Audio

