#pragma once
// A grid file opened under the name it is installed as: the name an
// operation or a model gives, else one of the names PROJ's packages install
// the same grid under (the dataset's alternatives), some of which shift the
// other way round.

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Kve::geo2
{

class epsg_dataset;
class grid_position_operation;
class shift_grid;

/// The path a grid file name is opened at; the name itself when not given.
using grid_file_place = std::function<std::string(const std::string&)>;

/// The shift's position operation, its file under the name it gives or else
/// under one it is installed as; `inverse` where the file opened shifts the
/// other way round. Null when none opens or the file holds no shift. A null
/// dataset knows no other name.
std::unique_ptr<grid_position_operation> open_installed_grid(epsg_dataset* dataset, const shift_grid& shift,
                                                             bool& inverse, const grid_file_place& place = {});

/// The grids one set-up found, each file once: a later ask for the same
/// grid shares the operation found first (or learns again that it is
/// missing). Their files are found, not read: each is read when a point
/// first needs it, and one that cannot be read then refuses its points
/// naming the file (the operation's `read_failure`).
class installed_grids
{
public:
    explicit installed_grids(epsg_dataset* dataset) : m_dataset(dataset) {}
    std::shared_ptr<grid_position_operation> open(const shift_grid& shift, bool& inverse);

private:
    struct opened
    {
        std::shared_ptr<grid_position_operation> grid;
        bool inverse = false;
    };
    epsg_dataset* m_dataset;
    std::map<std::string, opened> m_opened;
};

} // namespace Kve::geo2
