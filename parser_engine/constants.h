// The conditional-compilation constants of one run, keyed by trimmed,
// upper-cased name. The first definition of a name wins, so the sources are
// added in order of precedence: the constants file, the built-ins, the
// project's condcomp line, then #Const lines met while parsing.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace ksvb5p {

// The value a lookup of an undefined name yields (unless the constants file
// redefined "Not Found").
inline constexpr std::string_view kNotFoundValue = "$$Not Found$$";

class ConstantsTable {
public:
    // Name and value are trimmed; the name is upper-cased for the key. A name
    // already defined keeps its first value.
    void AddConstant(std::string_view name, std::string_view value);
    // The value of a name, or the value stored under "NOT FOUND" for a name
    // that is not defined.
    const std::string& LookupConstant(std::string_view name) const;
    // "True" = "1", "False" = "0", "Not Found" = "$$Not Found$$"; added after
    // the constants file so that the file can redefine them.
    void AddBuiltIns();

    bool IsDefined(std::string_view name) const;
    std::size_t size() const { return values_.size(); }

private:
    std::unordered_map<std::string, std::string> values_;
};

}  // namespace ksvb5p
