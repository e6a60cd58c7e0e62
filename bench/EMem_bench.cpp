// The keyframe store under an editing load: adding and finding keyframes in
// a register of 128 (the most a register holds), and the object pools with
// three threads allocating at once, as both suites and the file task do.
#include <benchmark/benchmark.h>

#include <vector>

#include "emem/KfTree.h"
#include "ids/KfCellID.h"

namespace {

constexpr int kRegisterKeyframes = 128;

float timeOf(int i) {
    return 0.5f * static_cast<float>(i);
}

// Keyframes in a scattered order, so the tree rebalances as it would when
// keyframes are inserted between others.
std::vector<int> insertOrder() {
    std::vector<int> order;
    for (int i = 0; i < kRegisterKeyframes; ++i)
        order.push_back((i * 37) % kRegisterKeyframes);
    return order;
}

void BM_KfInsert128(benchmark::State& state) {
    const std::vector<int> order = insertOrder();
    for (auto _ : state) {
        CKfTree tree;
        for (int i : order) {
            CKfCellID cell(1, 0);
            tree.add(*new CRealKeyframe(CEMemSnapTime(timeOf(i)), 1.0f, cell, false),
                     CKfTreeNode::kKfTypeNone);
        }
        benchmark::DoNotOptimize(tree.regenKfNumbers());
    }
    state.SetItemsProcessed(state.iterations() * kRegisterKeyframes);
}
BENCHMARK(BM_KfInsert128);

void BM_KfLookup128(benchmark::State& state) {
    CKfTree tree;
    for (int i : insertOrder()) {
        CKfCellID cell(1, 0);
        tree.add(*new CRealKeyframe(CEMemSnapTime(timeOf(i)), 1.0f, cell, false),
                 CKfTreeNode::kKfTypeNone);
    }
    tree.regenKfNumbers();
    int i = 0;
    for (auto _ : state) {
        CKfTreeNode *atOrBefore = nullptr, *after = nullptr;
        benchmark::DoNotOptimize(tree.lookupKf(timeOf(i) + 0.2f, atOrBefore, after));
        CKfTreeNode* numbered = nullptr;
        benchmark::DoNotOptimize(tree.lookupKf(static_cast<long>(i + 1), numbered));
        benchmark::DoNotOptimize(tree.getStatus(CEMemSnapTime(timeOf(i))));
        i = (i + 1) % kRegisterKeyframes;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KfLookup128);

// Each thread takes and gives back a batch of nodes, keyframes and cells.
void BM_PoolsThreeThreads(benchmark::State& state) {
    constexpr int kBatch = 64;
    std::vector<CKfTreeNode*> nodes(kBatch);
    std::vector<CKfCellID*> cells(kBatch);
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            nodes[i] = new CKfTreeNode(new CKeyframe(CEMemSnapTime(timeOf(i)), false),
                                       CKfTreeNode::kKfTypeNone);
            cells[i] = new CKfCellID(static_cast<uint16_t>(i), 0);
        }
        for (int i = 0; i < kBatch; ++i) {
            delete nodes[i];
            delete cells[i];
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch * 3);
}
BENCHMARK(BM_PoolsThreeThreads)->Threads(3)->UseRealTime();

}  // namespace
