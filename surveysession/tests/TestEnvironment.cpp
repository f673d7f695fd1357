// Keeps every test of the session library away from the user's real
// settings store.

#include "session/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{
class IsolatedSettingsStore : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_folder = std::make_unique<TempFolder>();
        ::setenv("KVE_CONFIG_HOME", m_folder->Path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", m_folder->Path().c_str(), 1);
    }
    void TearDown() override { m_folder.reset(); }

private:
    std::unique_ptr<TempFolder> m_folder;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new IsolatedSettingsStore);
} // namespace
