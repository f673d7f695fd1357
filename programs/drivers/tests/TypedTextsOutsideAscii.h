#pragma once
// A text a user types into a layout with letters outside ASCII ("°", "é"):
// the layout file keeps their 8-bit bytes, the live programs' files and
// datagrams must hold them as UTF-8, with checksums of the bytes sent.
// Python reads what was written back, as a client would.
#include "layout/CRynexXml.h"
#include "programs/drivers/tests/DriverScenario.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace DriverTest
{

/// A prefix as the layout stores it (Windows-1252) and as the file or
/// datagram must hold it.
constexpr const char* kTypedPrefix = "$K\xB0\xE9 \"Tiefe\xB0\",";
constexpr const char* kPrefixUtf8 = "$K\xC2\xB0\xC3\xA9 \"Tiefe\xC2\xB0\",";

/// `layout` led by the typed prefix, with an NMEA checksum.
inline void AddTypedPrefix(CRynexXml& layout)
{
    layout.header.output.prefix = kTypedPrefix;
    layout.header.output.checksumKind = 1;
}

/// Python's verdict on the records of `bytes` (each ended by CR LF): ""
/// when every one decodes as UTF-8 and its NMEA checksum is that of its
/// bytes, else what is wrong.
inline std::string PythonReadsUtf8WithChecksums(const std::string& bytes)
{
    const std::string script =
        "import sys\n"
        "data = bytes.fromhex(sys.argv[1])\n"
        "records = [r for r in data.split(b'\\r\\n') if r]\n"
        "if not records: sys.exit('no record')\n"
        "for r in records:\n"
        "    try: r.decode('utf-8')\n"
        "    except UnicodeDecodeError as e: sys.exit('not UTF-8: %r (%s)' % (r, e))\n"
        "    body, star, stated = r[1:].rpartition(b'*')\n"
        "    x = 0\n"
        "    for c in body: x ^= c\n"
        "    if not star or int(stated, 16) != x: sys.exit('bad checksum: %r' % r)\n";
    const std::string command = "/usr/bin/python3 -c \"$KVE_PY\" " + HexText(bytes) + " 2>&1";
    ::setenv("KVE_PY", script.c_str(), 1);
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r"))
    {
        char buffer[512];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        if (::pclose(pipe) != 0 && out.empty())
            out = "python3 failed";
    }
    else
        out = "python3 did not start";
    ::unsetenv("KVE_PY");
    return out;
}

} // namespace DriverTest
