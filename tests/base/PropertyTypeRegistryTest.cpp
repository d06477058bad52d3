#include "base/PropertyTypeRegistry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Util::PropertyHolder;
using Util::PropertyTypeRegistry;

checked_value<int> ParseInt(const String& text) { return text.ToInt(10); }
String FormatInt(const int& iValue) { return String("%1").Arg(iValue); }
checked_value<float> ParseFloat(const String& text) { return text.ToFloat(); }
String FormatFloat(const float& fValue) { return String("%1").Arg(fValue, 2); }
checked_value<String> ParseText(const String& text) { return checked_value<String>(text); }
String FormatText(const String& text) { return text; }

// No formatter is registered for this type, which makes GetAll report failure when it meets such a
// property.
struct Unregistered {};

class PropertyTypeRegistryTest : public ::testing::Test {
protected:
    // A fatal failure in here keeps the test body from running, so the tests can rely on the three
    // types.
    void SetUp() override
    {
        ASSERT_TRUE(m_registry.Register<int>("Int", ParseInt, FormatInt));
        ASSERT_TRUE(m_registry.Register<float>("Float", ParseFloat, FormatFloat));
        ASSERT_TRUE(m_registry.Register<String>("String", ParseText, FormatText));
    }

    // Counts the emissions of a property's changed signal.
    int* CountChanges(const char* pName)
    {
        PropertyHolder::PropertyValue* pProperty = m_holder.FindProperty(pName);
        EXPECT_NE(pProperty, nullptr);
        m_connections.push_back(pProperty->m_pSigChanged->connect([this] { ++m_nChanges; }));
        // One counter serves whatever properties a test hooks up, so two of them would be counted
        // together.
        return &m_nChanges;
    }

    // The property must exist already, since FindProperty gives null for an unknown name.
    void Mark(const char* pName, int32_t iMark) { m_holder.FindProperty(pName)->m_serialization = iMark; }

    checked_value<int32_t> MarkOf(const char* pName) { return m_holder.FindProperty(pName)->m_serialization; }

    PropertyTypeRegistry m_registry;
    PropertyHolder m_holder;
    int m_nChanges = 0;
    // Declared last and so destroyed first: the slots, which write to m_nChanges, are disconnected
    // while the holder and its signals still exist.
    std::vector<ScopedConnection> m_connections;
};

TEST_F(PropertyTypeRegistryTest, RegistrationIsOncePerTypeAndName)
{
    // A second registration of a type or a name is refused and the first stays in force.
    EXPECT_FALSE(m_registry.Register<int>("Int", ParseInt, [](const int&) { return String("other"); }));
    EXPECT_FALSE(m_registry.Register<int>("Integer", ParseInt, FormatInt));
    // double is a new type here, but the name Int is taken, and that alone refuses the whole
    // registration.
    EXPECT_FALSE(m_registry.Register<double>("Int", [](const String&) { return checked_value<double>(1.0); },
                                             [](const double&) { return String("d"); }));
    m_holder.AddProperty<int>("Count", 7);
    std::vector<PropertyTypeRegistry::PropertyText> vAll;
    EXPECT_TRUE(m_registry.GetAll(m_holder, vAll));
    ASSERT_EQ(vAll.size(), 1u);
    EXPECT_EQ(vAll[0], PropertyTypeRegistry::PropertyText("Count", "Int", "7"));

    // The refused double type has no formatter, so its values cannot be written.
    m_holder.AddProperty<double>("Ratio", 0.5);
    // The three outputs are filled beforehand to show that a failed GetAsString leaves them
    // untouched.
    String sName("unchanged"), sType("unchanged"), sText("unchanged");
    const auto& entry = *m_holder.GetProperties().find("Ratio");
    EXPECT_FALSE(m_registry.GetAsString(entry, sName, sType, sText));
    EXPECT_EQ(sName, "unchanged");
    EXPECT_EQ(sType, "unchanged");
    EXPECT_EQ(sText, "unchanged");
}

TEST_F(PropertyTypeRegistryTest, SetFromStringNeedsTheSameType)
{
    m_holder.AddProperty<int>("Count", 3);
    int* pChanges = CountChanges("Count");

    // "2.5" parses as a float, but the property holds an int.
    EXPECT_FALSE(m_registry.SetFromString(m_holder, "Count", "Float", "2.5"));
    EXPECT_EQ(m_holder.GetProperty<int>("Count"), checked_value<int>(3));
    EXPECT_EQ(*pChanges, 0);

    EXPECT_TRUE(m_registry.SetFromString(m_holder, "Count", "Int", "42"));
    EXPECT_EQ(m_holder.GetProperty<int>("Count"), checked_value<int>(42));
    EXPECT_EQ(*pChanges, 1);
    // The set also moved the mark from empty to 0.
    EXPECT_EQ(MarkOf("Count"), checked_value<int32_t>(0));
}

