/*
 * Loads waveshaper presets from XML text and checks the reader's error messages, the parsed
 * algorithms, the curve derived from them and the samples it produces. Small string builders nest
 * presets into algorithms and algorithms into a document, so a case can spoil one part and keep
 * the rest valid. The bank parses in its constructor and throws on bad input. After that,
 * selecting an algorithm rebuilds the curve, the amount moves it between the MIN and MAX settings,
 * and Process shapes a buffer in place. The last test reads the shipped preset file, located
 * through an environment variable, and pins the order of its entries.
 */
#include "dsp/distortion/WaveshaperPresetBank.h"

#include "dsp/distortion/AlgorithmInfo.h"
#include "dsp/distortion/Curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using DSP::ScrallShared::Distortion::WaveshaperPresetBank;
using namespace DSP::Waveshaper;

// The attributes go in as one raw string, so a test can omit, misspell or corrupt any of them.
// Nothing is escaped.
std::string Preset(const char* name, const std::string& attrs, const std::string& body)
{
    return std::string("<Preset Name=\"") + name + "\" " + attrs + ">" + body + "</Preset>";
}

const std::string kLinear = "Smoothing=\"0\" TensionScale=\"0\" Bipolar=\"false\" Log=\"false\"";
const std::string kBody = "<FirstPoint X=\"0\" Y=\"0\"/><Point X=\"1\" Y=\"1\" Shape=\"LinearCurve\" Tension=\"0.5\"/>";

// Both settings are plain text, so either may be empty or hold several presets. The tests use this
// to leave out MIN or MAX and to supply MIN twice.
std::string Algorithm(const std::string& min, const std::string& max, const char* head = "Name=\"A\" Category=\"C\"")
{
    return std::string("<Algorithm ") + head + ">" + min + max + "</Algorithm>";
}

std::string Doc(const std::string& algorithms)
{
    return "<WaveshaperPresets>" + algorithms + "</WaveshaperPresets>";
}

std::string Repeated(const std::string& text, int nCount)
{
    std::string out;
    for (int n = 0; n < nCount; ++n)
        out += text;
    return out;
}

const std::string kGood = Algorithm(Preset("MIN", kLinear, kBody), Preset("MAX", kLinear, kBody));

// Returns the message of the error thrown while loading, or an empty string if the text loads. An
// unexpected success therefore shows up as a mismatch with the expected message. Exceptions not
// derived from runtime_error pass through to the test.
std::string LoadError(const std::string& text)
{
    try
    {
        WaveshaperPresetBank bank(text.data(), text.size());
    }
    catch (const std::runtime_error& e)
    {
        return e.what();
    }
    return "";
}

// MIN and MAX of one algorithm with the given points, first point (0, 0).
std::string TwoSettings(const std::string& minPoints, const std::string& maxPoints, const std::string& attrs = kLinear)
{
    // MAX starts at (0, 0.2) while MIN starts at (0, 0), so the height of the first point depends
    // on the amount too.
    return Doc(Algorithm(Preset("MIN", attrs, "<FirstPoint X=\"0\" Y=\"0\"/>" + minPoints),
                         Preset("MAX", attrs, "<FirstPoint X=\"0\" Y=\"0.2\"/>" + maxPoints)));
}

std::string Pt(float x, float y, const char* shape, float tension)
{
    std::ostringstream s;
    // Default stream formatting prints six significant digits, so 0.4f is written as 0.4 and reads
    // back as the same float.
    s << "<Point X=\"" << x << "\" Y=\"" << y << "\" Shape=\"" << shape << "\" Tension=\"" << tension << "\"/>";
    return s.str();
}

} // namespace

