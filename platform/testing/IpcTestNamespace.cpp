// Linked into every test program: the process works in a shared-memory name
// space of its own, below the one the test run gives it, and removes what it
// made there when it ends. Tests that run side by side never meet, and a test
// run leaves nothing behind in /dev/shm however its tests end their objects.

#include "platform/IpcName.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace
{

constexpr const char* kOwnerVariable = "KVE_IPC_TEST_PROCESS";

class IpcTestNamespace
{
public:
    IpcTestNamespace()
    {
        // A test program started by a test shares its starter's objects.
        if (std::getenv(kOwnerVariable))
        {
            m_owner = 0;
            return;
        }
        ::setenv(kOwnerVariable, std::to_string(m_owner).c_str(), 1);
        const char* outer = std::getenv("KVE_IPC_NAMESPACE");
        m_space = (outer && *outer ? std::string(outer) + "." : std::string("test.")) + "p" + std::to_string(m_owner);
        ::setenv("KVE_IPC_NAMESPACE", m_space.c_str(), 1);
    }

    ~IpcTestNamespace()
    {
        // A forked child that exits must not take its parent's objects along.
        if (m_owner == 0 || ::getpid() != m_owner)
            return;
        ::setenv("KVE_IPC_NAMESPACE", m_space.c_str(), 1);
        Kve::Platform::RemoveIpcObjectsWithPrefix("");
    }

    IpcTestNamespace(const IpcTestNamespace&) = delete;
    IpcTestNamespace& operator=(const IpcTestNamespace&) = delete;

private:
    pid_t m_owner = ::getpid();
    std::string m_space;
};

const IpcTestNamespace instance;

} // namespace
