#pragma once
// The vocabulary of geoid, level and shift model definitions: status,
// calculation method, file format, coordinate unit, file type and datum,
// each with the keywords of the model list file (read without regard to
// case) and a display caption; the predicates over the codes; and the two
// settings that name the file extensions of project models.

#include <string>

int ParseModelStatus(std::string keyword);
int ParseCalcOption(std::string keyword);
int ParseFileOption(std::string keyword);
int ParseFileUnit(std::string keyword);
/// 0x8000 binary, 0x4000 text.
int ParseFileType(std::string keyword);
/// 0 survey datum, -2 WGS 84, -3 GRS 1980.
int ParseFileDatum(std::string keyword);

std::string ModelStatusKeyword(int code);
std::string CalcOptionKeyword(int code);
std::string FileOptionKeyword(int code);
std::string FileUnitKeyword(int code);
std::string FileTypeKeyword(int code);
std::string FileDatumKeyword(int code);

std::string ModelStatusCaption(int code);
std::string CalcOptionCaption(int code);
std::string FileOptionCaption(int code);
std::string FileUnitCaption(int code);
std::string FileTypeCaption(int code);
std::string FileDatumCaption(int code);

bool IsKnownModelStatus(int status);
bool IsActiveModelStatus(int status);
bool IsInactiveModelStatus(int status);
bool IsInvalidModelStatus(int status);
bool IsGeoidKind(int kind);
bool IsDllMethod(int method);
bool IsLinearMethod(int method);
bool IsDllOrSplineMethod(int method);
bool IsLineMethod(int method);
bool IsTinMethod(int method);
bool IsProjectFileMethod(int method);
bool IsGeographicFormat(int format);
bool IsGridFormat(int format);
bool IsLineFormat(int format);
bool IsTinFormat(int format);
bool IsDllFormat(int format);
bool IsGeographicUnits(int units);
bool IsGridUnits(int units);
bool IsWgs84DatumCode(int code, bool exact);
bool IsGrs80DatumCode(int code, bool exact);
bool IsProjectModelFile(const std::string& path);
bool IsTerrainProjectFile(const std::string& path);

/// "ProjectGeoidFileExt" of the current user's settings, else "bfzvom".
std::string GetProjectGeoidFileExt();
/// "ProjectShiftFileExt" of the current user's settings, else "bfzhom".
std::string GetProjectShiftFileExt();
