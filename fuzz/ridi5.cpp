// Ridi5 grids, plain or inside a Bfz container: opened read-only from the
// input and sampled in every layer at both levels. A metadata text that is
// not JSON is refused with the JSON parse error, as documented.

#include "core/JsonUtilities.h"
#include "fuzz/FuzzInput.h"
#include "grids/Ridi5Grid.h"
#include "grids/Ridi5Sampling.h"

#include <utility>

namespace
{

void SampleAll(Kve::Ridi5::grid& g)
{
    (void)g.illumination_key();
    (void)g.coordinate_system();
    (void)g.partition_count();
    int layers = 0;
    for (const Kve::Ridi5::grid_layer& layer : g.layers().layers())
    {
        if (++layers > 16)
            break;
        Kve::Ridi5::configuration_ptr configuration;
        if (!g.layer_configuration(layer.id, configuration) || !configuration)
            continue;
        if (configuration->record_size() <= 0 || configuration->record_size() > 1 << 16)
            continue;
        Kve::Ridi5::surface_grid_cell_data cell(configuration);
        for (std::int32_t level : {0, 1})
            for (const auto& [x, y] : {std::pair{130.5, -0.5}, {255.9, -127.5}, {0.5, 0.5}, {-1.0, -200.0}})
                Kve::Ridi5::grid_sample(g, cell, layer.id, level, x, y);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const KveFuzz::MemoryFile file(data, size);
    Kve::Ridi5::grid g;
    try
    {
        if (g.open(file.Path(), true))
        {
            SampleAll(g);
            g.refresh();
            if (g.is_open())
                SampleAll(g);
        }
    }
    catch (const Kve::Json::Parse_error&)
    {
    }
    g.close();
    return 0;
}
