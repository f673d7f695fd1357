/*
 * Takes one datagram at a time through create, send and wait, running one state per Step call. A
 * new machine is in StateNone, where Step does nothing; its user sets StateCreate to begin. Send
 * and Queue keep just the pointer and length, so the bytes must stay valid until the send step has
 * run.
 */
#include "Drivers/Output/DrvKelbrin/UdpSendMachine.h"

#include "core/Klog.h"

#include <netinet/in.h>
#include <sys/socket.h>

namespace Kve::Udp
{

bool UdpSendMachine::IsValidPort(std::int32_t port) { return port >= 1 && port <= 65535; }

std::int32_t UdpSendMachine::StateOfResult(int result)
{
    switch (result)
    {
    case CKVESocket::Pending: return StateWait;
    case CKVESocket::Done: return StateIdle;
    default: return StateCreate;
    }
}

std::int32_t UdpSendMachine::Create()
{
    Close();
    socket = std::make_unique<CKVESocket>(true);
    socket->SetResolver(resolver);
    if (socket->Socket(SOCK_DGRAM, IPPROTO_UDP, AF_INET))
    {
        const int on = 1;
        socket->SetSockOpt(SO_REUSEADDR, &on, sizeof on, SOL_SOCKET);
        // The empty host sends to the broadcast address: without this option
        // every such send fails and the socket is rebuilt each cycle.
        socket->SetSockOpt(SO_BROADCAST, &on, sizeof on, SOL_SOCKET);
    }
    return StateIdle; // a socket that could not be made fails its first send
}

std::int32_t UdpSendMachine::Step()
{
    switch (state)
    {
    case StateCreate: state = Create(); break;
    case StateSend:
        if (!IsValidPort(port))
        {
            // The optional starts empty, so even port 0 is reported the first time. Ports 0, 0,
            // 70000 give two messages.
            if (reportedPort_ != port)
                Klog::Write(Klog::Error, "UDP port %d is outside 1-65535: nothing is sent", port);
            reportedPort_ = port;
            state = StateIdle;
            break;
        }
        // After Close there is no socket, so a send leads to StateCreate.
        state = socket && socket->IsOpen() ? StateOfResult(socket->SendTo(data_, length_, port, host, 0))
                                           : StateCreate;
        break;
    case StateWait: state = socket ? StateOfResult(socket->WaitForSend(0)) : StateCreate; break;
    default: break;
    }
    return state;
}

std::int32_t UdpSendMachine::Send(const std::uint8_t* data, std::size_t length)
{
    // Outside idle the datagram is not taken; the returned state tells the caller.
    if (state != StateIdle) return state;
    Queue(data, length);
    return Step();
}

void UdpSendMachine::Queue(const std::uint8_t* data, std::size_t length)
{
    if (state != StateIdle) return;
    data_ = data;
    length_ = length;
    state = StateSend;
}

void UdpSendMachine::Close()
{
    if (socket) socket->Close();
    socket.reset();
}

} // namespace Kve::Udp
