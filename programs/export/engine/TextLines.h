#pragma once
// A list of text lines kept as one buffer and the end of each line in it:
// a long export lists hundreds of thousands (a line for every record it
// refuses), so only the latest lines stay in memory. The older ones go, a
// block at a time, to a temporary file of the list's own (deleted with it),
// and are read back a block at a time when asked for: the memory a list
// takes does not grow with its length. Where no temporary file can be
// written (a full disk), every line stays in memory.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TextLines {
 public:
  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;

    const_iterator() = default;
    const_iterator(const TextLines* lines, std::size_t row) : m_lines(lines), m_row(row) {}
    std::string_view operator*() const { return (*m_lines)[m_row]; }
    const_iterator& operator++() {
      ++m_row;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++m_row;
      return before;
    }
    const_iterator& operator--() {
      --m_row;
      return *this;
    }
    const_iterator& operator+=(difference_type n) {
      m_row = std::size_t(difference_type(m_row) + n);
      return *this;
    }
    const_iterator operator+(difference_type n) const { return const_iterator(*this) += n; }
    const_iterator operator-(difference_type n) const { return const_iterator(*this) += -n; }
    difference_type operator-(const const_iterator& other) const {
      return difference_type(m_row) - difference_type(other.m_row);
    }
    std::string_view operator[](difference_type n) const { return *(*this + n); }
    bool operator==(const const_iterator& other) const { return m_row == other.m_row; }
    auto operator<=>(const const_iterator& other) const { return m_row <=> other.m_row; }

   private:
    const TextLines* m_lines = nullptr;
    std::size_t m_row = 0;
  };

  void push_back(std::string_view line);
  void clear();
  std::size_t size() const { return m_spilledRows + m_ends.size(); }
  bool empty() const { return size() == 0; }
  // The row's text, valid until the next line is added or another row is
  // read.
  std::string_view operator[](std::size_t row) const;
  std::string_view front() const { return (*this)[0]; }
  std::string_view back() const { return (*this)[size() - 1]; }
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, size()); }
  // Every line's bytes, one after the other.
  std::size_t TextSize() const { return m_spilledBytes + m_text.size(); }
  // Lines written to the temporary file so far (for tests).
  std::size_t SpilledLines() const { return m_spilledRows; }

  // The text the latest lines may take before they go to the file.
  static constexpr std::size_t kKeptBytes = 64 * 1024;

 private:
  struct SpillFile;
  // Lines [firstRow, firstRow + rows) in the file at offset: their text,
  // then the end of each line in it (32 bits each).
  struct Block {
    std::uint64_t offset;
    std::size_t firstRow, rows, textBytes;
  };
  bool Spill();
  bool LoadBlock(std::size_t index) const;

  // The latest lines.
  std::string m_text;
  std::vector<std::size_t> m_ends;
  std::size_t m_spillAt = kKeptBytes;
  // The older ones; a copy of the list shares the file (blocks are only
  // ever appended to it).
  std::shared_ptr<SpillFile> m_file;
  std::vector<Block> m_blocks;
  std::size_t m_spilledRows = 0, m_spilledBytes = 0;
  // The block read back last.
  mutable std::size_t m_cached = SIZE_MAX;
  mutable std::string m_cacheText;
  mutable std::vector<std::uint32_t> m_cacheEnds;
};
