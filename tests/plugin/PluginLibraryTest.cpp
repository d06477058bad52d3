// Drives the built plug-in library through dlopen, the way a wrapper does.
#include "plugin/PluginLibraryFixture.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

std::string Text(const std::vector<unsigned char>& record, size_t uOffset, size_t uWidth)
{
    const char* p = reinterpret_cast<const char*>(record.data() + uOffset);
    return std::string(p, strnlen(p, uWidth));
}

int32_t NoCallback(int32_t, uint32_t, uint32_t, void*, void*)
{
    return 1;
}

class PluginLibrary : public PluginLibraryFixture {
protected:
    void SetUp() override
    {
        ASSERT_NE(s_pEntry, nullptr);
        std::vector<unsigned char> creation(3120, 0);
        Put(creation, 0, &NoCallback);
        std::strcpy(reinterpret_cast<char*>(creation.data() + 16), SCRALL_BUNDLE);
        std::strcpy(reinterpret_cast<char*>(creation.data() + 2064), "Scrall");
        Put<void**>(creation, 3096, &m_pInstance);
        ASSERT_EQ(s_pEntry(kMagic, 1, 1, nullptr, creation.data()), 0);
        ASSERT_NE(m_pInstance, nullptr);
    }
    void TearDown() override
    {
        if (m_pInstance != nullptr) {
            EXPECT_EQ(s_pEntry(kMagic, 7, 1, m_pInstance, nullptr), 0);
        }
    }

    std::vector<unsigned char> Describe(const char* pName)
    {
        std::vector<unsigned char> input(1032, 0);
        std::vector<unsigned char> description(6612, 0xEE);
        std::strcpy(reinterpret_cast<char*>(input.data()), pName);
        Put<void*>(input, 1024, description.data());
        EXPECT_EQ(s_pEntry(kMagic, 0, 1, nullptr, input.data()), 0);
        return description;
    }

    void* m_pInstance = nullptr;
};

TEST_F(PluginLibrary, AnswersTheResultCodesOfTheCallChecks)
{
    std::vector<unsigned char> describeNull(1032, 0);  // description pointer null
    std::vector<unsigned char> process(360, 0);        // 0 frames
    std::vector<unsigned char> query(40, 0);
    Put<uint32_t>(query, 0, 6);
    std::vector<unsigned char> editor(80, 0);
    std::vector<unsigned char> value(16, 0);
    std::vector<unsigned char> beyond(16, 0);
    Put<uint32_t>(beyond, 0, 1000);
    std::vector<unsigned char> creationNoOut(3120, 0);  // no place for the instance pointer

    struct Case {
        const char* m_pName;
        int32_t m_iMagic;
        uint32_t m_uSelector;
        uint32_t m_uThread;
        bool m_bInstance;
        void* m_pBlock;
        int32_t m_iResult;
    } cases[] = {
        {"magic 1061", 1061, 0, 1, false, describeNull.data(), 1},
        {"magic 1061 with instance", 1061, 5, 1, true, nullptr, 1},
        {"selector 39", kMagic, 39, 1, true, value.data(), 3},
        {"selector 38 without instance", kMagic, 38, 1, false, value.data(), 4},
        {"selector 5 without instance", kMagic, 5, 1, false, nullptr, 4},
        {"selector 0 without block", kMagic, 0, 1, false, nullptr, 5},
        {"selector 0, null description pointer", kMagic, 0, 1, false, describeNull.data(), 5},
        {"selector 1 without block", kMagic, 1, 1, false, nullptr, 5},
        {"selector 1 without instance pointer", kMagic, 1, 1, false, creationNoOut.data(), 5},
        {"selector 8 without block", kMagic, 8, 1, true, nullptr, 5},
        {"selector 22 on thread 1", kMagic, 22, 1, true, process.data(), 2},
        {"selector 22 on thread 0, no block", kMagic, 22, 0, true, nullptr, 5},
        {"selector 22 with 0 frames", kMagic, 22, 0, true, process.data(), 0},
        {"selector 21 on thread 1", kMagic, 21, 1, true, nullptr, 2},
        {"selector 28 on thread 0", kMagic, 28, 0, true, editor.data(), 2},
        {"selector 28 on thread 2", kMagic, 28, 2, true, editor.data(), 2},
        {"selector 5 on thread 2", kMagic, 5, 2, true, nullptr, 2},
        {"selector 24 on thread 7", kMagic, 24, 7, true, value.data(), 0},
        {"selector 3 is accepted", kMagic, 3, 0, true, nullptr, 0},
        {"selector 33, sub-type 6", kMagic, 33, 1, true, query.data(), 6},
        {"selector 10, index beyond the list", kMagic, 10, 1, true, beyond.data(), 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_pName);
        EXPECT_EQ(s_pEntry(c.m_iMagic, c.m_uSelector, c.m_uThread, c.m_bInstance ? m_pInstance : nullptr, c.m_pBlock),
                  c.m_iResult);
    }
}

