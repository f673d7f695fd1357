#pragma once
// The model list of the line-model target and its seeds: one line model
// (id 7) whose data kind comes from the imported file's name.

#include <filesystem>
#include <fstream>
#include <string>

namespace KveFuzz
{

/// Writes the list where the model list is looked for first: "Geoid" below
/// the current folder, which the caller makes `folder`.
inline void WriteLineModelList(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder / "Geoid");
    std::ofstream(folder / "Geoid" / "GEOIDMODELS.xml", std::ios::binary)
        << "<?xml version=\"1.0\"?>\r\n<GEOIDMODELS version=\"1\" date=\"2026\">\r\n"
           "<GeoidModel id=\"7\" status=\"enabled\"><GeoidName>Lines</GeoidName><DatumName>River</DatumName>"
           "<ShortName>RIV</ShortName><CalcOption>line</CalcOption><GeoidFile>lines.pro</GeoidFile>"
           "<FileOption>pro</FileOption><FileUnit>meters</FileUnit><FileType>binary</FileType>"
           "<FileDatum>local</FileDatum><GeoidData>lines.sz</GeoidData><DataOption>line</DataOption>"
           "<DataUnit>meters</DataUnit><DataType>text</DataType><Mask>-999</Mask><Factor>1</Factor>"
           "<Offset>0</Offset><StDev>0.5</StDev></GeoidModel>\r\n\t<!-- GEOID_LINES = 900 -->\r\n"
           "\r\n\t<!-- LEVEL_LINES = 1900 -->\r\n</GEOIDMODELS>\r\n";
}

} // namespace KveFuzz
