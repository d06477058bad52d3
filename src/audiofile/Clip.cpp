/*
 * Opens one audio file with the decoder for its kind and serves its audio as interleaved float
 * frames. Construction goes in order through the temporary file, the decoder and the edit list,
 * and returns at the first failure, so later code tests these pointers before using them. A read
 * asks the cursor for one run after another and fills each from the decoder, the temporary file or
 * zeros. The edit list and its cursors work under the clip's own lock, which therefore has to
 * outlive the list.
 */
#include "audiofile/Clip.h"

#include "audiofile/AiffDecoder.h"
#include "audiofile/FileKind.h"
#include "audiofile/WavDecoder.h"
#include "base/Exception.h"
#include "base/File.h"
#include "base/Thread.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

namespace Veltrin {

namespace {

// Names tried for a scratch file before the clip gives up.
const unsigned kMaxTempNames = 256;

} // namespace

Clip::Clip(Util::ErrorContext& status, checked_value<unsigned> tempFileId, const FilePath& path,
           const FolderPath& tempFolder, int32_t nKind, uint64_t nTag, int32_t* pnTruncated,
           const std::vector<uint32_t>& vExtraDataChunkIds)
    : m_pLock(new Atomic::CriticalSection(String("Veltrin Clip %1").Arg(path.ToString()))),
      m_nId(tempFileId.m_val), m_bMakeTempFile(tempFileId.m_bValid), m_nTag(nTag)
{
    if (m_bMakeTempFile) {
        // Made exclusively (never through a link): a name already taken,
        // by a leftover or by anything planted, only moves on to the next.
        int32_t nError = 0;
        bool bOpened = false;
        for (unsigned u = 0; u < kMaxTempNames && !bOpened; ++u) {
            // Id, thread and process keep concurrent clips apart; the last number is the attempt.
            // With id 7 the first name ends in ".0.tmp", and if that is taken the next ends in
            // ".1.tmp".
            const String sName = String("HvVeltrin.%1.%2.%3.%4.tmp")
                                     .Arg(m_nId)
                                     .Arg((unsigned long long)Util::Thread::GetCurrentThreadId())
                                     .Arg(int(::getpid()))
                                     .Arg(u);
            m_pTempFile.reset(new File(tempFolder + sName, &bOpened, kTempFileFlags, &nError));
            // Only a taken name is worth another try; an error such as a missing folder would come
            // back for every name.
            if (!bOpened && nError != EEXIST)
                break;
        }
        if (!bOpened) {
            // The failed object still carries the path of a file this clip did not create. Kept,
            // it would make the destructor delete that file.
            m_pTempFile.reset();
            status.SetFailure("Opening temp file", nError, 0);
            return;
        }
    }

    Decode::OpenResult result;
    // Preset to a failure, so that a kind matching neither branch, which makes no decoder, ends in
    // the error return below.
    result.m_nStatus = Decode::OpenResult::StatusFormatError;
    result.m_strMessage = "Unsupported file format";
    if (nKind == Audio::Decode::FileKindWAV)
        m_pDecoder.reset(new Decode::WAV::Decoder(path, result, vExtraDataChunkIds));
    else if (nKind == Audio::Decode::FileKindAIFF)
        m_pDecoder.reset(new Decode::AIFF::Decoder(path, result, vExtraDataChunkIds));
    // The decoder object stays in place on this return but no edit list is made, so HasDecoder
    // answers true while the version count is 0.
    if (result.m_nStatus != Decode::OpenResult::StatusOk) {
        status.SetFailure(String("Decode error: ") + result.m_strMessage, 0, 0);
        return;
    }

    if (pnTruncated)
        *pnTruncated = m_pDecoder->IsTruncated() ? 1 : 0;
    int32_t nBits = 0;
    bool bFloat = false;
    m_pDecoder->GetSampleFormat(nBits, bFloat);
    m_pEditList.reset(new EditList(m_pLock.get(), m_pDecoder->GetChannelCount(), m_pDecoder->GetFrameCount(), nBits,
                                   bFloat, m_pDecoder->GetSampleRate()));
}

Clip::~Clip()
{
    if (m_pTempFile) {
        // Copied, because GetPath returns a reference into the object that the next line destroys.
        // The stream is closed before its file is removed.
        const FilePath tempPath = m_pTempFile->GetPath();
        m_pTempFile.reset();
        try {
            Util::File(tempPath).Remove(false);
        } catch (const Util::Exception::FileIO&) {
        }
    }
    // The list's destructor takes the clip's lock to detach its cursors, so it runs here while
    // m_pLock still exists.
    m_pEditList.reset();
    m_pDecoder.reset();
}

uint32_t Clip::GetChannelCount()
{
    Guard lock(*m_pLock);
    return m_pDecoder ? m_pDecoder->GetChannelCount() : 0;
}

uint64_t Clip::GetFrameCount()
{
    Guard lock(*m_pLock);
    return m_pDecoder ? m_pDecoder->GetFrameCount() : 0;
}

float Clip::GetSampleRate()
{
    Guard lock(*m_pLock);
    return m_pDecoder ? m_pDecoder->GetSampleRate() : 0.0f;
}

// A fully opened clip has at least version 0, even for a file of 0 frames.
uint32_t Clip::GetVersionCount()
{
    Guard lock(*m_pLock);
    return m_pEditList ? m_pEditList->GetVersionCount() : 0;
}

uint64_t Clip::GetVersionFrameCount(uint32_t uVersion)
{
    Guard lock(*m_pLock);
    return m_pEditList ? m_pEditList->GetFrameCount(uVersion) : 0;
}

std::unique_ptr<EditList::Cursor> Clip::CreateCursor(uint32_t uVersion)
{
    Guard lock(*m_pLock);
    return m_pEditList ? m_pEditList->CreateCursor(uVersion) : nullptr;
}

bool Clip::Read(EditList::Cursor& cursor, uint32_t uFrames, float* pDestination, uint32_t* puFramesRead,
                int32_t* pnError)
{
    Guard lock(*m_pLock);
    uint32_t uDone = 0;
    if (puFramesRead)
        *puFramesRead = 0;
    if (!m_pEditList || !pDestination)
        return false;
    const uint64_t uChannels = m_pEditList->GetChannelCount();
    for (;;) {
        if (puFramesRead)
            *puFramesRead = uDone;
        if (uDone >= uFrames)
            return true;
        int32_t eKind = EditList::SegmentSilence;
        uint64_t uSourceFrame = 0;
        uint64_t uTempFileOffset = 0;
        // NextRun moves the cursor before any samples are fetched. If the fetch then fails, the
        // position already lies past this run, while *puFramesRead counts only the runs completed
        // before it.
        const uint32_t uRun = uint32_t(cursor.NextRun(uFrames - uDone, eKind, uSourceFrame, uTempFileOffset));
        // The cursor has nothing more to give: a success with fewer frames than asked for, which
        // the caller sees from the count.
        if (uRun == 0)
            return true;

        float* pRun = pDestination + uint64_t(uDone) * uChannels;
        const uint64_t uValues = uint64_t(uRun) * uChannels;
        switch (eKind) {
        case EditList::SegmentFromFile:
            if (!m_pDecoder || !m_pDecoder->ReadFloat(uSourceFrame, uRun, pRun, pnError))
                return false;
            break;
        case EditList::SegmentFromTempFile:
            // File::Read takes a 32-bit byte count. In stereo a frame is 8 bytes, so one run may
            // hold up to 536870911 frames; one more would need 4294967296 bytes.
            if (!m_pTempFile || uValues * 4 > UINT32_MAX ||
                !m_pTempFile->Read(uint32_t(uValues * 4), pRun, checked_value<unsigned long long>(uTempFileOffset),
                                   pnError))
                return false;
            break;
        default:
            std::fill(pRun, pRun + uValues, 0.0f);
            break;
        }
        uDone += uRun;
    }
}

FilePath Clip::GetTempFilePath()
{
    Guard lock(*m_pLock);
    return m_pTempFile ? m_pTempFile->GetPath() : FilePath();
}

bool Clip::HasDecoder()
{
    Guard lock(*m_pLock);
    return m_pDecoder != nullptr;
}

} // namespace Veltrin