TEST_F(PluginLibrary, DescribesTheProductByteForByte)
{
    std::vector<unsigned char> d = Describe("Scrall");
    EXPECT_EQ(Text(d, 0, 64), "Halvorn");
    EXPECT_EQ(Text(d, 64, 256), "Halvorn, Inc.");
    EXPECT_EQ(Text(d, 320, 256), "com.halvorn.zododaduz");
    EXPECT_EQ(Text(d, 576, 64), "Scrall2");
    EXPECT_EQ(Text(d, 640, 64), "Scrall");
    EXPECT_EQ(Text(d, 704, 256), "Halvorn Scrall 2");
    EXPECT_EQ(Text(d, 960, 64), "2.05");
    EXPECT_EQ(Get<int32_t>(d, 1024), 2050);
    EXPECT_EQ(Get<int32_t>(d, 1028), 322);
    EXPECT_EQ(Get<int32_t>(d, 1032), 9333510);
    EXPECT_EQ(Get<int32_t>(d, 1036), 1);
    // Capability flags 1 to 4, mode numbers 1, 3, 2, flags 5 to 14.
    const int32_t expected[] = {1, 0, 0, 0, 1, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0};
    for (size_t i = 0; i < sizeof(expected) / sizeof(expected[0]); ++i) {
        SCOPED_TRACE(1040 + 4 * i);
        EXPECT_EQ(Get<int32_t>(d, 1040 + 4 * i), expected[i]);
    }
    EXPECT_EQ(Get<int32_t>(d, 1108), 977);
    EXPECT_EQ(Get<int32_t>(d, 1112), 626);
    EXPECT_EQ(Text(d, 1116, 1024), "");
    EXPECT_EQ(Get<int32_t>(d, 2140), 0);
    EXPECT_EQ(Text(d, 2144, 64), "Scrall2");
    EXPECT_EQ(Get<int32_t>(d, 2208), 0);
    std::set<std::string> classIds;
    for (size_t uOffset : {2212u, 2228u, 2244u}) {
        std::string id(reinterpret_cast<const char*>(d.data() + uOffset), 16);
        EXPECT_EQ(uint8_t(id[6]) >> 4, 4) << "version-4 identifier at " << uOffset;
        EXPECT_EQ(uint8_t(id[8]) >> 6, 2) << "variant bits at " << uOffset;
        classIds.insert(id);
    }
    EXPECT_EQ(classIds.size(), 3u);
    EXPECT_EQ(Get<uint32_t>(d, 2260), 0x5771346Du);  // 'Wq4m'
    EXPECT_EQ(Get<int32_t>(d, 2264), 4);
    EXPECT_EQ(Text(d, 2268, 1024), "Halvorn, Inc.\nHalvorn Inc\nHalvorn\nHvln\nHv");
    EXPECT_EQ(Get<uint32_t>(d, 3292), 0x48766C6Eu);  // 'Hvln'
    EXPECT_EQ(Text(d, 3296, 1024), "Halvorn Scrall 2");
    EXPECT_EQ(Text(d, 4320, 1024), "");
    EXPECT_EQ(Get<uint32_t>(d, 5344), 0x004B7039u);  // 'Kp9'
    EXPECT_EQ(Get<int32_t>(d, 5348), 114);
    for (size_t uOffset : {5352u, 5356u, 5360u, 5364u, 5368u})
        EXPECT_EQ(Get<int32_t>(d, uOffset), 0) << uOffset;
    EXPECT_EQ(Text(d, 5372, 64), "");
    EXPECT_EQ(Text(d, 5436, 64), "");
    EXPECT_EQ(Get<uint32_t>(d, 5500), 0x61756678u);  // 'aufx'
    EXPECT_EQ(Get<uint32_t>(d, 5504), 0x48766C6Eu);
    EXPECT_EQ(Get<uint32_t>(d, 5508), 0x5771346Du);
    EXPECT_EQ(Text(d, 5512, 64), "Scrall 2");
    EXPECT_EQ(Get<uint32_t>(d, 5576), 0x48766C6Eu);
    EXPECT_EQ(Get<uint32_t>(d, 5580), 0x5771346Du);
    EXPECT_EQ(Get<int32_t>(d, 5584), 0);
    std::string mapPath = Text(d, 5588, 1024);
    EXPECT_GE(mapPath.size(), std::strlen("HvScrall2.map"));
    EXPECT_EQ(mapPath.substr(mapPath.size() - 13), "HvScrall2.map");
}

