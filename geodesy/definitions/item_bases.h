#pragma once
// The facets every definition item of the geodesy library is assembled
// from: a name, an alias, an authority (code space and code), a status and
// an index. Each is a plain value class; items derive from several of them.

#include <cstdint>
#include <string>

namespace Kve::geo2
{

class named_item
{
public:
    named_item() = default;
    explicit named_item(std::string name) : m_name(std::move(name)) {}
    virtual ~named_item() = default;
    named_item(const named_item&) = default;
    named_item(named_item&&) = default;
    named_item& operator=(const named_item&) = default;
    named_item& operator=(named_item&&) = default;

    std::string name() const { return m_name; }
    const std::string& name_ref() const { return m_name; }
    void set_name(const std::string& name)
    {
        if (&name != &m_name)
            m_name = name;
    }

private:
    std::string m_name;
};

/// A code space ("EPSG", "KVE") and a code; -1 means "no code".
class authority : public named_item
{
public:
    authority() = default;
    authority(std::string code_space, std::int32_t code)
        : named_item(std::move(code_space)), m_code(code)
    {
    }

    std::int32_t code() const { return m_code; }
    void set_code(std::int32_t code) { m_code = code; }
    /// Code 0 is a valid code.
    bool is_complete() const { return m_code >= 0 && !name_ref().empty(); }

private:
    std::int32_t m_code = -1;
};

bool operator==(const authority& a, const authority& b);

class alias_item : public named_item
{
public:
    alias_item() = default;
    alias_item(std::string name, std::string alias)
        : named_item(std::move(name)), m_alias(std::move(alias))
    {
    }

    std::string alias() const { return m_alias; }
    const std::string& alias_ref() const { return m_alias; }
    virtual void set_alias(const std::string& alias)
    {
        if (&alias != &m_alias)
            m_alias = alias;
    }

private:
    std::string m_alias;
};

class authorized_item
{
public:
    authorized_item() = default;
    explicit authorized_item(Kve::geo2::authority value) : m_authority(std::move(value)) {}
    virtual ~authorized_item() = default;
    authorized_item(const authorized_item&) = default;
    authorized_item(authorized_item&&) = default;
    authorized_item& operator=(const authorized_item&) = default;
    authorized_item& operator=(authorized_item&&) = default;

    Kve::geo2::authority authority() const { return m_authority; }
    const Kve::geo2::authority& authority_ref() const { return m_authority; }
    std::int32_t code() const { return m_authority.code(); }
    void set_authority(const Kve::geo2::authority& value) { m_authority = value; }
    void set_authority_name(const std::string& code_space) { m_authority.set_name(code_space); }

private:
    Kve::geo2::authority m_authority;
};

/// Name, alias, authority: the base of units and areas of use.
class authorized_alias_item : public alias_item, public authorized_item
{
public:
    authorized_alias_item() = default;
    authorized_alias_item(std::string name, std::string alias)
        : alias_item(std::move(name), std::move(alias))
    {
    }
    authorized_alias_item(std::string name, std::string alias, Kve::geo2::authority value)
        : alias_item(std::move(name), std::move(alias)), authorized_item(std::move(value))
    {
    }
};

template <typename status_type_t = std::int32_t>
class status_item : public named_item
{
public:
    status_item() = default;
    explicit status_item(std::string name) : named_item(std::move(name)) {}

    status_type_t status() const { return m_status; }
    virtual status_type_t set_status(status_type_t value)
    {
        m_status = value;
        return m_status;
    }
    virtual bool has_status() const { return static_cast<std::int32_t>(m_status) > 0; }
    /// Status 11 marks a datum made by the coordinate manager or the survey
    /// database reader and the null transformation that links it.
    virtual bool is_null_linked() const { return static_cast<std::int32_t>(m_status) == 11; }

private:
    status_type_t m_status{};
};

class authorized_status_item : public status_item<std::int32_t>, public authorized_item
{
public:
    authorized_status_item() = default;
    explicit authorized_status_item(std::string name) : status_item(std::move(name)) {}
};

class index_item : public named_item
{
public:
    index_item() = default;
    explicit index_item(std::string name, std::int32_t index = 0)
        : named_item(std::move(name)), m_index(index)
    {
    }

    std::int32_t index() const { return m_index; }
    virtual void set_index(std::int32_t index) { m_index = index; }

private:
    std::int32_t m_index = 0;
};

class authorized_index_item : public index_item, public authorized_item
{
public:
    authorized_index_item() = default;
    explicit authorized_index_item(std::string name, std::int32_t index = 0)
        : index_item(std::move(name), index)
    {
    }
};

} // namespace Kve::geo2
