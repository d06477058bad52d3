/*
 * Checks the byte format in which a list of sub-elements stores their extra state, and how it
 * hands the bytes back. The fixture puts two elements, A and B, into one list; the tests save a
 * blob, change either the blob or the elements, load it again and look at the load calls that each
 * element recorded in m_vLoads. A blob that does not fit the list must reach neither element,
 * while an exception raised by an element passes through to the caller. Sizes matter throughout,
 * because saving writes only into a range of exactly the reported length.
 */
#include "BandTestElement.h"
#include "dsp/filters/SubElementList.h"
#include "dsp/framework/FakeElementHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t kTag = 0x17BD604Au;

// Appends the word in the machine's own byte order, so on a little-endian machine 3 becomes 03 00
// 00 00. Expected blobs built this way match only if the list writes its words in that order too.
void PutWord(std::vector<uint8_t>& v, uint32_t u)
{
    uint8_t bytes[4];
    std::memcpy(bytes, &u, 4);
    v.insert(v.end(), bytes, bytes + 4);
}

class SubElementListTest : public ::testing::Test {
protected:
    SubElementListTest()
    {
        // The order of adding is the order of the records in the blob: A first, then B. B gets no
        // bytes, so every saved blob also covers a record of length zero.
        for (const char* pName : {"A", "B"}) {
            m_elements.emplace_back(new BandTestElement(&m_host, pName, 1));
            m_list.Add(m_elements.back().get());
        }
        m_elements[0]->m_vExtra = {1, 2, 3};
        m_elements[0]->m_vDefaultExtra = {9};
    }

    BandTestElement& A() { return *m_elements[0]; }
    BandTestElement& B() { return *m_elements[1]; }

    // The filler 0xEE makes a byte that SaveExtraState skips show up when the result is compared.
    // The buffer has to be exactly GetExtraStateSize() long, or nothing would be written.
    std::vector<uint8_t> Save()
    {
        std::vector<uint8_t> v(m_list.GetExtraStateSize(), 0xEE);
        m_list.SaveExtraState(v.data(), static_cast<uint32_t>(v.size()));
        return v;
    }

    size_t LoadCount() const { return m_elements[0]->m_vLoads.size() + m_elements[1]->m_vLoads.size(); }

    // The elements take a pointer to the host and the list takes raw pointers to the elements.
    // Members are destroyed in reverse order, so this sequence lets the list go first, then the
    // elements, then the host.
    FakeElementHost m_host;
    std::vector<std::unique_ptr<BandTestElement>> m_elements;
    DSP::SubElementList m_list{kTag, 1};
};

TEST_F(SubElementListTest, BlobHoldsTagVersionAndOneRecordPerElement)
{
    std::vector<uint8_t> expected;
    PutWord(expected, kTag);
    PutWord(expected, 1);
    // A record starts with its length in bytes, followed by a second word that is 0 here, then the
    // bytes themselves without padding. B's record is therefore just two zero words.
    PutWord(expected, 3);
    PutWord(expected, 0);
    expected.insert(expected.end(), {1, 2, 3});
    PutWord(expected, 0);
    PutWord(expected, 0);

    // 8 bytes of header, 11 for A and 8 for B give 27 in total.
    EXPECT_EQ(m_list.GetExtraStateSize(), 8u + (8 + 3) + (8 + 0));
    EXPECT_EQ(Save(), expected);

    std::vector<uint8_t> defaults;
    PutWord(defaults, kTag);
    PutWord(defaults, 1);
    PutWord(defaults, 1);
    PutWord(defaults, 0);
    defaults.push_back(9);
    PutWord(defaults, 0);
    PutWord(defaults, 0);
    ASSERT_EQ(m_list.GetDefaultExtraStateSize(), defaults.size());
    std::vector<uint8_t> v(defaults.size());
    m_list.GetDefaultExtraState(v.data(), static_cast<uint32_t>(v.size()));
    EXPECT_EQ(v, defaults);
}

