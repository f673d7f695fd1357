// Building and reading layout-sized documents: the layout writer adds one
// element per item and some twenty attributes to each.

#include "core/CMarkup.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

std::string BuildLayout(int items)
{
    CMarkup doc("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n");
    doc.AddElem("tbl_Generic");
    doc.IntoElem();
    doc.AddElem("Items");
    doc.IntoElem();
    for (int i = 0; i < items; ++i)
    {
        doc.AddElem("Item");
        for (int a = 0; a < 20; ++a)
            doc.SetAttrib("Attribute" + std::to_string(a), "value " + std::to_string(i * a));
    }
    return doc.GetDoc();
}

void BuildDocument(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildLayout(static_cast<int>(state.range(0))));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BuildDocument)->Arg(50)->Arg(200)->Arg(1000);

void ParseAndWalk(benchmark::State& state)
{
    const std::string text = BuildLayout(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        CMarkup doc(text);
        doc.FindElem();
        doc.IntoElem();
        doc.FindElem("Items");
        doc.IntoElem();
        std::size_t total = 0;
        while (doc.FindElem("Item"))
            total += doc.GetAttrib("Attribute19").size();
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(ParseAndWalk)->Arg(200)->Arg(1000);

// One element with n attributes read one by one, as the layout reader reads
// an item with many translator rules: linear in n, not quadratic.
void ReadManyAttributes(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::string text = "<a";
    for (int i = 0; i < n; ++i)
        text += " n" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    text += "/>";
    CMarkup doc(text);
    doc.FindElem();
    for (auto _ : state)
    {
        std::size_t total = 0;
        for (int i = 0; i < n; ++i)
            total += doc.GetAttrib("n" + std::to_string(i)).size();
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(ReadManyAttributes)->Arg(100)->Arg(1000)->Arg(10000);

} // namespace
