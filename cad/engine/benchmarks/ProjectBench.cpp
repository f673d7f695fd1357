// Opening (with the SET validation of every opening) and writing a project
// of 1000 survey lines of 100 points, against the same rows written and
// read through plain SQLite in the same run. Target: at most 3 times the
// plain SQLite time.
#include "cad/engine/CTMProjectFile.h"
#include "core/MessageNotifier.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

// Times a full open and write of one project, the steps of it separately, and a plain SQLite run
// over a comparable set of rows as the yardstick. The engine benchmarks share one project file,
// which is built when its path is first asked for and kept for the rest of the process. Each of
// them asks for the path before its timed loop, so building the file is not measured. What stands
// inside a loop is what the benchmark reports; objects made before it are setup.
constexpr int kSets = 1000;
constexpr int kPoints = 100;

std::string Folder()
{
    static const std::string folder = [] {
        auto path = std::filesystem::temp_directory_path() / "kve-engine-bench";
        std::filesystem::create_directories(path);
        return path.string();
    }();
    return folder;
}

const std::string& ProjectPath()
{
    // The static is initialised once, so the path is handed out only after the file has been
    // written and the project that made it is gone.
    static const std::string path = [] {
        const std::string p = Folder() + "/bench.pro";
        std::filesystem::remove(p);
        CTMProjectFile project(p.c_str(), 1, 0, 1);
        std::vector<double> xs(kPoints), ys(kPoints), zs(kPoints, -10.0);
        for (int s = 0; s < kSets; ++s)
        {
            for (int i = 0; i < kPoints; ++i)
            {
                xs[static_cast<std::size_t>(i)] = 500000.0 + i * 10.0;
                ys[static_cast<std::size_t>(i)] = 6200000.0 + s * 25.0;
            }
            project.AddSet(xs.data(), ys.data(), zs.data(), kPoints, "Line " + std::to_string(s), -1, -1);
        }
        project.Write(nullptr, 1, 0);
        return p;
    }();
    return path;
}

void ProjectOpenValidateWrite(benchmark::State& state)
{
    const std::string& path = ProjectPath();
    for (auto _ : state)
    {
        // The project is constructed and destroyed in every iteration, so its destructor counts
        // towards the time too.
        CTMProjectFile project(path.c_str(), 1, 0, 1);
        benchmark::DoNotOptimize(project.m_nLastError);
        project.Write(nullptr, 1, 0);
    }
}
BENCHMARK(ProjectOpenValidateWrite)->Unit(benchmark::kMillisecond);

