#pragma once
// Where geoid, level and shift model files are found: the product's
// shared geodesy folders (shared documents, common program files, the
// current directory), each with a model sub-folder, and for geoid models
// the project's own folders. Stored names may hold Windows folders; only
// their file name part is searched for.

#include <string>

class IProjectModelFolders;

/// The text after the last folder separator ("\" or "/"); without the
/// extension when asked and a "." follows.
std::string ExtractFileName(const std::string& path, bool withoutExtension);
/// The path's file name with `extension` (a "." put between unless it
/// begins with one); an empty extension keeps the name's own.
std::string MakeFileNameWithExtension(const std::string& path, const std::string& extension);
std::string GetDefaultGeoidFolderName();
/// "NadCon" for ".las" and ".los" names, else "Shift".
std::string GetDefaultShiftFolderName(const std::string& name);

/// The first existing candidate folder/sub-folder/name, else the bare name;
/// each candidate that does not exist is appended to `tried` with "\n".
/// Library names are searched like any other name.
std::string SearchGeoidFile(const std::string& name, std::string& tried,
                            const std::string& subFolder);
std::string FindGeoidFile(const std::string& name, const std::string& subFolder);

/// The project folders a geoid model may also live in.
class IProjectModelFolders
{
public:
    virtual ~IProjectModelFolders() = default;
    /// The geoid folder's sub-folder name (e.g. "Geoid").
    virtual std::string GeoidSubFolder() const = 0;
    /// Whether the geoid folder is local (the alternate root is not used).
    virtual bool GeoidFolderIsLocal() const = 0;
    virtual std::string AlternateRoot() const = 0;
    virtual std::string ProjectFolder() const = 0;
};

/// The shared search, then the project's folders; the empty text when
/// nothing is found.
std::string SearchGeoidFileInProject(const std::string& name, std::string& tried,
                                     const IProjectModelFolders* project);
std::string FindGeoidFileInProject(const std::string& name, const IProjectModelFolders* project);

/// As SearchGeoidFile; an empty sub-folder is the default shift folder of
/// the name.
std::string SearchShiftFile(const std::string& name, const std::string& subFolder);
/// The found path, or the empty text when the file does not exist.
std::string FindShiftFile(const std::string& name);
