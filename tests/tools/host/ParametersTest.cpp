/*
 * Checks that the text shown for a parameter and the text accepted for its value agree. Record
 * builds the raw bytes of a parameter description, DecodeParameterInfo turns them into a
 * ParameterInfo, DescribeParameter prints that and ParseParameterValue reads a value back. The
 * last two tests take their parameters from the real bundle instead, which has to be loaded and
 * created before ReadParameters can list them.
 */
#include "host/BundleHost.h"
#include "host/Parameters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A raw parameter description, filled in by byte offset. The name starts at 256, the units at 1280
// and the tab-separated value names at 2304, up to the kind at 4352. The setters return the record
// itself so that calls can be chained.
struct Record {
    // Starts as zeros, so a text that isn't set is empty and a shorter one is terminated.
    std::vector<unsigned char> m_vBytes = std::vector<unsigned char>(Host::kParamInfoSize, 0);

    // Copies no terminating zero and checks no bounds: the offset plus the length must stay within
    // kParamInfoSize.
    Record& Text(size_t uOffset, const std::string& sText)
    {
        std::memcpy(m_vBytes.data() + uOffset, sText.data(), sText.size());
        return *this;
    }
    // The argument's type decides how many bytes are written: 1.0f fills one four-byte field,
    // while 1.0 would also overwrite the next. memcpy makes any offset valid, whatever its
    // alignment.
    template <typename T>
    Record& Field(size_t uOffset, T value)
    {
        std::memcpy(m_vBytes.data() + uOffset, &value, sizeof value);
        return *this;
    }
    // Kind, minimum, maximum, default and the minus-infinity flag.
    Record& Numbers(uint32_t uKind, float fMin, float fMax, float fDefault, uint32_t uMinusInf = 0)
    {
        return Field(4352, uKind).Field(4372, fMin).Field(4376, fMax).Field(4380, fDefault).Field(4384, uMinusInf);
    }
};

TEST(ParametersTest, DescribesEveryKind)
{
    struct Case {
        Record m_record;
        const char* m_pExpected;
    };
    // With the minus-infinity flag the minimum prints as "-inf", and so does a default equal to
    // it. A value's name is found by its distance from the minimum: in "Bands" 4 - 2 = 2 picks the
    // third name, Four. An unknown kind is printed by its number, -0 as 0, and a line break in a
    // name as a space, so the description stays on one line.
    const Case cases[] = {
        {Record().Text(256, "Global Mix Percent").Text(1280, "%").Numbers(0, 0.0f, 100.0f, 100.0f),
         "Parameter 0 \"Global Mix Percent\": float, 0 to 100 %, default 100 %"},
        {Record().Text(256, "Output Gain").Text(1280, "dB").Numbers(0, -144.0f, 12.0f, -144.0f, 1),
         "Parameter 0 \"Output Gain\": float, -inf to 12 dB, default -inf dB"},
        {Record().Text(256, "Drive").Numbers(0, -0.0f, 0.25f, 0.125f),
         "Parameter 0 \"Drive\": float, 0 to 0.25, default 0.125"},
        {Record().Text(256, "Global Bypass").Numbers(1, 0.0f, 1.0f, 0.0f),
         "Parameter 0 \"Global Bypass\": bool, default off"},
        {Record().Text(256, "Solo").Numbers(1, 0.0f, 1.0f, 1.0f), "Parameter 0 \"Solo\": bool, default on"},
        {Record().Text(256, "Mode").Text(2304, "Off\tSoft\tHard").Numbers(2, 0.0f, 2.0f, 1.0f),
         "Parameter 0 \"Mode\": enumeration, 0 to 2 (Off, Soft, Hard), default 1 (Soft)"},
        {Record().Text(256, "Bands").Text(2304, "Two\tThree\tFour").Numbers(2, 2.0f, 4.0f, 4.0f),
         "Parameter 0 \"Bands\": enumeration, 2 to 4 (Two, Three, Four), default 4 (Four)"},
        // A default outside the names gets no name rather than a neighbour's.
        {Record().Text(256, "Odd").Text(2304, "A\tB").Numbers(2, 0.0f, 1.0f, 5.0f),
         "Parameter 0 \"Odd\": enumeration, 0 to 1 (A, B), default 5"},
        {Record().Text(256, "Unnamed").Numbers(2, 0.0f, 3.0f, 0.0f),
         "Parameter 0 \"Unnamed\": enumeration, 0 to 3, default 0"},
        {Record().Text(256, "Strange").Numbers(9, 0.0f, 1.0f, 0.5f),
         "Parameter 0 \"Strange\": kind 9, 0 to 1, default 0.5"},
        {Record().Text(256, "Two\nlines").Numbers(1, 0.0f, 1.0f, 0.0f),
         "Parameter 0 \"Two lines\": bool, default off"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.m_pExpected);
        EXPECT_EQ(Host::DescribeParameter(0, Host::DecodeParameterInfo(test.m_record.m_vBytes.data())),
                  test.m_pExpected);
    }
}