TEST(WaveshaperPresetsFile, ReaderErrors)
{
    struct Case {
        std::string text;
        std::string message;
    };
    // This preset is named MIN and serves below for both settings. The missing first point is
    // still what gets reported, so a preset's content is read before the absence of MAX is
    // noticed.
    const std::string noFirst = Preset("MIN", kLinear, "");
    // Several texts have more than one defect, so the expected message also fixes the order of the
    // checks. When MAX differs from MIN in both Bipolar and Log, polarity is reported, not scale.
    // An unknown shape in MIN is reported although MAX has no points at all. The table also shows
    // that an empty Name counts as missing, that preset names are case-sensitive and that "1" is
    // no valid boolean.
    const Case cases[] = {
        {"   \n ", "Error parsing XML: Error document empty."},
        {"<!-- only a comment -->", "Error parsing XML"},
        {"<WaveshaperPresets>" + Repeated("<Algorithm>", 100000),
         "Error parsing XML: Elements nested deeper than 256 levels"},
        {"<Presets/>", "Expected \"WaveshaperPresets\" for the root element"},
        {Doc(""), "Expected at least one \"Algorithm\" element."},
        {Doc("<Other/>"), "Expected all child elements to be \"Algorithm\"."},
        {Doc(Algorithm("", "", "Name=\"\" Category=\"C\"")), "Expected a \"Name\" attribute for the algorithm."},
        {Doc(Algorithm("", "", "Name=\"A\"")), "Expected a \"Category\" attribute for the algorithm."},
        {Doc(Algorithm("<Point/>", "")), "Expected all child elements of \"Algorithm\" elements to be \"Preset\"."},
        {Doc(Algorithm(Preset("min", kLinear, kBody), "")), "Expected only \"MIN\" or \"MAX\" as preset names."},
        {Doc(Algorithm(Preset("MAX", kLinear, kBody), "")), "Expected to find a \"MIN\" preset."},
        {Doc(Algorithm(Preset("MIN", kLinear, kBody), "")), "Expected to find a \"MAX\" preset."},
        {TwoSettings(Pt(0.5f, 0.5f, "LinearCurve", 0.5f) + Pt(1, 1, "LinearCurve", 0.5f), Pt(1, 1, "LinearCurve", 0.5f)),
         "Both settings must have the same number of points."},
        {Doc(Algorithm(Preset("MIN", kLinear, kBody),
                       Preset("MAX", "Smoothing=\"0\" TensionScale=\"0\" Bipolar=\"true\" Log=\"true\"", kBody))),
         "Both settings must have the same polarity."},
        {Doc(Algorithm(Preset("MIN", kLinear, kBody),
                       Preset("MAX", "Smoothing=\"0\" TensionScale=\"0\" Bipolar=\"false\" Log=\"true\"", kBody))),
         "Both settings must have the same scale."},
        {TwoSettings(Pt(1, 1, "LinearCurve", 0.5f), Pt(1, 1, "SineWave", 0.5f)), "Both settings must have the same curve shape."},
        {Doc(Algorithm(noFirst, noFirst)), "Expected a \"FirstPoint\" element."},
        {TwoSettings("<Point X=\"1\" Y=\"1\" Shape=\"Spline\"/>", ""), "Unrecognized curve shape \"Spline\"."},
        {TwoSettings("<Point X=\"1\" Y=\"1\" Shape=\"SineWave\"/>", ""), "Expected a \"Tension\" attribute."},
        {TwoSettings("<Point X=\"abc\" Y=\"1\" Shape=\"SineWave\" Tension=\"0\"/>", ""),
         "Error parsing the value \"abc\" for attribute \"X\"."},
        {Doc(Algorithm(Preset("MIN", "Smoothing=\"0\" TensionScale=\"0\" Bipolar=\"1\" Log=\"false\"", kBody), "")),
         "Error parsing the value \"1\" for attribute \"Bipolar\"."},
        {Doc(Algorithm(Preset("MIN", "TensionScale=\"0\"", ""), "")), "Expected a \"Smoothing\" attribute."},
    };
    for (const Case& c : cases)
    {
        // Messages are compared in full, and the trace names the failing text, since the cases
        // share one assertion.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LoadError(c.text), c.message);
    }
    const char kText[] = "<WaveshaperPresets/>";
    try
    {
        // The pointer leads to a well-formed element but the length is 0, so the length alone must
        // decide that the input is empty. Text made only of white space gives a different message,
        // as the first case in the table shows.
        WaveshaperPresetBank bank(kText, 0);
        // Reached only if the constructor did not throw.
        ADD_FAILURE();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "The given XML file is empty.");
    }
}

