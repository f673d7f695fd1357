#pragma once
// The numbers an outside checking program prints, one row a line.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

/// Runs `command` and reads every line of its output as a row of numbers;
/// `status` gets pclose's answer, or -1 where the command could not start.
inline std::vector<std::vector<double>> OracleRows(const std::string& command,
                                                  int* status = nullptr)
{
    std::vector<std::vector<double>> rows;
    FILE* p = popen(command.c_str(), "r");
    if (status)
        *status = -1;
    if (!p)
        return rows;
    char line[4096];
    while (fgets(line, sizeof line, p)) {
        std::istringstream s(line);
        std::vector<double> v;
        double x;
        while (s >> x)
            v.push_back(x);
        rows.push_back(v);
    }
    const int rc = pclose(p);
    if (status)
        *status = rc;
    return rows;
}
