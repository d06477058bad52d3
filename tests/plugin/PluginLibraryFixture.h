#pragma once

// What the tests that drive the built plug-in library share: the entry's
// call shape, reading and writing record fields, and the library itself.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstring>
#include <vector>

typedef int32_t (*EntryFunction)(int32_t, uint32_t, uint32_t, void*, void*);

const int32_t kMagic = 1062;

template <typename T>
T Get(const std::vector<unsigned char>& record, size_t uOffset)
{
    T value;
    std::memcpy(&value, record.data() + uOffset, sizeof(T));
    return value;
}

template <typename T>
void Put(std::vector<unsigned char>& record, size_t uOffset, const T& value)
{
    std::memcpy(record.data() + uOffset, &value, sizeof(T));
}

// Loads the library once per suite and finds its entry.
class PluginLibraryFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Kept mapped after dlclose, as hosts do: the preference store's
        // process-wide singletons are never freed, and an unmapped library
        // would make them look leaked.
        s_pLibrary = ::dlopen(SCRALL_PLUGIN_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        ASSERT_NE(s_pLibrary, nullptr) << ::dlerror();
        s_pEntry = reinterpret_cast<EntryFunction>(::dlsym(s_pLibrary, "PluginCoreCallback"));
    }
    static void TearDownTestSuite()
    {
        if (s_pLibrary != nullptr)
            ::dlclose(s_pLibrary);
        s_pLibrary = nullptr;
        s_pEntry = nullptr;
    }

    static inline void* s_pLibrary = nullptr;
    static inline EntryFunction s_pEntry = nullptr;
};
