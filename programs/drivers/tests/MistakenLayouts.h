#pragma once
// Two layouts a live program is given with a first-day user's mistakes:
// one whose Trigger is misspelt ("Fixx"), one whose Mode (the layout's
// kind) is. The program must tell each, with file and line and what it
// does in their place, once per load.
#include "layout/CRynexItem.h"
#include "layout/CRynexXml.h"
#include "programs/drivers/tests/DriverScenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace DriverTest
{

struct MistakenLayout
{
    std::string path;
    /// The warning's start: "<path>, line <n>: unknown ...", the line read
    /// from the file as written.
    std::string warning;
};

/// The 1-based line of the file's text that holds `part`; 0 for none.
inline int LineOf(const std::string& text, const std::string& part)
{
    const auto at = text.find(part);
    return at == std::string::npos ? 0 : 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
}

/// Writes `layout` to `path`, then `from` replaced by `to` in its text.
inline MistakenLayout WriteMistake(CRynexXml& layout, const std::string& path, const std::string& from,
                                   const std::string& to, const std::string& warning)
{
    EXPECT_TRUE(layout.Save(path));
    std::string text = ReadFile(path);
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << text;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return {path, path + ", line " + std::to_string(LineOf(text, to)) + ": " + warning};
}

/// "trigger.xml" in `folder`: a fix-triggered layout of `kind` (set up
/// further by `setUp`) whose Trigger reads "Fixx".
inline MistakenLayout WriteMisspeltTrigger(const std::filesystem::path& folder, int kind,
                                           const std::function<void(CRynexXml&)>& setUp = {})
{
    CRynexXml layout;
    layout.header.kind = kind;
    layout.header.output.outputFlags = CQOutput::FlagEnabled;
    layout.header.output.triggerKind = 1;
    layout.AddItem(std::make_unique<CRynexItem>(105));
    if (setUp) setUp(layout);
    return WriteMistake(layout, (folder / "trigger.xml").string(), "Trigger=\"Fix\"", "Trigger=\"Fixx\"",
                        "unknown Trigger \"Fixx\" (did you mean \"Fix\"?)");
}

/// "mode.xml" in `folder`: a layout of `kind` whose Mode reads `misspelt`.
inline MistakenLayout WriteMisspeltMode(const std::filesystem::path& folder, int kind, const std::string& misspelt,
                                        const std::function<void(CRynexXml&)>& setUp = {})
{
    CRynexXml layout;
    layout.header.kind = kind;
    layout.header.output.outputFlags = CQOutput::FlagEnabled;
    layout.header.output.triggerKind = 1;
    layout.AddItem(std::make_unique<CRynexItem>(105));
    if (setUp) setUp(layout);
    const std::string mode = "Mode=\"" + GetLayoutKindText(kind) + "\"";
    return WriteMistake(layout, (folder / "mode.xml").string(), mode, "Mode=\"" + misspelt + "\"",
                        "unknown Mode \"" + misspelt + "\" (did you mean \"" + GetLayoutKindText(kind) + "\"?)");
}

/// Each warning once per load in the program's `log` (its standard error),
/// as many loads as `consequences`: the time trigger's warning at the n-th
/// load with the n-th consequence (unless empty).
inline void ExpectToldAtEachLoad(const std::string& log, const MistakenLayout& trigger, const MistakenLayout& mode,
                                 const std::vector<std::string>& consequences)
{
    const auto count = [&](const std::string& part) {
        std::size_t n = 0;
        for (auto at = log.find(part); at != std::string::npos; at = log.find(part, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count(trigger.warning), consequences.size()) << trigger.warning << "\n" << log;
    EXPECT_EQ(count(mode.warning), consequences.size()) << mode.warning << "\n" << log;
    auto at = log.find(trigger.warning);
    for (const std::string& consequence : consequences)
    {
        if (at == std::string::npos)
            break;
        const std::string line = log.substr(at, log.find('\n', at) - at);
        if (!consequence.empty())
        {
            EXPECT_NE(line.find("; the trigger stays Time (" + consequence + ")."), std::string::npos) << line;
        }
        at = log.find(trigger.warning, at + 1);
    }
}

/// Each warning once in the program's `log` (its standard error), with the
/// time trigger's `consequence` (unless empty) after the trigger's.
inline void ExpectToldOnce(const std::string& log, const MistakenLayout& trigger, const MistakenLayout& mode,
                           const std::string& consequence)
{
    ExpectToldAtEachLoad(log, trigger, mode, {consequence});
}

} // namespace DriverTest
