// The CRS catalogue files: the input read as a user file and as a
// predefined file into fresh catalogues, each written back as groups.
// The catalogue runs without an EPSG dataset: reading needs none.

#include "fuzz/FuzzInput.h"
#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/wkt/crs_catalogue.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Kve::geo2::wkt::crs_catalogue;
    static Kve::geo2::epsg_dataset no_dataset("/nonexistent/kve-fuzz.db");
    const KveFuzz::MemoryFile file(data, size);
    crs_catalogue as_predefined(no_dataset, file.Path(), "", "");
    crs_catalogue as_user(no_dataset, "", file.Path(), "");
    as_user.read_file(crs_catalogue::user);
    for (const crs_catalogue* catalogue : {&as_predefined, &as_user})
        if (catalogue->root() != nullptr)
        {
            std::string out;
            std::int32_t indent = 0;
            crs_catalogue::write_group(out, catalogue->root(), indent);
            std::vector<Kve::geo2::wkt::crs_catalogue_entry*> found;
            const_cast<crs_catalogue*>(catalogue)->search("a  b", found);
        }
    return 0;
}
