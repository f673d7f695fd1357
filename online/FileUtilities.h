#pragma once
// Small file services of the online programs: writing a byte array to a
// file, the case-insensitive sorted string array, and moving the driver
// layouts of an older installation into the current layout folder.
#include <string>
#include <vector>

// False for an empty array (the file is not touched), a file that cannot be
// written, or a failed write. The file is written aside and renamed over
// the old one, so a failed write never leaves a cut file.
bool WriteByteArrayToFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

class CSortStringArray : public std::vector<std::string> {
 public:
  // a with b when the program-wide order flag is set (ascending), else b with a.
  static int Compare(const std::string& a, const std::string& b);
  void Sort();
  static inline bool s_ascending = true;
};

// Moves every layout "*.xml" of the old driver layout folder (product
// folder kind 8) that loads as a layout into the new one (kind 7), except
// "DrvOutDensity.xml" and "DrvOutAnalog.xml" in any letter case. The count moved.
int MigrateDriverLayouts();
