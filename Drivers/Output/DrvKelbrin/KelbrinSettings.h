#pragma once
// DrvKelbrin's remembered state: the options of the "General Settings"
// dialog and the list of layout files, in the settings section named after
// the driver. Layouts given on the command line (a folder of layouts or one
// file of the output definitions folder) replace the remembered list and
// lock the interface.
#include "Drivers/Output/DrvKelbrin/KelbrinView.h"

#include "core/ISettingsProvider.h"

#include <memory>
#include <optional>
#include <string>

class LayoutProject;

namespace Kve::Udp
{

/// The settings store of the driver named `driverName`.
std::unique_ptr<Kve::ISettingsProvider> OpenKelbrinSettings(const std::string& driverName);

/// Reads the options and the output list (layouts not loaded yet).
void LoadKelbrinSettings(Kve::ISettingsProvider& store, KelbrinOptions& options, CRynexOutputList& outputs,
                         const LayoutProject& project);
/// Writes the options and the output list into `store`.
void SaveKelbrinSettings(Kve::ISettingsProvider& store, const KelbrinOptions& options,
                         const CRynexOutputList& outputs);
/// The window placement stored for the driver; none when never stored.
std::optional<Kve::WindowPlacement> ReadKelbrinPlacement(Kve::ISettingsProvider& store);
/// Empties the driver's settings section and writes it anew, with the
/// window placement when one is given.
void ReplaceKelbrinSettings(const std::string& driverName, const KelbrinOptions& options,
                            const CRynexOutputList& outputs,
                            const std::optional<Kve::WindowPlacement>& placement = std::nullopt);

/// The layout files the command line's arguments name: every "*.xml" of a
/// folder, a file as given, or else the named file of the output
/// definitions folder when it exists. A name that would lead out of that
/// folder names nothing there.
std::vector<std::string> CommandLineLayoutFiles(const std::vector<std::string>& arguments,
                                                const std::string& definitionsFolder);

/// Loads every output's layout again: outputs whose file does not load as
/// a driver layout are left out (and logged), their files untouched. What
/// the reader could not use in them is told (TellLayoutWarnings) and left
/// in the list's LoadWarnings; a time trigger's warning gives the driver's
/// `interval` (seconds; known from the settings command on) when it is known.
void ReloadDriverLayouts(CRynexOutputList& outputs, double interval = 0.0);

/// Replaces the outputs by the command line's layouts when it names any
/// (and then locks the interface); in every case reloads every layout.
/// True when the layouts came from the command line.
bool LoadCommandLineLayouts(const std::vector<std::string>& arguments, const std::string& definitionsFolder, double interval,
                            KelbrinOptions& options, CRynexOutputList& outputs);

} // namespace Kve::Udp
