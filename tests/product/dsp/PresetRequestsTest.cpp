// The preset requests a host sends in place of the preset window, through
// the plug-in's editor extension over the product transform: save, apply,
// the status that follows the hub, and the refusals.
#include "product/dsp/PresetRequests.h"

#include "platform/RunLoop.h"
#include "plugin/Plugin.h"
#include "plugin/PluginFactory.h"
#include "presets/PresetDSPInterface.h"
#include "product/dsp/DSPSet.h"
#include "product/dsp/Transform.h"
#include "support/TemporaryPreferences.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace DSP::PresetRequest;

constexpr DSP::ElementThreadID kUI = 1;

// The plug-in calls this while it is being constructed, to get the product's transform.
std::unique_ptr<DSP::TransformBase> MakeProductTransform(Plugin& plugin)
{
    return std::make_unique<DSP::Transform>(&plugin);
}

class PresetRequestsTest : public ::testing::Test {
protected:
    PresetRequestsTest()
    {
        // The maker has to be in place before the plug-in is constructed. The destructor goes the
        // other way: plug-in first, then the maker, which is global and must not leak into other
        // tests.
        SetTransformMaker(&MakeProductTransform);
        m_pPlugin = std::make_unique<Plugin>(nullptr, nullptr, String(""), String("Scrall"), 0, 48000.0f, 1);
    }
    ~PresetRequestsTest() override
    {
        m_pPlugin.reset();
        SetTransformMaker(nullptr);
    }

    // Runs one request; the reason of a refusal lands in m_message.
    bool Run(uint32_t uKind, const std::string& sPath, uint32_t uMessageSize = sizeof m_message)
    {
        // The filler shows how far a reply wrote into the buffer. The status likewise starts at
        // 99, so a request that leaves it alone is noticed.
        std::memset(m_message, 'x', sizeof m_message);
        DSP::PresetRequestRecord record{sPath.c_str(), m_message, uMessageSize, 99};
        const bool bDone = m_pPlugin->EditorExtension(int32_t(uKind), &record);
        m_uStatus = record.m_uStatus;
        return bDone;
    }
    uint32_t Status()
    {
        EXPECT_TRUE(Run(kStatus, std::string()));
        return m_uStatus;
    }

    const DSP::ElementParam<float>& OutputGain()
    {
        // The parameter is reached through the captured data, which is why that is a member and
        // not a local. Each call replaces it, so use the returned reference at once and don't keep
        // it.
        m_working = m_pPlugin->GetDSPSet().GetPresetInterface()->CaptureCurrent();
        const auto it = m_working.m_params.find({String("Gain"), String("Gain Output Locked")});
        EXPECT_NE(it, m_working.m_params.end());
        return std::get<Preset::PresetParam<float>>(it->second).m_param;
    }

    std::string Path(const char* pName) { return m_preferences.GetRoot() + "/" + pName; }

    TemporaryPreferences m_preferences{"preset-requests"};
    std::unique_ptr<Plugin> m_pPlugin;
    Preset::PresetData m_working;
    char m_message[256] = {};
    uint32_t m_uStatus = 0;
};

TEST_F(PresetRequestsTest, ASavedFileAppliesAtTheNextPassAndTheStatusFollows)
{
    EXPECT_EQ(Status(), kIdle);
    OutputGain().SetValue(kUI, -6.0f);
    ASSERT_TRUE(Run(kSaveFile, Path("Six.xml"))) << m_message;
    // Moving the gain away from the saved -6 means that only the file can bring it back.
    OutputGain().SetValue(kUI, 0.0f);

    // Accepting an apply only queues it: the status is waiting and the gain stays at 0 until the
    // run loop is pumped.
    ASSERT_TRUE(Run(kApplyFile, Path("Six.xml"))) << m_message;
    EXPECT_EQ(Status(), kWaiting);
    EXPECT_EQ(OutputGain().GetValue(kUI), 0.0f);
    Platform::RunLoop::Main().Pump(0);
    EXPECT_EQ(Status(), kIdle);
    EXPECT_EQ(OutputGain().GetValue(kUI), -6.0f);

    // Initializing again replaces the hub: the waiting apply is dropped.
    OutputGain().SetValue(kUI, 0.0f);
    ASSERT_TRUE(Run(kApplyFile, Path("Six.xml"))) << m_message;
    // The file is valid and was accepted, so the pump below would set -6 if the request had
    // survived. The gain staying at 0 and the status kNotApplied show that it was dropped.
    m_pPlugin->Initialize();
    Platform::RunLoop::Main().Pump(0);
    EXPECT_EQ(Status(), kNotApplied);
    EXPECT_EQ(OutputGain().GetValue(kUI), 0.0f);
}

TEST_F(PresetRequestsTest, RefusalsSayWhyWithinTheBufferGiven)
{
    struct Case {
        uint32_t uKind;
        std::string sPath;
        const char* pMessage;
    };
    const Case cases[] = {
        {kApplyFile, "", "No preset file was named."},
        {kSaveFile, "", "No preset file was named."},
        {kApplyFile, Path("Missing.xml"), "The preset file can't be read: There is no file at this path."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pMessage);
        EXPECT_FALSE(Run(c.uKind, c.sPath));
        EXPECT_STREQ(m_message, c.pMessage);
    }
    // A refused request leaves no trace in the status.
    EXPECT_EQ(Status(), kIdle);

    // Cut to the buffer, never past it; no buffer at all is fine too.
    EXPECT_FALSE(Run(kApplyFile, "", 5));
    // Five bytes hold four characters and the terminator, so the filler at index 5 must still be
    // there.
    EXPECT_STREQ(m_message, "No p");
    EXPECT_EQ(m_message[5], 'x');
    // A size of 100 with no buffer behind it must not lead to a write, and the null path is
    // refused like an empty one.
    DSP::PresetRequestRecord record{nullptr, nullptr, 100, 0};
    EXPECT_FALSE(m_pPlugin->EditorExtension(int32_t(kApplyFile), &record));
    // Other kinds never read their data.
    EXPECT_FALSE(m_pPlugin->EditorExtension(0x1234, reinterpret_cast<void*>(uintptr_t(8))));
    // A known kind without a record is refused too.
    EXPECT_FALSE(m_pPlugin->EditorExtension(int32_t(kStatus), nullptr));
}

} // namespace
