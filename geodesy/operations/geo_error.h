#pragma once
// The base of every exception the geodesy library raises. The text is kept
// as given: the library's own texts carry their "geo2::error: " prefix.

#include <stdexcept>
#include <string>

namespace Kve::geo2
{

class geo_error : public std::runtime_error
{
public:
    explicit geo_error(const std::string& message) : std::runtime_error(message) {}
};

} // namespace Kve::geo2
