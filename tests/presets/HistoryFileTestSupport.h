#pragma once

// A stand-in for the plug-in's state and file images of the history file,
// for the history file's tests.

#include "presets/HistoryFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

class FakeSource : public HistoryFile::StateSource {
public:
    explicit FakeSource(const std::string& sPath) : m_sPath(sPath) {}
    uint32_t GetStateSize() override { return m_uStateSize; }
    bool SaveState(uint32_t uSize, void* pBuffer) override
    {
        std::fill_n(static_cast<uint8_t*>(pBuffer), uSize, m_uFill);
        return true;
    }
    uint32_t GetParamsVersion() override { return 1; }
    FilePath GetPath() override { return FilePath(String(m_sPath.c_str())); }

    std::string m_sPath;
    uint32_t m_uStateSize = 8;
    uint8_t m_uFill = 0xAB;
};

// Little-endian file images.
struct Bytes {
    std::vector<uint8_t> v;
    Bytes& U32(uint32_t u)
    {
        for (int i = 0; i < 4; ++i)
            v.push_back(static_cast<uint8_t>(u >> (8 * i)));
        return *this;
    }
    Bytes& Raw(size_t uCount, uint8_t uValue)
    {
        v.insert(v.end(), uCount, uValue);
        return *this;
    }
    Bytes& Text(const std::string& s)
    {
        U32(static_cast<uint32_t>(s.size()));
        v.insert(v.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& OldEntry(size_t uSize, uint8_t uValue, const std::string& s)
    {
        return U32(HistoryFile::kEntryTag).Raw(uSize, uValue).Text(s);
    }
    Bytes& SizedEntry(size_t uSize, uint8_t uValue, const std::string& s)
    {
        return U32(HistoryFile::kEntryTag).U32(static_cast<uint32_t>(uSize)).Raw(uSize, uValue).Text(s);
    }
    Bytes& Slot(uint32_t uSlot, uint32_t uIndex) { return U32(HistoryFile::kSlotTag).U32(uSlot).U32(uIndex); }
};

// A fresh folder for the history file and the source that names it there.
class HistoryFileFixture : public ::testing::Test {
protected:
    HistoryFileFixture()
    {
        char pattern[] = "/tmp/history-test-XXXXXX";
        m_sFolder = mkdtemp(pattern);
        m_source.m_sPath = m_sFolder + "/Hv.hst";
    }
    ~HistoryFileFixture() override
    {
        std::error_code error;
        std::filesystem::remove_all(m_sFolder, error);
    }

    // The bytes, then, when uHoleEnd is not 0, a sparse hole up to it and
    // the tail there: a long file that costs no disk.
    static void Write(const std::string& sPath, const Bytes& bytes, uint64_t uHoleEnd = 0,
                      const Bytes& tail = Bytes())
    {
        const int fd = open(sPath.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, bytes.v.data(), bytes.v.size()), ssize_t(bytes.v.size()));
        if (uHoleEnd != 0) {
            ASSERT_EQ(ftruncate(fd, off_t(uHoleEnd)), 0);
            ASSERT_EQ(pwrite(fd, tail.v.data(), tail.v.size(), off_t(uHoleEnd)), ssize_t(tail.v.size()));
        }
        close(fd);
    }

    static std::vector<std::string> Descriptions(const UI::HistoryModel& model)
    {
        std::vector<std::string> v;
        for (const auto& entry : model.entries)
            v.push_back(entry.description.CString());
        return v;
    }

    std::string m_sFolder;
    FakeSource m_source{""};
};