// Texts that fill their whole field have no terminating zero; the decoder
// stops at the field's end.
TEST(ParametersTest, TextsStopAtTheirFieldsEnd)
{
    Record record;
    // Each text ends right where the next field starts, 256 + 1024 = 1280 and 1280 + 1024 = 2304,
    // so reading past the name would add the units to it.
    record.Text(256, std::string(1024, 'n')).Text(1280, std::string(1024, 'u')).Text(2304, std::string(2048, 'v'));
    record.Numbers(2, 0.0f, 0.0f, 0.0f);
    const Host::ParameterInfo info = Host::DecodeParameterInfo(record.m_vBytes.data());
    EXPECT_EQ(info.m_sName, std::string(1024, 'n'));
    EXPECT_EQ(info.m_sUnits, std::string(1024, 'u'));
    ASSERT_EQ(info.m_vValueNames.size(), 1u);
    EXPECT_EQ(info.m_vValueNames[0], std::string(2048, 'v'));
}

// A float whose bounds info rounds, a flag and an enumeration of names, as
// the entry describes them.
Host::ParameterInfo Fine()
{
    // The temporary record lives only until the end of this statement, so the decoded info must
    // not point into its bytes.
    return Host::DecodeParameterInfo(
        Record().Text(256, "Fine").Numbers(0, 0.1234567f, 1.2345678f, 0.5f).m_vBytes.data());
}
Host::ParameterInfo Bypass()
{
    return Host::DecodeParameterInfo(Record().Text(256, "Bypass").Numbers(1, 0.0f, 1.0f, 0.0f).m_vBytes.data());
}
Host::ParameterInfo Bands()
{
    // The minimum is 2, so a name's index and its value differ: "Two" has index 0.
    return Host::DecodeParameterInfo(
        Record().Text(256, "Bands").Text(2304, "Two\tThree\tFour").Numbers(2, 2.0f, 4.0f, 4.0f).m_vBytes.data());
}

