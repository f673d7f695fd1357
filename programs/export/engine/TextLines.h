#pragma once
// A list of text lines kept as one buffer and the end of each line in it:
// a long export lists hundreds of thousands, so a line costs its bytes and
// an offset, and adding one allocates nothing most of the time.
#include <cstddef>
#include <iterator>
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

  void push_back(std::string_view line) {
    m_text.append(line);
    m_ends.push_back(m_text.size());
  }
  void clear() {
    m_text.clear();
    m_ends.clear();
  }
  std::size_t size() const { return m_ends.size(); }
  bool empty() const { return m_ends.empty(); }
  // The row's text, valid until the next line is added.
  std::string_view operator[](std::size_t row) const {
    const std::size_t begin = row == 0 ? 0 : m_ends[row - 1];
    return std::string_view(m_text).substr(begin, m_ends[row] - begin);
  }
  std::string_view front() const { return (*this)[0]; }
  std::string_view back() const { return (*this)[size() - 1]; }
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, size()); }
  // Every line's bytes, one after the other.
  std::size_t TextSize() const { return m_text.size(); }

 private:
  std::string m_text;
  std::vector<std::size_t> m_ends;
};
