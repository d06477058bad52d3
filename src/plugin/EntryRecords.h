#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The calling convention between the plug-in-format wrapper and the plug-in:
// the magic number, the result codes and the byte offsets of the records
// that cross the boundary. Records are read and written through memcpy, so a
// wrapper's record needs no particular alignment.
namespace Entry {

const int32_t kMagic = 1062;
const uint32_t kLastSelector = 38;

enum Result : int32_t {
    kResultOK = 0,
    kResultWrongMagic = 1,
    kResultWrongThread = 2,
    kResultBadSelector = 3,
    kResultNoInstance = 4,
    kResultNoBlock = 5,
    kResultUnsupported = 6,
    kResultEditorFailed = 7,
};

// The wrapper's callback: (magic, operation, thread argument, user data,
// record) -> 0 on success.
typedef int32_t (*WrapperCallback)(int32_t iMagic, uint32_t uOperation, uint32_t uThreadArgument, void* pUserData,
                                   void* pRecord);

template <typename T>
T ReadField(const void* pRecord, size_t uOffset)
{
    T value;
    std::memcpy(&value, static_cast<const unsigned char*>(pRecord) + uOffset, sizeof(T));
    return value;
}

template <typename T>
void WriteField(void* pRecord, size_t uOffset, const T& value)
{
    std::memcpy(static_cast<unsigned char*>(pRecord) + uOffset, &value, sizeof(T));
}

inline unsigned char* FieldAddress(void* pRecord, size_t uOffset)
{
    return static_cast<unsigned char*>(pRecord) + uOffset;
}

// Creation record (selector 1).
namespace Creation {
const size_t kCallback = 0, kUserData = 8, kBundlePath = 16, kName = 2064, kHostFormat = 3088, kInstanceOut = 3096,
             kSampleRate = 3104, kChannelConfig = 3108, kInstrumentation = 3116, kSize = 3120;
const size_t kBundlePathSize = 2048, kNameSize = 1024;
} // namespace Creation

// Description input record (selector 0).
namespace DescribeInput {
const size_t kName = 0, kNameSize = 1024, kDescription = 1024, kSize = 1032;
}

// Description record, filled by selector 0.
namespace Description {
const size_t kSize = 6612;
}

// Definition query record (selector 33).
namespace DefinitionQuery {
const size_t kSubType = 0, kCountOut = 8, kIndex = 12, kNumberOut = 16, kTextBuffer = 24, kDataBuffer = 32;
}

// Process record (selector 22).
namespace Process {
const size_t kFrames = 0, kChannels = 8, kContext = 16, kSidechainCount = 24, kPreProcessValue = 28,
             kPreProcessData = 32, kSidechains = 160, kSidechainChannelCounts = 288, kFlag1 = 352, kFlag2 = 356,
             kSize = 360;
const uint32_t kMaxSidechains = 16;
} // namespace Process

// Editor record (selector 28).
namespace Editor {
const size_t kSubType = 0, kParentView = 8, kX = 16, kY = 20, kWidth = 24, kHeight = 28, kWindowSystemOut = 32,
             kAttributeValue = 36, kAttributeFlag = 40, kQueryOut = 56, kAnswerOut = 60, kViewOut = 64,
             kInstrumentation = 72;
const uint32_t kLastSubType = 11;
} // namespace Editor

// State record (selector 31).
namespace State {
const size_t kSubType = 0, kFailed = 4, kSize = 8, kBuffer = 16, kTolerance = 24, kEqual = 28;
const uint32_t kLastSubType = 4;
} // namespace State

} // namespace Entry
