#pragma once

#include "FileTestScratch.h"

#include "base/ByteStream.h"
#include "base/DataStream.h"
#include "base/Exception.h"
#include "base/File.h"
#include "base/FileStream.h"
#include "base/Path.h"
#include "base/String.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

typedef std::vector<unsigned char> Bytes;

// Makes fresh, empty, readable and writable streams of one kind.
template <typename S>
struct StreamMaker;

template <>
struct StreamMaker<Util::ByteStream> {
    std::unique_ptr<Util::DataStream> Make() { return std::make_unique<Util::ByteStream>(0u); }
};

template <>
struct StreamMaker<Util::FileStream> {
    std::unique_ptr<Util::DataStream> Make()
    {
        const std::string path = m_folder / ("stream" + std::to_string(m_nFiles++));
        return std::make_unique<Util::FileStream>(FilePath(path.c_str()),
                                                  Util::File::kOpenRead | Util::File::kOpenWrite |
                                                      Util::File::kOpenTruncate);
    }

    ScratchFolder m_folder;
    int m_nFiles = 0;
};

// Every byte of the stream; the position is kept.
inline Bytes AllBytes(Util::DataStream& stream)
{
    const uint32_t uPosition = stream.GetPosition();
    stream.SetPosition(0);
    Bytes v(stream.GetSize());
    stream.ExtractBytes(static_cast<uint32_t>(v.size()), v.data());
    stream.SetPosition(uPosition);
    return v;
}

// Stores the bytes and rewinds, ready for reading.
inline void Load(Util::DataStream& stream, const Bytes& v)
{
    stream.InsertBytes(static_cast<uint32_t>(v.size()), v.data());
    stream.SetPosition(0);
}

inline std::string Text(const String& s)
{
    return std::string(s.CString(), s.Length());
}

// The message of the DataStreamIO that fn throws ("" when none).
template <typename Fn>
std::string StreamError(Fn fn)
{
    try {
        fn();
    } catch (const Util::Exception::DataStreamIO& e) {
        return Text(e.GetMessage());
    }
    return std::string();
}
