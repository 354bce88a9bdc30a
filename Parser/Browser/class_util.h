// Helpers shared by the classes of the parse tree: description lines, the
// dotted-name splitter, type-character handling and the release of a tree.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <stdexcept>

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
    try {
        v = value();
    } catch (const std::exception&) {
        return;
    }
    AddDescLine(desc, label, v);
}

// Takes the first component off a dotted name ("!" before "."; a quoted
// name is one component) and returns it.
std::string PopComponent(std::string& referenceName);

// Cuts the parent links and the ReferencesTo collections of every object
// below the project, so objects a caller still holds stop reaching into
// the tree. A missing project does nothing.
void ReleaseTree(const std::shared_ptr<ksProject>& project);

}  // namespace ksVBParse
