// CAD file types: names, extensions, dialog filters, the stored type,
// detection from content, renaming, and the survey-line wrappers.

#include "CadTestTrees.h"
#include "cad/BfzFileKind.h"
#include "cad/bfz/CadBfzWriter.h"
#include "cad/bfz/CadFileTypes.h"
#include "cad/bfz/ProjectFileTypes.h"
#include "core/FileOpenError.h"

#include <gtest/gtest.h>

using namespace Kve::cad;
using namespace cadtest;

namespace
{
// Stores the name in the object's texts under the four-character key "name" and hands ownership
// back, so a named child can be built and added in a single expression.
std::unique_ptr<primitive> named(std::unique_ptr<primitive> p, const std::string& name)
{
    p->texts[fourcc("name")] = name;
    return p;
}
} // namespace

TEST(ProjectFileTypes, ExtensionsPathsAndFilters)
{
    // A value without an extension of its own falls back to plain "bfz". That covers 0, the
    // combination 3 (1 | 2) and 256.
    EXPECT_EQ(file_type_extension(0), "bfz");
    EXPECT_EQ(file_type_extension(3), "bfz");
    EXPECT_EQ(file_type_extension(256), "bfz");
    EXPECT_EQ(file_type_extension(32), "vyxhom");
    EXPECT_EQ(file_type_wextension(128), L"bfzcont");
    EXPECT_EQ(GetBfzFileKindExtension(64), "bfzarea");
    // The extension is matched without regard to case. Plain "bfz" gives 0, while a foreign or
    // absent extension gives 4096, so callers can tell "no particular type" from "not recognised".
    const std::pair<const char*, unsigned> paths[] = {
        {"a/b.BfzCont", 128}, {"x.bfz", 0}, {"x.BFZLINE", 1}, {"x.vyxhom", 32}, {"x.txt", 4096}, {"noext", 4096}};
    for (const auto& [path, type] : paths)
        EXPECT_EQ(file_type_from_path(path), type) << path;
    // An entry is a label with its pattern, a bar, the pattern again and a bar. The flag adds one
    // more bar to end the whole list, which is why an empty set gives "" without it and "|" with
    // it.
    EXPECT_EQ(file_type_filter(1 | 2, true),
              "Line Planning Files (*.bfzline)|*.bfzline|Background Files (*.bfzback)|*.bfzback||");
    EXPECT_EQ(file_type_filter(64, false, "Areas"), "Areas (*.bfzarea)|*.bfzarea|");
    EXPECT_EQ(file_type_filter(0, false), "");
    EXPECT_EQ(file_type_filter(0, true), "|");
    // The bit 4096 brings in the general BFZ entry, and it comes after the specific type.
    EXPECT_EQ(file_type_filter(4096 | 8, false), "Annotation Files (*.bfzanno)|*.bfzanno|BFZ Files (*.bfz)|*.bfz|");
}

TEST(CadFileTypes, NamesAndStoredType)
{
    // When bit 2 is combined with another bit, the other one decides the name: 3 is 1 | 2, 6 is 2
    // | 4 and 130 is 2 | 128.
    EXPECT_EQ(file_type_name(3), "Lineplanning");
    EXPECT_EQ(file_type_name(6), "Design_model");
    EXPECT_EQ(file_type_name(130), "Bathymetry");
    EXPECT_EQ(file_type_name(256), "Unknown");
    // Names are compared without regard to case. "Unknown" is itself a known name and maps to 0,
    // whereas empty or unrecognised text gives 4096. "Contours" is among the latter, because the
    // stored name for 128 is "Bathymetry".
    EXPECT_EQ(file_type_from_name("dESIGN_MODEL"), 4u);
    EXPECT_EQ(file_type_from_name("Unknown"), 0u);
    EXPECT_EQ(file_type_from_name(""), 4096u);
    EXPECT_EQ(file_type_from_name("Contours"), 4096u);

    group g;
    // A tree without a FileType entry reads as 2.
    EXPECT_EQ(stored_file_type(g), 2u);
    g.custom["FileType"] = "background";
    // The result tells whether the entry had to change. "background" in lower case already means
    // 2, so it is left alone; 8 replaces it with the name's standard spelling.
    EXPECT_FALSE(store_file_type(g, 2));
    EXPECT_TRUE(store_file_type(g, 8));
    EXPECT_EQ(g.custom.value_or("FileType", ""), "Annotation");
    EXPECT_TRUE(is_annotation(g));
}

