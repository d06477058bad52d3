/*
 * Drives a Scrall element through a fake host and checks its parameters and the order of its seven
 * filter graphs. That order is held twice, once for the UI and once for processing, and the
 * fixture reads both sides after each change. A new order can arrive through the setter, an
 * 80-byte extra-state block or a whole state blob, and it must be a permutation of 0 to 6 to be
 * taken. Whether the processing side follows at once or at the next Process call depends on the
 * host's processing flag.
 */
#include "product/dsp/Scrall.h"

#include "dsp/framework/ElementState.h"
#include "dsp/framework/FakeElementHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using DSP::Scrall::Scrall;

namespace {

using Order = std::vector<uint32_t>;
const Order kDefaultOrder = {0, 1, 2, 3, 4, 5, 6};

// Packs each value as four little-endian bytes and leaves the rest zero: a leading 6 becomes 06 00
// 00 00, and seven values fill 28 bytes of the default block. A value that doesn't fit whole is
// dropped, so a small uSize never causes a write past the end.
std::vector<uint8_t> Block(const Order& values, size_t uSize = Scrall::kExtraStateSize)
{
    std::vector<uint8_t> block(uSize, 0);
    for (size_t i = 0; i < values.size() && 4 * i + 3 < uSize; ++i)
        for (uint32_t b = 0; b < 4; ++b)
            block[4 * i + b] = uint8_t(values[i] >> (8 * b));
    return block;
}

class ScrallTest : public ::testing::Test {
protected:
    // Declared before the element, which holds a pointer to it, so it is built first and destroyed
    // last.
    FakeElementHost m_host;
    Scrall m_element{&m_host, 1, 44100.0f};
    int m_nSignals = 0;

    void SetUp() override
    {
        m_element.m_sigOrderChanged.connect([this] { ++m_nSignals; });
    }

