/*
 * Checks how one band's dynamics or distortion settings are saved as a byte record and loaded into
 * another band of a real plug-in instance. The fixture builds the plug-in with the product
 * transform and wraps the save calls; the tests change parameters through their controllers, save,
 * load elsewhere and compare. Refused records are checked by saving the target before and after,
 * so that a partial write to any saved field shows as a byte difference. Some records are damaged
 * at fixed offsets, so those tests depend on the record layout.
 */
#include "product/ui/analyser/MiniAnalyserBandRecords.h"

#include "DistortionRecordSupport.h"
#include "base/ByteStream.h"
#include "dsp/distortion/DistortionElement.h"
#include "dsp/distortion/Waveshaper.h"
#include "params/BoolParam.h"
#include "params/EnumParam.h"
#include "params/FloatParam.h"
#include "plugin/Plugin.h"
#include "plugin/PluginFactory.h"
#include "product/dsp/DSPSet.h"
#include "product/dsp/DistortionCanopy.h"
#include "product/dsp/ScrallDynamics.h"
#include "product/dsp/Transform.h"
#include "support/TemporaryPreferences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using BandRecordTest::WithCurve;

std::unique_ptr<DSP::TransformBase> MakeTransform(Plugin& plugin)
{
    return std::make_unique<DSP::Transform>(&plugin);
}

// Owns one plug-in per test. The transform maker is global state, so it is installed for the
// lifetime of the fixture and cleared again at the end.
class BandRecordsTest : public ::testing::Test {
protected:
    BandRecordsTest() : m_preferences("product-ui-band-records")
    {
        // The maker has to be set before the plug-in is constructed, as the plug-in gets its
        // product transform through it.
        SetTransformMaker(&MakeTransform);
        m_pPlugin = std::make_unique<Plugin>(nullptr, nullptr, String(""), String("Scrall"), 2, 48000.0f, 1);
        // The cast gives null if the plug-in holds another kind of set. The tests assert on m_pSet
        // first because Dynamics() and Distortion() dereference it.
        m_pSet = dynamic_cast<DSP::DSPSet*>(&m_pPlugin->GetDSPSet());
    }
    ~BandRecordsTest() override
    {
        // The plug-in goes first, while the maker it was built with is still installed.
        m_pPlugin.reset();
        SetTransformMaker(nullptr);
    }
    DSP::ScrallDynamics::ScrallDynamics& Dynamics() { return *m_pSet->GetDynamics(); }
    DSP::DistortionCanopy::DistortionCanopy& Distortion() { return *m_pSet->GetDistortion(); }
    Controller::FloatParam& DynFloat(const char* pName)
    {
        Controller::FloatParam* pParam = Dynamics().GetFloatController(String(pName));
        EXPECT_NE(pParam, nullptr) << pName;
        return *pParam;
    }
    Controller::FloatParam& DistFloat(const char* pName)
    {
        Controller::FloatParam* pParam = Distortion().GetFloatController(String(pName));
        EXPECT_NE(pParam, nullptr) << pName;
        return *pParam;
    }
    std::vector<unsigned char> SaveDynamics(const char* pPrefix)
    {
        Util::ByteStream stream(64);
        UI::BandRecords::SaveDynamics(Dynamics(), String(pPrefix), stream);
        return stream.GetData();
    }
    // Band and slot count from zero here but from one in the parameter names: band 0, slot 1 is
    // "Multiband Band 1 ... 2".
    std::vector<unsigned char> SaveDistortion(bool bMultiband, uint32_t uBand, uint32_t uSlot)
    {
        Util::ByteStream stream(256);
        UI::BandRecords::SaveDistortion(Distortion(), bMultiband, uBand, uSlot, stream);
        return stream.GetData();
    }

    // Declared before the plug-in, so the temporary preferences are built first and destroyed
    // after it.
    TemporaryPreferences m_preferences;
    std::unique_ptr<Plugin> m_pPlugin;
    DSP::DSPSet* m_pSet = nullptr;
};

