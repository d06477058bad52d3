/*
 * Decodes a complete sound file through libsndfile, first as float and then as double, and returns
 * both interleaved buffers with the stream's format.
 */
#pragma once

// libsndfile's decoding of a whole file, the reference the decoders are
// compared with where both define the result.

#include <sndfile.h>

#include <cstring>
#include <string>
#include <vector>

namespace AudioFixtures {

struct Reference {
    bool m_bOpened = false;
    int m_nChannels = 0;
    int m_nRate = 0;
    long long m_nFrames = 0;
    std::vector<float> m_vFloat;
    std::vector<double> m_vDouble;
};

inline Reference ReadWithSndfile(const std::string& sPath)
{
    Reference reference;
    SF_INFO info;
    // sf_open takes the format field as input too, and for reading it must be zero unless the file
    // is raw.
    std::memset(&info, 0, sizeof info);
    SNDFILE* pFile = sf_open(sPath.c_str(), SFM_READ, &info);
    if (!pFile)
        return reference;
    reference.m_bOpened = true;
    reference.m_nChannels = info.channels;
    reference.m_nRate = info.samplerate;
    reference.m_nFrames = info.frames;
    reference.m_vFloat.resize(size_t(info.frames * info.channels));
    reference.m_vDouble.resize(reference.m_vFloat.size());
    const sf_count_t nFloat = sf_readf_float(pFile, reference.m_vFloat.data(), info.frames);
    // The float pass leaves the position at the end, so without this seek the double pass would
    // read no frames.
    sf_seek(pFile, 0, SEEK_SET);
    const sf_count_t nDouble = sf_readf_double(pFile, reference.m_vDouble.data(), info.frames);
    sf_close(pFile);
    // A short read would leave zeros at the end; shrinking to the frames returned keeps them out
    // of the comparison.
    reference.m_vFloat.resize(size_t(nFloat * info.channels));
    reference.m_vDouble.resize(size_t(nDouble * info.channels));
    return reference;
}

} // namespace AudioFixtures