TEST_F(PropertyTypeRegistryTest, MarkIsSetBeforeParsing)
{
    m_holder.AddProperty<int>("Count", 3);
    m_holder.AddProperty<int>("Other", 4);
    EXPECT_EQ(MarkOf("Count"), checked_value<int32_t>());

    // "4 2" is not a number, so the value stays 3, yet the mark has already gone from empty to 0.
    EXPECT_FALSE(m_registry.SetFromString(m_holder, "Count", "Int", "4 2"));
    EXPECT_EQ(MarkOf("Count"), checked_value<int32_t>(0));
    EXPECT_EQ(m_holder.GetProperty<int>("Count"), checked_value<int>(3));

    // An unknown type name is refused before the property is looked at.
    EXPECT_FALSE(m_registry.SetFromString(m_holder, "Other", "Colour", "red"));
    EXPECT_EQ(MarkOf("Other"), checked_value<int32_t>());

    // A missing property is refused, not created.
    EXPECT_FALSE(m_registry.SetFromString(m_holder, "Missing", "Int", "1"));
    EXPECT_EQ(m_holder.FindProperty("Missing"), nullptr);
}

TEST_F(PropertyTypeRegistryTest, PropertyMarkedOneIsNeverText)
{
    m_holder.AddProperty<int>("Hidden", 5);
    m_holder.AddProperty<int>("Shown", 6);
    Mark("Hidden", 1);
    int* pChanges = CountChanges("Hidden");

    // Mark 1 refuses the write: no new value, no signal, and the mark stays 1 where an unmarked
    // property would have been given 0.
    EXPECT_FALSE(m_registry.SetFromString(m_holder, "Hidden", "Int", "9"));
    EXPECT_EQ(m_holder.GetProperty<int>("Hidden"), checked_value<int>(5));
    EXPECT_EQ(*pChanges, 0);
    EXPECT_EQ(MarkOf("Hidden"), checked_value<int32_t>(1));

    String sName, sType, sText;
    EXPECT_FALSE(m_registry.GetAsString(*m_holder.GetProperties().find("Hidden"), sName, sType, sText));

    std::vector<PropertyTypeRegistry::PropertyText> vAll;
    // Leaving out a property because of its mark is not a failure, so the result is still true.
    EXPECT_TRUE(m_registry.GetAll(m_holder, vAll));
    ASSERT_EQ(vAll.size(), 1u);
    EXPECT_EQ(std::get<0>(vAll[0]), "Shown");
}

TEST_F(PropertyTypeRegistryTest, GetAllListsWhatItCanInNameOrder)
{
    m_holder.AddProperty<String>("b", String("text"));
    m_holder.AddProperty<Unregistered>("c", Unregistered());
    m_holder.AddProperty<float>("a", 0.25f);
    m_holder.AddProperty<int>("d", -1);
    m_holder.AddProperty<int>("e", 2);
    Mark("d", 0);
    Mark("e", 2); // any mark but 0 keeps a property out of the list
    // The list starts with one row to show that GetAll appends and does not clear.
    std::vector<PropertyTypeRegistry::PropertyText> vAll = {PropertyTypeRegistry::PropertyText("x", "y", "z")};

    // The result is false because c has no formatter, but the rows before and after it are still
    // written.
    EXPECT_FALSE(m_registry.GetAll(m_holder, vAll));

    // Rows come out as a, b, d although the properties were added as b, c, a, d, e. c is left out
    // for its type and e for its mark 2.
    const std::vector<PropertyTypeRegistry::PropertyText> vExpected = {
        {"x", "y", "z"}, {"a", "Float", String("%1").Arg(0.25f, 2)}, {"b", "String", "text"}, {"d", "Int", "-1"}};
    EXPECT_EQ(vAll, vExpected);
}

TEST_F(PropertyTypeRegistryTest, EmptyValueHasNoType)
{
    m_holder.AddProperty<boost::any>("Empty", boost::any());
    // AddProperty stores the empty any itself, so the value is empty.
    ASSERT_TRUE(m_holder.FindProperty("Empty")->m_value.empty());
    // With no value there is no held type that could match Int, so even text that parses is
    // refused.
    EXPECT_FALSE(m_registry.SetFromString(m_holder, "Empty", "Int", "1"));
    EXPECT_TRUE(m_holder.FindProperty("Empty")->m_value.empty());
    String sName, sType, sText;
    EXPECT_FALSE(m_registry.GetAsString(*m_holder.GetProperties().find("Empty"), sName, sType, sText));
}

TEST_F(PropertyTypeRegistryTest, SlotMayDropTheSignalWhileItRuns)
{
    m_holder.AddProperty<int>("Count", 1);
    PropertyHolder::PropertyValue* pProperty = m_holder.FindProperty("Count");
    int nCalls = 0;
    // The slot destroys the signal that is calling it, so SetFromString must not depend on that
    // signal once the slots have run. The returned Connection is dropped, which leaves the slot
    // connected.
    pProperty->m_pSigChanged->connect([&] {
        ++nCalls;
        pProperty->m_pSigChanged.reset();
    });
    EXPECT_TRUE(m_registry.SetFromString(m_holder, "Count", "Int", "2"));
    EXPECT_EQ(nCalls, 1);
    // Without a signal the value is still replaced.
    EXPECT_TRUE(m_registry.SetFromString(m_holder, "Count", "Int", "3"));
    EXPECT_EQ(m_holder.GetProperty<int>("Count"), checked_value<int>(3));
}

} // namespace
