#pragma once
// What the editor does with layout files apart from its windows: a new
// layout of a kind with its built-in defaults or its template, the answer
// to the unsaved-changes question, and the choice of template database.

#include <functional>
#include <string>
#include <vector>

class CRynexDefaultProperty;
class CRynexXml;

/// "generic.template.export.xml" ... for kinds 0 to 3; empty for others.
std::string GetTemplateFileName(int kind);

struct NewLayoutSettings
{
    int mode = 0;
    int fixedKind = -1;
    const CRynexDefaultProperty* defaults = nullptr;
    const std::vector<std::string>* fontNames = nullptr;
    /// The folder the templates are looked up in (the program's own).
    std::string templateFolder;
    bool useTemplateXml = false;
};

/// Resets the layout to a new one of the mode's kind: today's version, the
/// kind's defaults, or the kind's template (named "Template", without path)
/// when templates are used and it exists.
void NewLayout(CRynexXml& layout, const NewLayoutSettings& settings);

/// The display font of a new display layout: the defaults' font when
/// installed, else the first installed of "Consolas", "Monaco", "Lucida
/// Console", else "Courier New".
std::string ChooseDisplayFont(const std::string& defaultFont, const std::vector<std::string>& fontNames);

enum class SaveChangesAnswer
{
    Yes,
    No,
    Cancel
};

/// True when the caller must stop: never for an unmodified layout (nothing
/// is asked); Cancel; Yes when saving failed.
bool AskSaveChangesStops(bool modified, const std::function<SaveChangesAnswer()>& ask,
                         const std::function<bool()>& save);

struct TemplateDatabaseChoice
{
    std::string proposed;
    std::string activeTemplate;
    std::string current;
    bool alwaysLoadActive = false;
};

/// Which template database the editor opens with: the proposed one when it
/// loads, replaced by the project's active template when that is asked for
/// or nothing loaded, else whatever `browse` gives (empty: none). `load`
/// reads a database and answers whether it could.
std::string InitTemplateDatabase(const TemplateDatabaseChoice& choice,
                                 const std::function<bool(const std::string&)>& load,
                                 const std::function<std::string()>& browse);
