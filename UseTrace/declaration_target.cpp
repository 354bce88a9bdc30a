/*
 * Works out where a traced element's declaration lies: under a procedure's key, in the module's
 * declarations section, or on a control. The key comes from the element's class and its owner's
 * class. It then loses a type character and a (Get), (Let) or (Set) ending, which becomes the
 * target's property kind. An element that fits none of the cases keeps only its component.
 */
#include "UseTrace/declaration_target.h"

#include <string_view>

#include "UseTrace/AddInMain.h"

namespace usetrace {

namespace {

constexpr std::string_view kDeclarations = "(declarations)";

bool endsWith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The ending of a property procedure's key, and its kind.
struct KindTail {
    std::string_view text;
    ide::ProcKind kind;
};
constexpr KindTail kKindTails[] = {
    {"(Get)", ide::vbext_pk_Get}, {"(Let)", ide::vbext_pk_Let}, {"(Set)", ide::vbext_pk_Set}};

// The ending the key has after something else; null for none.
const KindTail* kindTailOf(const std::string& key) {
    for (const KindTail& t : kKindTails)
        if (key.size() > t.text.size() && endsWith(key, t.text)) return &t;
    return nullptr;
}

}  // namespace

DeclarationTarget findDeclarationTarget(const TracedElement& element) {
    DeclarationTarget target;
    target.component = element.component;
    std::string key;
    if (element.elementClass == "ksProcedure") {
        target.name = key = element.name;
    } else if (element.elementClass == "ksDataElement" && element.ownerClass == "ksProcedure") {
        if (element.dataClass == "Control") {
            target.place = DeclarationTarget::Place::Control;
            // A control used in a procedure returns with only the Control place set, with no name
            // or key.
            return target;
        }
        target.name = element.name;
        key = element.ownerName;
    } else if (element.elementClass == "ksDataElement" && element.ownerClass == "ksType") {
        // Two enumerations may both have a member of this name: the member's
        // own line tells which.
        target.name = element.name;
        key = kDeclarations;
        target.memberLine = element.memberLine;
    }
    if (key.empty()) return target;

    key = AddInMain::StripTypeSuffix(key);
    if (const KindTail* tail = kindTailOf(key)) {
        target.kind = tail->kind;
        // A key of "Value(Let)" gives kind vbext_pk_Let and key "Value"; the name loses the ending
        // only if it has it too.
        key.erase(key.size() - tail->text.size());
        if (endsWith(target.name, tail->text)) target.name.erase(target.name.size() - tail->text.size());
    }
    target.key = key;
    target.place = key == kDeclarations ? DeclarationTarget::Place::Declarations : DeclarationTarget::Place::Procedure;
    return target;
}

}  // namespace usetrace
