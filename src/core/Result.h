#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace kronvel {

// A failure the player can read: what was refused and why.
struct TError {
  std::string Message;
};

// The value of an operation that can be refused. Errors are values at the
// edges of the core; nothing in it throws across into the user interface.
template <class T>
class TResult {
 public:
  TResult(T value) : State(std::move(value)) {}
  TResult(TError error) : State(std::move(error)) {}

  bool Ok() const { return State.index() == 0; }
  explicit operator bool() const { return Ok(); }

  T& Value() { return std::get<0>(State); }
  const T& Value() const { return std::get<0>(State); }
  T* operator->() { return &Value(); }
  const T* operator->() const { return &Value(); }
  T& operator*() { return Value(); }
  const T& operator*() const { return Value(); }

  const TError& Error() const { return std::get<1>(State); }
  const std::string& Message() const { return Error().Message; }

 private:
  std::variant<T, TError> State;
};

// The result of an operation that gives nothing back but may be refused.
class TStatus {
 public:
  TStatus() = default;
  TStatus(TError error) : Failure(std::move(error)) {}

  static TStatus Success() { return TStatus(); }

  bool Ok() const { return !Failure.has_value(); }
  explicit operator bool() const { return Ok(); }
  const TError& Error() const { return *Failure; }
  const std::string& Message() const { return Failure->Message; }

 private:
  std::optional<TError> Failure;
};

}  // namespace kronvel
