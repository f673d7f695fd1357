#include "UdpReceiver.h"

#include <sstream>
#include <stdexcept>

namespace KelbrinTest
{

UdpReceiver::UdpReceiver(const std::string& address, double idleSeconds, double firstWaitSeconds)
{
    const std::string command = std::string("/usr/bin/python3 ") + KVE_TEST_DATA_DIR + "/udp_receiver.py " +
                                address + " " + std::to_string(idleSeconds) + " " +
                                std::to_string(firstWaitSeconds > 0 ? firstWaitSeconds : idleSeconds);
    pipe_ = ::popen(command.c_str(), "r");
    if (!pipe_ || std::fscanf(pipe_, "%d", &port_) != 1)
        throw std::runtime_error("udp_receiver.py did not start");
}

UdpReceiver::~UdpReceiver()
{
    if (pipe_) ::pclose(pipe_);
}

std::vector<Datagram> UdpReceiver::Finish()
{
    std::vector<Datagram> received;
    std::vector<char> line(200000);
    while (std::fgets(line.data(), static_cast<int>(line.size()), pipe_))
    {
        std::istringstream in(line.data());
        Datagram d;
        std::string hex;
        if (!(in >> d.receivedNs)) continue;
        in >> hex;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            d.bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        received.push_back(std::move(d));
    }
    ::pclose(pipe_);
    pipe_ = nullptr;
    return received;
}

} // namespace KelbrinTest
