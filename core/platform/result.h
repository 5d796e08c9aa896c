#pragma once

#include <cassert>
#include <cstddef>
#include <utility>
#include <variant>

namespace lumarind {

/// A value or the reason there is none. Failures are values in the core: nothing throws
/// across a module boundary. Error is usually a small enum or a message text.
template<typename T, typename Error> class Result {
public:
    Result(T value) : m_data(std::in_place_index<0>, std::move(value)) {}
    static Result failure(Error error) { return Result(std::in_place_index<1>, std::move(error)); }

    bool ok() const { return m_data.index() == 0; }
    explicit operator bool() const { return ok(); }

    T &value()
    {
        assert(ok());
        return std::get<0>(m_data);
    }
    const T &value() const
    {
        assert(ok());
        return std::get<0>(m_data);
    }
    T &operator*() { return value(); }
    const T &operator*() const { return value(); }
    T *operator->() { return &value(); }
    const T *operator->() const { return &value(); }
    const Error &error() const
    {
        assert(!ok());
        return std::get<1>(m_data);
    }

private:
    template<size_t I, typename V>
    Result(std::in_place_index_t<I> tag, V &&v) : m_data(tag, std::forward<V>(v))
    {}
    std::variant<T, Error> m_data;
};

} // namespace lumarind
