// The grid files of the shift models: NTv2, GTX, Surfer, NADCON, NGS,
// NRCan, latitude-longitude and east-north grids. The first byte picks the
// format; the rest is the file. A grid that loads is read whole and in a
// window, and applied through an operation at points inside, on the edge of
// and outside it.

#include "fuzz/FuzzInput.h"
#include "geodesy/shifts/grid_shift_operation.h"
#include "geodesy/shifts/loader_registry.h"

#include <memory>

namespace
{

using namespace Kve::geo2;

const char* const keywords[] = {"ntv2", "gtx", "dsbb", "nadcon", "ngs", "nrcan", "lldlld", "eednnd"};

void Apply(operation& op, double x0, double x1, double y0, double y1)
{
    for (const auto& [x, y] : {std::pair{(x0 + x1) / 2, (y0 + y1) / 2}, {x0, y0}, {x1, y1}, {x0 - 1, y1 + 1}}) {
        const coordinate c("", kinds::geographic_radian, {x, y, 10.0});
        op.apply_forward(c);
        op.apply_reverse(c);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::string keyword = keywords[data[0] % 8];
    const KveFuzz::MemoryFile file(data + 1, size - 1);
    const double scale[3] = {1.0, 1.0, 1.0};
    std::unique_ptr<grid_loader> l(make_grid_loader(keyword));
    l->set_units(kinds::geographic_degree, scale, 0.0);
    l->set_file(file.Path());
    if (!l->prepare())
        return 0;
    std::vector<double> a;
    std::vector<double> b;
    if (!l->too_large)
        keyword == "ntv2" ? l->read_all(a, b) : l->read_all(a);
    l->read_window_at(1, 1, a);
    const double x0 = l->x_limits.minimum, x1 = l->x_limits.maximum;
    const double y0 = l->y_limits.minimum, y1 = l->y_limits.maximum;
    if (data[0] & 0x80) {
        grid_position_operation op(kinds::geographic_degree, data[0] & 0x40 ? 1 : 0, 0, keyword, scale, 0.0,
                                   file.Path(), "");
        Apply(op, x0, x1, y0, y1);
    } else {
        grid_height_operation op(kinds::geographic_degree, data[0] & 0x40 ? 1 : 0, 0, keyword, scale, 0.0,
                                 file.Path());
        Apply(op, x0, x1, y0, y1);
    }
    return 0;
}
