// Where "Go To Declaration" goes for a traced element: worked out from what
// the element says of itself (its class, name, owner and component, as the
// parse tree gives them by member name), without the IDE, so that each rule
// can be tried alone.
#pragma once

#include <cstdint>
#include <string>

#include "ide/code_map.h"

namespace usetrace {

// What the traced element says of itself; a field whose read failed is
// left empty (0 for the line).
struct TracedElement {
    std::string elementClass;  // "ksProcedure", "ksDataElement", "ksType", ...
    std::string name;          // its Name
    std::string ownerClass;    // the class of its Parent.Parent: "ksProcedure" or "ksType" for a data element
    std::string ownerName;     // the Name of its Parent.Parent: the procedure's key, "(declarations)" at module level
    std::string dataClass;     // its DataClass: "Control" for a control
    std::string component;     // the name of its module's component
    int32_t memberLine = 0;    // for a member of a type or enumeration: the code window's line of the member
};

struct DeclarationTarget {
    enum class Place {
        None,          // nothing to go to: a module, a type itself, a label, an element not read
        Control,       // a control: its form designer, the control selected
        Declarations,  // the declarations section: a member of that name, or the name found there
        Procedure,     // a procedure of the module, by its key
    };
    Place place = Place::None;
    std::string component;
    std::string name;  // what is searched for, less a property procedure's "(Get)", "(Let)" or "(Set)"
    std::string key;   // the procedure's key, less its type character and its "(Get)", "(Let)" or "(Set)"
    ide::ProcKind kind = ide::vbext_pk_Proc;
    int32_t memberLine = 0;  // when not 0, the declarations section's line the name is on
};

DeclarationTarget findDeclarationTarget(const TracedElement& element);

}  // namespace usetrace
