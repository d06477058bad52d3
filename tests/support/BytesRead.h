#pragma once

#include <cstdint>
#include <fstream>
#include <string>

// The bytes the process has had from read calls so far, files and the holes
// of sparse ones alike, as the kernel counts them (rchar of /proc/self/io);
// UINT64_MAX when it does not tell. Reads of any thread count.
inline uint64_t BytesRead()
{
    std::ifstream io("/proc/self/io");
    for (std::string sLine; std::getline(io, sLine);)
        if (sLine.compare(0, 6, "rchar:") == 0)
            return std::stoull(sLine.substr(6));
    return UINT64_MAX;
}
