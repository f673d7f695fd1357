#pragma once
// Survey lines to and from the records of a CAD-engine project: a line
// becomes a POINT record (point lines) or a SET of vertex points with KP
// (kilometres), radius and the two attributes per vertex; KPs are metres
// in survey lines.

class CSurveyLine;
class CTMProjectFile;

/// A new record for the line; -1 for a line that is neither a point, a
/// single line nor a route, or when the engine refuses.
int WriteLineToProject(const CSurveyLine& line, CTMProjectFile& project);
/// Writes the line's points, KPs, radii and attributes into an existing
/// record of the same shape; true when anything was written.
bool UpdateRecordFromLine(const CSurveyLine& line, CTMProjectFile& project, int record);
/// Rebuilds the line from a record; true when it has a section.
bool ReadLineFromProject(CTMProjectFile& project, int record, CSurveyLine& line);

inline int WriteLineToProjectEntry(const CSurveyLine& line, CTMProjectFile& project)
{
    return WriteLineToProject(line, project);
}
inline bool ReadLineFromProjectEntry(CTMProjectFile& project, int record, CSurveyLine& line)
{
    return ReadLineFromProject(project, record, line);
}
