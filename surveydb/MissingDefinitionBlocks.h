#pragma once
// Definition blocks a survey's header records need and the database lacks.
// A save cut short (a full disk, a killed writer) can leave the header and
// the recorded data without the blocks written after them; the readers take
// an absent block for a survey without such definitions and would go on
// with part of the survey. Databases before version 3 keep no definition
// blocks behind the header and are not judged.
#include <string>
#include <vector>

class CHdrList;
class CKVEFile;

// One text per missing block: "block 23 (echosounder definitions) is
// absent, which the header's single-beam echosounder record 219 needs".
std::vector<std::string> MissingDefinitionBlocks(CKVEFile& file, const CHdrList& header);
// The same for the file at the path (none when it cannot be read).
std::vector<std::string> MissingDefinitionBlocks(const std::string& path, const CHdrList& header);
