// The send state machine against Debian's python3 listening on loopback
// addresses: datagrams arrive byte for byte, the loopback broadcast needs
// the broadcast option, ports outside 1-65535 and unknown names send
// nothing, and a failure rebuilds the socket.
#include <gtest/gtest.h>

#include "Drivers/Output/DrvKelbrin/DatagramComposer.h"
#include "Drivers/Output/DrvKelbrin/UdpSendMachine.h"
#include "UdpReceiver.h"
#include "core/Klog.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <string>
#include <vector>

using namespace Kve::Udp;
using KelbrinTest::UdpReceiver;

namespace
{

// Counts the error lines of the program log while it lives.
struct LogCounter
{
    LogCounter()
    {
        connection = Klog::GetSubscribers().connect(
            [this](const CKVETime&, Klog::eSeverity, const std::string& text) { lines.push_back(text); });
        Klog::Configure(4, 8, 0, nullptr, false, 0, false, false);
    }
    ~LogCounter() { connection.disconnect(); }
    boost::signals2::connection connection;
    std::vector<std::string> lines;
};

UdpSendMachine ReadyMachine(const std::string& host, int port)
{
    UdpSendMachine machine;
    machine.host = host;
    machine.port = port;
    machine.state = StateCreate;
    EXPECT_EQ(machine.Step(), StateIdle);
    return machine;
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

} // namespace

TEST(SendMachine, DatagramsArriveByteForByteOnLoopback)
{
    UdpReceiver receiver("127.0.0.1", 1.0);
    UdpSendMachine machine = ReadyMachine("127.0.0.1", receiver.Port());
    std::vector<std::uint8_t> buffer;
    std::size_t length = 0;
    const std::string texts[] = {std::string("$GPXXX,1*7A\r\n") + '\x1f' + "B", "second"};
    for (const std::string& text : texts)
    {
        ASSERT_TRUE(ComposeDatagram(text, buffer, length));
        EXPECT_EQ(machine.Send(buffer.data(), length), StateIdle);
    }
    const auto received = receiver.Finish();
    ASSERT_EQ(received.size(), 2u);
    std::vector<std::uint8_t> first = Bytes(texts[0]);
    first[first.size() - 2] = 0; // byte 31 goes on the wire as 0
    EXPECT_EQ(received[0].bytes, first);
    EXPECT_EQ(received[1].bytes, Bytes("second"));
}

TEST(SendMachine, LoopbackBroadcastArrivesWithBroadcastOption)
{
    UdpReceiver receiver("127.255.255.255", 1.0);
    UdpSendMachine machine = ReadyMachine("127.255.255.255", receiver.Port());
    const auto text = Bytes("broadcast");
    EXPECT_EQ(machine.Send(text.data(), text.size()), StateIdle);
    // Without the option the system refuses the send and the machine
    // rebuilds its socket: that is what the create step now prevents.
    int on = 0;
    socklen_t size = sizeof on;
    ASSERT_EQ(::getsockopt(machine.socket->sock, SOL_SOCKET, SO_BROADCAST, &on, &size), 0);
    EXPECT_EQ(on, 1);
    const auto received = receiver.Finish();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].bytes, text);
}

TEST(SendMachine, PortsOutsideTheRangeSendNothingAndAreLoggedOnce)
{
    UdpReceiver receiver("127.0.0.1", 0.5);
    // 70000 would have gone to port 4464 (70000 mod 65536) before.
    for (int port : {70000, 0, -5})
    {
        LogCounter log;
        UdpSendMachine machine = ReadyMachine("127.0.0.1", port);
        const auto text = Bytes("nothing");
        EXPECT_EQ(machine.Send(text.data(), text.size()), StateIdle) << port;
        EXPECT_EQ(machine.Send(text.data(), text.size()), StateIdle) << port;
        EXPECT_EQ(log.lines.size(), 1u) << port;
    }
    EXPECT_TRUE(receiver.Finish().empty());
}

TEST(SendMachine, TextsLongerThanOneDatagramAreRefused)
{
    std::vector<std::uint8_t> buffer(16, 7);
    std::size_t length = 3;
    EXPECT_FALSE(ComposeDatagram(std::string(70000, 'x'), buffer, length));
    EXPECT_FALSE(ComposeDatagram("", buffer, length));
    EXPECT_EQ(length, 3u);
    EXPECT_TRUE(ComposeDatagram(std::string(UdpSendMachine::kMaxPayload, 'x'), buffer, length));
    EXPECT_EQ(length, UdpSendMachine::kMaxPayload);
}

TEST(SendMachine, NamesResolveAndUnknownNamesFailUnlogged)
{
    UdpReceiver receiver("127.0.0.1", 1.0);
    {
        UdpSendMachine machine = ReadyMachine("localhost", receiver.Port());
        const auto text = Bytes("by name");
        EXPECT_EQ(machine.Send(text.data(), text.size()), StateIdle);
    }
    {
        LogCounter log;
        UdpSendMachine machine;
        // A stub resolver: no name query leaves the machine.
        machine.resolver = [](const std::string&, in_addr&) { return false; };
        machine.host = "no-such-host";
        machine.port = receiver.Port();
        machine.state = StateCreate;
        machine.Step();
        const auto text = Bytes("lost");
        EXPECT_EQ(machine.Send(text.data(), text.size()), StateCreate);
        EXPECT_TRUE(log.lines.empty());
        EXPECT_EQ(machine.Step(), StateIdle); // rebuilt
    }
    const auto received = receiver.Finish();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].bytes, Bytes("by name"));
}

TEST(SendMachine, PendingSendIsPolledUntilItGoesOut)
{
    UdpReceiver receiver("127.0.0.1", 1.0);
    UdpSendMachine machine = ReadyMachine("127.0.0.1", receiver.Port());
    // A tiny send buffer makes the system refuse a burst of large datagrams.
    const int small = 1;
    machine.socket->SetSockOpt(SO_SNDBUF, &small, sizeof small, SOL_SOCKET);
    const std::vector<std::uint8_t> big(60000, 'a');
    int pending = 0, sent = 0;
    for (int i = 0; i < 50 && pending == 0; ++i)
    {
        const auto state = machine.Send(big.data(), big.size());
        if (state == StateWait) ++pending;
        else if (state == StateIdle) ++sent;
    }
    if (pending)
    {
        std::int32_t state = StateWait;
        for (int i = 0; i < 2000 && state == StateWait; ++i) state = machine.Step();
        EXPECT_EQ(state, StateIdle);
        ++sent;
    }
    const auto received = receiver.Finish();
    EXPECT_LE(received.size(), static_cast<std::size_t>(sent));
    EXPECT_GE(received.size(), 1u);
}
