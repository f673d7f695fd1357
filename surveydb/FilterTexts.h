#pragma once
// Accuracy classes of filter lengths and the texts of filter modes and
// classes. Lengths are in the current survey unit.
#include <cstdint>
#include <string>

std::string GetFilterModeText(std::int32_t mode);
int GetAccuracyClass(double length);
double GetAccuracyClassLength(int accuracyClass);
int GetFineAccuracyClass(double length);
double GetFineAccuracyClassLength(int accuracyClass);
std::string GetAccuracyClassText(double length);
std::string GetFilterModeAndClassText(std::int32_t mode, double length);
