#pragma once
// The disk path of a path text stored in a layout. Layouts hold their
// texts in their own 8-bit character set (Windows-1252, of which
// ISO-8859-1 is the printable part), and names on disk are UTF-8: a name
// typed as "Tiefe°" is stored as one byte for "°" and must reach the disk
// as the two bytes UTF-8 has for it.
//
// Folder dialogs of earlier versions stored the UTF-8 bytes of the chosen
// folder as they were. Such a step of the path (valid UTF-8, not ASCII)
// is kept as it stands when the disk holds it and not its converted name,
// so that those layouts still find their folders.

#include <string>

namespace Kve
{

/// The UTF-8 path on disk of a stored path text (separators kept as they
/// are).
std::string StoredPathOnDisk(const std::string& stored);

/// The stored text of a path a dialog hands over in UTF-8; false when a
/// character of it has no byte in the layouts' character set (the path
/// cannot be stored, the caller says so).
bool DiskPathToStored(const std::string& utf8, std::string& stored);
/// What a refused path names: the refusal says a folder or a file.
enum class StoredPathKind
{
    Folder,
    File,
};
/// The message (in the layouts' character set) for a path DiskPathToStored
/// cannot store.
std::string StoredPathRefusal(const std::string& utf8, StoredPathKind kind = StoredPathKind::Folder);

} // namespace Kve
