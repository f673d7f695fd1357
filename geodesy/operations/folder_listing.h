#pragma once

#include <string>

namespace Kve::geo2
{

/// The regular files of folders, each folder read again only when its
/// modification time has changed since it was read: a set-up looks the same
/// grid name up without regard to case every time it is made.
class folder_listing
{
public:
    /// The file of `folder` (ending in '/') whose name equals `name` without
    /// regard to case, as `folder` + the name the folder spells; empty when none.
    static std::string entry_ignoring_case(const std::string& folder, const std::string& name);
};

} // namespace Kve::geo2
