#pragma once
// Points the geodesy settings' shift folder at a folder for one test and
// gives every folder back when the test ends.

#include "geodesy/operations/settings.h"

#include <string>

namespace KveTest
{

class ShiftFolder
{
public:
    explicit ShiftFolder(const std::string& folder = "/usr/share/proj/")
        : m_folders(Kve::geo2::settings::directories())
    {
        Kve::geo2::settings::set_directory(Kve::geo2::directory_kinds::shift, folder);
    }
    ~ShiftFolder() { Kve::geo2::settings::set_directories(m_folders); }
    ShiftFolder(const ShiftFolder&) = delete;
    ShiftFolder& operator=(const ShiftFolder&) = delete;

private:
    Kve::geo2::settings::directory_list m_folders;
};

} // namespace KveTest
