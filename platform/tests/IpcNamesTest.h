#pragma once
// Test support: a test that hands out names for named shared objects unique
// to this run, and removes every object made under them when it ends.

#include "platform/IpcName.h"
#include "platform/tests/ChildProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace KveTest
{

class IpcNamesTest : public ::testing::Test
{
protected:
    std::string Name(const std::string& stem)
    {
        m_names.push_back(UniqueIpcName(stem));
        return m_names.back();
    }
    void TearDown() override
    {
        for (const auto& n : m_names)
            Kve::Platform::RemoveIpcObjectsWithPrefix(n);
    }

private:
    std::vector<std::string> m_names;
};

} // namespace KveTest
