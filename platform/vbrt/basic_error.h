// BasicError: a run-time error of the Basic helpers in this folder, carrying
// Basic's error number so that callers running macros can raise the same
// error a Basic program would see (5 invalid procedure call, 6 overflow,
// 13 type mismatch, 93 invalid pattern string).
#pragma once

#include <stdexcept>
#include <string>

namespace vbrt {

inline constexpr int kErrInvalidCall = 5;
inline constexpr int kErrOverflow = 6;
inline constexpr int kErrTypeMismatch = 13;
inline constexpr int kErrInvalidPattern = 93;

class BasicError : public std::runtime_error {
public:
    BasicError(int number, const std::string& description) : std::runtime_error(description), number_(number) {}
    int number() const { return number_; }

private:
    int number_;
};

}  // namespace vbrt