TEST_F(SubElementListTest, RoundTripHandsEachElementItsBytesAndZeroLengthAsNull)
{
    const std::vector<uint8_t> blob = Save();
    // Both elements are changed after saving, so the old values can only come back through the
    // load. For B this shows that a zero-length record clears what the element held.
    A().m_vExtra = {7};
    B().m_vExtra = {8, 8};
    m_list.LoadExtraState(blob.data(), static_cast<uint32_t>(blob.size()));

    ASSERT_EQ(A().m_vLoads.size(), 1u);
    ASSERT_EQ(B().m_vLoads.size(), 1u);
    EXPECT_EQ(A().m_vExtra, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_FALSE(A().m_vLoads[0].bNull);
    EXPECT_TRUE(B().m_vLoads[0].bNull);
    EXPECT_TRUE(B().m_vExtra.empty());

    // Bytes after the last record do not change what is loaded.
    std::vector<uint8_t> longer = blob;
    // Nine bytes are one more than the two words that open a record, so the surplus is long enough
    // to be mistaken for a third record.
    longer.insert(longer.end(), {5, 5, 5, 5, 5, 5, 5, 5, 5});
    m_list.LoadExtraState(longer.data(), static_cast<uint32_t>(longer.size()));
    ASSERT_EQ(A().m_vLoads.size(), 2u);
    EXPECT_EQ(A().m_vLoads[1].vBytes, A().m_vLoads[0].vBytes);
    EXPECT_TRUE(B().m_vLoads[1].bNull);
}

TEST_F(SubElementListTest, ForeignShortOrInconsistentBlobsLoadNothing)
{
    const std::vector<uint8_t> good = Save();
    struct Case {
        const char* pWhat;
        std::vector<uint8_t> blob;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    // Covers each proper prefix from 1 to 26 bytes, including cuts inside the header, inside a
    // record's leading words and inside A's bytes.
    for (size_t n = 1; n < good.size(); ++n)
        cases.push_back({"truncated", std::vector<uint8_t>(good.begin(), good.begin() + n)});
    Case wrongTag{"other container's tag", good};
    const uint32_t uOther = 0xE5A54359u;
    std::memcpy(wrongTag.blob.data(), &uOther, 4);
    cases.push_back(wrongTag);
    Case wrongVersion{"version 2", good};
    // Byte 4 is the low byte of the version word on a little-endian machine, which turns version 1
    // into 2.
    wrongVersion.blob[4] = 2;
    cases.push_back(wrongVersion);
    Case hugeLength{"record longer than the data", good};
    // Offset 8 is A's length word, now 0xFFFFFFFF. Adding the 8 leading bytes to it in 32 bits
    // would wrap to 7 and seem to fit, so this case catches a bounds check done by such a sum.
    std::memset(hugeLength.blob.data() + 8, 0xFF, 4);
    cases.push_back(hugeLength);
    // The 19 bytes hold a valid header and the whole of A's record. A must still not be loaded,
    // which means the list has to check all records before it hands out the first one.
    Case missingRecord{"one record for two elements", std::vector<uint8_t>(good.begin(), good.begin() + 8 + 11)};
    cases.push_back(missingRecord);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.pWhat);
        SCOPED_TRACE(c.blob.size());
        m_list.LoadExtraState(c.blob.empty() ? nullptr : c.blob.data(), static_cast<uint32_t>(c.blob.size()));
        EXPECT_EQ(LoadCount(), 0u);
    }
    // 27 is the length of a good blob, so the null pointer is the only reason left to refuse it.
    m_list.LoadExtraState(nullptr, 27);
    EXPECT_EQ(LoadCount(), 0u);
}

TEST_F(SubElementListTest, ListsWithSwappedTagsRefuseEachOther)
{
    // Both lists hold the same two elements and the same version, so their blobs differ in the tag
    // alone. LoadCount() also sees a load made through either list.
    DSP::SubElementList other(0xE5A54359u, 1);
    other.Add(&A());
    other.Add(&B());
    std::vector<uint8_t> otherBlob(other.GetExtraStateSize());
    other.SaveExtraState(otherBlob.data(), static_cast<uint32_t>(otherBlob.size()));
    const std::vector<uint8_t> ownBlob = Save();

    m_list.LoadExtraState(otherBlob.data(), static_cast<uint32_t>(otherBlob.size()));
    other.LoadExtraState(ownBlob.data(), static_cast<uint32_t>(ownBlob.size()));
    EXPECT_EQ(LoadCount(), 0u);
}

TEST_F(SubElementListTest, EmptyListIsTagAndVersionOnly)
{
    DSP::SubElementList empty(kTag, 1);
    ASSERT_EQ(empty.GetExtraStateSize(), 8u);
    EXPECT_EQ(empty.GetDefaultExtraStateSize(), 8u);
    EXPECT_FALSE(empty.HasExtraState());
    std::vector<uint8_t> blob(8);
    empty.SaveExtraState(blob.data(), 8);
    std::vector<uint8_t> expected;
    PutWord(expected, kTag);
    PutWord(expected, 1);
    EXPECT_EQ(blob, expected);
    empty.LoadExtraState(blob.data(), 8);
}

TEST_F(SubElementListTest, SaveIntoRangeOfAnotherLengthLeavesItUnchanged)
{
    const uint32_t uSize = m_list.GetExtraStateSize();
    // The lengths tried are 26 and 28. The defaults take 25 bytes, so both are wrong for
    // GetDefaultExtraState as well, and the 0xAB filler must survive both calls.
    for (uint32_t uLength : {uSize - 1, uSize + 1}) {
        SCOPED_TRACE(uLength);
        std::vector<uint8_t> v(uLength, 0xAB);
        m_list.SaveExtraState(v.data(), uLength);
        m_list.GetDefaultExtraState(v.data(), uLength);
        EXPECT_EQ(v, std::vector<uint8_t>(uLength, 0xAB));
    }
}

TEST_F(SubElementListTest, HasExtraStateWhenAnyElementHasOne)
{
    EXPECT_FALSE(m_list.HasExtraState());
    B().m_bVariable = true;
    EXPECT_TRUE(m_list.HasExtraState());
}

TEST_F(SubElementListTest, ElementLoadErrorPropagatesAndStopsLaterElements)
{
    const std::vector<uint8_t> blob = Save();
    A().m_bThrowOnLoad = true;
    // A is loaded first, so its exception must leave LoadExtraState before B is reached.
    EXPECT_THROW(m_list.LoadExtraState(blob.data(), static_cast<uint32_t>(blob.size())),
                 Util::Exception::DataStreamIO);
    EXPECT_TRUE(B().m_vLoads.empty());
}

} // namespace
