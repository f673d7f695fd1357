#pragma once
// Where the layouts of each kind lie: export, display and log-file layouts
// in the current project, driver and controller layouts in the product
// installation.

#include <string>

class LayoutProject;

/// The folder of a layout kind, without trailing separator; empty for an
/// unknown kind.
std::string GetLayoutFolder(int kind, const LayoutProject& project);


class CRynexXml;

/// Why a file of a layout folder that `loaded` (cleared before the load)
/// failed to load is to be told: its reason when it is a layout file
/// (its root is the layouts' own) or cannot be read at all; empty for a
/// file a list leaves out without a word (other XML, or a layout of
/// another kind).
std::string LayoutListFailure(const CRynexXml& loaded, const std::string& path);
