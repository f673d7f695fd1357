#pragma once
// The user's default item properties of the layout editor: the formats,
// option flags, view and stale settings every new item starts with, and the
// display settings of a new display layout; kept in "GenericDefaults.xml".
//
//   <tbl_GenericDefaults>
//     <Properties>
//       <Definition Id="Node" Deskew="0" Reference="Grid"/>
//       <Definition Id="Raw" ApplyCmO="0"/>
//       <Definition Id="Number" Format=".." [FormatSpecifier=".."]/>   (also Time, Geo, Text)
//       <Definition Id="View" View=".." [ViewSpecifier=".."] ViewFlags FontName FontSize
//                   FontProperty FontRGB FontS52 StaleAge StaleText/>
//       <Definition Id="Display" DisplayFlags FontName FontSize FontProperty FontRGB FontS52
//                   BackRGB BackS52/>
//     </Properties>
//   </tbl_GenericDefaults>

#include "core/CQMarkup.h"
#include "layout/CRynexHeader.h"
#include "layout/CRynexProperty.h"

#include <string>

class CRynexDefaultProperty : public CRynexProperty, public CQDisplay, public CQMarkup
{
public:
    CRynexDefaultProperty();
    ~CRynexDefaultProperty() override;
    CRynexDefaultProperty(const CRynexDefaultProperty&) = delete;
    /// Copies the property and display parts; the document is not copied.
    CRynexDefaultProperty& operator=(const CRynexDefaultProperty& other);

    /// The built-in defaults.
    void Reset();
    /// 1 when the file was loaded and its definitions read; 0 (defaults
    /// unchanged, the problem reported naming the file) otherwise.
    int Load(const std::string& filePath);
    /// 1 when the file was written.
    int Save(const std::string& filePath);
    /// Reads the document's current "Definition" element.
    void ReadDefinition();
    /// Appends the eight definitions at the document's current position.
    void WriteDefinitions();
    /// Reads an attribute of the current element as a decimal integer;
    /// false (value unchanged) when the attribute is empty or missing.
    bool GetAttribInt(const char* name, std::int32_t& value) const;

private:
    void VisitElements(bool& insideProperties, bool& inDefinition);
};
