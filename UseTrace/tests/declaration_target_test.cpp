// Where "Go To Declaration" goes, from what the traced element says of
// itself; the moves themselves are tried through the shell in
// navigate_test.cpp.
#include <gtest/gtest.h>

#include "UseTrace/declaration_target.h"

using usetrace::DeclarationTarget;
using usetrace::TracedElement;
using Place = DeclarationTarget::Place;

namespace {

struct Want {
    Place place;
    const char* component;
    const char* name;
    const char* key;
    ide::ProcKind kind;
    int32_t memberLine;
};

TEST(DeclarationTarget, FollowsFromWhatTheElementSaysOfItself) {
    const struct {
        const char* what;
        TracedElement traced;
        Want want;
    } cases[] = {
        // clang-format off
        {"a procedure", {"ksProcedure", "Main", "", "", "", "mMain", 0},
         {Place::Procedure, "mMain", "Main", "Main", ide::vbext_pk_Proc, 0}},
        {"a function named with its type character", {"ksProcedure", "Total#", "", "", "", "mMain", 0},
         {Place::Procedure, "mMain", "Total#", "Total", ide::vbext_pk_Proc, 0}},
        {"a property's Get", {"ksProcedure", "Value(Get)", "", "", "", "CValue", 0},
         {Place::Procedure, "CValue", "Value", "Value", ide::vbext_pk_Get, 0}},
        {"a property's Let", {"ksProcedure", "Value(Let)", "", "", "", "CValue", 0},
         {Place::Procedure, "CValue", "Value", "Value", ide::vbext_pk_Let, 0}},
        {"a property's Set", {"ksProcedure", "Item(Set)", "", "", "", "CList", 0},
         {Place::Procedure, "CList", "Item", "Item", ide::vbext_pk_Set, 0}},
        {"a key that is only the ending", {"ksProcedure", "(Get)", "", "", "", "CValue", 0},
         {Place::Procedure, "CValue", "(Get)", "(Get)", ide::vbext_pk_Proc, 0}},
        {"a local", {"ksDataElement", "i", "ksProcedure", "Main", "Variable", "mMain", 0},
         {Place::Procedure, "mMain", "i", "Main", ide::vbext_pk_Proc, 0}},
        {"a local of a function named with its type character",
         {"ksDataElement", "n", "ksProcedure", "Total#", "Variable", "mMain", 0},
         {Place::Procedure, "mMain", "n", "Total", ide::vbext_pk_Proc, 0}},
        {"a parameter of a property's Let",
         {"ksDataElement", "vNew", "ksProcedure", "Value(Let)", "Parameter", "CValue", 0},
         {Place::Procedure, "CValue", "vNew", "Value", ide::vbext_pk_Let, 0}},
        {"a module's variable", {"ksDataElement", "gCount", "ksProcedure", "(declarations)", "Variable", "mMain", 0},
         {Place::Declarations, "mMain", "gCount", "(declarations)", ide::vbext_pk_Proc, 0}},
        {"a member of an enumeration, with its line", {"ksDataElement", "Red", "ksType", "eLight", "", "mMain", 11},
         {Place::Declarations, "mMain", "Red", "(declarations)", ide::vbext_pk_Proc, 11}},
        {"a member of a type, its line not read", {"ksDataElement", "X", "ksType", "tPoint", "", "mMain", 0},
         {Place::Declarations, "mMain", "X", "(declarations)", ide::vbext_pk_Proc, 0}},
        {"a control", {"ksDataElement", "cmdGo", "ksProcedure", "(declarations)", "Control", "frmM\xE4in", 0},
         {Place::Control, "frmM\xE4in", "", "", ide::vbext_pk_Proc, 0}},
        {"a control whose component was not read", {"ksDataElement", "", "ksProcedure", "", "Control", "", 0},
         {Place::Control, "", "", "", ide::vbext_pk_Proc, 0}},
        {"a module", {"ksModule", "mMain", "", "", "", "", 0},
         {Place::None, "", "", "", ide::vbext_pk_Proc, 0}},
        {"a type itself", {"ksType", "tPoint", "", "", "", "", 0},
         {Place::None, "", "", "", ide::vbext_pk_Proc, 0}},
        {"nothing traced", {"", "", "", "", "", "", 0},
         {Place::None, "", "", "", ide::vbext_pk_Proc, 0}},
        {"a data element whose owner was not read", {"ksDataElement", "i", "", "", "Variable", "mMain", 0},
         {Place::None, "mMain", "", "", ide::vbext_pk_Proc, 0}},
        {"a local whose procedure's name was not read", {"ksDataElement", "i", "ksProcedure", "", "Variable", "mMain", 0},
         {Place::None, "mMain", "i", "", ide::vbext_pk_Proc, 0}},
        {"a procedure whose name was not read", {"ksProcedure", "", "", "", "", "mMain", 0},
         {Place::None, "mMain", "", "", ide::vbext_pk_Proc, 0}},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DeclarationTarget got = usetrace::findDeclarationTarget(c.traced);
        EXPECT_EQ(got.place, c.want.place);
        EXPECT_EQ(got.component, c.want.component);
        EXPECT_EQ(got.name, c.want.name);
        EXPECT_EQ(got.key, c.want.key);
        EXPECT_EQ(got.kind, c.want.kind);
        EXPECT_EQ(got.memberLine, c.want.memberLine);
    }
}

}  // namespace
