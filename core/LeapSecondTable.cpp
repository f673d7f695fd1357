#include "core/LeapSecondTable.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Kve
{
namespace
{

// The list counts seconds from 1900-01-01 (MJD 15020); each line holds the
// instant from which a new TAI - UTC holds. A rise by one second is a leap
// second at the end of the day before that instant.
constexpr std::int64_t kMjdOf1900 = 15020;

std::vector<std::int32_t> ReadLeapDays()
{
    const char* folder = std::getenv("TZDIR");
    std::ifstream in(std::string(folder && *folder ? folder : "/usr/share/zoneinfo") + "/leap-seconds.list");
    std::vector<std::int32_t> days;
    long long previousOffset = -1;
    for (std::string line; std::getline(in, line);)
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        long long since1900 = 0, offset = 0;
        if (!(fields >> since1900 >> offset) || since1900 < 0 || since1900 % 86400 != 0)
            continue;
        if (previousOffset >= 0 && offset == previousOffset + 1)
            days.push_back(static_cast<std::int32_t>(kMjdOf1900 + since1900 / 86400 - 1));
        previousOffset = offset;
    }
    std::sort(days.begin(), days.end());
    return days;
}

const std::vector<std::int32_t>& LeapDays()
{
    static const std::vector<std::int32_t> days = ReadLeapDays();
    return days;
}

} // namespace

bool EndsInLeapSecond(std::int32_t mjd)
{
    const std::vector<std::int32_t>& days = LeapDays();
    return std::binary_search(days.begin(), days.end(), mjd);
}

std::int32_t LeapSecondsBefore(std::int32_t mjd)
{
    const std::vector<std::int32_t>& days = LeapDays();
    // Most times lie after the last leap second.
    if (days.empty() || mjd > days.back())
        return static_cast<std::int32_t>(days.size());
    return static_cast<std::int32_t>(std::lower_bound(days.begin(), days.end(), mjd) - days.begin());
}

} // namespace Kve
