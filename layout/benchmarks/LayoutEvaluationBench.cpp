// Records per second of a ten-item layout (Line Offset: across, along, KP,
// bearing, steering state; Grid Result: status, depth, altitude; Sound
// Velocity: distance, mean) evaluated from the end-to-end fixture and
// composed with CRC-32, against the same ten values set through the typed
// setters alone. Target: at most three times the formatting alone, and at
// least 100,000 records a second.

#include "layout/tests/LayoutEvaluationFixture.h"

#include <benchmark/benchmark.h>

namespace
{
using EvaluationTest::LayoutEvaluationFixture;

struct TenItems
{
    LayoutEvaluationFixture f;
    std::vector<CRynexItem*> items;

    TenItems()
    {
        f.layout.items.clear();
        f.layout.AddItem(EvaluationTest::MakeGroup(406, {418, 419, 421, 413, 417}));
        auto grid = EvaluationTest::MakeGroup(708, {710, 717, 716});
        grid->property.source = 2;
        grid->property.fileName = f.gridPath;
        grid->property.layer = 0;
        f.layout.AddItem(std::move(grid));
        f.layout.AddItem(EvaluationTest::MakeGroup(154, {158, 164}));
        f.layout.header.output.headerPending = 0;
        f.layout.CollectOutputItems(items);
    }
};

void BM_EvaluateAndCompose(benchmark::State& state)
{
    TenItems t;
    int i = 0;
    for (auto _ : state)
    {
        t.f.EvaluateRecord(i++ % 6);
        benchmark::DoNotOptimize(LayoutEvaluationFixture::Compose(t.f.layout, t.items));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_SettersAlone(benchmark::State& state)
{
    TenItems t;
    double x = 1.0;
    for (auto _ : state)
    {
        for (CRynexItem* item : t.items)
        {
            if (item->itemId == 417)
                item->SetValueText("On the Line, Moving Forward");
            else if (item->itemId == 710)
                item->SetValueInt(0);
            else
                item->SetValueDouble(x);
        }
        x += 0.001;
        benchmark::DoNotOptimize(t.items.front()->valueText);
    }
    state.SetItemsProcessed(state.iterations());
}
} // namespace

BENCHMARK(BM_EvaluateAndCompose);
BENCHMARK(BM_SettersAlone);
