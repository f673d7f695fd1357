// The geoid model factory: which class a definition makes, the project
// files read from their Bfz export, and the prototypes it holds.

#include "geodesy/definitions/grid_model_item.h"
#include "geodesy/operations/settings.h"
#include "geodesy/shifts/geoid_factory.h"
#include "geodesy/shifts/geoid_grid.h"
#include "geodesy/shifts/shift.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <typeinfo>
#include <unistd.h>

using namespace Kve::geo2;

namespace
{

// An interpolation of -1 means the setter is not called at all, so the definition keeps its own
// default for that field.
grid_model_parameters definition(std::int32_t code, const std::string& file,
                                 std::int32_t interpolation = -1)
{
    grid_model_parameters d;
    d.set_code(code, false);
    d.set_file_name(file, false);
    if (interpolation != -1)
        d.set_interpolation(interpolation, false);
    return d;
}

// Each row pits one rule against another. Interpolation 1 gives the spline even for a Bfz name.
// Without an interpolation the name decides, in either letter case, and a GTX name gives no model.
// Code -1 gives none although the row has both a Bfz name and an interpolation.
TEST(GeoidFactory, ClassFollowsInterpolationFormatAndName)
{
    const struct
    {
        const char* name;
        grid_model_parameters d;
        const std::type_info* made; // null: no model
    } cases[] = {
        {"spline whatever the name", definition(5, "site.bfz", 1), &typeid(geoid_grid_spline)},
        {"bilinear", definition(5, "g.gtx", 0), &typeid(geoid_grid_bilinear)},
        {"Bfz in capitals", definition(5, "SITE.BFZ"), &typeid(geoid_tin)},
        {"Bfz model export", definition(5, "site.bfzvom"), &typeid(geoid_tin)},
        {"a GTX grid without interpolation", definition(5, "g.gtx"), nullptr},
        {"no code", definition(-1, "site.bfz", 2), nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<geoid> model(make_geoid_model(c.d));
        if (!c.made)
        {
            EXPECT_EQ(model, nullptr);
            continue;
        }
        // This has to stop the test on null, because typeid of a dereferenced null pointer throws
        // std::bad_typeid.
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(typeid(*model), *c.made);
        ASSERT_NE(model->model(), nullptr) << "the shift item is built with the model";
    }
    // A Bfz name read as a grid has no loader and leaves every point out:
    // the vertical datums' entry makes the TIN too.
    const std::unique_ptr<geoid> tin(make_geoid_grid(definition(5, "x.bfz")));
    EXPECT_EQ(typeid(*tin), typeid(geoid_tin));
    // The same definition that make_geoid_model turns down in the table above yields a bilinear
    // grid through this entry.
    const std::unique_ptr<geoid> grid(make_geoid_grid(definition(5, "g.gtx")));
    EXPECT_EQ(typeid(*grid), typeid(geoid_grid_bilinear));
}

TEST(GeoidFactory, ProjectFileIsReadFromItsBfzExport)
{
    // The process id keeps test runs that go on at the same time out of each other's folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("kve-geoid-factory-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The geoid directory is a setting shared by the whole process, so the old value is kept and
    // put back at the end.
    const std::string saved = settings::directory(directory_kinds::geoid);
    // The pass without the export must come first, since the file made in the second pass stays in
    // the folder.
    for (const bool exported : {false, true})
    {
        SCOPED_TRACE(exported);
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the model looks for it.
        if (exported)
            std::ofstream(folder / "harbour.x.bfzvom") << "x";
        settings::set_directory(directory_kinds::geoid, folder.string() + "/");
        grid_model_parameters d = definition(5, "harbour.x.PRO");
        // This folder differs from the one that holds the export, so a path found in the second
        // pass must come from the settings directory.
        d.set_folder("/projects/old", false);
        const std::unique_ptr<geoid> model(make_geoid_model(d));
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(typeid(*model), typeid(geoid_tin));
        EXPECT_EQ(model->file_name(), "harbour.x.bfzvom");
        if (exported)
            EXPECT_EQ(std::filesystem::path(model->file_path()), folder / "harbour.x.bfzvom");
        else
            EXPECT_EQ(model->folder(), "");
        // The cast gives null for any other shift class. The item must carry the model's final
        // path in both passes, not the .PRO name of the definition.
        const auto* item = dynamic_cast<const shift_tin*>(model->model());
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->tin_file, model->file_path());
    }
    settings::set_directory(directory_kinds::geoid, saved);
    std::filesystem::remove_all(folder);
}

// The steps depend on their order, because they all work on the one prototype table of the
// process.
TEST(GeoidFactory, Prototypes)
{
    const std::unique_ptr<geoid> upper(clone_geoid_prototype("SPLINE"));
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(typeid(*upper), typeid(geoid_grid_spline));
    const std::unique_ptr<geoid> pro(clone_geoid_prototype("pro"));
    ASSERT_NE(pro, nullptr);
    EXPECT_EQ(typeid(*pro), typeid(geoid_tin));
    EXPECT_EQ(clone_geoid_prototype(""), nullptr);

    // Adding under a name already held replaces the prototype, so "tin" now yields a spline.
    add_geoid_prototype("tin", geoid_grid_spline());
    EXPECT_EQ(typeid(*std::unique_ptr<geoid>(clone_geoid_prototype("tin"))),
              typeid(geoid_grid_spline));
    // Clearing removes the built-in names too, and a later lookup does not bring them back.
    // Releasing does: the next lookup finds "tin" with its own class again, not the spline put
    // there above.
    clear_geoid_factory();
    EXPECT_EQ(clone_geoid_prototype("bilinear"), nullptr);
    release_geoid_factory();
    const std::unique_ptr<geoid> fresh(clone_geoid_prototype("tin"));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(typeid(*fresh), typeid(geoid_tin));
}

} // namespace
