#pragma once
// Errors of the checked readers over a memory buffer: a scalar that the
// bytes left cannot hold, and a counted array that would run past the end;
// and the same for a byte stream.

#include <stdexcept>

namespace Kve
{

class end_of_buffer_read_error : public std::runtime_error
{
public:
    end_of_buffer_read_error() : std::runtime_error("read_checked_buffer: read past end of buffer") {}

protected:
    explicit end_of_buffer_read_error(const char* text) : std::runtime_error(text) {}
};

class array_read_error : public end_of_buffer_read_error
{
public:
    array_read_error() : end_of_buffer_read_error("binary_read: array extends past the end of the input") {}
};

/// A read or skip of a byte stream past its end (or a failing stream).
class end_of_stream_read_error : public std::runtime_error
{
public:
    end_of_stream_read_error() : std::runtime_error("read_stream: read past end of stream") {}
};

} // namespace Kve
