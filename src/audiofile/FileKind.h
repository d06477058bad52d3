#pragma once

#include "base/Path.h"

#include <cstdint>

namespace Audio {
namespace Decode {

// What kind of audio file a path holds; the probe writes 0 for none.
enum FileKind : int32_t {
    FileKindWAV = 2,
    FileKindAIFF = 3,
    // Readable by the system's audio-file library only; nothing here decodes it.
    FileKindSystem = 7,
};

// Looks at the file's first bytes for a WAV or AIFF signature (AIFC only
// when accepted), then asks the system's audio-file library whether it can
// open the file, and last, with bUseExtension, goes by the extension ("wav",
// "bwf", "aif", "aiff", in any case). Files under 12 bytes are never
// recognised. True when a kind was found; never throws for a missing or
// unreadable file. [any]
bool ProbeFileKind(const FilePath& path, bool& bSystemReadable, int32_t& nKind, bool bUseExtension,
                   bool bAcceptAIFC);

} // namespace Decode
} // namespace Audio
