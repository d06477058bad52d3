/*
 * Keeps a clip's audio as versions made of segments, and lets cursors turn a timeline position
 * into runs from a single source. Construction makes version 0 from the decoded file. List and
 * cursors point at each other, so whichever is destroyed first unlinks itself from the other. The
 * shared lock must be recursive, because Clip::Read holds it while it calls NextRun.
 */
#include "audiofile/EditList.h"

#include <algorithm>
#include <iterator>
#include <mutex>

namespace Veltrin {

EditList::EditList(Atomic::CriticalSection* pLock, uint32_t uChannels, uint64_t uFrames, int32_t nBits, bool bFloat,
                   float fSampleRate)
    : m_pLock(pLock), m_nChannels(uChannels)
{
    Version version;
    version.m_nFrames = uFrames;
    version.m_fSampleRate = fSampleRate;
    version.m_nBits = nBits;
    version.m_bFloat = bFloat;
    // A file of 48000 frames becomes one segment covering frames 0 to 47999. An empty file gets
    // none, so its cursors start outside any segment.
    if (uFrames != 0)
        version.m_segments.push_back(Segment{0, uFrames, SegmentFromFile, 0});
    m_versions.push_back(version);
}

EditList::~EditList()
{
    // Surviving cursors lose their list pointer, which is also their way to the lock; they then
    // return early instead of touching either.
    Guard lock(*m_pLock);
    for (Cursor* pCursor : m_cursors) {
        pCursor->m_pList = nullptr;
        pCursor->m_pVersion = nullptr;
        pCursor->m_bInSegment = false;
    }
}

uint32_t EditList::GetVersionCount()
{
    Guard lock(*m_pLock);
    return uint32_t(m_versions.size());
}

uint64_t EditList::GetFrameCount(uint32_t uVersion)
{
    Guard lock(*m_pLock);
    if (uVersion >= m_versions.size())
        return 0;
    return std::next(m_versions.begin(), uVersion)->m_nFrames;
}

std::unique_ptr<EditList::Cursor> EditList::CreateCursor(uint32_t uVersion)
{
    Guard lock(*m_pLock);
    if (uVersion >= m_versions.size())
        return nullptr;
    std::unique_ptr<Cursor> pCursor(new Cursor(this, uVersion));
    m_cursors.push_back(pCursor.get());
    return pCursor;
}

// The index must already be checked, as CreateCursor does. The version's address stays good
// because std::list does not move its elements.
EditList::Cursor::Cursor(EditList* pList, uint32_t uVersion)
    : m_pList(pList), m_nVersion(uVersion), m_pVersion(&*std::next(pList->m_versions.begin(), uVersion))
{
    LocateSegment();
}

EditList::Cursor::~Cursor()
{
    if (!m_pList)
        return;
    Guard lock(*m_pList->m_pLock);
    std::vector<Cursor*>& vCursors = m_pList->m_cursors;
    vCursors.erase(std::remove(vCursors.begin(), vCursors.end(), this), vCursors.end());
}

void EditList::Cursor::LocateSegment()
{
    m_nSegment = 0;
    m_bInSegment = false;
    if (!m_pVersion)
        return;
    const std::vector<Segment>& vSegments = m_pVersion->m_segments;
    for (size_t i = 0; i < vSegments.size(); ++i) {
        const Segment& segment = vSegments[i];
        // Subtracting avoids overflow in start plus length. For start 100 and length 50, position
        // 149 gives 49 and matches; 150 gives 50 and does not.
        if (segment.m_nStart <= m_nPosition && m_nPosition - segment.m_nStart < segment.m_nLength) {
            m_nSegment = uint32_t(i);
            m_bInSegment = true;
            return;
        }
    }
}

bool EditList::Cursor::IsValid()
{
    if (!m_pList)
        return false;
    Guard lock(*m_pList->m_pLock);
    return m_pVersion && m_bInSegment;
}

uint64_t EditList::Cursor::GetPosition()
{
    if (!m_pList)
        return m_nPosition;
    Guard lock(*m_pList->m_pLock);
    return m_nPosition;
}

void EditList::Cursor::Seek(uint64_t uFrame)
{
    if (!m_pList)
        return;
    Guard lock(*m_pList->m_pLock);
    if (uFrame == m_nPosition)
        return;
    // Any frame is accepted. One outside the segments leaves the cursor invalid, and NextRun gives
    // 0 until a seek lands in a segment again.
    m_nPosition = uFrame;
    LocateSegment();
}

uint64_t EditList::Cursor::NextRun(uint64_t uMaxFrames, int32_t& eKind, uint64_t& uSourceFrame,
                                   uint64_t& uTempFileOffset)
{
    if (!m_pList)
        return 0;
    Guard lock(*m_pList->m_pLock);
    if (!m_pVersion || !m_bInSegment || m_nSegment >= m_pVersion->m_segments.size())
        return 0;
    const Segment& segment = m_pVersion->m_segments[m_nSegment];
    if (m_nPosition < segment.m_nStart || m_nPosition - segment.m_nStart >= segment.m_nLength)
        return 0;

    // The source counts frames for the decoded file but bytes for the temporary one. Ten frames
    // into a stereo segment whose source is 4096, the byte offset is 10 * 2 * 4 + 4096 = 4176.
    const uint64_t uIntoSegment = m_nPosition - segment.m_nStart;
    eKind = segment.m_eKind;
    uSourceFrame = 0;
    uTempFileOffset = 0;
    if (segment.m_eKind == SegmentFromFile)
        uSourceFrame = segment.m_nSource + uIntoSegment;
    else if (segment.m_eKind == SegmentFromTempFile)
        uTempFileOffset = uIntoSegment * m_pList->m_nChannels * 4 + segment.m_nSource;

    uint64_t uFrames = segment.m_nLength - uIntoSegment;
    // A request for exactly the remaining frames counts as finishing the segment, so the index
    // moves on together with the position. At 47900 of a single 48000-frame segment, a request for
    // 1024 returns 100 and leaves the cursor invalid.
    if (uMaxFrames < uFrames) {
        uFrames = uMaxFrames;
    } else if (m_nSegment + 1 < m_pVersion->m_segments.size()) {
        ++m_nSegment;
    } else {
        m_nSegment = 0;
        m_bInSegment = false;
    }
    m_nPosition += uFrames;
    return uFrames;
}

} // namespace Veltrin
