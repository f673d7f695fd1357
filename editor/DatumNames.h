#pragma once
// The three height-reference names the editor offers for datum rows: the
// survey datum, a second datum and the chart (vertical) datum of the
// template database's geodetic set-up.

#include <array>
#include <string>

class CDatumTrafo;
struct sDatumTrafoSetup;

/// Survey datum name; the second datum's name when one is defined, else
/// empty; the chart datum's name, the survey datum's when it reads "Survey
/// Datum". Each trimmed, and with `strip` cut before its first "(". A null
/// set-up gives "Survey Datum", "" and "Survey Datum".
std::array<std::string, 3> GetDatumNames(const sDatumTrafoSetup* setup, bool strip);
/// The same from a datum transformation's set-up; one without a survey
/// datum counts as none.
std::array<std::string, 3> GetDatumNames(const CDatumTrafo& trafo, bool strip);
