#pragma once
// The errors of the Bfz object-stream readers.

#include <stdexcept>
#include <string>

namespace Kve::bfz
{
class read_error : public std::runtime_error
{
public:
    explicit read_error(const std::string& text) : std::runtime_error(text) {}
};

class structure_error : public read_error
{
public:
    structure_error() : read_error("file has an inconsistent internal structure") {}
};

class descend_error : public read_error
{
public:
    descend_error() : read_error("cannot descend into non-hierarchical block") {}
};

class not_bfz_error : public read_error
{
public:
    not_bfz_error() : read_error("file stream does not start with a bfz header") {}
};

class unexpected_eof_error : public read_error
{
public:
    unexpected_eof_error() : read_error("file stream ends unexpectedly") {}
};

/// An error of class `E` whose text names more than the class's own text
/// (the path forms of the readers add the file).
template <typename E> class read_error_with : public E
{
public:
    explicit read_error_with(std::string text) : text_(std::move(text)) {}
    const char* what() const noexcept override { return text_.c_str(); }

private:
    std::string text_;
};
} // namespace Kve::bfz
