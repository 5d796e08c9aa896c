#pragma once

#include <cassert>
#include <cstddef>
#include <optional>
#include <utility>
#include <variant>

namespace lumarind {

/// A failure on its way to a Result of any value type: `return Failure(ReadError::NotFound);`.
template<typename Error> struct Failure {
    explicit Failure(Error e) : error(std::move(e)) {}
    Error error;
};
template<typename Error> Failure(Error) -> Failure<Error>;

/// A value or the reason there is none. Failures are values in the core: nothing throws
/// across a module boundary, and a result cannot be dropped unread. Error is usually a small
/// enum or a message text.
template<typename T, typename Error> class [[nodiscard]] Result {
public:
    Result(T value) : m_data(std::in_place_index<0>, std::move(value)) {}
    Result(Failure<Error> failure) : m_data(std::in_place_index<1>, std::move(failure.error)) {}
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

/// The form of a call that has nothing to give back but can fail: a default-constructed
/// result is success.
template<typename Error> class [[nodiscard]] Result<void, Error> {
public:
    Result() = default;
    Result(Failure<Error> failure) : m_error(std::move(failure.error)) {}
    static Result failure(Error error)
    {
        Result result;
        result.m_error = std::move(error);
        return result;
    }

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    const Error &error() const
    {
        assert(!ok());
        return *m_error;
    }

private:
    std::optional<Error> m_error;
};

template<typename Error> using Status = Result<void, Error>;

} // namespace lumarind
