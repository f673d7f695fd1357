#pragma once
// The datagram of one cycle: the texts of the due outputs joined in list
// order, every byte 31 (the layouts' stand-in for a zero byte) turned into
// a zero. Nothing else is added.
#include <cstdint>
#include <string>
#include <vector>

namespace Kve::Udp
{

/// The bytes to send for `joined`; false (buffer untouched) when it is
/// empty or longer than one IPv4 UDP datagram carries.
bool ComposeDatagram(const std::string& joined, std::vector<std::uint8_t>& buffer, std::size_t& length);

} // namespace Kve::Udp