TEST_F(BandRecordsTest, DynamicsBandCopiesToAnotherBandAndSingleBandKeepsItsGain)
{
    ASSERT_NE(m_pSet, nullptr);
    // A band index counts from zero, so 1 gives "Band 2", and index 4, past the four bands, gives
    // the single band. With the first argument true the single band is chosen even for index 0.
    EXPECT_EQ(UI::BandRecords::DynamicsPrefix(false, 1), String("Band 2"));
    EXPECT_EQ(UI::BandRecords::DynamicsPrefix(false, 4), String("Single-band"));
    EXPECT_EQ(UI::BandRecords::DynamicsPrefix(true, 0), String("Single-band"));
    Controller::SetInEditBracket<float>(DynFloat("Band 2 Comp Threshold"), -33.0f);
    Controller::SetInEditBracket<float>(DynFloat("Band 2 Gain"), 4.0f);
    Controller::SetInEditBracket<float>(DynFloat("Band 2 Gate Release"), 777.0f);
    std::vector<unsigned char> record = SaveDynamics("Band 2");
    // Ten floats of four bytes each. The threshold is at offset 0 and the gain at offset 32, which
    // the non-finite test below relies on.
    ASSERT_EQ(record.size(), 40u);

    Util::ByteStream toBand3(record);
    EXPECT_TRUE(UI::BandRecords::LoadDynamics(Dynamics(), String("Band 3"), false, toBand3));
    EXPECT_FLOAT_EQ(DynFloat("Band 3 Comp Threshold").GetValue(), -33.0f);
    EXPECT_FLOAT_EQ(DynFloat("Band 3 Gain").GetValue(), 4.0f);
    EXPECT_FLOAT_EQ(DynFloat("Band 3 Gate Release").GetValue(), 777.0f);

    // The record carries the 4.0 gain of band 2. Loading it into the single band takes the
    // threshold but must leave this gain as it was.
    const float fSingleGain = DynFloat("Single-band Gain").GetValue();
    Util::ByteStream toSingle(record);
    EXPECT_TRUE(UI::BandRecords::LoadDynamics(Dynamics(), String("Single-band"), true, toSingle));
    EXPECT_FLOAT_EQ(DynFloat("Single-band Comp Threshold").GetValue(), -33.0f);
    EXPECT_FLOAT_EQ(DynFloat("Single-band Gain").GetValue(), fSingleGain);
}

TEST_F(BandRecordsTest, DistortionSlotCopiesOnlyThatSlotWithItsCurve)
{
    ASSERT_NE(m_pSet, nullptr);
    // The algorithm first: choosing one sets its own drive.
    Controller::EnumParam* pAlgorithm = Distortion().GetEnumController(String("Multiband Band 1 Algorithm 2"));
    ASSERT_NE(pAlgorithm, nullptr);
    Controller::SetInEditBracket<unsigned int>(*pAlgorithm, 5u);
    Controller::SetInEditBracket<float>(DistFloat("Multiband Band 1 Overdrive 2"), 7.0f);
    Controller::SetInEditBracket<float>(DistFloat("Multiband Band 1 Mix Percent 2"), 42.0f);
    // Slot 1 of the target band, noted so that the load into slot 2 can be shown to leave its
    // neighbour alone.
    const float fOtherSlot = DistFloat("Multiband Band 3 Overdrive 1").GetValue();

    std::vector<unsigned char> record = SaveDistortion(true, 0, 1);
    Util::ByteStream stream(record);
    // Band 2, slot 1 counted from zero, so the values arrive in "Multiband Band 3 ... 2".
    EXPECT_TRUE(UI::BandRecords::LoadDistortion(Distortion(), true, 2, 1, stream));
    EXPECT_FLOAT_EQ(DistFloat("Multiband Band 3 Overdrive 2").GetValue(), 7.0f);
    EXPECT_FLOAT_EQ(DistFloat("Multiband Band 3 Mix Percent 2").GetValue(), 42.0f);
    EXPECT_EQ(Distortion().GetEnumController(String("Multiband Band 3 Algorithm 2"))->GetValue(), 5u);
    EXPECT_FLOAT_EQ(DistFloat("Multiband Band 3 Overdrive 1").GetValue(), fOtherSlot);
    // Saving the target gives the same bytes as the source, which also covers the fields not
    // checked by name, the curve among them.
    EXPECT_EQ(SaveDistortion(true, 2, 1), record);

    // The single-band record is slot 1 of band 1 of the single-band element.
    Controller::SetInEditBracket<float>(DistFloat("Single-band Band 1 Overdrive 1"), 3.0f);
    ASSERT_FLOAT_EQ(DistFloat("Single-band Band 1 Overdrive 1").GetValue(), 3.0f);
    // Band 3 and slot 1 have no effect when multiband is false: the value that arrives is the 3.0
    // set on band 1, slot 1.
    Util::ByteStream single(SaveDistortion(false, 3, 1));
    EXPECT_TRUE(UI::BandRecords::LoadDistortion(Distortion(), true, 3, 0, single));
    EXPECT_FLOAT_EQ(DistFloat("Multiband Band 4 Overdrive 1").GetValue(), 3.0f);
}

