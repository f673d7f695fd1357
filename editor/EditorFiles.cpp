/*
 * Prepares new layouts and decides which files the editor starts from or saves. A new layout first
 * gets built-in settings for its kind, which a generic template file may then replace. Loading,
 * saving and asking in the last two functions go through callbacks, so these hold only the order
 * of decisions.
 */
#include "editor/EditorFiles.h"

#include "layout/CRynexDefaultProperty.h"
#include "layout/CRynexXml.h"

#include <algorithm>
#include <filesystem>
#include <strings.h>

namespace
{

bool FileExists(const std::string& path)
{
    // The error code overload reports a failed lookup as false instead of throwing. A directory or
    // an empty path is false too.
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

bool HasFont(const std::vector<std::string>& fonts, const std::string& name)
{
    return std::any_of(fonts.begin(), fonts.end(),
                       [&name](const std::string& font) { return ::strcasecmp(font.c_str(), name.c_str()) == 0; });
}

void ApplyKindDefaults(CRynexXml& layout, const NewLayoutSettings& settings)
{
    CQOutput& output = layout.header.output;
    CQDisplay& display = layout.header.display;
    // The kind is read from the header, so it must be set before this call.
    switch (layout.header.kind)
    {
    case LayoutKindExport:
        output.outputFlags |= CQOutput::FlagOverwrite;
        output.fileNamePattern = "#S.txt";
        output.SetDelimiterCodes("44");
        // A new export layout starts with its output switched on only when the editor is fixed to
        // the export kind.
        if (settings.fixedKind == LayoutKindExport)
            output.outputFlags |= CQOutput::FlagEnabled;
        else
            output.outputFlags &= ~CQOutput::FlagEnabled;
        break;
    case LayoutKindDriver:
        output.SetDelimiterCodes("44");
        output.outputFlags |= CQOutput::FlagEnabled;
        break;
    case LayoutKindDisplay:
    {
        static const CRynexDefaultProperty builtIn;
        // Only the display part of the defaults is used; a built-in object stands in when the user
        // has none.
        const CQDisplay& defaults = settings.defaults ? *settings.defaults : builtIn;
        static const std::vector<std::string> none;
        display.fontName = ChooseDisplayFont(defaults.fontName, settings.fontNames ? *settings.fontNames : none);
        // Only the RGB bit is taken from the defaults; the layout's other display flags stay.
        display.flags = (display.flags & ~CQDisplay::FlagRgb) | (defaults.flags & CQDisplay::FlagRgb);
        display.fontSize = defaults.fontSize;
        display.fontRgb = defaults.fontRgb;
        display.fontS52 = defaults.fontS52;
        display.backRgb = defaults.backRgb;
        display.backS52 = defaults.backS52;
        output.headerMode = 1;
        output.fileNamePattern = "#X - Display %d%b%y.txt";
        output.SetDelimiterCodes("44");
        output.outputFlags &= ~CQOutput::FlagActiveMode4;
        break;
    }
    case LayoutKindLogFile:
        output.headerMode = 1;
        output.fileNamePattern = "#X - Logfile %d%b%y.txt";
        output.SetDelimiterCodes("44");
        output.outputFlags &= ~CQOutput::FlagEnabled;
        break;
    case LayoutKindController:
        display.flags &= ~CQDisplay::FlagRgb;
        break;
    default:
        break;
    }
}

} // namespace

std::string GetTemplateFileName(int kind)
{
    static const char* const names[] = {"export", "driver", "display", "logfile"};
    // The names are indexed by kind, so 2 gives "generic.template.display.xml". Other kinds give
    // an empty name, which NewLayout takes as having no template.
    if (kind < 0 || kind > 3)
        return {};
    return std::string("generic.template.") + names[kind] + ".xml";
}

std::string ChooseDisplayFont(const std::string& defaultFont, const std::vector<std::string>& fontNames)
{
    // The comparison ignores case, but the default font is returned in its own spelling. The final
    // fallback is returned without checking that it is installed.
    if (!defaultFont.empty() && HasFont(fontNames, defaultFont))
        return defaultFont;
    for (const char* font : {"Consolas", "Monaco", "Lucida Console"})
        if (HasFont(fontNames, font))
            return font;
    return "Courier New";
}

void NewLayout(CRynexXml& layout, const NewLayoutSettings& settings)
{
    // Clearing comes first, since it would undo the settings made below. The kind defaults are
    // applied before the template is looked for, so each early return leaves a usable layout of
    // the requested kind.
    layout.Clear();
    layout.SetLayoutVersion("NOW");
    layout.header.kind = settings.mode;
    ApplyKindDefaults(layout, settings);
    const std::string name = GetTemplateFileName(settings.mode);
    if (!settings.useTemplateXml || name.empty())
        return;
    const std::string path = (std::filesystem::path(settings.templateFolder) / name).string();
    if (!FileExists(path))
        return;
    // Loading into a separate object keeps the prepared layout intact if the file cannot be read.
    CRynexXml loaded;
    if (!loaded.Load(path, -1))
        return;
    layout.CopyFrom(loaded);
    // The template itself is never written over: the copy has no path.
    layout.header.filePath.clear();
    layout.header.name = "Template";
    layout.header.modified = 0;
}

bool AskSaveChangesStops(bool modified, const std::function<SaveChangesAnswer()>& ask,
                         const std::function<bool()>& save)
{
    // True means the caller must not go on. An unmodified layout is not asked about; "Yes" stops
    // only if saving fails, and an answer other than "Yes" or "No" stops as well.
    if (!modified)
        return false;
    switch (ask())
    {
    case SaveChangesAnswer::No:
        return false;
    case SaveChangesAnswer::Yes:
        return !save();
    default:
        return true;
    }
}

std::string InitTemplateDatabase(const TemplateDatabaseChoice& choice,
                                 const std::function<bool(const std::string&)>& load,
                                 const std::function<std::string()>& browse)
{
    std::string current = choice.current;
    bool loaded = false;
    // A proposed file that is missing or fails to load leaves the current path in force.
    if (FileExists(choice.proposed) && load(choice.proposed))
    {
        current = choice.proposed;
        loaded = true;
    }
    // `loaded` avoids loading the proposed file a second time. With alwaysLoadActive set this
    // return is skipped, and the active template is tried even after the proposed file was loaded.
    if (!choice.alwaysLoadActive && !current.empty() && FileExists(current) && (loaded || load(current)))
        return current;
    if (FileExists(choice.activeTemplate) && load(choice.activeTemplate))
        return choice.activeTemplate;
    const std::string chosen = browse();
    // An empty choice never reaches `load`; an empty result tells the caller that nothing was
    // chosen or that the chosen file failed to load.
    return !chosen.empty() && load(chosen) ? chosen : std::string();
}
