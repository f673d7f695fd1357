#pragma once
// Texts of the status words that the controller's position computations
// report: the solution status of a computation and the status of each
// computed node, plus the names of the dilution-of-precision kinds.
#include <cstdint>
#include <string>

std::string FormatSolutionStatus(std::uint32_t status, std::int32_t node, float limit,
                                 const std::string& separator);
// Stores the status and its parameter (node number or convergence limit)
// into the status word at +80 and the parameter word at +84 of a result.
void SetSolutionStatus(std::uint8_t* record, std::uint32_t status, std::int32_t node, float limit);
std::string FormatStatusFlags(std::uint32_t status, const std::string& separator);
std::string ShortStatusText(std::uint32_t status);
bool IsResultStatusAcceptable(std::int32_t level, std::uint32_t status);
std::string DopName(int kind);
