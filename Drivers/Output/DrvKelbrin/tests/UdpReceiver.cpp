/*
 * Starts a Python script through popen and collects the UDP datagrams it hears. The constructor
 * waits for the script to print its port, so Port() is valid once the constructor returns.
 * Finish() sends the marker datagram, then reads the script's output to its end, one line a
 * datagram.
 */
#include "UdpReceiver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <sstream>
#include <stdexcept>

namespace KelbrinTest
{

UdpReceiver::UdpReceiver(const std::string& address, double idleSeconds, double firstWaitSeconds,
                         const std::string& copyPath)
    : address_(address)
{
    const std::string command = std::string("/usr/bin/python3 ") + KVE_TEST_DATA_DIR + "/udp_receiver.py " +
                                address + " " + std::to_string(idleSeconds) + " " +
                                std::to_string(firstWaitSeconds > 0 ? firstWaitSeconds : idleSeconds) +
                                (copyPath.empty() ? std::string() : " '" + copyPath + "'");
    // The shell splits the command; the quotes keep a copy path with spaces one argument.
    pipe_ = ::popen(command.c_str(), "r");
    if (!pipe_ || std::fscanf(pipe_, "%d", &port_) != 1)
        throw std::runtime_error("udp_receiver.py did not start");
}

UdpReceiver::~UdpReceiver()
{
    if (pipe_) ::pclose(pipe_);
}

void UdpReceiver::SendEndMarker() const
{
    const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (socket < 0) return;
    // Without SO_BROADCAST, sending to a broadcast address is refused.
    const int on = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port_));
    ::inet_pton(AF_INET, address_.c_str(), &to.sin_addr);
    static const char marker[] = "KVE-RECEIVER-END";
    ::sendto(socket, marker, std::strlen(marker), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    ::close(socket);
}

std::vector<Datagram> UdpReceiver::Finish()
{
    SendEndMarker();
    std::vector<Datagram> received;
    // The largest IPv4 UDP payload, 65507 bytes, takes 131014 hex digits, so line and time stamp
    // fit.
    std::vector<char> line(200000);
    while (std::fgets(line.data(), static_cast<int>(line.size()), pipe_))
    {
        std::istringstream in(line.data());
        Datagram d;
        std::string hex;
        if (!(in >> d.receivedNs)) continue;
        in >> hex;
        // "0aff" gives 10 and 255; an empty datagram has no digits and stays in the list with no
        // bytes.
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            d.bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        received.push_back(std::move(d));
    }
    ::pclose(pipe_);
    // Keeps the destructor from closing the pipe again.
    pipe_ = nullptr;
    return received;
}

} // namespace KelbrinTest
