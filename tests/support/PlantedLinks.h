#pragma once

#include "base/Lcg.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

// Links planted beside a file a writer is about to write, at the names a
// temporary file takes when its letters come from a generator seeded with
// the clock (STEM, the hexadecimal number, ".EXT"), for every second of
// the next minutes, plus any names given: each to a file of its own that
// is not there. A writer that writes through one makes that file, and one
// that renames one over its target leaves a link there.
class PlantedLinks {
public:
    PlantedLinks(const std::string& folder, const std::string& stem, const std::string& extension,
                 const std::vector<std::string>& names = {})
    {
        const unsigned uNow = unsigned(std::time(nullptr));
        std::vector<std::string> all = names;
        for (unsigned uSeed = uNow - 2; uSeed < uNow + 180; ++uSeed) {
            Util::Lcg generator{checked_value<unsigned>(uSeed)};
            char hex[16];
            std::snprintf(hex, sizeof hex, "%X", generator.NextInt());
            all.push_back(stem + hex + "." + extension);
        }
        for (const std::string& name : all) {
            const std::string victim = folder + "/victim-" + std::to_string(m_vLinks.size());
            if (::symlink(victim.c_str(), (folder + "/" + name).c_str()) == 0)
                m_vLinks.push_back({folder + "/" + name, victim});
        }
    }

    size_t GetCount() const { return m_vLinks.size(); }

    // The first link written through or moved away, or empty.
    std::string FindWrittenThrough() const
    {
        for (const Link& link : m_vLinks) {
            struct stat info;
            if (::lstat(link.m_victim.c_str(), &info) == 0 || ::lstat(link.m_path.c_str(), &info) != 0 ||
                !S_ISLNK(info.st_mode))
                return link.m_path;
        }
        return std::string();
    }

private:
    struct Link {
        std::string m_path;
        std::string m_victim;
    };
    std::vector<Link> m_vLinks;
};
