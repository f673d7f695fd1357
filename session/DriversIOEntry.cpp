/*
 * Derives yes-or-no answers and text parts from the raw values an entry supplies through its
 * virtual getters.
 */
#include "session/DriversIOEntry.h"

#include "core/TextFields.h"

#include <stdexcept>

namespace DriversIO {

bool Entry::IsKnownDriverType() const
{
    // Fetched once, since the virtual getter may have to search for its value.
    const auto type = GetDriverType();
    return type == 0 || type == 1 || type == 2;
}

std::string Entry::GetExecutableBaseName() const
{
    const std::string commandLine = GetCommandLine();
    const auto dot = commandLine.find('.');
    return dot == std::string::npos ? std::string{} : commandLine.substr(0, dot);
}

bool Entry::IsNoNameDriver() const { return GetCommandLine().find("NoName.exe") != std::string::npos; }

bool Entry::IsLaserScanner() const
{
    // Unsigned wrap-around makes one comparison test both ends of 200000 to 209999: id 199999
    // becomes 4294967295 and fails.
    const auto offset = static_cast<std::uint32_t>(GetId()) - 200000u;
    return offset <= 9999u && GetDescription().find("Laser Scanning -") != std::string::npos;
}

bool Entry::HasCustomDriverSpecificSettings() const
{
    // Tests the prefix only; CustomDriverSpecificSettingsDialogId also demands exactly two parts
    // around '='.
    return GetDriverSpecificSettings().compare(0, 6, "CUSTOM") == 0;
}

std::string Entry::CustomDriverSpecificSettingsDialogId() const
{
    const auto parts = ::SplitStdString(GetDriverSpecificSettings(), '=');
    if (parts.size() == 2 && parts[0] == "CUSTOM")
        return parts[1];
    throw std::runtime_error(
        "CustomDriverSpecificSettingsDialogId called, but no custom DSS exist for this driver");
}

bool Entry::HasDeviceControl() const
{
    const auto control = GetDeviceControl();
    return control >= 1 && control <= 3;
}

} // namespace DriversIO
