// The file explorer over a tree of N folders, every one remembered as
// expanded, as the preset browser keeps them in the preferences: the
// remembered list applied to the tree, each folder looking itself up. The
// cost grows with N (times the look-up's log N), not with N squared.
#include "base/Path.h"
#include "ui/lists/FileExplorer.h"
#include "ui/lists/FileExplorerNode.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Ten folders at the top, the rest spread below them.
class FolderTree {
public:
    explicit FolderTree(int64_t n)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "scrall-explorer-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            m_root = pattern;
        char name[32];
        for (int64_t i = 0; i < n; ++i) {
            std::snprintf(name, sizeof(name), "Folder %lld", static_cast<long long>(i % 10));
            std::filesystem::path path = m_root / name;
            if (i >= 10) {
                std::snprintf(name, sizeof(name), "Presets %lld", static_cast<long long>(i));
                path /= name;
            }
            std::filesystem::create_directories(path);
        }
    }
    ~FolderTree()
    {
        std::error_code error;
        std::filesystem::remove_all(m_root, error);
    }

    String GetRoot() const { return String(m_root.c_str()); }

private:
    std::filesystem::path m_root;
};

// Range 0: the folders.
void BM_ApplyExpandedFolders(benchmark::State& state)
{
    const FolderTree tree(state.range(0));
    UI::FileExplorer explorer;
    explorer.SetRootFolder(tree.GetRoot());
    std::vector<String> vRemembered;
    explorer.m_pRoot->SetSubtreeExpanded(tree.GetRoot(), true, vRemembered);
    explorer.GetExpandedFolders(vRemembered);
    for (auto _ : state) {
        explorer.m_pRoot->SetExpandedFolders(vRemembered);
        benchmark::DoNotOptimize(explorer.m_pRoot->m_bExpanded);
    }
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_ApplyExpandedFolders)
    ->RangeMultiplier(3)
    ->Range(1000, 9000)
    ->Complexity(benchmark::oNLogN)
    ->Unit(benchmark::kMillisecond);

} // namespace
