// One UDP output cycle at 10 and 100 Hz: the texts of 10 outputs joined
// into a datagram and sent by the send state machine to a receiver on
// 127.0.0.1; the delay from the due instant to the receiver's timestamp
// (p50, p99; target p99 <= 1 ms) and the jitter of the arrival intervals.
#include <benchmark/benchmark.h>

#include "Drivers/Output/DrvKelbrin/DatagramComposer.h"
#include "Drivers/Output/DrvKelbrin/UdpSendMachine.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

using Clock = std::chrono::steady_clock;
using namespace Kve::Udp;

namespace
{

// The due instant is read anew from the clock in each iteration, so lateness in one cycle does not
// shorten the next. An arrival interval is therefore the period plus that cycle's wake-up, compose
// and send time.
void Cycles(benchmark::State& state)
{
    const int hz = static_cast<int>(state.range(0));
    const auto period = std::chrono::microseconds(1000000 / hz);
    const int receiver = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    // The port stays zero from the initialiser, so bind picks a free one and getsockname below
    // reads it back for the sender.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(receiver, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(receiver, reinterpret_cast<sockaddr*>(&address), &size);

    UdpSendMachine machine;
    machine.host = "127.0.0.1";
    machine.port = ntohs(address.sin_port);
    machine.state = StateCreate;
    // Stepped once from StateCreate ahead of the loop, so this work is not part of the delays.
    machine.Step();
    std::vector<std::string> texts(10, "$KVUDP,030000.000,5212345.678,612345.678,12.345*5A\r\n");
    std::vector<std::uint8_t> buffer(65535);
    std::vector<double> delays, arrivals;
    std::vector<char> incoming(65536);
    for (auto _ : state)
    {
        auto due = Clock::now() + period;
        std::this_thread::sleep_until(due);
        std::string joined;
        for (const auto& t : texts) joined += t;
        std::size_t length = 0;
        ComposeDatagram(joined, buffer, length);
        machine.Send(buffer.data(), length);
        ::recv(receiver, incoming.data(), incoming.size(), 0);
        // Taken once the blocking recv has returned, so the delay covers the sleep's overrun,
        // joining, composing, sending and the loopback.
        const auto now = Clock::now();
        delays.push_back(std::chrono::duration<double, std::micro>(now - due).count());
        arrivals.push_back(std::chrono::duration<double, std::micro>(now.time_since_epoch()).count());
    }
    std::sort(delays.begin(), delays.end());
    if (!delays.empty())
    {
        state.counters["p50_us"] = delays[delays.size() / 2];
        // With 200 delays the index is 198, the second largest; the min keeps the index inside
        // short runs.
        state.counters["p99_us"] = delays[std::min(delays.size() - 1, delays.size() * 99 / 100)];
    }
    double sum = 0, squares = 0;
    for (std::size_t i = 1; i < arrivals.size(); ++i)
    {
        const double d = arrivals[i] - arrivals[i - 1];
        sum += d;
        squares += d * d;
    }
    if (arrivals.size() > 2)
    {
        const double n = static_cast<double>(arrivals.size() - 1);
        // Standard deviation of the intervals as mean square minus squared mean: 9000 and 11000 us
        // give 101e6 - 100e6, so 1000 us. Rounding can push the difference just below zero, hence
        // the max before the root.
        state.counters["jitter_us"] = std::sqrt(std::max(0.0, squares / n - (sum / n) * (sum / n)));
    }
    ::close(receiver);
}

} // namespace

// Real time counts because a cycle mostly sleeps; 200 iterations take about 20 s at 10 Hz and 2 s
// at 100 Hz.
BENCHMARK(Cycles)->Arg(10)->Arg(100)->Iterations(200)->UseRealTime();
