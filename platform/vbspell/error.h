// spell::Error: a dictionary that cannot be found, read or written. The text
// names the dictionary and where it was looked for, for the user to read.
#pragma once

#include <stdexcept>
#include <string>

namespace spell {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace spell
