#pragma once

#include <optional>
#include <utility>
#include <variant>

#include "base/Failure.h"

// What every engine operation that can fail returns: its value, or the
// Failure that explains why there is none. Exceptions never cross a module
// boundary; they are turned into a Failure there.
template <class T>
class [[nodiscard]] Result {
  public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

    bool HasValue() const { return state_.index() == 0; }
    explicit operator bool() const { return HasValue(); }

    T& Value() & { return std::get<0>(state_); }
    const T& Value() const& { return std::get<0>(state_); }
    T&& Value() && { return std::get<0>(std::move(state_)); }
    const Failure& Error() const { return std::get<1>(state_); }

  private:
    std::variant<T, Failure> state_;
};

// An operation that fails or succeeds with nothing to return.
template <>
class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Failure failure) : failure_(std::move(failure)) {}

    bool HasValue() const { return !failure_.has_value(); }
    explicit operator bool() const { return HasValue(); }
    const Failure& Error() const { return *failure_; }

  private:
    std::optional<Failure> failure_;
};

using Status = Result<void>;
