// The reader and writer against an independent Python implementation of the
// format (tests/data/bfz_tool.py, written from the byte tables alone): its
// bare and wrapped files read to the tree it reads, it reads ours, and
// write -> read -> write gives the same bytes.

#include "CadTestTrees.h"
#include "cad/bfz/CadBfzReader.h"
#include "cad/bfz/CadBfzWriter.h"
#include "cad/model/FunctionVisitor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

using namespace Kve::cad;
using namespace cadtest;

namespace
{
const std::string tool = std::string(KVE_TEST_DATA_DIR) + "/bfz_tool.py";

// Returns what the tool writes to standard output. If the pipe cannot be opened, the result is a
// message instead, which the comparisons with "" or with a summary then show in the test log.
std::string run(const std::string& arguments)
{
    const std::string command = "/usr/bin/python3 " + tool + " " + arguments;
    // With pclose as the deleter, the pipe is closed and the child process waited for on leaving
    // the function, before the caller looks at files the tool has produced.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return "cannot run " + command;
    std::string out;
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe.get()))
        out.append(buffer, n);
    return out;
}

/// "kind id count name" per object in pre-order, as the tool prints it.
std::string summary(const group& root)
{
    // Indexed by type code, so the order must follow the codes. The empty strings fill positions 0
    // and 7.
    static const char* kinds[] = {"", "grup", "icon", "line", "area", "pcld", "tmsh", "", "labl"};
    std::string out;
    function_call_visitor v([&](const primitive& o) {
        // The count stays 0 for kinds without a branch below, such as points and labels.
        std::size_t n = 0;
        if (const auto* g = o.as_group())
            n = g->children.size();
        else if (const auto* l = o.as_line())
            n = l->components.size();
        else if (const auto* a = o.as_area())
            n = a->edges.size();
        else if (const auto* c = o.as_point_cloud())
            n = c->points.size();
        else if (const auto* m = o.as_triangle_mesh())
            n = m->triangles.size();
        // The text is compared as a whole with the tool's output, so spacing and the final newline
        // matter, and an object without a name still leaves the space after its count.
        out += std::string(kinds[o.type_code()]) + " " + std::to_string(o.id) + " " + std::to_string(n) + " " +
               o.texts.value_or(fourcc("name"), "") + "\n";
    });
    root.accept(v);
    return out;
}
} // namespace

TEST(IndependentBfzTool, FilesItWritesReadAlike)
{
    scratch_folder dir;
    const std::string bare = dir.file("bare.bfz"), wrapped = dir.file("wrapped.bfz"), rewritten = dir.file("re.bfz");
    ASSERT_EQ(run("make bare " + bare), "");
    ASSERT_EQ(run("make wrapped " + wrapped), "");
    // The tool's own rewrite of the bare file is the reference for both inputs: once read, the
    // wrapped file must write to the same bytes as the bare one.
    ASSERT_EQ(run("rewrite " + bare + " " + rewritten), "");
    const std::string expected = read_file(rewritten);
    // Without this check, an empty reference could hide that nothing was produced.
    ASSERT_FALSE(expected.empty());

    group fromBare(bare);
    group fromWrapped(wrapped);
    EXPECT_EQ(summary(fromBare), run("summary " + bare));
    EXPECT_EQ(summary(fromWrapped), run("summary " + wrapped));
    const std::string ours = write_bfz(fromBare);
    // Comparing inside EXPECT_TRUE keeps binary file contents out of the failure message.
    EXPECT_TRUE(ours == expected) << "our rewrite differs from the tool's";
    EXPECT_TRUE(write_bfz(fromWrapped) == expected);
    // write -> read -> write
    write_file(dir.file("ours.bfz"), ours);
    EXPECT_TRUE(write_bfz(group(dir.file("ours.bfz"))) == ours);
}

TEST(IndependentBfzTool, ItReadsOurFiles)
{
    scratch_folder dir;
    const std::string ours = dir.file("ours.bfz"), rewritten = dir.file("re.bfz");
    write_bfz(ours, *full_tree());
    ASSERT_EQ(run("rewrite " + ours + " " + rewritten), "");
    group back(ours);
    // Both sides start from the same file on disk, so a difference points to how it is read and
    // not to how the tree was built.
    EXPECT_EQ(run("summary " + ours), summary(back));
    EXPECT_TRUE(read_file(rewritten) == write_bfz(back)) << "the tool's rewrite of our file differs from ours";
}
