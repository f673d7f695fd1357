#pragma once
// An SZ cross-line file for the line-model tests and the fuzz seeds.

#include <string>

/// Three cross lines from x = 0 to x = 20 at y = 0, 10, 20, heights 1.0 to 1.2.
inline std::string CrossLines()
{
    std::string text = "SZ0000 header\n";
    for (int i = 0; i < 3; ++i)
        text += "SZ2051 " + std::to_string(i * 1000) + "\nSZ2060 0 " + std::to_string(i * 1000) + " 2000 " +
                std::to_string(i * 1000) + "\nSZ2070 0 " + std::to_string(100 + 10 * i) + "\n";
    return text;
}