TEST(CadFileTypes, DetectionAndPossibleSets)
{
    group empty;
    // With no children there is nothing to rule types out by: detection settles on 64, and the
    // possible set is 67 = 64 | 2 | 1.
    EXPECT_EQ(detect_file_type(empty), 64u);
    EXPECT_EQ(possible_file_types(empty), 67u);

    group mesh;
    mesh.add(std::make_unique<triangle_mesh>());
    EXPECT_EQ(detect_file_type(mesh), 4u);
    // 22 is 16 | 4 | 2. Once the stored type says Design_model, bit 2 drops out and 20 = 16 | 4
    // remains.
    EXPECT_EQ(possible_file_types(mesh), 22u);
    mesh.custom["FileType"] = "Design_model";
    EXPECT_EQ(possible_file_types(mesh), 20u);

    group contours;
    contours.add(named(std::make_unique<group>(), "CONTOURS"));
    contours.children[0].as_group()->add(std::make_unique<line>());
    EXPECT_EQ(detect_file_type(contours), 128u);

    group geoid;
    auto points = named(std::make_unique<group>(), "GEOIDPOINTS");
    points->as_group()->add(std::make_unique<triangle_mesh>());
    geoid.add(std::move(points));
    EXPECT_EQ(detect_file_type(geoid), 16u);
    group notGeoid;
    // The name alone is not enough. It has to belong to a group that holds a mesh, so a line
    // called GEOIDPOINTS does not count.
    notGeoid.add(named(std::make_unique<line>(), "GEOIDPOINTS"));
    EXPECT_FALSE(has_geoid_point_mesh(notGeoid));

    group lines;
    lines.add(std::make_unique<line>());
    // A point beside the line does not keep the tree from being detected as type 1.
    lines.add_point({});
    EXPECT_EQ(detect_file_type(lines), 1u);
    group design;
    design.add(std::make_unique<line>());
    auto a = std::make_unique<area>();
    // An area with a "comd" value next to a line moves the result to 4, where the line and point
    // above gave 1.
    a->reals[fourcc("comd")] = 1;
    design.add(std::move(a));
    EXPECT_EQ(detect_file_type(design), 4u);
    group background;
    background.add(std::make_unique<text_label>());
    EXPECT_EQ(detect_file_type(background), 2u);
    EXPECT_EQ(possible_file_types(background), 2u);
}

TEST(CadFileTypes, ChildNamesBecomeUnique)
{
    group g;
    // The second "a" cannot become "a_1", because a later child already has that name, so it gets
    // "a_2". The first empty name stays and the second becomes "_1". New names must therefore be
    // checked against later siblings as well as earlier ones.
    for (const char* n : {"a", "a", "a_1", "", ""})
        g.add(named(std::make_unique<point_3d>(), n));
    make_child_names_unique(g);
    std::vector<std::string> names;
    // The fallback "?" would reveal a child with no name entry, which an empty string could not.
    for (const auto& c : g.children)
        names.push_back(c.texts.value_or(fourcc("name"), "?"));
    EXPECT_EQ(names, (std::vector<std::string>{"a", "a_2", "a_1", "", "_1"}));
}

TEST(CadFileTypes, FilesAreRewrittenAndRenamed)
{
    scratch_folder dir;
    const std::string path = dir.file("plan.bfz");
    group g;
    g.add(std::make_unique<line>());
    write_bfz(path, g);
    EXPECT_EQ(stored_file_type(path), 2u);
    // The extension bfz maps to 0 while the missing entry reads as 2, so the two disagree.
    EXPECT_FALSE(file_type_matches_extension(path));
    EXPECT_TRUE(store_file_type(path, 2)); // the entry is added
    // The bytes are kept to show that storing the same type a second time leaves the file exactly
    // as it was.
    const std::string once = read_file(path);
    EXPECT_FALSE(store_file_type(path, 2));
    EXPECT_EQ(read_file(path), once);

    // The new type brings a new extension, so the old path is gone afterwards and work must go on
    // with the returned one.
    const std::string moved = change_file_type(path, 1);
    EXPECT_EQ(moved, dir.file("plan.bfzline"));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(file_type_matches_extension(moved));
    EXPECT_EQ(detect_file_type(moved), 1u);
    EXPECT_EQ(possible_file_types(moved), 3u);

    // Another file in the way: neither file changes.
    const std::string other = dir.file("plan.bfzback");
    write_file(other, "someone else's");
    // Changing to type 2 would need the name plan.bfzback, which is taken. The snapshot shows that
    // the stored type inside the file is not altered either when the rename is refused.
    const std::string before = read_file(moved);
    EXPECT_THROW(change_file_type(moved, 2), std::filesystem::filesystem_error);
    EXPECT_EQ(read_file(moved), before);
    EXPECT_EQ(read_file(other), "someone else's");
    // A missing file raises an error instead of reading as the default type 2.
    EXPECT_THROW(stored_file_type(dir.file("missing.bfz")), Kve::file_open_error);
}

TEST(CadFileTypes, SurveyLinesFromLinesAndAreas)
{
    CSurveyLine s;
    // The second section starts at (10, 0, 0), where the first one ends, so the two form one
    // continuous line.
    std::vector<SectionRecord> r = {{0, 0, 0, 10, 0, 0, 0, 0, 10, 1, 2}, {10, 0, 0, 10, 10, 0, 0, 10, 20, 3, 4}};
    s.SetSections(&r);
    auto l = line_from_survey_line(s);
    const CSurveyLine back = survey_line_from_line(*l);
    EXPECT_EQ(back.GetSectionCount(), 2u);

    area a;
    a.edges.emplace_back();
    a.edges.back().geometry.push_back(new geom::line()); // no vertices: no sections
    auto* ring = new geom::line();
    // Three vertices give three sections, since an area's edge is closed: the last section runs
    // from (5, 5) back to (0, 0).
    ring->vertices = {{0, 0}, {5, 0}, {5, 5}};
    a.edges.emplace_back();
    a.edges.back().inner = true;
    a.edges.back().geometry.push_back(ring);
    const auto lines = survey_lines_from_area(a);
    // The edge without vertices still yields a line, merely one with no sections, so the results
    // keep the order and number of the edges.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].LineName(), "outer edge");
    EXPECT_EQ(lines[0].GetSectionCount(), 0u);
    EXPECT_EQ(lines[1].LineName(), "inner edge");
    EXPECT_EQ(lines[1].GetSectionCount(), 3u);
}
