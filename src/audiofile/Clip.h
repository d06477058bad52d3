#pragma once

#include "audiofile/Decoder.h"
#include "audiofile/EditList.h"
#include "audiofile/File.h"
#include "base/Atomic.h"
#include "base/CheckedValue.h"
#include "base/ErrorContext.h"
#include "base/Path.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Veltrin {

// The audio-file library's handle on one audio file: the decoder for its
// kind, the edit list that describes its audio, and reads through cursors
// on that list. Every operation takes the clip's one recursive lock, which
// the edit list and its cursors share; the decoder's and the stream's locks
// nest inside it. [any]
class Clip {
public:
    // Opens the file with the decoder of its kind (2 WAV, 3 AIFF, as the
    // probe reports). Failures go to the status; the clip is made either
    // way. With a valid id a private temporary file of that id is made in
    // the folder and removed with the clip. *pnTruncated (may be null)
    // receives whether the sound data was cut short.
    Clip(Util::ErrorContext& status, checked_value<unsigned> tempFileId, const FilePath& path,
         const FolderPath& tempFolder, int32_t nKind, uint64_t nTag, int32_t* pnTruncated,
         const std::vector<uint32_t>& vExtraDataChunkIds);
    ~Clip();
    Clip(const Clip&) = delete;
    Clip& operator=(const Clip&) = delete;

    // 0 without a decoder.
    uint32_t GetChannelCount();
    uint64_t GetFrameCount();
    float GetSampleRate();

    // These need a clip whose opening reported no error: without one there
    // are no versions, no cursor and no read.
    uint32_t GetVersionCount();
    // 0 for an index that is not below the version count.
    uint64_t GetVersionFrameCount(uint32_t uVersion);
    // At frame 0; null for a bad index or a clip that did not open. Delete it
    // before the clip.
    std::unique_ptr<EditList::Cursor> CreateCursor(uint32_t uVersion);
    // Up to uFrames frames from the cursor, channels interleaved, into the
    // destination (uFrames x channels floats); *puFramesRead receives how
    // many came. False when a piece failed to read, with its error in
    // *pnError (may be null).
    bool Read(EditList::Cursor& cursor, uint32_t uFrames, float* pDestination, uint32_t* puFramesRead,
              int32_t* pnError);

    // The tag given at construction.
    uint64_t GetTag() const { return m_nTag; }
    // The temporary file's path, empty when there is none.
    FilePath GetTempFilePath();
    bool HasDecoder();

    // The temporary file is new, the owner's only, and grows from the end.
    static const uint32_t kTempFileFlags = File::kOpenCreate | File::kOpenReadWrite | File::kOpenExclusive;

private:
    typedef std::lock_guard<Atomic::CriticalSection> Guard;

    std::unique_ptr<Atomic::CriticalSection> m_pLock;
    uint32_t m_nId;
    bool m_bMakeTempFile;
    uint64_t m_nTag;
    std::unique_ptr<Decode::Decoder> m_pDecoder;
    std::unique_ptr<EditList> m_pEditList;
    std::unique_ptr<File> m_pTempFile;
};

} // namespace Veltrin