TEST(WaveshaperPresetsFile, LenientReading)
{
    // The second MIN wins, trailing letters after a number are ignored,
    // elements between the points are skipped and a NUL ends the text.
    const std::string min1 = Preset("MIN", kLinear, "<FirstPoint X=\"0\" Y=\"0\"/>" + Pt(1, 1, "LinearCurve", 0.1f));
    // Leading white space before a number is skipped, so " 7xyz" reads as 7, and "trueish" counts
    // as true. The first MIN is unipolar with a single point, so if it were used, the comparison
    // with the bipolar two-point MAX would reject the document.
    const std::string min2 = Preset("MIN", "Smoothing=\" 7xyz\" TensionScale=\"0\" Bipolar=\"trueish\" Log=\"false\"",
                                    "<FirstPoint X=\"0.5abc\" Y=\"0\"/><Note/>" + Pt(0.7f, 0.7f, "SineWave", 0.2f) +
                                        "<Other/>" + Pt(1, 1, "StairCurve", 0.3f));
    const std::string max = Preset("MAX", "Smoothing=\"0\" TensionScale=\"0\" Bipolar=\"true\" Log=\"false\"",
                                   "<FirstPoint X=\"0\" Y=\"0\"/>" + Pt(0.7f, 0.7f, "SineWave", 0.4f) + Pt(1, 1, "StairCurve", 0.3f));
    std::string text = Doc(Algorithm(min1 + min2, max));
    text.push_back('\0');
    // The size passed to the bank includes the NUL and the text behind it, so the reader has to
    // stop at the NUL by itself.
    text += "garbage";
    WaveshaperPresetBank bank(text.data(), text.size());
    ASSERT_EQ(bank.GetAlgorithmCount(), 1u);
    const WaveshaperPresetBank::Algorithm& a = bank.GetAlgorithm(0);
    EXPECT_EQ(a.m_Smoothing.first, 7.0f);
    EXPECT_TRUE(a.m_bBipolar);
    EXPECT_EQ(a.m_fFirstMinX, 0.5f);
    // The first point is stored apart from this list, and the two foreign elements leave no entry,
    // so only the two Point elements count.
    ASSERT_EQ(a.m_vPoints.size(), 2u);
    EXPECT_EQ(a.m_vPoints[0].m_uShape, uint32_t(kSineWave));
    EXPECT_EQ(a.m_vPoints[0].m_fMinTension, 0.2f);
    EXPECT_EQ(a.m_vPoints[0].m_fMaxTension, 0.4f);
    EXPECT_EQ(a.m_vPoints[1].m_uShape, uint32_t(kStairCurve));
}

TEST(WaveshaperPresetBank, DefaultBank)
{
    // Without any XML the bank still holds one algorithm, which returns its input unchanged to
    // within 1e-6. An index past the end gives an empty name.
    WaveshaperPresetBank bank;
    EXPECT_EQ(bank.GetAlgorithmCount(), 1u);
    EXPECT_EQ(bank.GetAlgorithmName(0), "None");
    EXPECT_EQ(bank.GetAlgorithmCategory(0), "");
    EXPECT_TRUE(bank.GetAlgorithmName(1).IsEmpty());
    EXPECT_EQ(bank.GetDCCorrection(), 0.0f);
    float x[3] = {0.25f, -0.5f, 0.0f};
    bank.Process(3, x);
    EXPECT_NEAR(x[0], 0.25f, 1e-6f);
    EXPECT_NEAR(x[1], -0.5f, 1e-6f);
    EXPECT_EQ(x[2], 0.0f);
    // With a count of zero the buffer is not touched, so a null pointer is acceptable.
    bank.Process(0, nullptr);
}

