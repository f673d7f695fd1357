#include "layout/tests/IsolatedFolders.h"

namespace
{
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new IsolatedFolders("layout"));
} // namespace
