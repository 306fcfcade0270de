// The errors the core raises for the user to read.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace core {

// An error whose message is shown to the user whole. what() is a C string and stops at a NUL,
// which a pasted text may hold; Message() keeps every character.
class Error : public std::runtime_error {
 public:
  explicit Error(std::string message) : std::runtime_error(message), message_(std::move(message)) {}
  const std::string& Message() const { return message_; }

 private:
  std::string message_;
};

}  // namespace core