TEST(WaveshaperPresetBank, AmountMovesBetweenMinAndMax)
{
    const std::string text =
        TwoSettings(Pt(0.4f, 0.2f, "TensionSpline", 0.2f) + Pt(1, 1, "SineWave", 0.4f),
                    Pt(0.6f, 0.8f, "TensionSpline", 0.6f) + Pt(1, 0.5f, "SineWave", 0.8f),
                    "Smoothing=\"0\" TensionScale=\"-100\" Bipolar=\"false\" Log=\"false\"");
    std::string maxScale = text;
    // Searching from the end finds the attribute in the MAX preset, because MAX is written last.
    // The 19 characters replaced are the whole attribute including its quotes. The tension scale
    // now runs from -100 at MIN to 100 at MAX.
    maxScale.replace(maxScale.rfind("TensionScale=\"-100\""), 19, "TensionScale=\"100\"");
    WaveshaperPresetBank bank(maxScale.data(), maxScale.size());
    // Half way, each value is the mean of the two settings: the inner point is at x = (0.4 + 0.6)
    // / 2 = 0.5 and y = (0.2 + 0.8) / 2 = 0.5, the last y is (1 + 0.5) / 2 = 0.75, and the tension
    // scales -100 and 100 cancel to an offset of 0.
    bank.SetAmount(0.5f);
    // The reference is taken once and read again after later SetAmount calls, so the bank must
    // update this same curve object and not replace it.
    const PiecewiseCurve& c = bank.GetCurve();
    ASSERT_EQ(c.GetNumPoints(), 3u);
    EXPECT_FLOAT_EQ(c.GetPoint(0).y, 0.1f);
    EXPECT_FLOAT_EQ(c.GetPoint(1).x, 0.5f);
    EXPECT_FLOAT_EQ(c.GetPoint(1).y, 0.5f);
    EXPECT_FLOAT_EQ(c.GetPoint(2).y, 0.75f);
    EXPECT_FLOAT_EQ(c.GetCurve(1).GetTension(), 0.4f);
    EXPECT_FLOAT_EQ(c.GetCurve(2).GetTension(), 0.6f);
    EXPECT_NEAR(c.GetCurve(1).GetTensionOffset(), 0.0f, 1e-6f);

    // Amounts are limited to 0 to 1, so 1.5 gives the MAX setting and -0.2 below gives MIN. A
    // tension scale of 100 becomes an offset of 1, and -100 becomes -1.
    bank.SetAmount(1.5f);
    EXPECT_EQ(bank.GetAmount(), 1.0f);
    EXPECT_FLOAT_EQ(c.GetPoint(1).y, 0.8f);
    EXPECT_FLOAT_EQ(c.GetCurve(1).GetTensionOffset(), 1.0f);
    // A falling spline segment mirrors the offset, a falling sine does not.
    EXPECT_FLOAT_EQ(c.GetCurve(2).GetTensionOffset(), 1.0f);
    bank.SetAmount(-0.2f);
    EXPECT_EQ(bank.GetAmount(), 0.0f);
    EXPECT_FLOAT_EQ(c.GetPoint(1).y, 0.2f);
    EXPECT_FLOAT_EQ(c.GetCurve(1).GetTensionOffset(), -1.0f);
}

TEST(WaveshaperPresetBank, SelectingRebuildsTheCurve)
{
    // The two algorithms differ in point count and, between them, use six curve shapes. Switching
    // must therefore replace the segment types as well as move points.
    const std::string five = Pt(0.2f, 0.1f, "SineWave", 0.5f) + Pt(0.4f, 0.3f, "StairCurve", 0.5f) +
                             Pt(0.6f, 0.5f, "TriangleWave", 0.5f) + Pt(0.8f, 0.7f, "SquareWave", 0.5f) +
                             Pt(1, 1, "TensionSpline", 0.5f);
    const std::string two = Pt(0.5f, 0.4f, "SineWave", 0.5f) + Pt(1, 1, "LinearCurve", 0.5f);
    const std::string text = Doc(
        Algorithm(Preset("MIN", kLinear, "<FirstPoint X=\"0\" Y=\"0\"/>" + two), Preset("MAX", kLinear, "<FirstPoint X=\"0\" Y=\"0\"/>" + two)) +
        Algorithm(Preset("MIN", kLinear, "<FirstPoint X=\"0\" Y=\"0\"/>" + five), Preset("MAX", kLinear, "<FirstPoint X=\"0\" Y=\"0\"/>" + five),
                  "Name=\"B\" Category=\"D\""));
    WaveshaperPresetBank bank(text.data(), text.size());
    EXPECT_EQ(bank.GetAlgorithmCount(), 2u);
    // The first algorithm is selected right after loading: its first point plus two more make
    // three.
    EXPECT_EQ(bank.GetCurve().GetNumPoints(), 3u);
    bank.SelectAlgorithm(2);  // out of range: nothing
    EXPECT_EQ(bank.GetSelectedAlgorithm(), 0u);
    bank.SelectAlgorithm(1);
    ASSERT_EQ(bank.GetCurve().GetNumPoints(), 6u);
    const uint32_t tags[5] = {kSineWave, kStairCurve, kTriangleWave, kSquareWave, kTensionSpline};
    for (uint32_t k = 1; k <= 5; ++k)
        EXPECT_EQ(bank.GetCurve().GetCurve(k).GetTag(), tags[k - 1]);
    // Going back from six points to three shows that nothing of the longer curve is left behind:
    // segment 2 must be linear again, not the stairs it was a moment ago.
    bank.SelectAlgorithm(0);
    ASSERT_EQ(bank.GetCurve().GetNumPoints(), 3u);
    EXPECT_EQ(bank.GetCurve().GetCurve(1).GetTag(), uint32_t(kSineWave));
    EXPECT_EQ(bank.GetCurve().GetCurve(2).GetTag(), uint32_t(kLinearCurve));
}

