#include "core/IpcLockGuards.h"
#include "core/MultiIPCBuffer.h"
#include "platform/IpcName.h"
#include "platform/NamedEvent.h"
#include "platform/NamedMutex.h"

#include "platform/tests/ChildProcess.h"
#include "platform/tests/IpcNamesTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

using namespace Kve;
using KveTest::Child;
using Platform::NamedEvent;

namespace
{

using LockTest = KveTest::IpcNamesTest;

// A child that takes a lock, reports it and then waits to be told to go.
int HoldLock(const std::string& name, bool exclusive, NamedEvent& held, NamedEvent& release)
{
    IpcReaderWriterLock lock(name);
    if (!(exclusive ? lock.LockExclusive(-1) : lock.LockShared(-1)))
        return 1;
    held.Set();
    release.Wait(20000);
    exclusive ? lock.UnlockExclusive() : lock.UnlockShared();
    return 0;
}

} // namespace

TEST_F(LockTest, ReadersShareAndAWaitingWriterTimesOutCleanly)
{
    const std::string name = Name("rw");
    NamedEvent held1(Name("h1")), held2(Name("h2")), release(Name("go"));
    Child r1([&] { return HoldLock(name, false, held1, release); });
    Child r2([&] { return HoldLock(name, false, held2, release); });
    ASSERT_TRUE(held1.Wait(10000));
    ASSERT_TRUE(held2.Wait(10000));

    IpcReaderWriterLock lock(name);
    EXPECT_EQ(lock.ReaderCount(), 2);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(lock.LockExclusive(100));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(90));
    EXPECT_FALSE(lock.IsLocked());
    // The failed writer let go of the turnstile: readers still get in.
    {
        SharedLockGuard guard(&lock, 1000);
        EXPECT_TRUE(guard.Acquired());
        EXPECT_EQ(lock.ReaderCount(), 3);
    }
    release.Set();
    EXPECT_EQ(r1.Wait(), 0);
    EXPECT_EQ(r2.Wait(), 0);
    ExclusiveLockGuard writer(&lock, 1000);
    EXPECT_TRUE(writer.Acquired());
}

TEST_F(LockTest, ReaderArrivingBehindAWaitingWriterWaitsForIt)
{
    const std::string name = Name("turn");
    NamedEvent held(Name("h")), release(Name("go")), writerIn(Name("w"));
    Child reader([&] { return HoldLock(name, false, held, release); });
    ASSERT_TRUE(held.Wait(10000));
    Child writer([&] {
        IpcReaderWriterLock lock(name);
        if (!lock.LockExclusive(-1))
            return 1;
        writerIn.Set();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        lock.UnlockExclusive();
        return 0;
    });
    // The writer waits for the room once it holds the turnstile: seen from
    // here as a turnstile that cannot be taken (a loaded machine may take
    // long to start the writer; the bound is an alarm).
    Platform::NamedMutex turnstile(name + "_MUX2");
    const auto alarm = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Platform::Taken(turnstile.Lock(0)) && std::chrono::steady_clock::now() < alarm)
    {
        turnstile.Unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    IpcReaderWriterLock late(name);
    EXPECT_FALSE(late.LockShared(50)); // held at the turnstile
    release.Set();
    ASSERT_TRUE(late.LockShared(10000));
    EXPECT_TRUE(writerIn.IsSet()); // the writer went first
    late.UnlockShared();
    EXPECT_EQ(reader.Wait(), 0);
    EXPECT_EQ(writer.Wait(), 0);
}

TEST_F(LockTest, DeadHolderDoesNotBlockOthers)
{
    for (const bool exclusive : {true, false})
    {
        SCOPED_TRACE(exclusive ? "writer killed" : "reader killed");
        const std::string name = Name(exclusive ? "deadw" : "deadr");
        NamedEvent held(Name("h")), never(Name("never"));
        Child holder([&] { return HoldLock(name, exclusive, held, never); });
        ASSERT_TRUE(held.Wait(10000));
        holder.Kill();

        IpcReaderWriterLock lock(name);
        ASSERT_TRUE(lock.LockExclusive(5000));
        lock.UnlockExclusive();
        ASSERT_TRUE(lock.LockShared(5000));
        EXPECT_EQ(lock.ReaderCount(), 1);
        lock.UnlockShared();
    }
}

// A peer that keeps the lock (alive, or stopped under a debugger or by
// SIGSTOP) holds an unlimited wait only until the waiting process cancels
// its unlimited waits; a lock nobody keeps is still taken after the cancel.
// The cancel is the process's: each case cancels in a child of its own.
TEST_F(LockTest, CancelledUnlimitedWaitsGiveUpOnALockAPeerKeeps)
{
    enum class Holder
    {
        None,
        Writer,
        Reader
    };
    struct WaitCase
    {
        const char* name;
        Holder holder;
        bool exclusive;
        bool taken;
    };
    const WaitCase cases[] = {
        {"reader, nobody holds it", Holder::None, false, true},
        {"writer, nobody holds it", Holder::None, true, true},
        {"reader behind a writer", Holder::Writer, false, false},
        {"writer behind a writer", Holder::Writer, true, false},
        {"writer behind a reader", Holder::Reader, true, false},
    };
    for (const WaitCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string name = Name("cancel");
        IpcReaderWriterLock holder(name);
        if (c.holder != Holder::None)
        {
            ASSERT_TRUE(c.holder == Holder::Writer ? holder.LockExclusive(1000) : holder.LockShared(1000));
        }
        Child waiter([&] {
            IpcReaderWriterLock lock(name);
            IpcReaderWriterLock::CancelUnlimitedWaits();
            const bool taken = c.exclusive ? lock.LockExclusive(-1) : lock.LockShared(-1);
            if (taken)
                c.exclusive ? lock.UnlockExclusive() : lock.UnlockShared();
            return taken ? 1 : 0;
        });
        EXPECT_EQ(waiter.Wait(), c.taken ? 1 : 0);
        if (c.holder != Holder::None)
            c.holder == Holder::Writer ? holder.UnlockExclusive() : holder.UnlockShared();
        // The waiter that gave up left nothing held.
        EXPECT_TRUE(holder.LockExclusive(1000));
        holder.UnlockExclusive();
    }
}

