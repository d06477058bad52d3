/*
 * Checks that the shipped parameter list and the elements it names stay in step. The file is read
 * once and split into names by a plain reader here, then parsed by the real loader against a set
 * built for two sample rates and two channel configurations. Both readings must agree in count and
 * order, so a row the loader drops fails the test.
 */
#include "dsp/framework/ParamSetImpl.h"
#include "plugin/Plugin.h"
#include "product/dsp/DSPSet.h"
#include "support/TemporaryPreferences.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadList()
{
    // A file that cannot be opened leaves the result empty, which the test catches before parsing.
    std::ifstream file(std::string(SCRALL_RESOURCES_DIR) + "/DSP/AutomatableParamList.txt", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The host names of the rows after the heading, in file order.
std::vector<std::string> HostNames(const std::string& sList)
{
    std::vector<std::string> vNames;
    std::istringstream lines(sList);
    std::string sLine;
    std::getline(lines, sLine);
    // A row without a tab is kept whole, as npos then serves as the length.
    while (std::getline(lines, sLine))
        vNames.push_back(sLine.substr(0, sLine.find('\t')));
    return vNames;
}

// Saved projects refer to host indexes: every row must resolve, so that row
// i keeps host index i in every format.
TEST(AutomatableParamList, EveryRowResolvesToItsOwnHostIndex)
{
    TemporaryPreferences preferences("param-list-test");
    const std::string sList = ReadList();
    ASSERT_FALSE(sList.empty());
    const std::vector<std::string> vNames = HostNames(sList);
    ASSERT_GT(vNames.size(), 3u);
    EXPECT_EQ(vNames[0], "Global Bypass");
    EXPECT_EQ(vNames[1], "Global Mix Percent");
    EXPECT_EQ(vNames[2], "Process Parallel Filters");

    Plugin plugin(nullptr, nullptr, String(""), String("Scrall"), 0);
    for (float fRate : {44100.0f, 48000.0f}) {
        for (DSP::ChannelConfig config : {0u, 1u}) {
            SCOPED_TRACE(testing::Message() << fRate << " Hz, configuration " << config);
            DSP::DSPSet set(plugin);
            set.BuildElements(config, fRate);
            DSP::ParamSetImpl params;
            params.LoadFromText(set, sList.data(), uint32_t(sList.size()));
            ASSERT_EQ(params.GetParams().size(), vNames.size());
            for (size_t i = 0; i < vNames.size(); ++i)
                ASSERT_EQ(params.GetParams()[i].m_sName, vNames[i].c_str()) << "row " << i + 2;
        }
    }
}

} // namespace
