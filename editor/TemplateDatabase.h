#pragma once
// The template database of the editor: the survey database whose
// definition lists (systems, nodes, objects, observations, computations,
// anchors, monitoring and tide settings) feed the pages' choice lists,
// with its version record and its datum transformation.

#include "geodesy/legacy_datum/CDatumTrafo.h"
#include "surveydb/AllDatabaseLists.h"

#include <array>
#include <cstdint>
#include <string>

constexpr std::size_t kDatabaseVersionSize = 4640;

struct TemplateDatabase : AllDatabaseLists
{
    /// The database's version record. The reader has no section that
    /// fills it, so it stays zero; kept so that it never carries an earlier
    /// database's bytes.
    std::array<std::uint8_t, kDatabaseVersionSize> databaseVersion{};
    /// Built from the header list and the systems after each load.
    sDatumTrafoSetup geodeticSetup{};
    /// Set up from `geodeticSetup` between the survey datum and WGS 84;
    /// not set up when the database has no usable geodetic records.
    CDatumTrafo datumTrafo;

    /// Empties every list, zeroes the version record and the geodetic
    /// set-up, so that nothing of an earlier database is left behind when
    /// another is read.
    void Clear();
    /// Reads the database read-only, then builds the geodetic set-up and
    /// the datum transformation. False when it cannot be read (the lists
    /// keep what the reader left in them).
    bool Load(const std::string& path);
    /// Whether the geodetic set-up was built from the header list.
    bool HasGeodeticSetup() const { return m_hasSetup; }

private:
    bool m_hasSetup = false;
};
