#pragma once
// Helpers for the byte-record tests: run a record through a byte vector,
// catch the archive's failure text, and decode bytes with the independent
// Python reader in tests/data/decode_records.py.

#include "core/ByteVectorArchive.h"
#include "core/ISerializable.h"

#include "TempFolder.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

inline std::vector<char> ToBytes(const Kve::ISerializable& object)
{
    std::vector<char> bytes;
    Kve::ByteVectorArchive archive(bytes);
    object.serialize_to(archive, 0);
    return bytes;
}

template <class Bytes>
std::vector<char> AsChars(const Bytes& bytes)
{
    return std::vector<char>(bytes.begin(), bytes.end());
}

/// The failure text of reading `bytes` into `object`; empty when it succeeded.
template <class Bytes>
std::string ReadFailure(const Bytes& bytes, Kve::ISerializable& object, int* code = nullptr)
{
    auto chars = AsChars(bytes);
    Kve::ByteVectorArchive archive(chars);
    try
    {
        object.serialize_from(archive);
    }
    catch (const Kve::IArchiveException& e)
    {
        if (code)
            *code = e.code();
        return e.what();
    }
    return {};
}

/// What the Python reader prints for `bytes` decoded as `kind`.
inline std::string DecodeWithPython(const std::string& kind, const std::vector<char>& bytes)
{
    TempFolder tmp;
    const auto file = tmp / "record.bin";
    WriteBytes(file, std::vector<unsigned char>(bytes.begin(), bytes.end()));
    const std::string command = "/usr/bin/python3 '" KVE_TEST_DATA_DIR "/decode_records.py' " + kind + " '" +
                                file.string() + "' 2>&1";
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r"))
    {
        std::array<char, 4096> buffer;
        while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
            output.append(buffer.data(), n);
        ::pclose(pipe);
    }
    return output;
}
