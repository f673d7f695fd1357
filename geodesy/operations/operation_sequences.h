#pragma once
// Operations combined: a datum conversion walks a coordinate up or down the
// kind ladders inside one datum (projection, engineering grid, vertical
// datum); a datum transformation carries it along a chain across datums.
// The lists do not own the operations they are given (their definitions'
// builders do); the bridge copies that link inserts are shared by every
// copy of the conversion that lists them.

#include "geodesy/operations/coordinate.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Kve::geo2
{

class operation;

class operation_sequence_container
{
public:
    operation_sequence_container() = default;
    operation_sequence_container(const operation_sequence_container& other);
    operation_sequence_container& operator=(const operation_sequence_container& other);
    virtual ~operation_sequence_container() = default;

    virtual void clear();
    void add(operation* op);
    operation* get(std::int32_t index) const;
    std::size_t size() const { return operations.size(); }
    operation* find_operation(std::int32_t op_kind, std::int32_t datum) const;
    operation* find(std::int32_t op_kind, coordinate_kind k, std::int32_t datum) const;
    operation* find_end(coordinate_kind k, std::int32_t datum) const;
    /// Inserts bridge copies between neighbours that share no end; throws
    /// invalid_sequence when no bridge fits.
    void link();

protected:
    std::vector<operation*> operations; // not owned, bridges aside
    std::vector<std::shared_ptr<operation>> bridges;
};

class datum_conversion : public operation_sequence_container
{
public:
    explicit datum_conversion(std::int32_t datum_index = -1) : datum(datum_index) {}

    std::int32_t datum;

    void convert(coordinate& c, coordinate_kind wanted);
    coordinate convert(const xyz& p, std::int32_t datum_index, coordinate_kind kind, coordinate_kind wanted);
    void set_point(const xyz& p, std::int32_t datum_index, coordinate_kind kind);
    void set_point(const coordinate& c);
    void clear_results();
    bool prepare();
    void climb(coordinate& c, coordinate_kind wanted);
    void descend(coordinate& c, coordinate_kind wanted);
    static bool raises(coordinate_kind step, coordinate_kind current, coordinate_kind wanted);
    static bool lowers(coordinate_kind step, coordinate_kind current, coordinate_kind wanted);
    static std::int32_t kind_step(coordinate_kind a, coordinate_kind b);
};

class datum_transformation : public operation_sequence_container
{
public:
    datum_transformation(std::int32_t source, std::int32_t target) : source_datum(source), target_datum(target) {}

    std::int32_t source_datum;
    std::int32_t target_datum;

    void apply(coordinate& c, std::int32_t datum, coordinate_kind wanted);
    coordinate apply(const xyz& p, coordinate_kind kind, std::int32_t datum, coordinate_kind wanted);
};

/// One conversion per datum.
class conversion_registry
{
public:
    void add(std::int32_t datum, operation* op);
    operation* find(std::int32_t op_kind, coordinate_kind k, std::int32_t datum) const;
    operation* find_end(coordinate_kind k, std::int32_t datum) const;
    operation* find_datum(std::int32_t op_kind, std::int32_t datum) const;
    void set_point(const xyz& p, std::int32_t datum, coordinate_kind kind);
    void offer(const coordinate& c);
    void convert(coordinate& c, coordinate_kind wanted);
    bool prepare_all();
    void clear_results();
    void clear();
    const datum_conversion* get(std::int32_t datum) const;

private:
    std::map<std::int32_t, datum_conversion> entries_;
};

/// The chains from each source datum.
class chain_registry
{
public:
    void add(std::int32_t source, const datum_transformation& chain);
    const datum_transformation* find(std::int32_t source, std::int32_t target) const;
    void clear();

private:
    /// The last chain found: every point of a conversion asks for the same
    /// one. A copy starts without it (it points into its own registry).
    /// Finding writes it: like its manager, a registry serves one thread at
    /// a time.
    struct last_found
    {
        std::int32_t source = -1;
        std::int32_t target = -1;
        const datum_transformation* chain = nullptr;

        last_found() = default;
        last_found(const last_found&) {}
        last_found& operator=(const last_found&)
        {
            source = target = -1;
            chain = nullptr;
            return *this;
        }
    };

    std::map<std::int32_t, std::vector<datum_transformation>> entries_;
    mutable last_found last_;
};

} // namespace Kve::geo2