// A record of the other module, a short one or one whose waveshaper part is
// not a waveshaper state is refused whole.
TEST_F(BandRecordsTest, ForeignShortAndCorruptRecordsChangeNothing)
{
    ASSERT_NE(m_pSet, nullptr);
    Controller::SetInEditBracket<float>(DistFloat("Multiband Band 1 Overdrive 1"), 9.0f);
    std::vector<unsigned char> distortion = SaveDistortion(true, 0, 0);
    std::vector<unsigned char> dynamics = SaveDynamics("Band 1");
    std::vector<unsigned char> badMagic = distortion;
    // The head takes 4 + 5 * 4 + 1 = 25 bytes, so offset 25 is the first byte of the waveshaper's
    // magic. Flipping all its bits guarantees a mismatch.
    badMagic[25] ^= 0xFF;
    std::vector<unsigned char> badVersion = distortion;
    Util::ByteStream version(8);
    version << static_cast<unsigned int>(DSP::Waveshaper::Waveshaper::kStateVersion + 1);
    // The version follows the four magic bytes, 25 + 4 = 29. The magic stays intact, so this
    // record can only be refused for its version.
    std::copy(version.GetData().begin(), version.GetData().end(), badVersion.begin() + 29);
    // 20 bytes end inside the 25-byte distortion head and are also too few for the 40 of a
    // dynamics record, so the same bytes serve both loops.
    std::vector<unsigned char> truncated(distortion.begin(), distortion.begin() + 20);
    std::vector<unsigned char> longDynamics = dynamics;
    // 41 bytes: a dynamics record must have its exact size, and a valid beginning is not enough.
    longDynamics.push_back(0);

    const std::vector<unsigned char> dynamicsBefore = SaveDynamics("Band 2");
    for (const auto& bytes : {distortion, truncated, longDynamics, std::vector<unsigned char>()}) {
        Util::ByteStream stream(bytes);
        EXPECT_FALSE(UI::BandRecords::LoadDynamics(Dynamics(), String("Band 2"), false, stream)) << bytes.size();
    }
    EXPECT_EQ(SaveDynamics("Band 2"), dynamicsBefore);

    const std::vector<unsigned char> distortionBefore = SaveDistortion(true, 1, 0);
    // The 40 dynamics bytes reach past the 25-byte head, so there are bytes where the waveshaper's
    // magic is expected, but they are not the magic.
    for (const auto& bytes : {dynamics, badMagic, badVersion, truncated, std::vector<unsigned char>()}) {
        Util::ByteStream stream(bytes);
        EXPECT_FALSE(UI::BandRecords::LoadDistortion(Distortion(), true, 1, 0, stream)) << bytes.size();
    }
    EXPECT_EQ(SaveDistortion(true, 1, 0), distortionBefore);
}

// A record of the right size and shape holding a value that is no finite
// number (another program's bytes under the format) is refused whole, in
// every float of either record and in the curve of the waveshaper part: a
// value it let through would drive its parameter to an end of its range.
TEST_F(BandRecordsTest, RecordsHoldingANonFiniteValueChangeNothing)
{
    ASSERT_NE(m_pSet, nullptr);
    const std::vector<unsigned char> dynamics = SaveDynamics("Band 1");
    const std::vector<unsigned char> distortion = SaveDistortion(true, 0, 0);
    ASSERT_EQ(dynamics.size(), 40u);
    // The algorithm, two floats, the log mode, three floats; the curve's last
    // point's y just before the bipolar byte at the end.
    const size_t kDistortionFloats[] = {4, 8, 13, 17, 21, distortion.size() - 5};
    const std::vector<unsigned char> dynamicsBefore = SaveDynamics("Band 2");
    const std::vector<unsigned char> distortionBefore = SaveDistortion(true, 1, 0);
    // Takes the record by value and returns the changed copy, so each case starts from the intact
    // bytes and has just one bad float, unless calls are nested.
    const auto with = [](std::vector<unsigned char> bytes, size_t uAt, float fValue) {
        Util::ByteStream value(4);
        value << fValue;
        std::copy(value.GetData().begin(), value.GetData().end(), bytes.begin() + long(uAt));
        return bytes;
    };
    // NaN needs its own case beside the infinities: it compares false with both ends of a range,
    // so a plain "below or above" check would let it pass.
    for (float fBad : {INFINITY, -INFINITY, NAN}) {
        SCOPED_TRACE(fBad);
        for (size_t uAt = 0; uAt < dynamics.size(); uAt += 4) {
            Util::ByteStream stream(with(dynamics, uAt, fBad));
            EXPECT_FALSE(UI::BandRecords::LoadDynamics(Dynamics(), String("Band 2"), false, stream)) << uAt;
        }
        // The offsets follow the head: the algorithm ends at 4, two floats end at 12, the log mode
        // byte moves the next float to 13, and the last one ends at 25. At the end, four bytes of
        // y and one bipolar byte make size - 5.
        for (size_t uAt : kDistortionFloats) {
            Util::ByteStream stream(with(distortion, uAt, fBad));
            EXPECT_FALSE(UI::BandRecords::LoadDistortion(Distortion(), true, 1, 0, stream)) << uAt;
        }
    }
    EXPECT_EQ(SaveDynamics("Band 2"), dynamicsBefore);
    EXPECT_EQ(SaveDistortion(true, 1, 0), distortionBefore);
    // Finite values at the same places load.
    Util::ByteStream finite(with(with(dynamics, 0, -42.0f), 32, 3.0f));
    EXPECT_TRUE(UI::BandRecords::LoadDynamics(Dynamics(), String("Band 2"), false, finite));
    EXPECT_FLOAT_EQ(DynFloat("Band 2 Comp Threshold").GetValue(), -42.0f);
    EXPECT_FLOAT_EQ(DynFloat("Band 2 Gain").GetValue(), 3.0f);
}

