#pragma once
// A combo box or list box as library code fills it: the user interface
// implements this small interface over its own widget, so list fillers
// (set-up views, layer and record lists of projects) stay free of widgets.
#include <cstdint>
#include <string>

class ISetupCombo {
 public:
  virtual ~ISetupCombo() = default;
  virtual void ResetContent() = 0;
  virtual void SetRedraw(bool on) = 0;
  // Appends an item and returns its index.
  virtual int AddString(const std::string& text, std::intptr_t data) = 0;
  virtual void SetCurSel(int index) = 0;
  virtual int GetCount() const = 0;
  // Editing in place; a list that cannot edit keeps the defaults.
  virtual int GetCurSel() const { return -1; }
  virtual std::intptr_t GetItemData(int) const { return -1; }
  virtual std::string GetText(int) const { return {}; }
  // Inserts before `index` (at the end for -1) and returns the new index.
  virtual int InsertString(int, const std::string& text, std::intptr_t data) { return AddString(text, data); }
  virtual void DeleteString(int) {}
};
