// The file explorer over a tree of N folders, every one remembered as
// expanded, as the preset browser keeps them in the preferences: the
// remembered list applied to the tree, each folder looking itself up. The
// cost grows with N (times the look-up's log N), not with N squared.
#include "base/Path.h"
#include "support/FolderTree.h"
#include "ui/lists/FileExplorer.h"
#include "ui/lists/FileExplorerNode.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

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
