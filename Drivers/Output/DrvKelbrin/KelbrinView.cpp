/*
 * Turns the shared model into the strings, flags and button states a window shows, and carries the
 * user's edits back into it. An edit of a row checks the row, changes the list under ModelLock,
 * lets the lock go and then calls Report, which sets a change bit and signals the event. The
 * outputs and lastTexts run in parallel by index, so adding, removing and swapping an output must
 * touch both. TakeWizardOutput and WriteBackHeader do their layout file work outside the lock.
 */
#include "Drivers/Output/DrvKelbrin/KelbrinView.h"
#include "Drivers/Output/DrvKelbrin/KelbrinSettings.h"
#include "layout/LayoutProject.h"

#include "layout/CRynexXml.h"
#include "online/CRynexEncode.h"
#include "surveydb/CSysDefList.h"

#include <cstring>
#include "surveydb/CIpcBlockBuffer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace Kve::Udp
{

std::string ControlCharacterNames(const std::string& text)
{
    // Bytes without an entry pass through unchanged. "A\r\n" comes out as "A<CR><LF>".
    static const std::pair<char, const char*> kNames[] = {
        {13, "<CR>"},  {10, "<LF>"},  {9, "<TAB>"}, {31, "<null>"}, {1, "<SOH>"}, {2, "<STX>"},
        {3, "<ETX>"},  {4, "<EOT>"},  {5, "<ENQ>"}, {6, "<ACK>"},   {7, "<BEL>"}, {8, "<BS>"},
        {11, "<VT>"},  {12, "<FF>"},  {27, "<ESC>"}, {127, "<DEL>"}};
    std::string out;
    for (char c : text)
    {
        const auto* name = std::find_if(std::begin(kNames), std::end(kNames), [c](const auto& n) { return n.first == c; });
        if (name != std::end(kNames)) out += name->second;
        else out += c;
    }
    return out;
}

std::string KelbrinTitle(std::int32_t port, const std::string& driverName)
{
    return "Kelbrin to UDP " + std::to_string(port) + " - " + driverName;
}

std::string RateText(bool showPortUsage, int outputCount, std::uint32_t bytes)
{
    // A count of 0 still gives a text, "(Tx: 0 bytes/sec)"; the empty result is for a hidden rate
    // or an empty list.
    if (!showPortUsage || outputCount < 1) return {};
    char text[64];
    std::snprintf(text, sizeof text, "   (Tx: %.0lf bytes/sec)", static_cast<double>(bytes));
    return text;
}

std::vector<OutputRow> KelbrinView::Rows()
{
    std::vector<OutputRow> rows;
    std::vector<std::string> texts;
    if (options.showOutput)
    {
        ModelLock lock(model_);
        // Copied under the lock so that the rows are built from one consistent set of texts.
        // Without the lock the copy stays empty and the rows appear with a blank output column.
        if (lock.Locked()) texts = model_.lastTexts;
    }
    for (int i = 0; i < model_.outputs.GetSize(); ++i)
    {
        const CRynexEncode& output = *model_.outputs.GetAt(i);
        const CQOutput& settings = output.Layout.header.output;
        OutputRow row;
        row.number = std::to_string(i + 1);
        row.isEnabled = settings.IsEnabled();
        // Kind 0, time based, has no tag. An enabled output of kind 2 reads "yes (trigger)", one
        // of kind 0 reads "yes " with the blank still at its end.
        const char* kind = settings.triggerKind == 1   ? "(fix)"
                           : settings.triggerKind == 2 ? "(trigger)"
                           : settings.triggerKind == 4 ? "(event)"
                                                       : "";
        row.enabled = std::string(row.isEnabled ? "yes" : "no") + " " + kind;
        row.layout = output.Layout.header.name;
        row.fileName = std::filesystem::path(output.Layout.header.filePath).filename().string();
        // There can be fewer texts than outputs; a row beyond them keeps an empty output.
        if (options.showOutput && static_cast<std::size_t>(i) < texts.size())
            row.output = ControlCharacterNames(texts[static_cast<std::size_t>(i)]);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::string> KelbrinView::OutputTexts()
{
    std::vector<std::string> texts;
    if (!options.showOutput)
        return texts;
    {
        ModelLock lock(model_);
        // All or nothing, unlike Rows: with 3 outputs and 2 texts the result is empty, so a caller
        // can match texts to rows by index without checking further.
        if (!lock.Locked() || model_.outputs.GetSize() == 0 ||
            model_.lastTexts.size() != static_cast<std::size_t>(model_.outputs.GetSize()))
            return texts;
        texts = model_.lastTexts;
    }
    // The conversion works on the copy, after the mutex has been released.
    for (std::string& text : texts)
        text = ControlCharacterNames(text);
    return texts;
}

// A selection of -1, or one past the end, turns off everything but Add. Edit stays available under
// lockUI, with its caption changed to a view.
ButtonState KelbrinView::Buttons(int selectedRow) const
{
    const int count = model_.outputs.GetSize();
    const bool single = selectedRow >= 0 && selectedRow < count;
    ButtonState state;
    state.add = !options.lockUI;
    state.remove = !options.lockUI && count >= 1 && single;
    state.edit = count >= 1 && single;
    state.editCaption = options.lockUI ? "&View..." : "&Edit...";
    // Both directions are offered on the edge rows too; Move refuses the step that leaves the
    // list. With 2 outputs and row 0 selected, Up is enabled but Move computes -1 and returns
    // false.
    state.up = state.down = !options.lockUI && count >= 2 && single;
    return state;
}

std::string KelbrinView::Title()
{
    std::uint32_t bytes = 0;
    {
        ModelLock lock(model_);
        if (lock.Locked())
        {
            bytes = model_.txByteCount;
            // Read and cleared under one lock, so bytes added under the same mutex cannot fall
            // between the two. The figure is the count since the previous call, which makes it a
            // rate per second when Title runs once a second. If the lock is not had, the count
            // stays for the next call.
            model_.txByteCount = 0;
        }
    }
    return model_.title + RateText(options.showPortUsage, model_.outputs.GetSize(), bytes);
}

void KelbrinView::Report(std::uint32_t bits)
{
    {
        ModelLock lock(model_);
        if (!lock.Locked()) return;
        // ORed in, so bits reported earlier and not yet taken stay set.
        model_.changeFlags |= bits;
    }
    // Signalled after the lock's scope has ended, so that a thread woken by it does not run
    // straight into a mutex still held here.
    if (cycleUi_ && cycleUi_->m_hEvent) cycleUi_->m_hEvent->Set();
    std::this_thread::yield();
}

bool KelbrinView::Remove(int row)
{
    if (options.lockUI || row < 0 || row >= model_.outputs.GetSize()) return false;
    {
        ModelLock lock(model_);
        if (!lock.Locked()) return false;
        model_.outputs.RemoveEncode(row);
        // Removing the text at the same index keeps the later rows paired: the text of row 3
        // becomes that of row 2 together with its output. The list of texts may be shorter, hence
        // the check.
        if (static_cast<std::size_t>(row) < model_.lastTexts.size())
            model_.lastTexts.erase(model_.lastTexts.begin() + row);
    }
    Report(CKelbrinModel::ChangedOutputs);
    return true;
}

bool KelbrinView::Move(int row, bool up)
{
    const int other = up ? row - 1 : row + 1;
    if (options.lockUI || row < 0 || row >= model_.outputs.GetSize() || other < 0 ||
        other >= model_.outputs.GetSize())
        return false;
    {
        ModelLock lock(model_);
        if (!lock.Locked()) return false;
        model_.outputs.SwapOutputs(row, other);
        // If the larger index is inside the texts, the smaller one is as well, so one comparison
        // covers both. Moving row 1 up checks index 1 and swaps 1 with 0.
        if (static_cast<std::size_t>(std::max(row, other)) < model_.lastTexts.size())
            std::swap(model_.lastTexts[row], model_.lastTexts[other]);
    }
    Report(CKelbrinModel::ChangedOutputs);
    return true;
}

bool KelbrinView::SetEnabled(int row, bool enabled)
{
    if (options.lockUI || row < 0 || row >= model_.outputs.GetSize()) return false;
    {
        ModelLock lock(model_);
        if (!lock.Locked()) return false;
        CRynexEncode& output = *model_.outputs.GetAt(row);
        std::int32_t& flags = output.Layout.header.output.outputFlags;
        // Changes the enabled bit alone; the other output flags keep their values.
        flags = enabled ? (flags | CQOutput::FlagEnabled) : (flags & ~CQOutput::FlagEnabled);
        // Marks the header for WriteBackHeader, which skips headers without this mark.
        output.Layout.header.modified = 1;
    }
    Report(CKelbrinModel::ChangedEnabled);
    return true;
}

void KelbrinView::SetOptions(const KelbrinOptions& changed)
{
    options = changed;
    {
        ModelLock lock(model_);
        // The model has its own copy of showOutput, which must follow the option.
        if (lock.Locked()) model_.showOutput = changed.showOutput;
    }
    Report(CKelbrinModel::ChangedOptions);
}

bool KelbrinView::TakeWizardOutput(int row, const CRynexEncode& finished)
{
    bool changed = false;
    CRynexXml layout;
    // Loaded before the lock is taken, so the mutex is not held while the file is read and parsed.
    const bool loaded = layout.Load(finished.Layout.header.filePath, -1);
    {
        ModelLock lock(model_);
        if (!lock.Locked()) return false;
        if (loaded && row < 0)
        {
            CRynexEncode* output = model_.outputs.AddEncode();
            // CopyFrom comes first, for what the finished output holds besides its layout;
            // AssignLayout then puts the freshly loaded layout over it. In the other order the
            // copy would come last.
            output->CopyFrom(finished);
            output->AssignLayout(layout);
            // Gives the new output an empty text, which keeps both lists the same length for
            // OutputTexts.
            model_.lastTexts.resize(static_cast<std::size_t>(model_.outputs.GetSize()));
            changed = true;
        }
        else if (loaded && row < model_.outputs.GetSize())
        {
            // For an edited row, `finished` supplies just the file path; the output object stays
            // in place and receives the loaded layout.
            model_.outputs.GetAt(row)->AssignLayout(layout);
            changed = true;
        }
    }
    Report(CKelbrinModel::ChangedOutputs);
    return changed;
}

// True also stands for having nothing to write, as with a row outside the list or an unmodified
// header.
bool KelbrinView::WriteBackHeader(int row)
{
    if (row < 0 || row >= model_.outputs.GetSize()) return true;
    CRynexHeader header;
    {
        ModelLock lock(model_);
        if (!lock.Locked()) return true;
        // Works on a copy so that the file can be written after the mutex is released.
        header = model_.outputs.GetAt(row)->Layout.header;
    }
    if (!header.modified) return true;
    CRynexXml file;
    return file.SaveHeader(header);
}

std::vector<std::pair<std::string, std::int32_t>> KelbrinView::Systems()
{
    std::vector<std::pair<std::string, std::int32_t>> systems;
    ModelLock lock(model_);
    if (!lock.Locked() || !model_.systems) return systems;
    for (std::size_t i = 0; i < model_.systems->GetCount(); ++i)
    {
        const sSysDef& system = *model_.systems->GetAt(i);
        // The name is a fixed-size array; strnlen stops at its end, so a name that fills it
        // without a terminator is not read past.
        systems.emplace_back(std::string(system.szName, ::strnlen(system.szName, sizeof system.szName)),
                             system.nSystemId);
    }
    return systems;
}

bool KelbrinView::LoadSettings(const std::vector<std::string>& commandLine, const std::string& definitionsFolder)
{
    const LayoutProject project;
    auto store = OpenKelbrinSettings(model_.driverName);
    ModelLock lock(model_);
    if (!lock.Locked()) return false;
    LoadKelbrinSettings(*store, options, model_.outputs, project);
    placement = ReadKelbrinPlacement(*store);
    // Has to follow LoadKelbrinSettings, because layouts named on the command line replace the
    // stored list and lock the options just read. The lines below copy showOutput and size
    // lastTexts from the final result.
    startedFromCommandLine = LoadCommandLineLayouts(commandLine, definitionsFolder, model_.interval, options, model_.outputs);
    model_.showOutput = options.showOutput;
    model_.lastTexts.resize(static_cast<std::size_t>(model_.outputs.GetSize()));
    return true;
}

void KelbrinView::SaveSettings(const std::optional<Kve::WindowPlacement>& windowPlacement)
{
    ReplaceKelbrinSettings(model_.driverName, options, model_.outputs, windowPlacement);
}

std::vector<std::string> KelbrinView::WriteBackChangedHeaders()
{
    std::vector<std::string> failed;
    // Carries on after a failure, so one unwritable file does not keep the other headers from
    // being saved.
    for (int row = 0; row < model_.outputs.GetSize(); ++row)
        if (!WriteBackHeader(row))
            failed.push_back(model_.outputs.GetAt(row)->Layout.header.filePath);
    return failed;
}

} // namespace Kve::Udp
