#pragma once
// Ellipsoidal heights to heights of a vertical datum and back: the
// separations that all the datum's models give at the point are added up
// and subtracted (added on the way back). The models are not chained:
// each is evaluated on the same input point.

#include "geodesy/operations/operation.h"

#include <vector>

namespace Kve::geo2
{

class vertical_datum;

class vertical_datum_operation : public operation
{
public:
    /// The operations of the datum's models, owned by the models.
    explicit vertical_datum_operation(const std::vector<operation*>& model_operations);
    /// A copy owns clones of the model operations.
    vertical_datum_operation(const vertical_datum_operation& other);
    ~vertical_datum_operation() override;
    vertical_datum_operation& operator=(const vertical_datum_operation&) = delete;

    /// Appends it (nothing for null) and gives it this operation's owner.
    void add_model_operation(operation* op);
    /// Removes every occurrence (nothing for null).
    void remove_model_operation(operation* op);
    const std::vector<operation*>& model_operations() const { return m_models; }

    void release() override;
    operation* clone() const override { return new vertical_datum_operation(*this); }
    void set_owner(operation_owner* o) override;
    /// This operation for its own kind and its source datum, whatever the coordinate kind.
    operation* find(std::int32_t op_kind, coordinate_kind k, std::int32_t datum) override;
    operation* find(std::int32_t op_kind, coordinate_kind k, const std::string& datum_name) override;
    operation* find_datum(std::int32_t op_kind, std::int32_t datum) override;
    coordinate apply_forward(const coordinate& c) override;
    coordinate apply_reverse(const coordinate& c) override;
    void clear_results() override;
    bool matches_source(const coordinate& c) const override;
    bool matches_target(const coordinate& c) const override;

    /// The sum of the models' separations at the point; 0 when any fails.
    double separation(const coordinate& c);

private:
    std::vector<operation*> m_models;
    bool m_owns = false;
};

} // namespace Kve::geo2
