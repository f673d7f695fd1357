/*
 * Copies the joined text into a reusable send buffer that grows but does not shrink, so `length`
 * tells how much to send.
 */
#include "Drivers/Output/DrvKelbrin/DatagramComposer.h"

#include "Drivers/Output/DrvKelbrin/UdpSendMachine.h"

#include <algorithm>

namespace Kve::Udp
{

bool ComposeDatagram(const std::string& joined, std::vector<std::uint8_t>& buffer, std::size_t& length)
{
    if (joined.empty() || joined.size() > UdpSendMachine::kMaxPayload) return false;
    if (buffer.size() < joined.size()) buffer.resize(joined.size());
    std::transform(joined.begin(), joined.end(), buffer.begin(), [](char c) {
        // Bytes 65, 31, 66 become 65, 0, 66; the length stays 3.
        return static_cast<std::uint8_t>(c == 31 ? 0 : c);
    });
    length = joined.size();
    return true;
}

} // namespace Kve::Udp
