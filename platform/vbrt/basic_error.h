// Error: a run-time error as Basic raises it, with its number, source and
// description. It is defined here, with the Basic helpers that raise it
// (5 invalid procedure call, 6 overflow, 13 type mismatch, 93 invalid
// pattern string), so that they raise the very error a Basic program sees;
// everything above knows it as automation::Error (automation/error.h).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace vbrt {

inline constexpr int kErrInvalidCall = 5;
inline constexpr int kErrOverflow = 6;
inline constexpr int kErrTypeMismatch = 13;
inline constexpr int kErrInvalidPattern = 93;

class Error : public std::runtime_error {
public:
    Error(int32_t number, std::string source, std::string description)
        : std::runtime_error(description),
          number_(number),
          source_(std::move(source)),
          description_(std::move(description)) {}
    int32_t number() const { return number_; }
    const std::string& source() const { return source_; }
    const std::string& description() const { return description_; }

private:
    int32_t number_;
    std::string source_;
    std::string description_;
};

}  // namespace vbrt
