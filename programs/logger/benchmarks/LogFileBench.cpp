// The logger's file layer (lock, held-back text, write) over 10 files
// against plain appends of the same texts; the target is at most 1.5 times
// the plain time.
#include <benchmark/benchmark.h>

#include "programs/logger/CLogFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const std::string kText = "$KVLOG,20261218,030000.000,5212345.678,612345.678,12.345,0.0123*5A\r\n";

// The process id keeps parallel runs apart. Both benchmarks of one run use the same folder, and
// each removes it at its end.
fs::path Folder()
{
    const fs::path dir = fs::temp_directory_path() / ("kve_logbench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

void LogFileLayer(benchmark::State& state)
{
    const fs::path dir = Folder();
    std::vector<std::unique_ptr<Kve::Logger::CLogFile>> files;
    for (int i = 0; i < 10; ++i)
        files.push_back(std::make_unique<Kve::Logger::CLogFile>((dir / ("f" + std::to_string(i))).string(), true));
    // No other process is expected to hold these locks, so a Write normally costs three system
    // calls (lock, write, unlock) against one in the plain loop.
    for (auto _ : state)
        for (auto& file : files) file->Write(kText);
    // One iteration writes ten texts, so 1000 iterations count as 10000 items.
    state.SetItemsProcessed(state.iterations() * 10);
    // Closes the files before their folder goes; the transfer method is still 0, so none is
    // transferred.
    files.clear();
    fs::remove_all(dir);
}

void PlainAppends(benchmark::State& state)
{
    const fs::path dir = Folder();
    std::vector<int> files;
    // Truncated and appended to like the files above, so both loops start from empty files.
    for (int i = 0; i < 10; ++i)
        files.push_back(::open((dir / ("p" + std::to_string(i))).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_TRUNC, 0644));
    for (auto _ : state)
        for (int fd : files) benchmark::DoNotOptimize(::write(fd, kText.data(), kText.size()));
    state.SetItemsProcessed(state.iterations() * 10);
    for (int fd : files) ::close(fd);
    fs::remove_all(dir);
}
} // namespace

BENCHMARK(LogFileLayer);
BENCHMARK(PlainAppends);
