#pragma once
// Process-wide texts and values of the common library that other parts
// read: the CAD-engine project texts of the 2-D drawing code, the
// registry sections of the session settings, the CAD object layers and
// groups, and the user-interface globals. None of them changes after
// start-up. Texts quoted with "%s" or "%d" are printf formats.

#include "core/WindowsVersion.h"

#include <cstdint>

namespace Kve::Constants
{

// Lock states of a CAD-engine project.
inline constexpr const char* kLockNotLocked = "Not locked";
inline constexpr const char* kLockLocalUser = "Locked by local user";
inline constexpr const char* kLockOtherUser = "Locked by another user";
inline constexpr const char* kLockReadingByOtherProcess = "Temporarily locked for reading by another process";
inline constexpr const char* kLockWritingByOtherProcess = "Temporarily locked for writing by another process";
inline constexpr const char* kLockFileCannotBeOpened = "Lock file cannot be opened";
inline constexpr const char* kLockNoStatus = "No lock status information available";
inline constexpr const char* kLockForRead = "Locked for Read";

// Files of the CAD engine.
inline constexpr const char* kAttributeDefinitionFile = "Prevanel.adf";
inline constexpr const char* kTemplateProject = "Template.pro";
inline constexpr const char* kEngineSettingsFile = "zaviriz.ini";

// Layers of CAD-engine projects.
inline constexpr const char* kSurveyLinesLayer = "SURVEYLINES";
inline constexpr const char* kGeoidSurveyLinesLayer = "SURVEYLINES";
inline constexpr const char* kConvertedPlinesLayer = "CONVERTED PLINES";
inline constexpr const char* kGeoidPointsLayer = "GEOIDPOINTS";

// Unit names of the CAD engine.
inline constexpr const char* kUnitFeet = "Feet";
inline constexpr const char* kUnitMeters = "Meters";
inline constexpr const char* kUnitUserDefined = "User-Defined";

// Messages of the CAD-engine adapter and the geoid models.
inline constexpr const char* kMsgNoControlPointBeforeRadius =
    "Can not insert a new control point just before a radius point";
inline constexpr const char* kMsgLayerWillBeDeleted = "Layer %s will be deleted, inclusive all objects";
inline constexpr const char* kMsgLayerZeroObjectsDeleted =
    "All objects on Layer 0 will be deleted\n(The layer itself can not be deleted)";
inline constexpr const char* kMsgCorruptedSetRecord =
    "Corrupted SET record (%d) on layer %s detected\nCan not find POINT (Cp %d/%d)\nSET will be removed";
inline constexpr const char* kMsgCannotCompressProject = "Could not compress current project";
inline constexpr const char* kMsgNoContextHandle = "Could not create a context handle to open a TM project file";
inline constexpr const char* kMsgCannotDeleteLayer = "Could not delete layer %s";
inline constexpr const char* kMsgNoAttributeDefinitionFile =
    "Could not find attribute definition file %s\nThis file should be located in the Tovra program folder";
inline constexpr const char* kMsgLayerNotFound = "Could not find layer %s\nPlease check or select another project file";
inline constexpr const char* kMsgNotEnoughObjects =
    "Could not find (enough) objects on layer %s\nPlease check or select another project file";
inline constexpr const char* kMsgProjectNotFound = "Could not find or open project file %s\n";
inline constexpr const char* kMsgCannotLinkDtmLayer = "Could not link DTM layer %s";
inline constexpr const char* kMsgCannotOpenProject =
    "Could not open project file %s\n\nLock Status: %s\n\n(Check also maximum objects setting, if status (%d) is "
    "not zero)";
inline constexpr const char* kMsgCannotWriteDgn = "Could not write DGN file %s\n(Status %d)";
inline constexpr const char* kMsgCannotWriteDxf = "Could not write DXF file %s\n(Status %d)";
inline constexpr const char* kMsgCannotWriteProject = "Could not write project file %s\nLock Status: %s";
inline constexpr const char* kMsgExportedDgn = "Successfully exported to DGN File %s";
inline constexpr const char* kMsgExportedDxf = "Successfully exported to DXF File %s";
inline constexpr const char* kMsgLineDatabaseTooLarge =
    "The filesize of the selected linedatabase file %s\nis larger than the recommended maximum filesize (2.5 "
    "MB)\nSelect OK if you want to continue...";
inline constexpr const char* kMsgRecordNotPline = "Current record %s (%d) is not a PLINE";
inline constexpr const char* kMsgRecordNotSet = "Current record %s (%d) is not a SET";

// Registry sections of the session settings' child providers.
inline constexpr const char* kSectionAutoSurvey = "AutoSurvey";
inline constexpr const char* kSectionClosureDef = "ClsDef";
inline constexpr const char* kSectionReplayDef = "ReplayDef";
inline constexpr const char* kSectionBackup = "Backup";

// Layers and groups of the CAD object model.
inline constexpr const char* kCadSurveyLinesLayer = "SURVEYLINES";
inline constexpr const char* kCadModelGroups[] = {"Annotation",
                                                  "Areas",
                                                  "Background",
                                                  "Bathymetry",
                                                  "Design_model",
                                                  "Horizontal_correction_model",
                                                  "Lineplanning",
                                                  "Vertical_correction_model"};
inline constexpr const char* kCadContoursLayer = "CONTOURS";
inline constexpr const char* kCadSpotSoundingsLayer = "SPOTSOUNDINGS";
inline constexpr const char* kCadGeoidPointsLayer = "GEOIDPOINTS";

/// The empty text of the grid cells with buttons.
inline constexpr const char* kEmptyText = "";

/// The platform version class of the owner-drawn menus: on the NT line 5
/// for major version 4, 6 for 5.0, 7 for 5.1, 8 from 6 on, 1 otherwise; on
/// the consumer line (major above 3) 3 for 4.10, 4 for 4.90, 2 otherwise;
/// else 0.
std::int32_t PlatformVersionClass(const OsVersionInfo& info);
/// The class of this platform, worked out once.
std::int32_t PlatformVersionClass();

} // namespace Kve::Constants
