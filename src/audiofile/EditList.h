#pragma once

#include "base/Atomic.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

namespace Veltrin {

// A clip's audio as a sequence of segments on a timeline of frames, each
// taken from the decoded file, from the clip's temporary file of float
// frames, or silence. Every operation takes the clip's lock. [any]
class EditList {
public:
    enum SegmentKind : int32_t { SegmentFromFile = 0, SegmentFromTempFile = 1, SegmentSilence = 2 };

    struct Segment {
        // First frame on the version's timeline, and the length in frames.
        uint64_t m_nStart;
        uint64_t m_nLength;
        int32_t m_eKind;
        // The first frame in the decoded file, or the byte offset in the
        // temporary file; not read for silence.
        uint64_t m_nSource;
    };

    struct Version {
        uint64_t m_nFrames;
        float m_fSampleRate;
        int32_t m_nBits;
        bool m_bFloat;
        // In timeline order, without overlaps.
        std::vector<Segment> m_segments;
    };

    // A read position on one version; it leaves the list's cursors when
    // destroyed. A cursor that outlives its list reads nothing. [any]
    class Cursor {
    public:
        ~Cursor();
        Cursor(const Cursor&) = delete;
        Cursor& operator=(const Cursor&) = delete;

        // True while the position lies in a segment.
        bool IsValid();
        uint32_t GetVersion() const { return m_nVersion; }
        uint64_t GetPosition();
        void Seek(uint64_t uFrame);
        // The frames (at most uMaxFrames) from the position to the end of its
        // segment, with where they come from; the position moves past them.
        // 0 at the end of the timeline.
        uint64_t NextRun(uint64_t uMaxFrames, int32_t& eKind, uint64_t& uSourceFrame, uint64_t& uTempFileOffset);

    private:
        friend class EditList;
        Cursor(EditList* pList, uint32_t uVersion);
        void LocateSegment();

        EditList* m_pList;
        uint32_t m_nVersion;
        Version* m_pVersion;
        uint64_t m_nPosition = 0;
        uint32_t m_nSegment = 0;
        bool m_bInSegment = false;
    };

    // Version 0 holds one segment of the whole file, none for 0 frames.
    EditList(Atomic::CriticalSection* pLock, uint32_t uChannels, uint64_t uFrames, int32_t nBits, bool bFloat,
             float fSampleRate);
    virtual ~EditList();
    EditList(const EditList&) = delete;
    EditList& operator=(const EditList&) = delete;

    uint32_t GetChannelCount() const { return m_nChannels; }
    uint32_t GetVersionCount();
    // 0 for an index that is not below the version count.
    uint64_t GetFrameCount(uint32_t uVersion);
    // At frame 0; null for an index that is not below the version count.
    std::unique_ptr<Cursor> CreateCursor(uint32_t uVersion);

private:
    typedef std::lock_guard<Atomic::CriticalSection> Guard;

    Atomic::CriticalSection* m_pLock;
    uint32_t m_nChannels;
    // std::list: cursors point at their version.
    std::list<Version> m_versions;
    std::vector<Cursor*> m_cursors;
};

} // namespace Veltrin
