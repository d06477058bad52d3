/*
 * Tests the registry of plug-in factories, the default plug-in definition, the default window
 * colours and the text translator, with no plug-in instance involved. A name leads through
 * GetPluginFactory to one lasting factory, and through that to its definition, so most registry
 * checks compare pointers as well as values. The registry outlives a single test, which is why the
 * tests use names of their own. The translator tests fill a table first, then choose a language
 * index and look texts up.
 */
#include "plugin/PluginFactory.h"
#include "plugin/Translator.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace {

TEST(PluginFactoryRegistry, OneFactoryPerNameAllDescribingThisProduct)
{
    PluginFactory* pFirst = GetPluginFactory(String("Registry A"));
    EXPECT_EQ(GetPluginFactory(String("Registry A")), pFirst);
    PluginFactory* pSecond = GetPluginFactory(String("Registry B"));
    EXPECT_NE(pSecond, pFirst);
    EXPECT_EQ(GetPluginDefinition(String("Registry B")), pSecond->GetDefinition());
    const PluginDefinition* pEmpty = GetPluginDefinition(String(""));
    for (const PluginDefinition* pDef : {pFirst->GetDefinition(), pSecond->GetDefinition(), pEmpty}) {
        EXPECT_EQ(pDef->GetFullName(), "Halvorn Scrall 2");
        EXPECT_EQ(pDef->GetVersionNumber(), 2050);
        EXPECT_EQ(pDef->GetMaxBlockSize(), 4096);
    }
    // A null name and the empty name are the same key.
    EXPECT_EQ(GetPluginDefinition(String()), pEmpty);
}

TEST(ConcurrencyPluginFactoryRegistry, ThreadsCreatingTheSameNameShareOneFactory)
{
    const int kThreads = 8;
    // All 400 slots exist before the first thread starts and each thread writes only its own 50,
    // so the vector needs no lock. Thread 2 with name 7 writes slot 107.
    std::vector<PluginFactory*> vFound(kThreads * 50, nullptr);
    std::vector<std::thread> vThreads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop goes on changing it while the
        // thread runs.
        vThreads.emplace_back([t, &vFound] {
            for (int i = 0; i < 50; ++i)
                vFound[t * 50 + i] = GetPluginFactory(String("Concurrent ").Arg(i));
        });
    }
    for (std::thread& thread : vThreads)
        thread.join();
    for (int i = 0; i < 50; ++i) {
        std::set<PluginFactory*> distinct;
        for (int t = 0; t < kThreads; ++t)
            distinct.insert(vFound[t * 50 + i]);
        EXPECT_EQ(distinct.size(), 1u) << i;
    }
}

// The framework's values where the product keeps them.
class BareDefinition : public PluginDefinitionImpl {
public:
    // Only the width is overridden, yet the minimum and maximum widths must both answer 640. They
    // are therefore derived through the virtual call and not from a stored number.
    int32_t GetEditorWidth() const override { return 640; }
};

TEST(PluginDefinitionDefaults, SizeLimitsFollowTheEditorSize)
{
    PluginDefinitionImpl product;
    BareDefinition bare;
    EXPECT_EQ(product.GetMaxEditorWidth(), checked_value<int>(977));
    EXPECT_EQ(product.GetMinEditorHeight(), checked_value<int>(626));
    EXPECT_EQ(bare.GetMaxEditorWidth(), checked_value<int>(640));
    EXPECT_EQ(bare.GetMinEditorWidth(), checked_value<int>(640));
    EXPECT_EQ(product.GetIdleTimerPeriod(), 100);
    EXPECT_EQ(product.GetHelpPath(), "Scrall 2/Help/en/HvScrall2_en.html");
    EXPECT_EQ(product.GetTranslator().GetLanguageIndex(), 0u);
}

TEST(PluginDefinitionColours, DefaultWindowColours)
{
    const uint32_t expected[8] = {0xFF000000, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FFFF,
                                  0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFFFFFF};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(GetDefaultWindowColour(i), expected[i]) << i;
    // Indices on both sides of the table's eight entries give 0 and do not read beyond it.
    EXPECT_EQ(GetDefaultWindowColour(8), 0u);
    EXPECT_EQ(GetDefaultWindowColour(-1), 0u);
}

TEST(LanguageTranslator, AnEmptyTableGivesEveryTextBack)
{
    Language::Translator translator;
    translator.SetLanguageIndex(1);
    EXPECT_EQ(translator.Translate(String("Line one\nLine two"), String("")), "Line one\nLine two");
    EXPECT_EQ(translator.Translate(String("Line one\nLine two"), String("Menu")), "Line one\nLine two");
}

TEST(LanguageTranslator, LooksUpKeysWithContextNumbersAndNewlines)
{
    Language::Translator translator;
    translator.SetEntry(String("Band %1 Gain"), {String("Band %1 Gain"), String("Banda %1 Ganancia")});
    // Only the first number in a text becomes %1. "Band 2 Node 3" is looked up as "Band %1 Node
    // 3", while "Band 2 Node 4" would need a key ending in 4 and comes back unchanged.
    translator.SetEntry(String("Band %1 Node 3"), {String("x"), String("Banda %1 Nodo 3")});
    // Keys and texts spell a newline as a backslash and an n, and the context follows a bar. The
    // lookup converts the real newline on the way in and back again on the way out.
    translator.SetEntry(String("Open\\nFile|Menu"), {String("Open\\nFile"), String("Abrir\\nArchivo")});
    translator.SetEntry(String("Band 7 Gain"), {String("Seven"), String("Siete %1")});
    struct Case {
        uint32_t m_uLanguage;
        const char* m_pText;
        const char* m_pContext;
        const char* m_pExpected;
    } cases[] = {
        {1, "Band 12 Gain", "", "Banda 12 Ganancia"},
        {2, "Band 12 Gain", "", "Band 12 Gain"},
        {1, "Band 2 Node 3", "", "Banda 2 Nodo 3"},
        {1, "Band 2 Node 4", "", "Band 2 Node 4"},
        {1, "Open\nFile", "Menu", "Abrir\nArchivo"},
        {1, "Open\nFile", "", "Open\nFile"},
        {1, "Band 7 Gain", "", "Siete %1"},  // an exact key has no number
        {1, "No digits", "", "No digits"},
        {0, "Band 3 Gain", "", "Band 3 Gain"},
    };
    // Language 2 lies beyond the two texts of an entry, so the input text is returned.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_pText);
        translator.SetLanguageIndex(c.m_uLanguage);
        EXPECT_EQ(translator.Translate(String(c.m_pText), String(c.m_pContext)), c.m_pExpected);
    }
}

} // namespace
