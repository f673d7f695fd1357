// Rebuilding the dataset from the SQL scripts the EPSG tables are shipped
// in: one statement per ";", run in order, the first failure stops the run.

#include "geodesy/setup/epsg_dataset.h"

#include "core/Klog.h"
#include "core/TextTrim.h"

#include <sqlite3.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace Kve::geo2
{

namespace
{

constexpr int file_error = 1000;

std::string trimmed(const std::string& line)
{
    return Kve::TrimText(line, Kve::kCSpaceBlanks);
}

void replace_all(std::string& text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

/// Tabs become blanks (runs of blanks stay), and one area name the EPSG
/// scripts spell without its dash gets it back.
std::string tidied(std::string statement)
{
    for (char& c : statement)
        if (c == '\t')
            c = ' ';
    replace_all(statement, "Colombia region", "Colombia - region");
    return statement;
}

} // namespace

int epsg_dataset::run_sql_script(sqlite3* db, const std::string& script_path)
{
    std::ifstream script(script_path, std::ios::binary);
    if (!script)
    {
        report_error(file_error, nullptr, "");
        return 1;
    }
    int result = 1;
    std::string statement;
    std::string line;
    while (std::getline(script, line))
    {
        const std::string piece = trimmed(line);
        statement = statement.empty() ? piece : statement + " " + piece;
        if (statement.empty() || statement.back() != ';')
            continue;
        char* message = nullptr;
        result = sqlite3_exec(db, tidied(statement).c_str(), nullptr, nullptr, &message);
        if (result != SQLITE_OK)
        {
            report_error(result, message, "");
            return result;
        }
        sqlite3_free(message);
        statement.clear();
    }
    return result;
}

bool epsg_dataset::build_from_scripts(const std::string& table_script,
                                      const std::string& row_script)
{
    namespace fs = std::filesystem;
    if (m_path.empty())
    {
        // No dataset file was found: the scripts would fill a stray file
        // beside the working folder and the answer would claim a rebuild.
        report_error(file_error, nullptr, "no dataset file");
        return false;
    }
    close();
    m_loaded = false;
    const fs::path target(m_path);
    const fs::path aside = target.string() + ".new-" + std::to_string(::getpid());
    std::error_code ignored;
    fs::remove(aside, ignored);
    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(aside.c_str(), &db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (opened != SQLITE_OK)
    {
        report_error(opened, nullptr, aside.string());
        sqlite3_close(db);
        return false;
    }
    const bool tables_made = run_sql_script(db, table_script) == 0;
    const bool rows_added = tables_made && run_sql_script(db, row_script) == 0;
    sqlite3_close(db);
    std::error_code renamed;
    if (rows_added)
        fs::rename(aside, target, renamed);
    if (!rows_added || renamed)
    {
        if (renamed)
            report_error(file_error, nullptr, renamed.message());
        Klog::Write(Klog::Error, "EPSG dataset %s: not rebuilt from %s and %s (%s)",
                    m_path.c_str(), table_script.c_str(), row_script.c_str(),
                    last_error().c_str());
        fs::remove(aside, ignored);
        return false;
    }
    return true;
}

} // namespace Kve::geo2
