/*
 * Tries one candidate name after another until one is free or can be freed by deleting the file
 * there, and returns an empty path when the tries run out.
 */
#include "base/UniqueFileName.h"

#include "base/Exception.h"
#include "base/File.h"
#include "base/Lcg.h"
#include "base/String.h"

FilePath MakeUniqueFilePath(const FilePath& path, bool bRemoveExisting, int nMaxTries, bool bRandomSuffix)
{
    Util::Lcg generator;  // seeded from the clock
    const String stem = path.GetFolder().ToString() + path.GetBaseName();
    const String extension = path.GetExtension();
    int nTry = 0;
    // The test comes last, so one name is tried even when nMaxTries is 0 or less.
    do {
        String suffix;
        // Without random suffixes the first try is the plain name and the second has nTry 1, so
        // "a.txt" is followed by "a 2.txt" and "a 3.txt".
        if (bRandomSuffix)
            suffix = String("%1").Arg(generator.NextInt(), 16);
        else if (nTry > 0)
            suffix = String(" %1").Arg(nTry + 1);
        FilePath candidate(stem + suffix + String(".") + extension);
        Util::File file(candidate);
        if (!file.Exists())
            return candidate;
        if (bRemoveExisting) {
            // A file that cannot be removed costs one try and the search moves on; exceptions
            // other than FileIO reach the caller.
            try {
                file.Remove(true);
                return candidate;
            } catch (const Util::Exception::FileIO&) {
            }
        }
        ++nTry;
    } while (nTry < nMaxTries);
    return FilePath();
}
