#pragma once
// The identity of a datum proper (name, index, authority), beside the
// identity of the coordinate reference system that an item's own name and
// authority carry.

#include "geodesy/definitions/item_bases.h"

namespace Kve::geo2
{

class datum_item
{
public:
    explicit datum_item(const std::string& name = "") : m_datum(name, -1) {}
    virtual ~datum_item() = default;
    datum_item(const datum_item&) = default;
    datum_item(datum_item&&) = default;
    datum_item& operator=(const datum_item&) = default;
    datum_item& operator=(datum_item&&) = default;

    const authorized_index_item& datum_identity() const { return m_datum; }
    authorized_index_item& datum_identity() { return m_datum; }
    /// The code text read as a decimal integer, -1 when it does not parse.
    void set_authority(const std::string& code_space, const std::string& code);

private:
    authorized_index_item m_datum;
};

} // namespace Kve::geo2
