/*
 * Checks how conditional compilation evaluates and tracks its constants. EvaluateOperator takes
 * two operand texts and an operator text and returns a result text. conditionalTruth and
 * conditionalNumber read single values. ConditionalState follows which #If branch is active as
 * enterIf, elseIf, enterElse and endIf are called in source order. Every check compares exact
 * texts, so the formatting is part of the contract: six decimals from "/" and "^", upper-case TRUE
 * and FALSE from comparisons, and an empty text for an operator the evaluator does not know.
 */
#include "parser_engine/grammar/conditional.h"

#include <gtest/gtest.h>

namespace ksvb5p {
namespace {

// One call of the evaluator: both operands and the operator as they appear in the source, and the
// exact text the call must return.
struct OperatorCase {
    const char* left;
    const char* op;
    const char* right;
    const char* result;
};

TEST(EvaluateOperator, ComputesEachOperatorAsTheCompilerConstantsDo) {
    const OperatorCase cases[] = {
        {"ab", "&", "cd", "abcd"},
        {"6", "*", "7", "42"},
        {"6", "+", "-7", "-1"},
        {"6", "-", "7", "-1"},
        {"7", "/", "2", "3.500000"},
        {"7", "\\", "2", "3"},
        {"-7", "\\", "2", "-3"},
        {"2", "^", "3", "8.000000"},
        {"10", "<", "9", "FALSE"},
        {"0", "<", "10", "TRUE"},   // below 1: compared as texts
        {"0", "<", "-5", "FALSE"},  // "0" sorts after "-5"
        {"5", "<=", "5", "TRUE"},
        {"16", ">", "15", "TRUE"},
        {"4", ">=", "5", "FALSE"},
        {"abc", "=", "abc", "TRUE"},
        {"abc", "=", "ABC", "FALSE"},
        // "<>" is no operator of the evaluator: it compares as "<"
        {"1", "<>", "2", "TRUE"},
        {"2", "<>", "2", "FALSE"},
        {"3", "<>", "2", "FALSE"},
        {"-7", "Mod", "3", "-1"},
        {"12", "AND", "10", "8"},
        {"12", "Or", "3", "15"},
        {"12", "Xor", "10", "6"},
        {"0", "Eqv", "0", "-1"},
        {"1", "Imp", "0", "-2"},
        // a truth value taken as a number is -1 or 0
        {"TRUE", "And", "TRUE", "-1"},
        {"TRUE", "And", "12", "12"},
        {"FALSE", "Or", "FALSE", "0"},
        {"true", "Xor", "FALSE", "-1"},
        {"FALSE", "Eqv", "TRUE", "0"},
        {"TRUE", "+", "1", "0"},
        {"TRUE", "*", "3", "-3"},
        {"3", "\\", "TRUE", "-3"},
        {"FALSE", "-", "TRUE", "1"},
        {"TRUE", "Mod", "2", "-1"},
        {"TRUE", "/", "2", "-0.500000"},
        {"2", "^", "TRUE", "0.500000"},
        // comparisons and joins take the texts as they are
        {"TRUE", "=", "TRUE", "TRUE"},
        {"TRUE", "&", "1", "TRUE1"},
        {"1", "Like", "1", ""},
    };
    // Streaming the operands into the failure message names the exact case that failed, since all
    // cases share one loop.
    for (const auto& c : cases)
        EXPECT_EQ(EvaluateOperator(c.left, c.op, c.right), c.result) << c.left << ' ' << c.op << ' ' << c.right;
}

TEST(EvaluateOperator, ZeroDivisorsAndOverflowAreFaults) {
    const OperatorCase cases[] = {
        // clang-format off
        {"1", "/", "0", "FALSE"},
        {"1", "\\", "0", "FALSE"},
        {"1", "Mod", "0", "FALSE"},
        {"2147483647", "+", "1", "FALSE"},
        {"65536", "*", "65536", "FALSE"},
        {"-2147483648", "\\", "-1", "FALSE"},
        {"10", "^", "400", "FALSE"},
        // clang-format on
    };
    for (const auto& c : cases) {
        // Cleared before each call, so a true value afterwards can only have been set by that
        // call.
        bool fault = false;
        EXPECT_EQ(EvaluateOperator(c.left, c.op, c.right, &fault), c.result) << c.left << ' ' << c.op << ' ' << c.right;
        EXPECT_TRUE(fault) << c.left << ' ' << c.op << ' ' << c.right;
    }
    // The flag stays false after a valid division, so passing the pointer alone does not raise a
    // fault.
    bool fault = false;
    EvaluateOperator("4", "\\", "2", &fault);
    EXPECT_FALSE(fault);
}

// Truth: the empty text, "0", "false" (in any case) and a fraction below 1 such as "0.500000" are
// false; "-1", "2.500000" and any other text are true.
TEST(ConditionalValues, TruthAndHexadecimalNumbers) {
    EXPECT_FALSE(conditionalTruth(""));
    EXPECT_FALSE(conditionalTruth("0"));
    EXPECT_FALSE(conditionalTruth("0.500000"));
    EXPECT_FALSE(conditionalTruth("false"));
    EXPECT_TRUE(conditionalTruth("-1"));
    EXPECT_TRUE(conditionalTruth("2.500000"));
    EXPECT_TRUE(conditionalTruth("abc"));
    // Hexadecimal literals become decimal text, with or without the & suffix. An octal literal
    // such as "&O17" and a plain decimal come back unchanged.
    EXPECT_EQ(conditionalNumber("&HFFFF"), "-1");
    EXPECT_EQ(conditionalNumber("&h10"), "16");
    EXPECT_EQ(conditionalNumber("&H1FFFF&"), "-1");
    EXPECT_EQ(conditionalNumber("&O17"), "&O17");
    EXPECT_EQ(conditionalNumber("12"), "12");
}

// Each script is applied to a fresh state, one directive per step; the state's activity after each
// step must match. Only the first branch whose condition holds is active. Once a branch has been
// taken, a later #ElseIf or #Else stays inactive even when its own condition holds.
TEST(ConditionalState, OnlyTheFirstBranchThatHoldsIsActive) {
    struct Step {
        char directive;  // i = #If, e = #ElseIf, E = #Else, x = #End If
        bool condition;
        bool activeAfter;
    };
    const std::vector<std::vector<Step>> scripts = {
        {{'i', false, false}, {'e', true, true}, {'E', false, false}, {'x', false, true}},
        {{'i', true, true}, {'e', true, false}, {'E', false, false}, {'x', false, true}},
        {{'i', false, false}, {'e', false, false}, {'E', false, true}, {'x', false, true}},
        // nested: inner true under outer false stays inactive, and so does the
        // code after the inner #End If
        {{'i', false, false}, {'i', true, false}, {'x', false, false}, {'x', false, true}},
        // stray directives at level 0 leave the code active
        {{'x', false, true}, {'E', false, true}, {'e', false, true}},
    };
    // A new ConditionalState per script, so no nesting level carries over between scripts.
    for (const auto& script : scripts) {
        ConditionalState s;
        for (const Step& step : script) {
            switch (step.directive) {
            case 'i': s.enterIf(step.condition); break;
            case 'e': s.elseIf(step.condition); break;
            case 'E': s.enterElse(); break;
            default: s.endIf(); break;
            }
            EXPECT_EQ(s.active(), step.activeAfter) << "after " << step.directive;
        }
    }
}

// 1000 true levels and then one false level: the depth reaches 1001, and closing only the false
// level makes the code active again.
TEST(ConditionalState, NestsWithoutLimit) {
    ConditionalState s;
    for (int i = 0; i < 1000; ++i) s.enterIf(true);
    s.enterIf(false);
    EXPECT_FALSE(s.active());
    EXPECT_EQ(s.level(), 1001);
    s.endIf();
    EXPECT_TRUE(s.active());
}

}  // namespace
}  // namespace ksvb5p