void PlainSqliteSameRows(benchmark::State& state)
{
    const std::string path = Folder() + "/plain.db";
    for (auto _ : state)
    {
        // The tables are created anew in each iteration; with the old file in place CREATE TABLE
        // would fail.
        std::filesystem::remove(path);
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        // BEGIN opens one transaction for all the inserts, closed by the COMMIT below. Without it
        // SQLite would commit each of the 201000 rows on its own, and the yardstick would measure
        // commits instead of rows.
        sqlite3_exec(db,
                     "CREATE TABLE points(rec INTEGER PRIMARY KEY, x REAL, y REAL, z REAL, kp REAL, setrec INTEGER);"
                     "CREATE TABLE sets(rec INTEGER PRIMARY KEY, name TEXT);"
                     "CREATE TABLE vertices(rec INTEGER, seq INTEGER, point INTEGER, PRIMARY KEY(rec, seq)) "
                     "WITHOUT ROWID; BEGIN;",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* point = nullptr;
        sqlite3_stmt* set = nullptr;
        sqlite3_stmt* vertex = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO points VALUES(?,?,?,?,?,?)", -1, &point, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO sets VALUES(?,?)", -1, &set, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO vertices VALUES(?,?,?)", -1, &vertex, nullptr);
        int rec = 0;
        for (int s = 0; s < kSets; ++s)
        {
            const int setRec = ++rec + kPoints;
            for (int i = 0; i < kPoints; ++i)
            {
                sqlite3_bind_int(point, 1, ++rec);
                sqlite3_bind_double(point, 2, 500000.0 + i * 10.0);
                sqlite3_bind_double(point, 3, 6200000.0 + s * 25.0);
                sqlite3_bind_double(point, 4, -10.0);
                // The spacing of 10 m expressed in km: point 99 gets 0.99.
                sqlite3_bind_double(point, 5, i * 0.01);
                sqlite3_bind_int(point, 6, setRec);
                sqlite3_step(point);
                // A statement that has been stepped must be reset before new values can be bound
                // to it.
                sqlite3_reset(point);
                sqlite3_bind_int(vertex, 1, setRec);
                sqlite3_bind_int(vertex, 2, i + 1);
                sqlite3_bind_int(vertex, 3, rec);
                sqlite3_step(vertex);
                sqlite3_reset(vertex);
            }
            sqlite3_bind_int(set, 1, ++rec);
            // SQLITE_TRANSIENT makes SQLite copy the text, since the temporary string is gone at
            // the end of this line, before the step.
            sqlite3_bind_text(set, 2, ("Line " + std::to_string(s)).c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(set);
            sqlite3_reset(set);
        }
        sqlite3_finalize(point);
        sqlite3_finalize(set);
        sqlite3_finalize(vertex);
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
        // Read every row back, as opening does.
        double sum = 0.0;
        sqlite3_stmt* read = nullptr;
        sqlite3_prepare_v2(db, "SELECT x, y, z, kp FROM points", -1, &read, nullptr);
        while (sqlite3_step(read) == SQLITE_ROW)
            sum += sqlite3_column_double(read, 0) + sqlite3_column_double(read, 3);
        sqlite3_finalize(read);
        // The order is that of the table's primary key, so the rows can be read in key order
        // without a sort.
        sqlite3_prepare_v2(db, "SELECT point FROM vertices ORDER BY rec, seq", -1, &read, nullptr);
        while (sqlite3_step(read) == SQLITE_ROW)
            sum += sqlite3_column_int(read, 0);
        // Statements have to be finalised before the close; sqlite3_close refuses with SQLITE_BUSY
        // while one is open.
        sqlite3_finalize(read);
        benchmark::DoNotOptimize(sum);
        sqlite3_close(db);
    }
}
BENCHMARK(PlainSqliteSameRows)->Unit(benchmark::kMillisecond);

} // namespace

namespace
{

void EngineReadOnly(benchmark::State& state)
{
    const std::string& path = ProjectPath();
    for (auto _ : state)
    {
        // A new engine per iteration keeps each read from starting on the state of the one before.
        Kve::TM::CTMEngine engine;
        int lock = 0;
        benchmark::DoNotOptimize(engine.TM_ReadProject(path, &lock));
    }
}
BENCHMARK(EngineReadOnly)->Unit(benchmark::kMillisecond);

void EngineReadWrite(benchmark::State& state)
{
    const std::string& path = ProjectPath();
    Kve::TM::CTMEngine engine;
    int lock = 0;
    // The project is read once ahead of the loop, so the time reported is that of writing alone.
    engine.TM_ReadProject(path, &lock);
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.TM_WriteProject(1, path, &lock));
}
BENCHMARK(EngineReadWrite)->Unit(benchmark::kMillisecond);

void ValidateOnly(benchmark::State& state)
{
    // Opening happens once, outside the loop; the repeated validations all run on the same loaded
    // project.
    CTMProjectFile project(ProjectPath().c_str(), 1, 0, 1);
    for (auto _ : state)
        project.ValidateSets();
}
BENCHMARK(ValidateOnly)->Unit(benchmark::kMillisecond);

void DeriveRadiiOnly(benchmark::State& state)
{
    CTMProjectFile project(ProjectPath().c_str(), 1, 0, 1);
    for (auto _ : state)
        project.DeriveAllRadiiFromRadiusPoints();
}
BENCHMARK(DeriveRadiiOnly)->Unit(benchmark::kMillisecond);

} // namespace