TEST(WaveshaperPresetBank, DCCorrectionKeepsSilenceSilent)
{
    // A curve that sits at 0.2 for input 0.
    const std::string text = Doc(Algorithm(
        Preset("MIN", kLinear, "<FirstPoint X=\"0\" Y=\"0.2\"/>" + Pt(1, 1, "LinearCurve", 0.5f)),
        Preset("MAX", kLinear, "<FirstPoint X=\"0\" Y=\"0.2\"/>" + Pt(1, 1, "LinearCurve", 0.5f))));
    WaveshaperPresetBank bank(text.data(), text.size());
    // The correction is the negated output for input 0, here -0.2.
    EXPECT_NEAR(bank.GetDCCorrection(), -0.2f, 1e-6f);
    float x[6] = {0.0f, 5e-8f, 0.5f, -0.5f, 0.0f, 0.0f};
    bank.Process(6, x);
    EXPECT_EQ(x[0], 0.0f);
    // A sample this close to zero comes back bit for bit, without passing through the curve and
    // the correction.
    EXPECT_EQ(x[1], 5e-8f);
    // On the line from (0, 0.2) to (1, 1), input 0.5 gives 0.2 + 0.8 * 0.5 = 0.6, and the
    // correction brings it to 0.4. Input -0.5 uses the mirrored value -0.6 but the same
    // correction, so it ends at -0.8, not at -0.4.
    EXPECT_NEAR(x[2], 0.6f - 0.2f, 1e-5f);
    EXPECT_NEAR(x[3], -0.6f - 0.2f, 1e-5f);
    EXPECT_EQ(x[5], 0.0f);
}

TEST(WaveshaperPresetBank, ShippedPresetsKeepTheirOrder)
{
    const char* pData = std::getenv("SCRALL_TEST_DATA");
    // The check must come first, because a std::string may not be built from a null pointer.
    ASSERT_NE(pData, nullptr);
    std::ifstream in(std::string(pData) + "/../../resources/DSP/WaveshaperPresets.xml", std::ios::binary);
    ASSERT_TRUE(in.good());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    WaveshaperPresetBank bank(text.data(), text.size());
    // Saved states store 52 + the position in this list: only append.
    const char* const expected[] = {"Soft Knee", "Fold Back", "Stepped", "Ripple", "Asymmetric Tube", "Crush Gate"};
    ASSERT_EQ(bank.GetAlgorithmCount(), 6u);
    std::vector<String> names;
    // The built-in algorithms come first and the names from the bank follow, which gives the
    // combined numbering that saved states refer to.
    for (uint32_t i = 0; i < DSP::ScrallShared::Distortion::kNumAlgorithms; ++i)
        names.push_back(DSP::ScrallShared::Distortion::kAlgorithms[i].m_pName);
    for (const String& s : bank.GetAlgorithmNames())
        names.push_back(s);
    // 58 names less the bank's six leave 52 built-in ones at 0 to 51, so the first bank entry
    // falls on 52. A change in the number of built-in algorithms would shift the stored positions
    // and fails here.
    ASSERT_EQ(names.size(), 58u);
    EXPECT_EQ(names[0], "<None>");
    EXPECT_EQ(names[51], "Cactus");
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(names[52 + i], expected[i]);
    // Every shipped algorithm shapes a full-scale sine into finite output at
    // every amount, and silence stays silent.
    for (uint32_t a = 0; a < 6; ++a)
        for (float amount : {0.0f, 0.5f, 1.0f})
        {
            SCOPED_TRACE(testing::Message() << expected[a] << " at " << amount);
            bank.SelectAlgorithm(a);
            bank.SetAmount(amount);
            float x[64];
            // With a step of 0.2 radians, 64 samples cover about two periods (63 * 0.2 = 12.6), so
            // both signs and the peaks get exercised.
            for (int i = 0; i < 64; ++i)
                x[i] = i == 0 ? 0.0f : std::sin(0.2f * float(i));
            bank.Process(64, x);
            // Exact zero is required at each amount, so the treatment of silence has to hold
            // wherever the amount has moved the curve.
            EXPECT_EQ(x[0], 0.0f);
            for (float v : x)
                EXPECT_TRUE(std::isfinite(v));
        }
}
