#pragma once

#include <exception>
#include <string>

namespace Kve::IpcBuffer
{

/// A new data segment of a buffer could not be created; the buffer keeps
/// its old segment and generation.
class ResizeError : public std::exception
{
public:
    explicit ResizeError(std::string message) : m_message(std::move(message)) {}
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};

/// A block or a ring record could not be added.
class AddError : public std::exception
{
public:
    explicit AddError(std::string message) : m_message(std::move(message)) {}
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};

} // namespace Kve::IpcBuffer
