/*
 * The tests load real shared objects through Util::DynamicLibrary and ask the system loader,
 * independently of the class, whether an image is still mapped. An ordinary library must be gone
 * after the wrapper is destroyed, while an image that pinned itself must remain.
 */
#include "base/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

// RTLD_NOLOAD yields a handle only if the image is already mapped. That handle adds a reference,
// so it is closed again; otherwise the probe itself would keep the library loaded.
bool IsStillMapped(const char* pPath)
{
    void* pHandle = dlopen(pPath, RTLD_LAZY | RTLD_NOLOAD);
    if (pHandle)
        dlclose(pHandle);
    return pHandle != nullptr;
}

TEST(DynamicLibrary, RefusesEmptyPathsAndUnloadableFiles)
{
    for (const String& path : {String(), String(""), String("/no/such/library.so"), String(SCRALL_TEST_BUNDLE)}) {
        SCOPED_TRACE(path.CString());
        Util::DynamicLibrary library(path);
        EXPECT_FALSE(library.Load());
        EXPECT_FALSE(library.IsLoaded());
        EXPECT_EQ(library.GetSymbol("anything"), nullptr);
    }
}

TEST(DynamicLibrary, LoadsLooksUpAndUnloads)
{
    // zlib is installed for the build but not linked into the tests.
    ASSERT_FALSE(IsStillMapped("libz.so.1"));
    {
        Util::DynamicLibrary library("libz.so.1");
        // Before Load a lookup gives null and does not load the library by itself.
        EXPECT_EQ(library.GetSymbol("zlibVersion"), nullptr);
        ASSERT_TRUE(library.Load());
        EXPECT_TRUE(library.Load());
        EXPECT_TRUE(library.IsLoaded());
        auto pVersion = reinterpret_cast<const char* (*)()>(library.GetSymbol("zlibVersion"));
        ASSERT_NE(pVersion, nullptr);
        EXPECT_EQ(pVersion()[0], '1');
        EXPECT_EQ(library.GetSymbol("no_such_symbol_here"), nullptr);
        EXPECT_EQ(library.GetSymbol(""), nullptr);
    }
    // The destructor closed it, and nothing else held it.
    EXPECT_FALSE(IsStillMapped("libz.so.1"));
}

TEST(DynamicLibrary, OwnImageOutlivesItsLastClose)
{
    EXPECT_TRUE(Util::KeepOwnImageLoaded()); // the test program itself
    // Must be unmapped at the start, or the final check would prove nothing.
    ASSERT_FALSE(IsStillMapped(SCRALL_PINNED_IMAGE));
    {
        Util::DynamicLibrary module(SCRALL_PINNED_IMAGE);
        ASSERT_TRUE(module.Load());
        auto pIsPinned = reinterpret_cast<bool (*)()>(module.GetSymbol("PinnedImageIsPinned"));
        ASSERT_NE(pIsPinned, nullptr);
        EXPECT_TRUE(pIsPinned());
    }
    EXPECT_TRUE(IsStillMapped(SCRALL_PINNED_IMAGE));
}

} // namespace
