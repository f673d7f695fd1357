// Reading and writing large CAD Bfz files against the plain copy tools in
// the same run: a 45 MiB triangle mesh (read from memory) and a 200 MiB
// point cloud (read from the file stream). The target is at most twice the
// time of `cat` for reading and of `cp` for writing.

#include "cad/bfz/CadBfzReader.h"
#include "cad/bfz/CadBfzWriter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

namespace
{
using namespace Kve::cad;

const std::filesystem::path folder =
    std::filesystem::temp_directory_path() / ("kve_cad_bench_" + std::to_string(::getpid()));

std::unique_ptr<group> mesh_tree()
{
    auto g = std::make_unique<group>();
    auto m = std::make_unique<triangle_mesh>();
    // 24 bytes a vertex, 12 a triangle: about 45 MiB.
    const std::size_t n = 1'000'000;
    m->vertices.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        m->vertices[i] = {double(i % 1000), double(i / 1000), double(i % 7)};
    m->triangles.resize(2 * n - 4 * 1000);
    for (std::size_t i = 0; i < m->triangles.size(); ++i)
        m->triangles[i] = {std::uint32_t(i / 2), std::uint32_t(i / 2 + 1), std::uint32_t(i / 2 + 1000)};
    g->add(std::move(m));
    return g;
}

std::unique_ptr<group> cloud_tree()
{
    auto g = std::make_unique<group>();
    auto c = std::make_unique<point_cloud>();
    c->points.resize(200ull * 1024 * 1024 / 24);
    for (std::size_t i = 0; i < c->points.size(); ++i)
        c->points[i] = {double(i), double(i) * 0.5, 1.0};
    g->add(std::move(c));
    return g;
}

const std::string& file_of(const std::string& name, std::unique_ptr<group> (*make)())
{
    static std::map<std::string, std::string> made;
    auto& path = made[name];
    if (path.empty())
    {
        std::filesystem::create_directories(folder);
        path = (folder / name).string();
        write_bfz(path, *make());
    }
    return path;
}

const std::string& mesh_file() { return file_of("mesh.bfz", mesh_tree); }
const std::string& cloud_file() { return file_of("cloud.bfz", cloud_tree); }

/// Runs a shell command per iteration; the files are made beforehand.
void run_tool(benchmark::State& state, const std::string& command)
{
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError(command.c_str());
}

void BM_ReadMesh(benchmark::State& state)
{
    const std::string& path = mesh_file(); // made before the clock runs
    for (auto _ : state)
    {
        group g(path);
        benchmark::DoNotOptimize(g.children.size());
    }
}
void BM_CatMesh(benchmark::State& state)
{
    const std::string command = "cat " + mesh_file() + " > /dev/null";
    run_tool(state, command);
}

void BM_ReadCloud(benchmark::State& state)
{
    const std::string& path = cloud_file();
    for (auto _ : state)
    {
        group g(path);
        benchmark::DoNotOptimize(g.children.size());
    }
}
void BM_CatCloud(benchmark::State& state)
{
    const std::string command = "cat " + cloud_file() + " > /dev/null";
    run_tool(state, command);
}

void BM_WriteCloud(benchmark::State& state)
{
    const group g(cloud_file());
    const std::string out = (folder / "written.bfz").string();
    for (auto _ : state)
        write_bfz(out, g);
}
void BM_CopyCloud(benchmark::State& state)
{
    const std::string command = "cp " + cloud_file() + " " + (folder / "copied.bfz").string();
    run_tool(state, command);
}

BENCHMARK(BM_ReadMesh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatMesh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCloud)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatCloud)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCloud)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyCloud)->Unit(benchmark::kMillisecond);

struct cleanup {
    ~cleanup() { std::filesystem::remove_all(folder); }
} remove_files;
} // namespace
