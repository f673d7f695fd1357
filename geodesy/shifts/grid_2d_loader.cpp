#include "geodesy/shifts/grid_2d_loader.h"

#include "geodesy/shifts/loader_registry.h"

#include <cmath>

namespace Kve::geo2
{

grid_2d_loader::grid_2d_loader(const grid_2d_loader& other) { *this = other; }

grid_2d_loader& grid_2d_loader::operator=(const grid_2d_loader& other)
{
    if (this != &other) {
        first.reset();
        second.reset();
        if (other.first)
            first.reset(other.first->clone());
        if (other.second)
            second.reset(other.second->clone());
    }
    return *this;
}

grid_loader& grid_2d_loader::need(const char* operation) const
{
    if (!first)
        throw geo_error(std::string("grid_2d_loader::") + operation + " - No loader exists for grid file!");
    return *first;
}

void grid_2d_loader::create(const std::string& keyword, const std::string& file)
{
    first.reset();
    second.reset();
    if (file.empty())
        return;
    const grid_loader* prototype = find_grid_loader(keyword);
    if (!prototype)
        throw geo_error("grid_2d_loader::create - Could not create loader for format: '" + keyword + "'");
    first.reset(prototype->clone());
    first->set_file(file);
}

void grid_2d_loader::create(const std::string& keyword, const std::string& first_file,
                            const std::string& second_file)
{
    if (first_file.empty() || second_file.empty()) {
        create(keyword, first_file);
        return;
    }
    first.reset();
    second.reset();
    const grid_loader* prototype = find_grid_loader(keyword);
    if (!prototype)
        throw geo_error("grid_2d_loader::create - Could not create loader for format: '" + keyword + "'");
    first.reset(prototype->clone());
    second.reset(prototype->clone());
    first->set_file(first_file);
    second->set_file(second_file);
}

bool grid_2d_loader::initialize(coordinate_kind kind, const double scale[3], double mask)
{
    grid_loader& f = need("initialize");
    if (second) {
        f.set_units(kind, scale[0], mask);
        second->set_units(kind, scale[1], mask);
        const bool a = f.prepare();
        const bool b = second->prepare();
        return a && b;
    }
    f.set_units(kind, scale, mask);
    return f.prepare();
}

bool grid_2d_loader::prepare()
{
    bool ok = first ? first->prepare() : false;
    if (second)
        ok = second->prepare() && ok;
    return ok;
}

bool grid_2d_loader::is_prepared() const
{
    const auto ready = [](const grid_loader* f) { return f->header_read && f->columns > 0 && f->rows > 0; };
    return first && ready(first.get()) && (!second || ready(second.get()));
}

void grid_2d_loader::select_sub_grid(std::int32_t index)
{
    if (first)
        first->select_sub_grid(index);
    if (second)
        second->select_sub_grid(index);
}

void grid_2d_loader::set_dynamic_cell_edge(std::uint32_t half)
{
    if (first)
        first->set_dynamic_cell_edge(half);
    if (second)
        second->set_dynamic_cell_edge(half);
}

void grid_2d_loader::to_window(std::int32_t& column, std::int32_t& row) const
{
    if (first)
        first->to_window(column, row);
}

bool grid_2d_loader::in_window(std::int32_t column, std::int32_t row) const
{
    return first && first->in_window(column, row);
}

bool grid_2d_loader::is_loaded() const
{
    if (!first)
        return false;
    return second ? first->loaded && second->loaded : first->loaded;
}

double grid_2d_loader::value_minimum(int component) const
{
    const grid_loader* l = component == 0 ? first.get() : second.get();
    return l ? l->value_minimum : 0.0;
}

double grid_2d_loader::value_maximum(int component) const
{
    const grid_loader* l = component == 0 ? first.get() : second.get();
    return l ? l->value_maximum : 0.0;
}

double grid_2d_loader::mask_value(int component) const
{
    const grid_loader* l = component == 0 ? first.get() : second.get();
    return l ? l->mask_value : 0.0;
}

bool grid_2d_loader::has_mask() const { return first && std::abs(first->mask_value) > 2.220446049250313e-16; }

const axis_limits& grid_2d_loader::x_limits() const { return need("x_limits").x_limits; }
const axis_limits& grid_2d_loader::y_limits() const { return need("y_limits").y_limits; }
const axis_limits& grid_2d_loader::x_limits_loaded() const { return need("x_limits_loaded").x_loaded; }
const axis_limits& grid_2d_loader::y_limits_loaded() const { return need("y_limits_loaded").y_loaded; }
const datum_ellipsoid& grid_2d_loader::source_ellipsoid() const { return need("source_ellipsoid").source_ellipsoid; }
const datum_ellipsoid& grid_2d_loader::target_ellipsoid() const { return need("target_ellipsoid").target_ellipsoid; }

bool grid_2d_loader::source_ellipsoid_matches(const datum_ellipsoid& e, double tolerance) const
{
    return first && first->source_ellipsoid_equals(e, tolerance);
}

bool grid_2d_loader::target_ellipsoid_matches(const datum_ellipsoid& e, double tolerance) const
{
    return first && first->target_ellipsoid_equals(e, tolerance);
}

bool grid_2d_loader::read_data(std::vector<double>& a, std::vector<double>& b)
{
    grid_loader& f = need("read_data");
    if (second)
        return f.read_all(a) && second->read_all(b);
    return f.read_all(a, b);
}

bool grid_2d_loader::read_data(std::int32_t column, std::int32_t row, std::vector<double>& a,
                               std::vector<double>& b)
{
    grid_loader& f = need("read_data");
    if (second)
        return f.read_window_at(column, row, a) && second->read_window_at(column, row, b);
    return f.read_window_at(column, row, a, b);
}

bool grid_2d_loader::read_data_around(double x, double y, std::vector<double>& a, std::vector<double>& b)
{
    grid_loader& f = need("read_data_around");
    if (second)
        return f.read_window_around(x, y, a) && second->read_window_around(x, y, b);
    return f.read_window_around(x, y, a, b);
}

bool grid_2d_loader::read_rows(std::int64_t r0, std::int64_t height, std::int64_t c0, std::int64_t width, double* a,
                               double* b)
{
    return first && !second && first->read_rows(r0, height, c0, width, a, b);
}

bool grid_2d_loader::read_data(std::vector<value_pair>& pairs)
{
    pairs.clear();
    grid_loader& f = need("read_data");
    if (!second)
        return f.read_all(pairs);
    std::vector<double> a;
    std::vector<double> b;
    if (!f.read_all(a) || !second->read_all(b) || a.size() != b.size())
        return false;
    pairs.resize(a.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        pairs[i] = {a[i], b[i]};
    return true;
}

} // namespace Kve::geo2
