/*
 * Checks lookup by key and by dotted path. The holder treats a full name, dots included, as one
 * key and hands out a proxy it owns, wrapped in a boost::any as a pointer to the parameter kind.
 * The default walk instead splits a path at its first dot and passes the rest to the coder found
 * there. The last case joins the two: a table coder resolves the first part and the holder takes
 * the remainder whole.
 */
#include "params/PersistentParamsHolder.h"

#include "params/BoolParamMemory.h"
#include "params/EnumParamMemory.h"
#include "params/FloatParamMemory.h"

#include <gtest/gtest.h>

#include <map>

using namespace Controller;

namespace {

// A coder over a fixed table: values under keys, as any.
class TableCoder : public KeyValueCoding {
public:
    // A missing key gives an empty any, the same answer the walk gives for a path it can't follow.
    boost::any ValueForKey(const String& sKey) override {
        m_vAsked.push_back(sKey);
        const auto it = m_mapValues.find(sKey);
        return it == m_mapValues.end() ? boost::any() : it->second;
    }
    // Notes the path as received before the base class splits it, which shows what an outer coder
    // passed on.
    boost::any ValueForKeyPath(const String& sPath) override {
        m_vPaths.push_back(sPath);
        return KeyValueCoding::ValueForKeyPath(sPath);
    }

    // An any remembers the static type it was given, so nested coders have to be stored as exactly
    // KeyValueCoding* to be followed.
    std::map<String, boost::any> m_mapValues;
    std::vector<String> m_vAsked;
    std::vector<String> m_vPaths;
};

// The pointer form of any_cast gives null instead of throwing when the any is empty or holds
// another type. It does not convert between base and derived pointers, so T has to be the exact
// kind.
template <class T>
T* Held(const boost::any& value) {
    T* const* pp = boost::any_cast<T*>(&value);
    return pp ? *pp : nullptr;
}

}  // namespace

TEST(PersistentParamsHolder, LooksKeysUpWholeAndHandsProxiesOutAsTheirKind) {
    PersistentParamsHolder holder;
    EXPECT_TRUE(holder.ValueForKey("Filter.Freq").empty());
    EXPECT_TRUE(holder.ValueForKeyPath("Filter.Freq").empty());

    FloatParamMemory freq(String("Hz"), 100.0f, value_range<float>(20.0f, 20000.0f));
    BoolParamMemory bypass(true);
    EnumParamMemory type(1, std::vector<String>{"a", "b"});
    holder.RegisterFloatParam("Filter.Freq", &freq);
    holder.RegisterBoolParam("Filter.Bypass", &bypass);
    holder.RegisterEnumParam("Filter.Type", &type);

    FloatParam* pFreq = Held<FloatParam>(holder.ValueForKey("Filter.Freq"));
    ASSERT_NE(pFreq, nullptr);
    EXPECT_EQ(Held<FloatParam>(holder.ValueForKeyPath("Filter.Freq")), pFreq);
    EXPECT_EQ(pFreq->GetValue(), 100.0f);
    // Callers receive the proxy, not the registered backing, which is why a later registration can
    // swap the backing underneath them.
    EXPECT_NE(pFreq, &freq);
    ASSERT_NE(Held<BoolParam>(holder.ValueForKey("Filter.Bypass")), nullptr);
    EXPECT_TRUE(Held<BoolParam>(holder.ValueForKey("Filter.Bypass"))->GetValue());
    ASSERT_NE(Held<EnumParam>(holder.ValueForKey("Filter.Type")), nullptr);
    EXPECT_EQ(Held<EnumParam>(holder.ValueForKey("Filter.Type"))->GetValueName(1), "b");
    // Exactly the kind's pointer type, nothing else.
    EXPECT_EQ(Held<BoolParam>(holder.ValueForKey("Filter.Freq")), nullptr);
    // The part before the dot is no key of its own.
    EXPECT_TRUE(holder.ValueForKey("Filter").empty());
}