TEST_F(PluginLibrary, DescribesTheSameProductForAnyNameAndReadsOnlyTheNameField)
{
    // A name that fills all 1024 bytes without a terminator is cut at 1023.
    std::vector<unsigned char> input(1032, 'x');
    std::vector<unsigned char> description(6612, 0);
    Put<void*>(input, 1024, description.data());
    ASSERT_EQ(s_pEntry(kMagic, 0, 0, nullptr, input.data()), 0);
    EXPECT_EQ(Text(description, 704, 256), "Halvorn Scrall 2");
    EXPECT_EQ(Describe(""), Describe("Other|Lang:de"));
}

TEST_F(PluginLibrary, LimitsTheEditorSizeToTheDefinitionsBounds)
{
    std::vector<unsigned char> editor(80, 0);
    struct Case {
        int32_t m_iWidth, m_iHeight, m_iExpectedWidth, m_iExpectedHeight;
    } cases[] = {{2000, 300, 977, 626}, {977, 626, 977, 626}, {-5, 100000, 977, 626}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_iWidth);
        Put<uint32_t>(editor, 0, 10);
        Put<int32_t>(editor, 24, c.m_iWidth);
        Put<int32_t>(editor, 28, c.m_iHeight);
        ASSERT_EQ(s_pEntry(kMagic, 28, 1, m_pInstance, editor.data()), 0);
        EXPECT_EQ(Get<int32_t>(editor, 24), c.m_iExpectedWidth);
        EXPECT_EQ(Get<int32_t>(editor, 28), c.m_iExpectedHeight);
    }
    Put<uint32_t>(editor, 0, 12);
    EXPECT_EQ(s_pEntry(kMagic, 28, 1, m_pInstance, editor.data()), 6);
    // The bundle's editor opens; a second opening while it is open fails
    // as such, and after a close it opens again.
    for (int iRound = 0; iRound < 2; ++iRound) {
        std::fill(editor.begin(), editor.end(), 0);
        ASSERT_EQ(s_pEntry(kMagic, 28, 1, m_pInstance, editor.data()), 0);
        EXPECT_EQ(s_pEntry(kMagic, 28, 1, m_pInstance, editor.data()), 7);
        Put<uint32_t>(editor, 0, 1);
        EXPECT_EQ(s_pEntry(kMagic, 28, 1, m_pInstance, editor.data()), 0);
    }
}

