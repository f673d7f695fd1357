#pragma once
// What the main window of DrvKelbrin shows and does, without a display:
// the rows of the output grid, the state of the buttons, the title with the
// transmit rate, and the changes a user makes to the output list, each made
// under the shared model's mutex and reported to the driver.
#include "Drivers/Output/DrvKelbrin/CKelbrinModel.h"
#include "core/WindowPlacement.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CIpcEvent;
class CRynexEncode;

namespace Kve::Udp
{

/// The options of the "General Settings" dialog.
struct KelbrinOptions
{
    bool lockUI = false;
    bool showOutput = true;
    bool showPortUsage = true;
    bool showTooltips = true;
    bool allowAnimation = true;
};

struct OutputRow
{
    std::string number, enabled, layout, fileName, output;
    bool isEnabled = false;
};

struct ButtonState
{
    bool add = false, remove = false, edit = false, up = false, down = false;
    std::string editCaption;
};

/// Control characters as "<CR>", "<LF>", "<TAB>", "<null>" (byte 31) ...
std::string ControlCharacterNames(const std::string& text);
/// "Kelbrin to UDP %d - %s" of the port and the driver's name.
std::string KelbrinTitle(std::int32_t port, const std::string& driverName);
/// "   (Tx: %.0lf bytes/sec)" while the rate is monitored and outputs exist.
std::string RateText(bool showPortUsage, int outputCount, std::uint32_t bytes);

class KelbrinView
{
public:
    KelbrinView(CKelbrinModel& model, CIpcEvent* cycleUi) : model_(model), cycleUi_(cycleUi) {}

    std::vector<OutputRow> Rows();
    /// The outputs' last texts as the output column shows them; empty
    /// unless the column is shown and every output has its text.
    std::vector<std::string> OutputTexts();
    ButtonState Buttons(int selectedRow) const;
    /// Takes the transmit count (and clears it) for the title.
    std::string Title();

    // User changes: false (nothing changed) without a suitable row or when
    // the mutex cannot be had.
    bool Remove(int row);
    bool Move(int row, bool up);
    bool SetEnabled(int row, bool enabled);
    void SetOptions(const KelbrinOptions& options);
    /// Takes the output the wizard finished with: its layout file is loaded
    /// and the output appended (`row` -1) or put in place of row `row`. A
    /// layout that does not load is dropped (added) or left (edited); the
    /// change is reported in both cases. True when the list changed.
    bool TakeWizardOutput(int row, const CRynexEncode& finished);
    /// Writes a changed header of row `row` into its layout file before the
    /// wizard opens on it; false when it cannot be written.
    bool WriteBackHeader(int row);
    /// The driver's systems as the wizard offers them: name and id.
    std::vector<std::pair<std::string, std::int32_t>> Systems();
    /// Adds the change bit under the mutex and wakes the driver.
    void Report(std::uint32_t bits);

    /// After the driver's first settings: the options and outputs stored
    /// for the driver, or the command line's layouts. False when the mutex
    /// cannot be had (nothing changes).
    bool LoadSettings(const std::vector<std::string>& commandLine, const std::string& definitionsFolder);
    /// Stores the options, the output list and the window placement for
    /// the driver.
    void SaveSettings(const std::optional<Kve::WindowPlacement>& placement = std::nullopt);
    /// Writes back the header of every output with unsaved header changes;
    /// the paths that could not be written.
    std::vector<std::string> WriteBackChangedHeaders();

    KelbrinOptions options;
    bool startedFromCommandLine = false;
    /// The window placement read with the settings; none when never stored.
    std::optional<Kve::WindowPlacement> placement;

private:
    CKelbrinModel& model_;
    CIpcEvent* cycleUi_;
};

} // namespace Kve::Udp
