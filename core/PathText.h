#pragma once
// Path texts without touching the disk: splitting, joining, extensions and
// file-name cleaning. Paths are 8-bit "ANSI" strings. Stored paths may come
// from Windows, so a backslash and a slash both count as a separator here;
// paths built here use the slash.

#include <cstddef>
#include <functional>
#include <string>

namespace Kve
{

/// The part after the last separator; with `withoutExtension` the last "."
/// behind that separator and what follows are dropped. A text without any
/// separator comes back whole, also with the flag.
std::string GetFileName(const std::string& path, bool withoutExtension);
/// The part before the last separator, the separator kept unless
/// `withoutSeparator`; empty when there is no separator.
std::string GetFolderOfPath(const std::string& path, bool withoutSeparator);
/// Cut at the last "." when it lies behind the last separator.
std::string RemoveFileExtension(const std::string& path);
/// The text after the last "." behind the last separator (with the dot when
/// asked); empty when there is none.
std::string GetFileExtension(const std::string& path, bool withDot);
/// Replaces the extension of `path` with `extension` (a leading "." is
/// optional); with `onlyIfNone` a path that has one keeps it.
void SetFileExtension(std::string& path, const std::string& extension, bool onlyIfNone);
std::string ChangeFileExtension(const std::string& path, const std::string& extension, bool onlyIfNone);
/// Replaces every occurrence of the lower-case `oldExtension` (dot added
/// when missing) by the lower-case `newExtension`; when there was none, the
/// upper-case forms are tried once. Mixed case is not matched.
void ReplaceExtensionText(std::string& path, std::string oldExtension, std::string newExtension);
std::string WithReplacedExtension(const std::string& path, const std::string& oldExtension,
                                  const std::string& newExtension);
/// Drive ("C:" or empty), folder (with its separators), file title and
/// extension (with its dot); each part at most 255 characters (drive 2).
void SplitPath(const std::string& path, std::string& drive, std::string& folder, std::string& title,
               std::string& extension);
/// `first` and `second` with exactly one separator between them (a slash
/// when neither brings one); either part alone when the other is empty.
std::string JoinPath(const std::string& first, const std::string& second);

std::string GetTextBeforeBlank(const std::string& text);
/// Not empty and not beginning with ".".
bool IsVisibleName(const std::string& name);
/// Not empty and free of the ten characters MakeValidFileName removes.
bool IsValidFileName(const std::string& name);
/// Each of \ ? * / & : > < " | replaced by `replacement` or, without
/// `replace`, removed.
std::string MakeValidFileName(const std::string& name, bool replace, char replacement = '_');
/// With `replace`: ? * > < " | and every colon except a drive letter's
/// ("C:\..." keeps its first three characters) become `replacement`.
/// Without: ? * : > < " | are removed.
std::string MakeValidPath(const std::string& path, bool replace, char replacement = '_');
/// Drops folders from the front (behind the first separator) in favour of
/// "..." until the text fits `maximumLength`; the file name is never cut.
std::string CompactPathText(const std::string& path, std::size_t maximumLength);
/// Shortens the path to fit `width` as `textWidth` measures it (the user
/// interface passes its font's measure and the client width): folders are
/// dropped from the front in favour of "..." after the drive; the path
/// comes back unchanged when it fits, when it has no folder part, or when
/// even drive, title and extension do not fit.
std::string CompactPathToWidth(const std::string& path, const std::function<int(const std::string&)>& textWidth,
                               int width);
/// Equal without regard to ASCII case; false for a null `text`.
bool EqualsNoCase(const std::string& string, const char* text);

} // namespace Kve