// --set speaks info's words: every value info prints is taken as the value
// it names, and a value past the range is refused rather than clamped.
TEST(ParametersTest, ParsesWhatInfoShowsAndRefusesWhatLiesOutsideTheRange)
{
    const Host::ParameterInfo gain = Host::DecodeParameterInfo(
        Record().Text(256, "Output Gain").Text(1280, "dB").Numbers(0, -144.0f, 10.0f, 0.0f, 1).m_vBytes.data());
    const Host::ParameterInfo fine = Fine(), bypass = Bypass(), bands = Bands();
    const Host::ParameterInfo rate = Host::DecodeParameterInfo(
        Record().Text(256, "Rate").Text(2304, "64\t32 (T)\t2\t1").Numbers(2, 0.0f, 3.0f, 0.0f).m_vBytes.data());
    struct Case {
        // A reference, so the infos above must outlive the table.
        const Host::ParameterInfo& m_info;
        const char* m_pText;
        bool m_bAccepted;
        float m_fValue;
    };
    // Units may follow a number only if they are the parameter's own: "10 dB" passes, "6 %" does
    // not. A printed bound gives the exact bound: "1.23457" lies above 1.2345678 yet returns it,
    // while "1.2346" is no printed bound and is refused. "64" is past the maximum of 3 as a number
    // and is accepted as a name.
    const Case cases[] = {
        {gain, "-inf", true, -144.0f},
        {gain, "-inf dB", true, -144.0f},
        {gain, "10 dB", true, 10.0f},
        {gain, "-6", true, -6.0f},
        {gain, "50", false, 0.0f},
        {gain, "10.001", false, 0.0f},
        {gain, "-200", false, 0.0f},
        {gain, "inf", false, 0.0f},
        {gain, "nan", false, 0.0f},
        {gain, "6 %", false, 0.0f},
        {gain, "", false, 0.0f},
        // The printed bounds round past the real ones, and still name them.
        {fine, "0.123457", true, 0.1234567f},
        {fine, "1.23457", true, 1.2345678f},
        {fine, "1.2346", false, 0.0f},
        {bypass, "on", true, 1.0f},
        {bypass, "off", true, 0.0f},
        {bypass, "1", true, 1.0f},
        {bypass, "2", false, 0.0f},
        {bands, "Three", true, 3.0f},
        {bands, "4", true, 4.0f},
        {bands, "1", false, 0.0f},
        {bands, "Five", false, 0.0f},
        {rate, "64", true, 0.0f},
        {rate, "32 (T)", true, 1.0f},
        {rate, "2", true, 2.0f},
        {rate, "1", true, 1.0f},
        {rate, "5", false, 0.0f},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.m_info.m_sName + " = \"" + test.m_pText + "\"");
        // No case expects -1, so a parser that accepts a text without storing a value fails.
        float fValue = -1.0f;
        std::string error;
        EXPECT_EQ(Host::ParseParameterValue(test.m_info, test.m_pText, fValue, error), test.m_bAccepted) << error;
        if (test.m_bAccepted)
            EXPECT_EQ(fValue, test.m_fValue);
        else
            EXPECT_NE(error.find(test.m_info.m_sName), std::string::npos) << error;
    }
}

// A refusal's range holds none of the values refused: a bound info shows as
// "-inf" or rounded is given as the number it is, a name beside it.
TEST(ParametersTest, ARefusedValuesRangeDoesNotHoldIt)
{
    const Host::ParameterInfo wet = Host::DecodeParameterInfo(
        Record().Text(256, "Delay Wet Gain").Text(1280, "dB").Numbers(0, -30.0f, 0.0f, -30.0f, 1).m_vBytes.data());
    const Host::ParameterInfo fine = Fine(), bypass = Bypass(), bands = Bands();
    struct Case {
        const Host::ParameterInfo& m_info;
        const char* m_pText;
        const char* m_pError;
    };
    // The whole message is compared, so a change of wording has to be made here too. Parameters
    // with named values are refused with "neither a number nor a value's name", plain floats with
    // "not a number".
    const Case cases[] = {
        {wet, "-200", "\"-200\" is outside the range (parameter \"Delay Wet Gain\": -30 (shown as -inf) to 0 dB)"},
        {wet, "-30.5 dB",
         "\"-30.5 dB\" is outside the range (parameter \"Delay Wet Gain\": -30 (shown as -inf) to 0 dB)"},
        {wet, "loud", "\"loud\" is not a number (parameter \"Delay Wet Gain\": -30 (shown as -inf) to 0 dB)"},
        // Between the real bound and the one info rounds it to.
        {fine, "1.234568", "\"1.234568\" is outside the range (parameter \"Fine\": 0.1234567 to 1.2345678)"},
        {bypass, "yes",
         "\"yes\" is neither a number nor a value's name (parameter \"Bypass\": 0 (off) to 1 (on))"},
        {bands, "Five",
         "\"Five\" is neither a number nor a value's name (parameter \"Bands\": 2 to 4 (Two, Three, Four))"},
        {bands, "5", "\"5\" is outside the range (parameter \"Bands\": 2 to 4 (Two, Three, Four))"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.m_info.m_sName + " = \"" + test.m_pText + "\"");
        float fValue = 0.0f;
        std::string error;
        EXPECT_FALSE(Host::ParseParameterValue(test.m_info, test.m_pText, fValue, error));
        EXPECT_EQ(error, test.m_pError);
    }
}

