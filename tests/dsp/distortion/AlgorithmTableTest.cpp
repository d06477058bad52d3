/*
 * Checks the constant table kAlgorithms from two sides. The first test compares a few rows with
 * literal values, column by column. The second walks all kNumAlgorithms rows and accepts a value
 * only if it belongs to a fixed set, so a new value in the table also needs an entry here. Rows
 * are addressed by index throughout, which makes their order part of what is checked.
 */
#include "dsp/distortion/AlgorithmInfo.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using DSP::ScrallShared::Distortion::kAlgorithms;
using DSP::ScrallShared::Distortion::kNumAlgorithms;

TEST(AlgorithmTable, NamesAndCategoriesOfSampleRows)
{
    struct Row {
        uint32_t i;
        const char* category;
        const char* name;
        float maxDrive;
        float gain;
    };
    const Row rows[] = {
        {0, "<None>", "<None>", 40, 0},           {1, "Distort", "Amp Drainer", 40, -8},
        {2, "Drive", "Amperical", 4, -8},         {20, "Distort", "Squealer", 24, -30},
        {21, "Heavy", "Hot Tin Roof", 40, -20},   {38, "Distort", "Rubber Hammer", 4, -6},
        {45, "Fuzz", "Iron", 12, -8},             {47, "Retro", "Pellix Aliasing", 12, 0},
        {51, "Drive", "Cactus", 40, 0},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.i);
        EXPECT_STREQ(kAlgorithms[r.i].m_pCategory, r.category);
        EXPECT_STREQ(kAlgorithms[r.i].m_pName, r.name);
        // Exact comparison works because these decibel values are whole numbers, which a float
        // stores without rounding.
        EXPECT_EQ(kAlgorithms[r.i].m_fMaxDriveDB, r.maxDrive);
        EXPECT_EQ(kAlgorithms[r.i].m_fGainDB, r.gain);
    }
    EXPECT_STREQ(kAlgorithms[21].m_pDescription, "Noisy and disruptive distortion ");
    EXPECT_STREQ(kAlgorithms[32].m_pDescription, "Subtle effect until the clipping point is reached.");
}

TEST(AlgorithmTable, ColumnsHoldOnlyTheirValues)
{
    // Indexes of the rows whose flag must be exactly 1; for the other rows it must be exactly 0.
    const std::set<uint32_t> scrall = {6, 7, 12, 14, 15, 18, 19, 23, 29, 33, 34, 35};
    const std::set<float> drives = {4, 12, 16, 24, 40};
    const std::set<float> gains = {0, -3, -6, -7, -8, -20, -30};
    const std::set<std::string> categories = {"Distort", "Drive", "Fuzz", "Heavy", "Saturate", "Faulty", "Retro"};
    std::set<std::string> names;
    for (uint32_t i = 0; i < kNumAlgorithms; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(kAlgorithms[i].m_uUsesScrall, scrall.count(i) ? 1u : 0u);
        EXPECT_EQ(drives.count(kAlgorithms[i].m_fMaxDriveDB), 1u);
        EXPECT_EQ(gains.count(kAlgorithms[i].m_fGainDB), 1u);
        // Row 0 is the empty choice, and its category is left out of the set above.
        if (i > 0)
        {
            EXPECT_EQ(categories.count(kAlgorithms[i].m_pCategory), 1u);
        }
        names.insert(kAlgorithms[i].m_pName);
        if (i >= 48)
        {
            EXPECT_STREQ(kAlgorithms[i].m_pDescription, kAlgorithms[i].m_pName);
        }
    }
    // A set drops duplicates, so the sizes match only if no two rows share a name.
    EXPECT_EQ(names.size(), size_t(kNumAlgorithms));
}
