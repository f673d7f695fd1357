#pragma once
// What the button cells of one grid show, kept per cell: the class
// library's store keeps one text and one look for all of its cells, and
// the property table has several button cells with texts of their own.
#include <map>
#include <string>
#include <utility>

#include "ui/BtnDataBase.h"

class CellButtonData : public CBtnDataBase {
 public:
  void SetText(int row, int col, const std::string& text) override { At(row, col).text = text; }
  void SetImage(int row, int col, int image) override { At(row, col).image = image; }
  void SetData(int row, int col, LPARAM data) override { At(row, col).data = data; }
  void SetFormat(int row, int col, std::uint32_t format) override { At(row, col).format = format; }
  void SetTextClr(int row, int col, COLORREF c) override { At(row, col).textColour = c; }
  void SetBackClr(int row, int col, COLORREF c) override { At(row, col).backColour = c; }
  void SetMargin(int row, int col, std::uint32_t margin) override { At(row, col).margin = margin; }
  const std::string& GetText(int row, int col) const override { return Find(row, col).text; }
  int GetImage(int row, int col) const override { return Find(row, col).image; }
  LPARAM GetData(int row, int col) const override { return Find(row, col).data; }
  std::uint32_t GetFormat(int row, int col) const override { return Find(row, col).format; }
  COLORREF GetTextClr(int row, int col) const override { return Find(row, col).textColour; }
  COLORREF GetBackClr(int row, int col) const override { return Find(row, col).backColour; }
  std::uint32_t GetMargin(int row, int col) const override { return Find(row, col).margin; }
  // Cells rebuilt from scratch start from the defaults again.
  void Clear() { m_cells.clear(); }

 private:
  struct Look {
    std::string text;
    std::uint32_t format = DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
    int image = -1;
    COLORREF backColour = CLR_DEFAULT;
    COLORREF textColour = CLR_DEFAULT;
    LPARAM data = 0;
    std::uint32_t margin = 3;
  };
  Look& At(int row, int col) { return m_cells[{row, col}]; }
  const Look& Find(int row, int col) const {
    static const Look kDefault;
    const auto it = m_cells.find({row, col});
    return it == m_cells.end() ? kDefault : it->second;
  }
  std::map<std::pair<int, int>, Look> m_cells;
};