    Order UIOrder() const
    {
        // The getter leaves a vector of another size untouched, so it must come in with seven
        // entries. 99 is no valid graph index, so a call that wrote nothing would show up in the
        // comparison.
        Order order(7, 99);
        m_element.GetFilterGraphIndices(order);
        return order;
    }
    Order ProcessingOrder() const
    {
        Order order(7, 99);
        m_element.GetProcessingFilterGraphIndices(order);
        return order;
    }
};

TEST_F(ScrallTest, ParametersAndDefaults)
{
    EXPECT_EQ(m_element.GetName(), String("Scrall"));
    ASSERT_EQ(m_element.GetParamCount(), 23u);
    // Looks each parameter up both ways, by index for the name and by name for the persistence, so
    // the two lookups have to agree.
    const struct {
        uint32_t uIndex;
        const char* pName;
        int nPersistence;
    } names[] = {{Scrall::kOpacity, "Global Opacity", 1},
                 {Scrall::kDirtyFlag, "Global Dirty Flag", 0},
                 {Scrall::kBypass, "Global Bypass", 0},
                 {Scrall::kEnableMeters, "Global Enable Meters", 1},
                 {Scrall::kProcessParallelFilters, "Process Parallel Filters", 0},
                 {Scrall::kIOModuleMode, "Global I/O Module Mode", 1},
                 {Scrall::kShowPanelInactiveOverlay, "Global Show Panel Inactive Overlay", 1},
                 {Scrall::kKeyboardSupportMode, "Global Keyboard Support Mode", 1},
                 {Scrall::kLastVisiblePanelIndex, "Global Last Visible Panel Index", 0},
                 {Scrall::kLevelMeterDisplayType, "Global Level Meter Display Type", 0},
                 {Scrall::kScrallMeterView, "Scrall Meter View", 0},
                 {Scrall::kDelayMeterView, "Delay Meter View", 0},
                 {Scrall::kMixPercent, "Global Mix Percent", 0}};
    for (const auto& n : names) {
        SCOPED_TRACE(n.pName);
        EXPECT_EQ(std::string(m_element.GetParamName(n.uIndex).CString()), n.pName);
        EXPECT_EQ(m_element.GetParamInfo(n.pName).GetPersistence(), n.nPersistence);
    }
    EXPECT_EQ(m_element.GetParamInfo("Global Bypass").GetHostNumber(), 0u);
    // With only 23 parameters, a host number of 25 can't be a position among them; the two
    // numberings must be kept apart.
    EXPECT_EQ(m_element.GetParamInfo("Global Mix Percent").GetHostNumber(), 25u);

    EXPECT_EQ(m_element.GetFloatParam(0, Scrall::kMixPercent), 100.0f);
    EXPECT_EQ(m_element.GetFloatParam(0, Scrall::kFPS), 30.0f);
    EXPECT_FALSE(m_element.GetBoolParam(0, Scrall::kBypass));
    EXPECT_TRUE(m_element.GetBoolParam(0, Scrall::kEnableMeters));
    // Enum parameters read back as value indices, not as the values shown: index 1 here is the
    // entry named "100" below.
    EXPECT_EQ(m_element.GetEnumParam(0, Scrall::kHistoryDepth), 1u);
    EXPECT_EQ(m_element.GetEnumParam(0, Scrall::kAutomationHighlightRange), 4u);
    EXPECT_EQ(m_element.GetEnumParam(0, Scrall::kLastVisiblePanelIndex), 1u);
    EXPECT_EQ(m_element.GetEnumParam(0, Scrall::kLevelMeterDisplayType), 2u);
    EXPECT_EQ(m_element.GetEnumParamImpl("Global History Depth")->GetValueName(1), String("100"));
    EXPECT_EQ(m_element.GetEnumParamImpl("Global Last Visible Panel Index")->GetValueName(1), String("SCRALL"));
    EXPECT_TRUE(m_element.CanChangeFormat());
}

TEST_F(ScrallTest, NewOrderReachesBothSides)
{
    EXPECT_EQ(UIOrder(), kDefaultOrder);
    EXPECT_EQ(ProcessingOrder(), kDefaultOrder);

    // While audio runs the processing side follows at the next block.
    m_host.m_bProcessingActive = true;
    const Order order = {3, 0, 1, 2, 4, 5, 6};
    m_element.SetFilterGraphIndices(order);
    EXPECT_EQ(UIOrder(), order);
    EXPECT_EQ(m_nSignals, 1);
    // Has to be checked before Process runs, since that call is what hands the new order over.
    EXPECT_EQ(ProcessingOrder(), kDefaultOrder);
    float samples[2] = {0.25f, -0.5f};
    float* ch[2] = {&samples[0], &samples[1]};
    m_element.Process(1, ch);
    EXPECT_EQ(ProcessingOrder(), order);
    // Exact comparison is fine because the element passes audio through unchanged.
    EXPECT_EQ(samples[0], 0.25f);
    EXPECT_EQ(samples[1], -0.5f);

    // Idle: at once. The same order again still notifies.
    m_host.m_bProcessingActive = false;
    m_element.SetFilterGraphIndices(order);
    EXPECT_EQ(m_nSignals, 2);
    m_element.SetFilterGraphIndices(kDefaultOrder);
    EXPECT_EQ(ProcessingOrder(), kDefaultOrder);
    m_element.PumpUICommands();
}

TEST_F(ScrallTest, InvalidOrdersAreIgnored)
{
    // Starts from the reverse order, not the default, so that falling back to the default on bad
    // input would be noticed as well as accepting it.
    const Order order = {6, 5, 4, 3, 2, 1, 0};
    m_element.SetFilterGraphIndices(order);
    // Clears the notification of the valid change above; from here a rejected order must not
    // signal.
    m_nSignals = 0;
    // In turn: a duplicate, an index one past the end, too few, too many, none, and a value that
    // would be -1 if read as signed.
    const Order invalid[] = {{0, 1, 2, 3, 4, 5, 5}, {0, 1, 2, 3, 4, 5, 7}, {0, 1, 2, 3, 4, 5},
                             {0, 1, 2, 3, 4, 5, 6, 0}, {}, {0xFFFFFFFFu, 1, 2, 3, 4, 5, 6}};
    for (const Order& o : invalid) {
        SCOPED_TRACE(o.size());
        m_element.SetFilterGraphIndices(o);
        // Only seven-entry orders go through a block, because a block doesn't record a length: the
        // eight-entry one would start with the valid default order.
        if (o.size() == 7)
            m_element.LoadExtraState(Block(o).data(), Scrall::kExtraStateSize);
        EXPECT_EQ(UIOrder(), order);
        EXPECT_EQ(ProcessingOrder(), order);
    }
    EXPECT_EQ(m_nSignals, 0);

    Order six(6, 42);
    m_element.GetFilterGraphIndices(six);
    EXPECT_EQ(six, Order(6, 42));
}

TEST_F(ScrallTest, ExtraStateHoldsTheOrder)
{
    EXPECT_EQ(m_element.GetExtraStateSize(), 80u);
    EXPECT_EQ(m_element.GetDefaultExtraStateSize(), 80u);
    // The 0xAB fill proves that a save writes the whole block, including the 52 zero bytes after
    // the order.
    std::vector<uint8_t> block(80, 0xAB);
    m_element.SaveDefaultExtraState(block.data(), 80);
    EXPECT_EQ(block, Block(kDefaultOrder));

    const Order order = {1, 0, 2, 3, 4, 6, 5};
    m_element.SetFilterGraphIndices(order);
    m_element.SaveExtraState(block.data(), 80);
    EXPECT_EQ(block, Block(order));

    // Other sizes are neither written nor read.
    std::vector<uint8_t> small(76, 0xAB);
    m_element.SaveExtraState(small.data(), 76);
    m_element.SaveDefaultExtraState(small.data(), 76);
    EXPECT_EQ(small, std::vector<uint8_t>(76, 0xAB));
    // Both blocks hold all seven values of a valid order, so only their size can be the reason for
    // refusing them.
    m_element.LoadExtraState(Block({6, 5, 4, 3, 2, 1, 0}, 76).data(), 76);
    m_element.LoadExtraState(Block({6, 5, 4, 3, 2, 1, 0}, 84).data(), 84);
    m_element.LoadExtraState(nullptr, 80);
    EXPECT_EQ(UIOrder(), order);

    // The same values in a block of the right size are taken, and reach both sides without a
    // Process call.
    m_element.LoadExtraState(Block({6, 5, 4, 3, 2, 1, 0}).data(), 80);
    EXPECT_EQ(UIOrder(), Order({6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(ProcessingOrder(), Order({6, 5, 4, 3, 2, 1, 0}));
}

// Through the element's state blob: the order and the state-kept values
// survive a save into a fresh element.
TEST_F(ScrallTest, StateBlobRoundTrip)
{
    m_element.SetFilterGraphIndices({2, 3, 4, 5, 6, 0, 1});
    // Both parameters set here are listed with persistence 0 in the table above, yet the blob has
    // to carry them.
    m_element.SetFloatParam(1, Scrall::kMixPercent, 40.0f);
    m_element.SetBoolParam(1, Scrall::kProcessParallelFilters, true);
    std::vector<uint8_t> blob(DSP::GetElementStateSize(m_element));
    ASSERT_TRUE(DSP::SaveElementState(m_element, blob.data(), uint32_t(blob.size())));

    // A different sample rate from the saving element's: the blob must load regardless of it.
    Scrall other(&m_host, 1, 96000.0f);
    ASSERT_TRUE(DSP::LoadElementState(other, blob.data(), uint32_t(blob.size())));
    Order order(7);
    other.GetFilterGraphIndices(order);
    EXPECT_EQ(order, Order({2, 3, 4, 5, 6, 0, 1}));
    other.GetProcessingFilterGraphIndices(order);
    EXPECT_EQ(order, Order({2, 3, 4, 5, 6, 0, 1}));
    EXPECT_EQ(other.GetFloatParam(1, Scrall::kMixPercent), 40.0f);
    EXPECT_TRUE(other.GetBoolParam(1, Scrall::kProcessParallelFilters));
}

} // namespace
