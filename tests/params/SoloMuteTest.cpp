/*
 * Checks a coordinator that keeps at most one band soloed by driving the mute flags of all bands.
 * A solo can be set directly, through a band's solo flag or by announcing on that flag's signal;
 * each way ends in the same pass over the mute flags. Mute calls and solo announcements share one
 * log, which makes their interleaving checkable.
 */
#include "params/SoloMute.h"

#include "params/RecordingParams.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Controller;
using ParamsTest::Log;
using ParamsTest::RecordingBool;

namespace {

// Mute flags m0..mN and a coordinator over them; solo announcements are
// logged as "sJ:value" into the same log.
struct Bands {
    explicit Bands(unsigned int uCount) {
        for (unsigned int u = 0; u < uCount; ++u) {
            vMutes.push_back(std::make_unique<RecordingBool>(log, "m" + std::to_string(u), false));
            vPointers.push_back(vMutes.back().get());
        }
        // The solo flags belong to the coordinator, so it has to exist before they can be watched.
        pSolo = std::make_unique<SoloMute>(vPointers);
        for (unsigned int u = 0; u < uCount; ++u)
            ParamsTest::Watch(pSolo->GetSoloParam(u)->m_sigValueChanged, log, "s" + std::to_string(u));
    }
    std::vector<bool> Mutes() const {
        std::vector<bool> v;
        for (const auto& p : vMutes) v.push_back(p->GetValue());
        return v;
    }
    std::vector<bool> Solos() const {
        std::vector<bool> v;
        for (unsigned int u = 0; u < vMutes.size(); ++u) v.push_back(pSolo->GetSoloParam(u)->GetValue());
        return v;
    }

    // The log and the mute flags are declared before the coordinator because its destructor still
    // writes to the flags.
    Log log;
    std::vector<std::unique_ptr<RecordingBool>> vMutes;
    std::vector<BoolParam*> vPointers;
    std::unique_ptr<SoloMute> pSolo;
};

}  // namespace

TEST(SoloMute, SoloingABandMutesTheOthersAndAnnouncesEverySoloInOrder) {
    Bands bands(3);
    EXPECT_TRUE(bands.log.empty());
    bands.pSolo->SetSolo(checked_value<unsigned int>(1));
    EXPECT_EQ(bands.Mutes(), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(bands.Solos(), (std::vector<bool>{false, true, false}));
    // Each band is finished, with its mute edit closed and its solo announced, before the next
    // begins. Band 1 was not muted before, so its write of false causes no "v" entry.
    EXPECT_EQ(bands.log, (Log{"m0:B+", "m0:Strue+", "m0:vtrue", "m0:E+", "s0:false",  //
                              "m1:B+", "m1:Sfalse+", "m1:E+", "s1:true",            //
                              "m2:B+", "m2:Strue+", "m2:vtrue", "m2:E+", "s2:false"}));

    // The same band again: mute flags stay quiet, solo flags speak again.
    bands.log.clear();
    // Solo flags announce on each pass, changed or not, whereas an unchanged mute flag is written
    // but does not announce.
    bands.pSolo->SetSolo(checked_value<unsigned int>(1));
    EXPECT_EQ(bands.log, (Log{"m0:B+", "m0:Strue+", "m0:E+", "s0:false", "m1:B+", "m1:Sfalse+", "m1:E+",
                              "s1:true", "m2:B+", "m2:Strue+", "m2:E+", "s2:false"}));
}

TEST(SoloMute, SoloFlagsMoveAndClearTheSolo) {
    Bands bands(6);
    struct Step {
        const char* pWhat;
        unsigned int uBand;
        bool bValue;
        std::vector<bool> vMutes;
    };
    const Step steps[] = {
        {"solo 1", 1, true, {true, false, true, true, true, true}},
        {"solo 4 over 1", 4, true, {true, true, true, true, false, true}},
        {"unsolo 3 clears", 3, false, {false, false, false, false, false, false}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.pWhat);
        bands.pSolo->GetSoloParam(step.uBand)->SetValue(step.bValue);
        EXPECT_EQ(bands.Mutes(), step.vMutes);
        for (unsigned int u = 0; u < 6; ++u)
            EXPECT_EQ(bands.pSolo->GetSoloParam(u)->GetValue(), step.bValue && u == step.uBand);
    }
}

TEST(SoloMute, BandBeyondTheLastMutesAllAndInvalidClears) {
    Bands bands(6);
    // The value is valid but matches none of the bands 0 to 5, so each is muted and no solo flag
    // reads true.
    bands.pSolo->SetSolo(checked_value<unsigned int>(7));
    EXPECT_EQ(bands.Mutes(), std::vector<bool>(6, true));
    EXPECT_EQ(bands.Solos(), std::vector<bool>(6, false));
    // A default-built checked_value is invalid and stands for no solo, which unmutes every band.
    bands.pSolo->SetSolo(checked_value<unsigned int>());
    EXPECT_EQ(bands.Mutes(), std::vector<bool>(6, false));
    EXPECT_EQ(bands.pSolo->GetSoloParam(6), nullptr);
}

TEST(SoloMute, AHeldMuteFlagOnlyReceivesItsValue) {
    Bands bands(2);
    // The open edit belongs to someone else, so the coordinator must neither begin nor end it.
    // Band 1, which is not held, still gets its full bracket.
    bands.vMutes[0]->m_bEditInProgress = true;
    bands.pSolo->SetSolo(checked_value<unsigned int>(1));
    EXPECT_EQ(bands.log, (Log{"m0:Strue+", "m0:vtrue", "s0:false", "m1:B+", "m1:Sfalse+", "m1:E+", "s1:true"}));
    EXPECT_TRUE(bands.vMutes[0]->m_bEditInProgress);
}

TEST(SoloMute, AnOutsideAnnouncementOfASoloFlagSolosItsBand) {
    Bands bands(3);
    BoolParam* pSolo2 = bands.pSolo->GetSoloParam(2);
    // Raising the signal directly, without SetValue, shows that the coordinator reacts to the
    // announcement itself.
    pSolo2->m_sigValueChanged(true);
    EXPECT_EQ(bands.Mutes(), (std::vector<bool>{true, true, false}));
    pSolo2->m_sigValueChanged(false);
    EXPECT_EQ(bands.Mutes(), (std::vector<bool>{false, false, false}));
}

TEST(SoloMute, DestructionUnmutesInsideTheBracketWithoutAnnouncingSolos) {
    Bands bands(2);
    bands.pSolo->SetSolo(checked_value<unsigned int>(0));
    bands.log.clear();
    // Band 0 was soloed and thus already unmuted, so only band 1 announces a change. No "s"
    // entries may appear while the coordinator is going away.
    bands.pSolo.reset();
    EXPECT_EQ(bands.log, (Log{"m0:B+", "m0:Sfalse+", "m0:E+", "m1:B+", "m1:Sfalse+", "m1:vfalse", "m1:E+"}));
}

TEST(SoloMute, WithoutBandsSetSoloOnlyStores) {
    SoloMute solo({});
    // With no bands there is no upper limit to compare with; the 3 is kept as given and can be
    // read back.
    solo.SetSolo(checked_value<unsigned int>(3));
    EXPECT_TRUE(solo.GetSolo().m_bValid);
    EXPECT_EQ(solo.GetSolo().m_val, 3u);
}
