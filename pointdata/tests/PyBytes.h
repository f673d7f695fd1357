#pragma once
// Bytes built by an independent Python expression (struct.pack ...), so that
// stored forms are checked against the byte tables, not against our writer.

#include "pointdata/tests/RunTool.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace PointDataTest
{

inline std::vector<char> PyBytes(const std::string& expression)
{
    int rc = -1;
    const std::string hex = RunTool("/usr/bin/python3 -c \"import struct,sys; sys.stdout.write((" +
                                        expression + ").hex())\"",
                                    &rc);
    if (rc != 0)
        throw std::runtime_error("python failed for " + expression);
    std::vector<char> out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

inline std::string Hex(const std::vector<char>& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (char c : bytes)
    {
        s += digits[static_cast<unsigned char>(c) >> 4];
        s += digits[c & 15];
    }
    return s;
}

} // namespace PointDataTest