// Every bound, default and value name of the bundle's own listing reads back.
TEST(ParametersTest, EveryValueInfoListsForTheBundleIsAccepted)
{
    Host::BundleHost host;
    std::string error;
    ASSERT_TRUE(host.Load(SCRALL_BUNDLE, error)) << error;
    ASSERT_EQ(host.Create(SCRALL_BUNDLE, "Scrall", 48000.0f, 1), 0);
    std::vector<Host::ParameterInfo> vInfos;
    ASSERT_TRUE(Host::ReadParameters(host, vInfos, error)) << error;
    // Counts the "-inf" texts, so that the test can't pass on a bundle that lists none, or no
    // parameters at all.
    size_t uMinusInf = 0;
    for (size_t i = 0; i < vInfos.size(); ++i) {
        const Host::ParameterInfo& info = vInfos[i];
        const std::string sLine = Host::DescribeParameter(i, info);
        SCOPED_TRACE(sLine);
        std::vector<std::string> vTexts = info.m_vValueNames;
        // A bool's line shows no range and only one of its two words, so both are given here.
        if (info.m_uKind == Host::ParameterInfo::kBool) {
            vTexts.insert(vTexts.end(), {"on", "off"});
        } else {
            // "KIND, LOW to HIGH[ (names)], default VALUE[ (name)]"
            const size_t uLow = sLine.find(", ") + 2;
            const size_t uTo = sLine.find(" to ", uLow);
            const size_t uDefault = sLine.rfind(", default ");
            ASSERT_NE(uTo, std::string::npos);
            ASSERT_NE(uDefault, std::string::npos);
            // 4 and 10 are the lengths of " to " and ", default ". From "float, 0 to 100 %,
            // default 100 %" come "0", "100 %" and "100 %".
            const std::string sHigh = sLine.substr(uTo + 4, uDefault - uTo - 4);
            const std::string sValue = sLine.substr(uDefault + 10);
            vTexts.push_back(sLine.substr(uLow, uTo - uLow));
            // Cuts off the names in brackets; without any, find returns npos and the whole text
            // stays.
            vTexts.push_back(sHigh.substr(0, sHigh.find(" (")));
            vTexts.push_back(sValue.substr(0, sValue.find(" (")));
        }
        for (const std::string& sText : vTexts) {
            float fValue = 0.0f;
            EXPECT_TRUE(Host::ParseParameterValue(info, sText, fValue, error)) << sText << ": " << error;
            EXPECT_TRUE(fValue >= info.m_fMinimum && fValue <= info.m_fMaximum) << sText;
            // Tests for the prefix, so "-inf dB" counts as well.
            uMinusInf += sText.rfind("-inf", 0) == 0 ? 1 : 0;
        }
    }
    EXPECT_GT(uMinusInf, 0u);
    host.Destroy();
    host.PumpRunLoop(0);
}

TEST(ParametersTest, ReadsTheBundlesParameters)
{
    Host::BundleHost host;
    std::string error;
    ASSERT_TRUE(host.Load(SCRALL_BUNDLE, error)) << error;
    ASSERT_EQ(host.Create(SCRALL_BUNDLE, "Scrall", 48000.0f, 1), 0);
    uint32_t uCount = 0;
    // Asked for directly too, so a list that ends early fails the size check below.
    ASSERT_EQ(host.Call(8, 1, &uCount), 0);
    std::vector<Host::ParameterInfo> vInfos;
    ASSERT_TRUE(Host::ReadParameters(host, vInfos, error)) << error;
    ASSERT_EQ(vInfos.size(), uCount);
    for (size_t i = 0; i < vInfos.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(vInfos[i].m_sName.empty());
        // 0 to 2 are float, bool and enumeration; anything higher would be described only as "kind
        // N".
        EXPECT_LE(vInfos[i].m_uKind, 2u);
    }
    host.Destroy();
    host.PumpRunLoop(0);
}

} // namespace
