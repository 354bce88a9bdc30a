// Helpers shared by the classes of the parse tree: description lines, the
// dotted-name splitter, type-character handling and the release of a tree.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <stdexcept>

#include "automation/error.h"
#include "automation/object.h"
#include "automation/variant.h"

namespace ksVBParse {

class ksProject;

// One of Basic's type-declaration characters "!@#$%&".
bool isTypeChar(char c);
// The text less one trailing type character.
std::string dropTypeChar(std::string_view s);

// Appends "label value CR LF" to `desc` following the description rules:
// nothing for an empty text, a zero number or False; the bare label for
// True; "\r\n" written out in a text becomes a real line end.
void AddDescLine(std::string& desc, const std::string& label, const automation::Variant& value);

// AddDescLine with a value that may not be obtainable (a released parent,
// a failing test): such a pair is left out and the text goes on.
template <class ValueFn>
void AddDescLineIfKnown(std::string& desc, const std::string& label, ValueFn&& value) {
    automation::Variant v;
    if (automation::ignoringErrors([&] { v = value(); })) AddDescLine(desc, label, v);
}

// Takes the first component off a dotted name ("!" before "."; a quoted
// name is one component) and returns it.
std::string PopComponent(std::string& referenceName);

// Handles. The tree's own links stay as they are (children held strongly,
// parents weakly), so dropping the project frees the whole tree. What the
// tree gives a caller by name is a handle instead: a pointer to the object
// that shares the ownership of the project above it. An object a macro
// holds so keeps its whole tree, parents and targets included, after the
// parser has loaded another, and the old tree goes with the last handle.

// The project above `o` (`o` itself for a project); null when the chain of
// parents is cut.
automation::ObjectPtr treeRoot(const automation::Object& o);
// The handle of an object of a tree; a collection gives out handles of its
// items. Anything else is returned as it is.
automation::Variant treeHandle(const automation::Variant& v);
// The handle of a part that `owner` holds itself (its item or ReferencesTo
// collection), which has no parent of its own.
automation::Variant ownedHandle(const automation::Object& owner, const automation::ObjectPtr& part);
// `info` with every member and For Each giving out handles.
automation::ClassInfo handingOutHandles(automation::ClassInfo info);

// Cuts the parent links and the ReferencesTo collections of every object
// below the project, so objects a caller still holds stop reaching into
// the tree. A missing project does nothing.
void ReleaseTree(const std::shared_ptr<ksProject>& project);

}  // namespace ksVBParse