TEST_F(PluginLibrary, DefinitionQueriesWriteOnlyWhatTheDefinitionGives)
{
    std::vector<unsigned char> query(40, 0);
    std::vector<unsigned char> text(8, 0xAA);
    std::vector<unsigned char> data(8, 0xAA);
    Put<void*>(query, 24, text.data());
    Put<void*>(query, 32, data.data());
    for (uint32_t uSubType : {3u, 5u}) {
        SCOPED_TRACE(uSubType);
        std::fill(text.begin(), text.end(), 0xAA);
        Put<uint32_t>(query, 0, uSubType);
        ASSERT_EQ(s_pEntry(kMagic, 33, 1, m_pInstance, query.data()), 0);
        EXPECT_EQ(text[0], 0);     // the empty name or text with its terminator
        EXPECT_EQ(text[1], 0xAA);  // and nothing more
        EXPECT_EQ(data, std::vector<unsigned char>(8, 0xAA));
    }
    Put<void*>(query, 32, nullptr);
    Put<uint32_t>(query, 0, 3);
    EXPECT_EQ(s_pEntry(kMagic, 33, 1, m_pInstance, query.data()), 5);
    Put<uint32_t>(query, 0, 5);
    Put<void*>(query, 24, nullptr);
    EXPECT_EQ(s_pEntry(kMagic, 33, 1, m_pInstance, query.data()), 5);

    Put<uint32_t>(query, 8, 77);
    Put<uint32_t>(query, 16, 77);
    for (uint32_t uSubType : {0u, 1u, 2u, 4u}) {
        Put<uint32_t>(query, 0, uSubType);
        EXPECT_EQ(s_pEntry(kMagic, 33, 0, m_pInstance, query.data()), 0) << uSubType;
    }
    EXPECT_EQ(Get<uint32_t>(query, 8), 0u);
    EXPECT_EQ(Get<uint32_t>(query, 16), 0u);
}

// The dynamic symbols the library defines, read from its ELF tables.
std::set<std::string> DefinedDynamicSymbols(const char* pPath)
{
    std::ifstream in(pPath, std::ios::binary);
    std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::set<std::string> names;
    if (file.size() < sizeof(Elf64_Ehdr))
        return names;
    Elf64_Ehdr header;
    std::memcpy(&header, file.data(), sizeof(header));
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        return names;
    auto section = [&](size_t uIndex) {
        Elf64_Shdr s;
        std::memcpy(&s, file.data() + header.e_shoff + uIndex * header.e_shentsize, sizeof(s));
        return s;
    };
    for (size_t i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr symbols = section(i);
        if (symbols.sh_type != SHT_DYNSYM)
            continue;
        Elf64_Shdr strings = section(symbols.sh_link);
        for (size_t uOffset = 0; uOffset + sizeof(Elf64_Sym) <= symbols.sh_size; uOffset += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol;
            std::memcpy(&symbol, file.data() + symbols.sh_offset + uOffset, sizeof(symbol));
            unsigned char binding = ELF64_ST_BIND(symbol.st_info);
            if (symbol.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK))
                continue;
            names.insert(std::string(file.data() + strings.sh_offset + symbol.st_name));
        }
    }
    return names;
}

TEST(PluginLibraryExports, ExportsExactlyTheListedNames)
{
    std::set<std::string> listed;
    std::ifstream list(SCRALL_EXPORTED_SYMBOLS);
    ASSERT_TRUE(list.good());
    for (std::string line; std::getline(list, line);) {
        if (!line.empty() && line[0] != '#')
            listed.insert(line);
    }
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(DefinedDynamicSymbols(SCRALL_PLUGIN_LIBRARY), listed);
}

} // namespace
