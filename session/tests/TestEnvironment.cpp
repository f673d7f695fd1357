// Keeps every test of this program away from the user's real settings store
// and from the console event that the user's other programs watch.

#include "TempFolder.h"

#include "platform/IpcName.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace
{
constexpr const char* kEventVariable = "KVE_CONSOLE_EVENT_NAME";

class IsolatedSettingsStore : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_folder = std::make_unique<TempFolder>();
        ::setenv("KVE_CONFIG_HOME", m_folder->Path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", m_folder->Path().c_str(), 1);
        // A helper process started by a test inherits its parent's event name.
        if (!std::getenv(kEventVariable))
        {
            m_eventName = "Console_Global_Settings.test." + std::to_string(::getpid());
            ::setenv(kEventVariable, m_eventName.c_str(), 1);
        }
    }
    void TearDown() override
    {
        if (!m_eventName.empty())
            Kve::Platform::RemoveIpcObject(m_eventName);
        m_folder.reset();
    }

private:
    std::unique_ptr<TempFolder> m_folder;
    std::string m_eventName;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new IsolatedSettingsStore);
} // namespace