// Another program's record whose curve has a point outside the editor's
// box is refused whole, by every band and the single band, its drive with
// it: the curve would drive the output far past full scale. The same record
// with its curve inside the box is taken.
TEST_F(BandRecordsTest, RecordsWhoseCurveLeavesTheBoxChangeNothing)
{
    ASSERT_NE(m_pSet, nullptr);
    Controller::SetInEditBracket<float>(DistFloat("Multiband Band 1 Overdrive 1"), 7.0f);
    // Saved while the drive is 7, then band 1 goes back to 2. WithCurve keeps this head, so a
    // drive of 7 in any band would reveal a record that was taken in part.
    const std::vector<unsigned char> own = SaveDistortion(true, 0, 0);
    Controller::SetInEditBracket<float>(DistFloat("Multiband Band 1 Overdrive 1"), 2.0f);
    // Covers y far out and only a little out, and x out of range at the curve's first point.
    const struct {
        const char* pName;
        std::vector<unsigned char> bytes;
    } refused[] = {
        {"y at -1e30, 1e30, -1e30", WithCurve(own, {{0.0f, -1e30f}, {0.5f, 1e30f}, {1.0f, -1e30f}})},
        {"y at 5", WithCurve(own, {{0.0f, 0.0f}, {0.5f, 5.0f}, {1.0f, 1.0f}})},
        {"x at -5", WithCurve(own, {{-5.0f, 0.0f}, {1.0f, 1.0f}})},
    };
    // Every band of the multiband element, then the single band.
    const auto saveAll = [this] {
        std::vector<std::vector<unsigned char>> v;
        for (uint32_t uBand = 0; uBand < 4; ++uBand)
            v.push_back(SaveDistortion(true, uBand, 0));
        v.push_back(SaveDistortion(false, 0, 0));
        return v;
    };
    const std::vector<std::vector<unsigned char>> before = saveAll();
    for (const auto& c : refused) {
        SCOPED_TRACE(c.pName);
        // Index 4 makes uBand < 4 false and so addresses the single band, matching the fifth entry
        // of saveAll.
        for (uint32_t uBand = 0; uBand < 5; ++uBand) {
            Util::ByteStream stream(c.bytes);
            EXPECT_FALSE(UI::BandRecords::LoadDistortion(Distortion(), uBand < 4, uBand, 0, stream)) << uBand;
        }
        // Compared after each record and over all five targets, so a write to a band other than
        // the addressed one shows as well, and the trace names the record that caused it.
        EXPECT_EQ(saveAll(), before);
    }
    // This test has not set band 2, so 2.0 is its untouched value, while the refused records
    // carried 7.
    EXPECT_FLOAT_EQ(DistFloat("Multiband Band 2 Overdrive 1").GetValue(), 2.0f);
    // The points lie on y = -1 and 1 and on x = 0 and 1, so these edges count as inside the box.
    const std::vector<unsigned char> inside = WithCurve(own, {{0.0f, -1.0f}, {0.5f, 1.0f}, {1.0f, -1.0f}});
    Util::ByteStream stream(inside);
    EXPECT_TRUE(UI::BandRecords::LoadDistortion(Distortion(), true, 1, 0, stream));
    EXPECT_FLOAT_EQ(DistFloat("Multiband Band 2 Overdrive 1").GetValue(), 7.0f);
    // The saved bytes equal the record built by WithCurve, so the curve came through unchanged
    // along with the drive.
    EXPECT_EQ(SaveDistortion(true, 1, 0), inside);
}

} // namespace
