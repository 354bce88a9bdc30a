// Conditional compilation: the values of #If/#Const expressions and the state
// of the open #If blocks. Every value is a text; truth results are "TRUE" and
// "FALSE" (-1 and 0 to a logical or arithmetic operator); numbers are written
// as decimal text, reals with six decimals.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ksvb5p {

// False for an empty text, a text beginning with "0", and "FALSE" in any case.
bool conditionalTruth(std::string_view value);

// The result of `left op right`. An operator it does not know gives "". A zero
// divisor, or a result that does not fit, sets `*fault` (when given) and gives
// "FALSE": the caller then takes the whole expression as false.
std::string EvaluateOperator(std::string_view left, std::string_view op, std::string_view right, bool* fault = nullptr);

// The value of a number as written in a conditional expression: &H numbers
// become the decimal text of their low 16 bits read as a signed integer,
// anything else stays as written.
std::string conditionalNumber(std::string_view text);

// The open #If blocks of one file. Of the branches of a block only the first
// whose condition holds is active; blocks nest without limit.
class ConditionalState {
public:
    void reset();
    void enterIf(bool condition);
    void elseIf(bool condition);
    void enterElse();
    void endIf();
    bool active() const { return inactiveLevels_ == 0; }
    int level() const { return static_cast<int>(levels_.size()); }

private:
    struct Level {
        bool state = false;  // the branch now open holds
        bool taken = false;  // some branch of this block held already
    };
    void setState(Level& level, bool state);

    std::vector<Level> levels_;
    int inactiveLevels_ = 0;
};

}  // namespace ksvb5p
