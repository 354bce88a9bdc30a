// The string and accelerator helpers that ksMacroHelp hands to macros:
// quoting, counting, replacing and searching, lines into arrays and back,
// sorting the statements of a piece of code, and the "&" accelerator of a
// menu caption. Text is Windows-1252 bytes, one character per byte; positions
// count from 1 as in Basic.
//
// Searches never overlap: after a match the next search starts behind it. An
// empty search text finds nothing. Counts and positions are kept in 32 bits;
// a result that does not fit its Integer result raises error 6 (overflow),
// and array misuse raises error 9, both as automation::Error.
#pragma once

#include <cstdint>
#include <string>

#include "automation/variant.h"

namespace MacroStrings {

std::string Quote(const std::string& text);
// Drops the first and the last character, whatever they are, and undoubles
// doubled quotes; a text shorter than 2 comes back as it is.
std::string UnQuote(const std::string& text);
// Drops one leading and then one trailing double quote, when there.
std::string StripQuotes(const std::string& text);

int16_t StrCount(const std::string& searchIn, const std::string& searchFor);
// replaceCount > 0 replaces that many occurrences from the left; 0 or less
// replaces them all. Inserted text is never searched again.
std::string StringReplace(const std::string& searchIn, const std::string& searchFor, const std::string& replaceWith,
                          int32_t replaceCount);
// As StringReplace, finding occurrences without regard to letter case.
std::string StringiReplace(const std::string& searchIn, const std::string& searchFor, const std::string& replaceWith,
                           int32_t replaceCount);
// Position of occurrence number numberToFind; 0 when there are fewer or
// numberToFind is below 1.
int32_t Strnpos(const std::string& searchIn, const std::string& searchFor, int32_t numberToFind);
// Position of the first character of searchIn that is one of searchFor's.
int16_t Strpbrk(const std::string& searchIn, const std::string& searchFor);

// Fills toArray (a one-dimensional array that has an element 0) from element
// 0 up with the lines of searchIn; stops at its upper bound, whose element
// then holds the line there. Elements behind the last one written keep their
// values. The array is never resized.
void StringToArray(const std::string& searchIn, automation::Variant& toArray);
// The elements joined with CR LF between them.
std::string ArrayToString(const automation::Variant& fromArray);
// Sorts the statements of a piece of code without regard to letter case,
// keeping a statement continued with " _" whole and the first line first.
// Blank lines other than the first are dropped; lines are joined with CR LF.
std::string SortText(const std::string& text);

// Puts "&" before the first occurrence of letter in caption (compared
// exactly, or without regard to case keeping the caption's own letter).
std::string AddAccelerator(const std::string& caption, const std::string& letter, bool caseSensitive = false);
// The character behind the single "&" of caption ("&&" is a literal "&"),
// or "".
std::string GetAccelerator(const std::string& caption);
// Caption without its accelerator "&"; literal "&&" pairs stay.
std::string RemoveAccelerator(const std::string& caption);

}  // namespace MacroStrings