TEST(PersistentParamsHolder, RegisteringAgainRebindsTheSameProxy) {
    PersistentParamsHolder holder;
    FloatParamMemory first(String(), 0.2f, value_range<float>(0.0f, 1.0f));
    FloatParamMemory second(String(), 0.7f, value_range<float>(0.0f, 1.0f));
    holder.RegisterFloatParam("P.N", &first);
    FloatParam* pProxy = Held<FloatParam>(holder.ValueForKey("P.N"));
    ASSERT_NE(pProxy, nullptr);

    holder.RegisterFloatParam("P.N", &second);
    EXPECT_EQ(Held<FloatParam>(holder.ValueForKey("P.N")), pProxy);
    EXPECT_EQ(pProxy->GetValue(), 0.7f);

    // Registering null unbinds the proxy but keeps its entry, so pointers handed out earlier stay
    // usable.
    holder.RegisterFloatParam("P.N", nullptr);
    EXPECT_EQ(pProxy->GetValue(), 0.7f);  // the memory shows the default of the backing it left
    second.SetValue(0.1f);
    EXPECT_EQ(pProxy->GetValue(), 0.7f);

    // Another kind under a known key is ignored.
    BoolParamMemory flag(true);
    holder.RegisterBoolParam("P.N", &flag);
    EXPECT_EQ(Held<FloatParam>(holder.ValueForKey("P.N")), pProxy);
    EXPECT_EQ(Held<BoolParam>(holder.ValueForKey("P.N")), nullptr);
}

TEST(PersistentParamsHolder, ProxiesOutliveTheirBackingsUntilTheHolderGoes) {
    auto pHolder = std::make_unique<PersistentParamsHolder>();
    auto pBacking = std::make_unique<BoolParamMemory>(false);
    pHolder->RegisterBoolParam("E.Flag", pBacking.get());
    BoolParam* pProxy = Held<BoolParam>(pHolder->ValueForKey("E.Flag"));
    pBacking->SetValue(true);
    // The flag is unbound while its backing still lives, so the memory keeps true, not the default
    // false.
    pHolder->RegisterBoolParam("E.Flag", nullptr);
    pBacking.reset();
    EXPECT_TRUE(pProxy->GetValue());
    // The proxy belongs to the holder, so pProxy must not be used after this.
    pHolder.reset();
}

TEST(KeyValueCoding, DefaultWalkSplitsAtTheFirstDot) {
    TableCoder outer;
    TableCoder nested;
    outer.m_mapValues[String("B")] = static_cast<KeyValueCoding*>(&nested);
    outer.m_mapValues[String("C")] = 5;
    outer.m_mapValues[String("N")] = static_cast<KeyValueCoding*>(nullptr);
    outer.m_mapValues[String("D")] = static_cast<TableCoder*>(&nested);  // not exactly KeyValueCoding*
    // A decoy: a walk that handed "x.y" over as one key would find 7 instead of 9.
    nested.m_mapValues[String("x.y")] = 7;
    nested.m_mapValues[String("x")] = static_cast<KeyValueCoding*>(&nested);
    nested.m_mapValues[String("y")] = 9;

    // "B" leads to nested with the rest "x.y"; there "x" leads to nested again with the rest "y",
    // which gives 9.
    const boost::any found = outer.ValueForKeyPath("B.x.y");
    ASSERT_NE(boost::any_cast<int>(&found), nullptr);
    EXPECT_EQ(boost::any_cast<int>(found), 9);  // "x" first, then "y" inside it
    EXPECT_EQ(nested.m_vPaths.front(), "x.y");

    nested.m_vPaths.clear();
    // A trailing dot leaves an empty rest, which is still passed on as a path.
    outer.ValueForKeyPath("B.");
    EXPECT_EQ(nested.m_vPaths, std::vector<String>{String()});

    // The first parts are, in order, an int, a missing key, a null coder and a pointer of the
    // derived type. None can be followed, and each gives an empty any.
    for (const char* pPath : {"C.x", "Q.x", "N.x", "D.x"}) {
        SCOPED_TRACE(pPath);
        EXPECT_TRUE(outer.ValueForKeyPath(pPath).empty());
    }
    const boost::any whole = outer.ValueForKeyPath("C");
    ASSERT_NE(boost::any_cast<int>(&whole), nullptr);
    EXPECT_EQ(boost::any_cast<int>(whole), 5);
}

TEST(KeyValueCoding, APathThroughACoderReachesTheHolderAsOneKey) {
    PersistentParamsHolder holder;
    FloatParamMemory gain(String(), 0.5f, value_range<float>(0.0f, 1.0f));
    holder.RegisterFloatParam("Dynamics.Band 1 Gain", &gain);
    TableCoder frame;
    frame.m_mapValues[String("DSP")] = static_cast<KeyValueCoding*>(&holder);
    // The split at the first dot leaves "Dynamics.Band 1 Gain" for the holder. Splitting that
    // again would look for "Dynamics" and find nothing.
    FloatParam* pGain = Held<FloatParam>(frame.ValueForKeyPath("DSP.Dynamics.Band 1 Gain"));
    ASSERT_NE(pGain, nullptr);
    EXPECT_EQ(pGain->GetValue(), 0.5f);
}
