#include "addin/formatter/ks_code_lines.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "automation/error.h"
#include "automation/registry.h"
#include "addin/formatter/format_engine.h"
#include "vbfs/atomic_file.h"
#include "vbfs/winpath.h"
#include "addin/formatter/statement_text.h"
#include "vbrt/text.h"

namespace ksformatter {

using automation::Args;
using automation::Collection;
using automation::CollectionPtr;
using automation::Variant;

namespace {

constexpr const char* kSource = "ksCodeLines";

ksCodeLines::DialogLauncher& dialogLauncher() {
    static ksCodeLines::DialogLauncher launcher;
    return launcher;
}

ksCodeLinePtr lineOf(const Variant& item) {
    if (!item.isObject()) automation::raise(13, kSource);
    auto line = std::dynamic_pointer_cast<ksCodeLine>(item.toObject());
    if (!line) automation::raise(13, kSource);
    return line;
}

std::vector<ksCodeLinePtr> linesOf(Collection& collection) {
    std::vector<ksCodeLinePtr> lines;
    lines.reserve(static_cast<std::size_t>(collection.Count()));
    auto e = collection.enumerate();
    Variant item;
    while (e->next(item)) lines.push_back(lineOf(item));
    return lines;
}

Variant newLine(std::string text) {
    auto line = std::make_shared<ksCodeLine>();
    line->Text = std::move(text);
    return Variant(automation::ObjectPtr(std::move(line)));
}

// Line counters travel as Integer, as they always have; a text too long for
// that gets a Long rather than an overflow.
Variant counterValue(int32_t counter) {
    return counter <= 32767 ? Variant(static_cast<int16_t>(counter)) : Variant(counter);
}

int digitCount(int64_t n) { return static_cast<int>(std::to_string(n < 0 ? -n : n).size()); }

template <class Fn>
void forEachPhysicalLine(const std::string& text, Fn fn) {
    std::size_t start = 0;
    bool first = true;
    while (true) {
        const std::size_t end = text.find("\r\n", start);
        fn(std::string_view(text).substr(start, end == std::string::npos ? end : end - start), first);
        if (end == std::string::npos) break;
        first = false;
        start = end + 2;
    }
}

std::string_view lastPhysicalLine(const std::string& text) {
    const std::size_t crlf = text.rfind("\r\n");
    return crlf == std::string::npos ? std::string_view(text) : std::string_view(text).substr(crlf + 2);
}

// Up to `count` leading blanks removed; other characters stay.
std::string_view withoutLeadingBlanks(std::string_view line, int count) {
    const int blanks = std::min(count, leadingBlankCount(line));
    return line.substr(static_cast<std::size_t>(std::max(blanks, 0)));
}

// A statement with its line number in front of its code: written over the
// blanks of the number column when there is room, so the code keeps its
// column; otherwise put before the code, and the statement's continuation
// lines move right with it.
std::string withLineNumber(const std::string& text, const std::string& number) {
    const std::size_t width = number.size() + 1;
    if (static_cast<std::size_t>(leadingBlankCount(text)) >= width) return number + text.substr(number.size());
    const std::string shift = blanks(static_cast<int>(width) - leadingBlankCount(text));
    std::string result;
    forEachPhysicalLine(text, [&](std::string_view physical, bool first) {
        if (first) {
            result += number + " ";
            result += vbrt::trimLeftSpaces(physical);
        } else {
            result += "\r\n" + shift;
            result += physical;
        }
    });
    return result;
}

}  // namespace

ksCodeLines::ksCodeLines() : lines_(Collection::create()) {}

void ksCodeLines::setDialogLauncher(DialogLauncher launcher) { dialogLauncher() = std::move(launcher); }

void ksCodeLines::raiseProgress(const Variant& value) {
    if (!showProgress_) return;
    Args args{Variant(phaseText_), value};
    raiseEvent("ProgressUpdate", args);
    // The phase is bound to the handler's argument; the value is only a
    // report and never steers the loop that raised it.
    if (args.values()[0].isString()) phaseText_ = args.values()[0].toString();
}

void ksCodeLines::widenNumberColumn(vbrt::LineNumberReader& reader, const std::string& lineText) {
    if (auto n = takenLineNumber(reader, lineText))
        numberColumnWidth_ = std::max(numberColumnWidth_, static_cast<int>(n->digits.size()));
}

CollectionPtr ksCodeLines::textToLines(const std::string& input) {
    auto result = Collection::create();
    // An empty text holds no line: it formats to an empty text again. (One
    // empty line would not hold: a text of comments that formatting
    // removes comes out empty, and that would then become a line end.)
    if (input.empty()) return result;
    const std::string ending = "\r\n";
    const bool terminated = input.size() >= 2 && input.compare(input.size() - 2, 2, ending) == 0;
    const std::string text = terminated ? input : input + ending;
    std::size_t pos = 0;
    vbrt::LineNumberReader numbers;
    while (true) {
        const std::size_t crlf = text.find(ending, pos);
        raiseProgress(Variant(static_cast<int32_t>(crlf == std::string::npos ? 0 : crlf + 1)));
        if (crlf == std::string::npos) break;
        std::string lineText = text.substr(pos, crlf - pos);
        widenNumberColumn(numbers, lineText);
        result->Add(newLine(std::move(lineText)));
        pos = crlf + 2;
    }
    return result;
}

std::string ksCodeLines::linesToText(Collection& lines) {
    if (showProgress_) phaseText_ = "Converting...";
    std::string text;
    int32_t counter = 0;
    for (const ksCodeLinePtr& line : linesOf(lines)) {
        raiseProgress(counterValue(++counter));
        text += line->Text;
        text += "\r\n";
    }
    return text;
}

std::string ksCodeLines::Text() {
    Format();
    return linesToText(*lines_);
}

void ksCodeLines::setText(const std::string& text) {
    lines_->clear();
    numberColumnWidth_ = 0;
    lines_ = textToLines(text);
    formatPending_ = true;
}

void ksCodeLines::AppendText(const std::string& text) {
    auto added = textToLines(text);
    for (const ksCodeLinePtr& line : linesOf(*added)) lines_->Add(Variant(automation::ObjectPtr(line)));
    formatPending_ = true;
}

void ksCodeLines::InsertText(const std::string& text, int16_t atLine) {
    automation::ignoringErrors([&] {
        auto added = linesOf(*textToLines(text));
        const bool append = atLine < 1 || atLine > lines_->Count();
        int32_t position = atLine;
        for (const ksCodeLinePtr& line : added) {
            if (append)
                lines_->Add(Variant(automation::ObjectPtr(line)));
            else
                lines_->Add(Variant(automation::ObjectPtr(line)), Variant::missing(), Variant(position++));
        }
    });
    formatPending_ = true;
}

ksCodeLinePtr ksCodeLines::Item(int16_t index) {
    formatPending_ = true;
    if (index < 1 || index > lines_->Count()) return nullptr;
    return std::dynamic_pointer_cast<ksCodeLine>(lines_->Item(Variant(index)).toObject());
}

CollectionPtr ksCodeLines::Items() {
    formatPending_ = true;
    return lines_;
}

void ksCodeLines::DeleteSelected() {
    const auto lines = linesOf(*lines_);
    for (int32_t i = static_cast<int32_t>(lines.size()); i >= 1; --i)
        if (lines[static_cast<std::size_t>(i - 1)]->Selected) lines_->Remove(Variant(i));
    formatPending_ = true;
}

void ksCodeLines::LoadFromFile(const std::string& fileName) {
    lines_ = Collection::create();
    numberColumnWidth_ = 0;
    auto bytes = vbfs::readFile(fileName);
    if (!bytes) return;
    // Lines end at CR LF or at a lone CR, as Basic's Line Input reads them.
    const std::string& data = *bytes;
    std::size_t start = 0;
    vbrt::LineNumberReader numbers;
    while (start < data.size()) {
        std::size_t cr = data.find('\r', start);
        std::string lineText = data.substr(start, cr == std::string::npos ? std::string::npos : cr - start);
        widenNumberColumn(numbers, lineText);
        lines_->Add(newLine(std::move(lineText)));
        if (cr == std::string::npos) break;
        start = cr + 1;
        if (start < data.size() && data[start] == '\n') ++start;
    }
    settings_.FileName = fileName;
    formatPending_ = true;
}

void ksCodeLines::SaveToFile(const std::string& fileName, const Variant& fromCollection) {
    CollectionPtr source = lines_;
    if (!fromCollection.isMissing()) {
        source = std::dynamic_pointer_cast<Collection>(fromCollection.isObject() ? fromCollection.toObject() : nullptr);
        if (!source) automation::raise(13, kSource);
    }
    const std::string text = linesToText(*source);
    if (vbfs::writeFileAtomically(fileName, text)) settings_.FileName = fileName;
}

void ksCodeLines::Format() {
    if (formatPending_ && settings_.FormatEnable) {
        std::vector<std::string> input;
        for (const ksCodeLinePtr& line : linesOf(*lines_)) input.push_back(line->Text);
        auto formatted = formatLines(input, settings_, numberColumnWidth_,
                                     [this](int32_t counter) { raiseProgress(counterValue(counter)); });
        auto result = Collection::create();
        for (FormattedLine& f : formatted) {
            auto line = std::make_shared<ksCodeLine>();
            line->Text = std::move(f.text);
            line->Indent = static_cast<int16_t>(std::min(f.indent, 32767));
            line->LineType = std::move(f.lineType);
            line->HasRightSidecomment = f.hasRightSideComment;
            line->LineNumber = f.lineNumber;
            result->Add(Variant(automation::ObjectPtr(std::move(line))));
        }
        lines_ = result;
    }
    formatPending_ = false;
}

void ksCodeLines::RemoveLineNumbers(bool trimLine) {
    // When the formatting that follows indents, the number gives way to
    // blanks instead: the code keeps its column, and indenting moves the
    // statement's lines back by exactly what numbering moved them.
    removeLineNumbers(trimLine, settings_.FormatEnable && settings_.IndentEnable);
}

void ksCodeLines::removeLineNumbers(bool trimLine, bool keepColumns) {
    // A line number is taken only off the start of a statement; when taking
    // it moves the statement's code left, the statement's continuation lines
    // move with it (over blanks only), so that a later indentation moves the
    // whole statement alike.
    vbrt::LineNumberReader numbers;
    int moved = 0;
    for (const ksCodeLinePtr& line : linesOf(*lines_)) {
        std::string result;
        forEachPhysicalLine(line->Text, [&](std::string_view physical, bool first) {
            if (!first) result += "\r\n";
            const bool continuation = numbers.continued();
            auto number = numbers.next(physical);
            if (continuation) {
                result += withoutLeadingBlanks(physical, moved);
                return;
            }
            moved = 0;
            const std::size_t digits = number ? number->digits.size() : 0;
            if (digits > 0 && digits < physical.size() && (physical[digits] == ' ' || physical[digits] == '\t')) {
                std::string_view rest = physical.substr(digits + 1);
                if (keepColumns) {
                    result += blanks(static_cast<int>(digits) + 1);
                    result += rest;
                    return;
                }
                if (trimLine) rest = vbrt::trimSpaces(rest);
                moved = (static_cast<int>(digits) + 1 + leadingBlankCount(physical.substr(digits + 1))) -
                        leadingBlankCount(rest);
                result += rest;
            } else {
                result += physical;
            }
        });
        line->Text = std::move(result);
        line->LineNumber = 0;
    }
    numberColumnWidth_ = 0;
    setText(Text());
}

void ksCodeLines::NumberLines(int32_t startNumber, int32_t increment) {
    // Old numbers give way to blanks, so numbering again leaves the code
    // where it stands.
    removeLineNumbers(true, true);
    numberColumnWidth_ = digitCount(static_cast<int64_t>(lines_->Count()) * increment + startNumber);
    Format();
    int64_t n = startNumber;
    bool inside = false;
    bool continued = false;
    for (const ksCodeLinePtr& line : linesOf(*lines_)) {
        const std::string& type = line->LineType;
        if (type == "end sub" || type == "end property" || type == "end function") inside = false;
        if (inside) {
            // Directives take no line number. A number Basic cannot take as a
            // line number (0, negative, beyond a Long) is not written: it
            // would stand in the code as text.
            if (!line->Text.empty() && !continued && type.compare(0, 1, "#") != 0) {
                if (n >= 1 && n <= INT32_MAX) {
                    line->Text = withLineNumber(line->Text, std::to_string(n));
                    line->LineNumber = 0;
                }
                n += increment;
            }
            continued = vbrt::continuesOnNextLine(lastPhysicalLine(line->Text));
        }
        if (type.find("end") == std::string::npos &&
            (type.find("sub") != std::string::npos || type.find("function") != std::string::npos ||
             type.find("property") != std::string::npos))
            inside = true;
    }
    setText(Text());
}

void ksCodeLines::setMaximumLineWidth(int16_t value) {
    if (value < settings_.StartColumn) value = static_cast<int16_t>(settings_.StartColumn + 5);
    settings_.MaximumLineWidth = heldToRange(&FormatSettings::MaximumLineWidth, value);
}

void ksCodeLines::setStartColumn(int16_t value) {
    settings_.StartColumn = heldStartColumn(value, settings_.MaximumLineWidth);
}

void ksCodeLines::LoadSettings(const std::string& fileName) {
    auto bytes = vbfs::readFile(fileName);
    if (!bytes || settingsFromFileBytes(*bytes, settings_) != SettingsReadResult::Ok)
        automation::raise(kLoadSettingsError, kSource, "Could not load code format settings");
}

void ksCodeLines::SaveSettings(const std::string& fileName) {
    std::string bytes;
    try {
        bytes = settingsToFileBytes(settings_);
    } catch (const std::length_error&) {
        automation::raise(kSaveSettingsError, kSource, "Could not save code format settings");
    }
    std::string error;
    if (!vbfs::writeFileAtomically(fileName, bytes, &error))
        automation::raise(kSaveSettingsError, kSource, "Could not save code format settings: " + error);
}

void ksCodeLines::ShowFormatDialog() {
    if (!dialogLauncher()) automation::raise(438, kSource);
    dialogLauncher()(*this);
}

const automation::ClassInfo& ksCodeLines::classInfo() const {
    using T = ksCodeLines;
    using Builder = automation::ClassBuilder<T>;
    auto flag = [](Builder& b, const char* name, bool FormatSettings::*m) {
        b.property(
            name, [m](T& o) { return Variant(o.settings_.*m); },
            [m](T& o, const Variant& v) { o.settings_.*m = v.toBool(); });
    };
    auto number = [](Builder& b, const char* name, int16_t FormatSettings::*m) {
        b.property(
            name, [m](T& o) { return Variant(o.settings_.*m); },
            [m](T& o, const Variant& v) { o.settings_.*m = heldToRange(m, v.toInteger()); });
    };
    auto text = [](Builder& b, const char* name, std::string FormatSettings::*m) {
        b.property(
            name, [m](T& o) { return Variant(o.settings_.*m); },
            [m](T& o, const Variant& v) { o.settings_.*m = v.toString(); });
    };
    auto method = [](Builder& b, const char* name, std::function<void(T&, Args&)> fn) {
        b.method(name, [fn = std::move(fn)](T& o, Args& a) {
            fn(o, a);
            return Variant();
        });
    };
    static const automation::ClassInfo info = [&] {
        Builder b("ksCodeLines");
        flag(b, "AlignAsEnable", &FormatSettings::AlignAsEnable);
        number(b, "AlignAsInColumn", &FormatSettings::AlignAsInColumn);
        b.property(
            "AlignAsNextColumn",
            [](T& o) { return Variant(static_cast<int16_t>(o.settings_.AlignAsNextColumn ? -1 : 0)); },
            [](T& o, const Variant& v) { o.settings_.AlignAsNextColumn = v.toInteger() != 0; });
        method(b, "AppendText", [](T& o, Args& a) { o.AppendText(a.get(0).toString()); });
        flag(b, "BlankAfterCase", &FormatSettings::BlankAfterCase);
        flag(b, "BlankAfterProcedureEnd", &FormatSettings::BlankAfterProcedureEnd);
        flag(b, "BlankAfterProcedureStart", &FormatSettings::BlankAfterProcedureStart);
        flag(b, "BlankAfterStructureEnd", &FormatSettings::BlankAfterStructureEnd);
        flag(b, "BlankAfterStructureStart", &FormatSettings::BlankAfterStructureStart);
        flag(b, "BlankAfterType", &FormatSettings::BlankAfterType);
        flag(b, "BlankBeforeCase", &FormatSettings::BlankBeforeCase);
        flag(b, "BlankBeforeProcedureEnd", &FormatSettings::BlankBeforeProcedureEnd);
        flag(b, "BlankBeforeProcedureStart", &FormatSettings::BlankBeforeProcedureStart);
        flag(b, "BlankBeforeStructureEnd", &FormatSettings::BlankBeforeStructureEnd);
        flag(b, "BlankBeforeStructureStart", &FormatSettings::BlankBeforeStructureStart);
        flag(b, "BlankBeforeType", &FormatSettings::BlankBeforeType);
        flag(b, "BlankEnable", &FormatSettings::BlankEnable);
        flag(b, "BlankLinesRemove", &FormatSettings::BlankLinesRemove);
        flag(b, "ContinuedLinesCombine", &FormatSettings::ContinuedLinesCombine);
        flag(b, "ContinueEnable", &FormatSettings::ContinueEnable);
        number(b, "ContinueIndentAmount", &FormatSettings::ContinueIndentAmount);
        flag(b, "ContinueLongLines", &FormatSettings::ContinueLongLines);
        method(b, "DeleteSelected", [](T& o, Args&) { o.DeleteSelected(); });
        b.property("FileName", [](T& o) { return Variant(o.settings_.FileName); });
        method(b, "Format", [](T& o, Args&) { o.Format(); });
        flag(b, "FormatEnable", &FormatSettings::FormatEnable);
        number(b, "IndentAmount", &FormatSettings::IndentAmount);
        flag(b, "IndentBaseLine", &FormatSettings::IndentBaseLine);
        number(b, "IndentCase", &FormatSettings::IndentCase);
        flag(b, "IndentDeclarations", &FormatSettings::IndentDeclarations);
        number(b, "IndentElse", &FormatSettings::IndentElse);
        flag(b, "IndentEnable", &FormatSettings::IndentEnable);
        method(b, "InsertText", [](T& o, Args& a) { o.InsertText(a.get(0).toString(), a.get(1).toInteger()); });
        b.indexedProperty("Item", [](T& o, Args& a) {
            ksCodeLinePtr line = o.Item(a.get(0).toInteger());
            return line ? Variant(automation::ObjectPtr(line)) : Variant::nothing();
        });
        b.property("Items", [](T& o) { return Variant(automation::ObjectPtr(o.Items())); });
        method(b, "LoadFromFile", [](T& o, Args& a) { o.LoadFromFile(a.get(0).toString()); });
        method(b, "LoadSettings", [](T& o, Args& a) { o.LoadSettings(a.get(0).toString()); });
        b.property(
            "MaximumLineWidth", [](T& o) { return Variant(o.settings_.MaximumLineWidth); },
            [](T& o, const Variant& v) { o.setMaximumLineWidth(v.toInteger()); });
        flag(b, "ReplaceTypeChars", &FormatSettings::ReplaceTypeChars);
        flag(b, "RSCEnable", &FormatSettings::RSCEnable);
        flag(b, "RSCNextColumn", &FormatSettings::RSCNextColumn);
        flag(b, "RSCRemove", &FormatSettings::RSCRemove);
        number(b, "RSCStartColumn", &FormatSettings::RSCStartColumn);
        flag(b, "SACAlignWithNext", &FormatSettings::SACAlignWithNext);
        flag(b, "SACAlignWithPrior", &FormatSettings::SACAlignWithPrior);
        flag(b, "SACEnable", &FormatSettings::SACEnable);
        number(b, "SACOffset", &FormatSettings::SACOffset);
        flag(b, "SACRemove", &FormatSettings::SACRemove);
        flag(b, "SACWrapEnable", &FormatSettings::SACWrapEnable);
        text(b, "SACWrapEndIndicator", &FormatSettings::SACWrapEndIndicator);
        text(b, "SACWrapStartIndicator", &FormatSettings::SACWrapStartIndicator);
        flag(b, "SACWrapToStartLineWidth", &FormatSettings::SACWrapToStartLineWidth);
        method(b, "SaveSettings", [](T& o, Args& a) { o.SaveSettings(a.get(0).toString()); });
        method(b, "SaveToFile", [](T& o, Args& a) { o.SaveToFile(a.get(0).toString(), a.opt(1, Variant::missing())); });
        method(b, "ShowFormatDialog", [](T& o, Args&) { o.ShowFormatDialog(); });
        b.property(
            "ShowProgress", [](T& o) { return Variant(o.showProgress_); },
            [](T& o, const Variant& v) { o.showProgress_ = v.toBool(); });
        flag(b, "SplitMultiDim", &FormatSettings::SplitMultiDim);
        flag(b, "SplitMultiEnable", &FormatSettings::SplitMultiEnable);
        flag(b, "SplitMultiStatement", &FormatSettings::SplitMultiStatement);
        b.property(
            "StartColumn", [](T& o) { return Variant(o.settings_.StartColumn); },
            [](T& o, const Variant& v) { o.setStartColumn(v.toInteger()); });
        b.property(
            "Text", [](T& o) { return Variant(o.Text()); }, [](T& o, const Variant& v) { o.setText(v.toString()); });
        method(b, "NumberLines", [](T& o, Args& a) { o.NumberLines(a.get(0).toLong(), a.get(1).toLong()); });
        method(b, "RemoveLineNumbers", [](T& o, Args& a) { o.RemoveLineNumbers(a.opt(0, Variant(true)).toBool()); });
        b.event("BeginFormatting").event("ProgressUpdate").event("EndFormatting");
        return b.build();
    }();
    return info;
}

void registerFormatterClasses() {
    auto& registry = automation::Registry::instance();
    registry.registerClass("VBHalvornex5.ksCodeLines", [] { return std::make_shared<ksCodeLines>(); });
    registry.registerClass("VBHalvornex5.ksCodeLine", [] { return std::make_shared<ksCodeLine>(); });
}

}  // namespace ksformatter
