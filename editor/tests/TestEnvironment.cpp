#include "core/CKVERegistry.h"
#include "layout/tests/IsolatedFolders.h"

#include <filesystem>

namespace
{
// Layout folders hang off the current project: without one they would be
// root-relative and shared by every test process running at once, so each
// test program gets a project of its own inside its isolated folders.
class IsolatedProject : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const auto folder = std::filesystem::path(std::getenv("KVE_DOCUMENTS_HOME")) / "EditorProject";
        std::filesystem::create_directories(folder);
        Kve::CKVERegistry(0, 0).WriteString("ProjectSettingsFile 9", (folder / "Project.kvp").string());
    }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new IsolatedFolders("editor"));
const auto* const kProject = ::testing::AddGlobalTestEnvironment(new IsolatedProject);
} // namespace