// A reader whose release meets a peer keeping the reader count's guard
// ends once it cancels its unlimited waits; the count it leaves raised is
// dropped when its process has ended.
TEST_F(LockTest, ACancelledReleaseLeavesACountThatIsDroppedWithItsProcess)
{
    const std::string name = Name("release");
    NamedEvent in(Name("in")), guarded(Name("g"));
    Child reader([&] {
        IpcReaderWriterLock lock(name);
        if (!lock.LockShared(1000))
            return 1;
        in.Set();
        if (!guarded.Wait(10000))
            return 2;
        IpcReaderWriterLock::CancelUnlimitedWaits();
        lock.UnlockShared();
        return lock.IsLocked() ? 3 : 0;
    });
    ASSERT_TRUE(in.Wait(10000));
    Platform::NamedMutex countGuard(name + "_MUX1");
    ASSERT_TRUE(Platform::Taken(countGuard.Lock(1000)));
    guarded.Set();
    EXPECT_EQ(reader.Wait(), 0);
    countGuard.Unlock();
    IpcReaderWriterLock lock(name);
    EXPECT_EQ(lock.ReaderCount(), 1);
    ASSERT_TRUE(lock.LockExclusive(5000));
    EXPECT_EQ(lock.ReaderCount(), 0);
    lock.UnlockExclusive();
}

TEST_F(LockTest, WriterKilledWhileHoldingBufferLeavesReaderWorking)
{
    const std::string name = Name("killbuf");
    NamedEvent held(Name("h"));
    MultiIPCBuffer reader(name);
    Child writer([&] {
        MultiIPCBuffer w(name);
        w.LockExclusive(-1);
        w.AddBlock(1, 64, 0);
        w.Unlock();
        w.LockExclusive(-1);
        w.AddBlock(2, 64, 0); // new generation, then dies holding the lock
        held.Set();
        ::pause();
        return 0;
    });
    ASSERT_TRUE(held.Wait(10000));
    writer.Kill();
    ASSERT_TRUE(reader.LockShared(5000));
    EXPECT_EQ(reader.GetBlockCount(), 2);
    reader.Unlock();
}

// One writer and two readers hammer one buffer. Under the exclusive lock the
// writer fills its block with one value throughout, sometimes growing it;
// a reader must never see a mixture, nor a change counter going backwards.
TEST_F(LockTest, ThreeProcessStressKeepsInvariants)
{
    const std::string name = Name("stress");
    NamedEvent stop(Name("stop"));
    { MultiIPCBuffer setup(name); setup.LockExclusive(-1); setup.AddBlock(1, 64, 0); setup.Unlock(); }

    Child writer([&] {
        MultiIPCBuffer w(name);
        for (std::uint32_t n = 1; !stop.IsSet(); ++n)
        {
            if (!w.LockExclusive(5000))
                return 1;
            if (n % 16 == 0)
                w.ResizeBlock(0, 64 + 4 * (n % 97), true);
            const std::uint32_t size = w.GetBlockSize(0);
            auto* words = static_cast<std::uint32_t*>(w.GetBlockData(0));
            for (std::uint32_t i = 0; i < size / 4; ++i)
                words[i] = n;
            w.Unlock();
        }
        return 0;
    });
    auto readerBody = [&] {
        MultiIPCBuffer r(name);
        std::int32_t lastChange = -1;
        int reads = 0;
        while (!stop.IsSet() || reads < 10)
        {
            if (!r.LockShared(5000))
                return 1;
            const std::int32_t change = r.GetChangeCounter();
            const std::uint32_t size = r.GetBlockSize(0);
            const auto* words = static_cast<const std::uint32_t*>(std::as_const(r).GetBlockData(0));
            bool same = true;
            for (std::uint32_t i = 1; i < size / 4; ++i)
                same = same && words[i] == words[0];
            r.Unlock();
            if (!same)
                return 2;
            if (change < lastChange)
                return 3;
            lastChange = change;
            ++reads;
        }
        return 0;
    };
    Child reader1(readerBody);
    Child reader2(readerBody);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    stop.Set();
    EXPECT_EQ(writer.Wait(), 0);
    EXPECT_EQ(reader1.Wait(), 0);
    EXPECT_EQ(reader2.Wait(), 0);

    MultiIPCBuffer check(name);
    ASSERT_TRUE(check.LockShared(1000));
    EXPECT_GT(check.GetChangeCounter(), 10);
    check.Unlock();
}
