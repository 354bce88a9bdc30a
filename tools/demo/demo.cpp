// A tour of the suite on the bundled sample, the way a macro would take it:
// every object is created by ProgID and reached through calls by name.
//   halvornex_demo <samples folder> <work folder>
#include <QApplication>
#include <QTextDocument>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "automation/collection.h"
#include "automation/error.h"
#include "automation/registry.h"
#include "addin/formatter/dialog/frm_code_format_props.h"
#include "addin/formatter/ks_code_lines.h"
#include "vbfs/winpath.h"
#include "rtf/rtf.h"
#include "common/vbhtoolset/CVBHTools.h"
#include "vbrt/cp1252.h"
#include "vbfs/native_path.h"

namespace fsys = std::filesystem;
using automation::Args;
using automation::CallKind;
using automation::ObjectPtr;
using automation::Variant;

namespace {

Variant get(const Variant& obj, const char* member, Args args = {}) {
    return automation::invoke(obj, member, CallKind::Get, args);
}

Variant call(const Variant& obj, const char* member, Args args = {}) {
    return automation::invoke(obj, member, CallKind::Method, args);
}

// For Each over an object's items.
template <class Fn>
void forEach(const Variant& obj, Fn fn) {
    auto e = obj.toObject()->newEnum();
    Variant item;
    while (e->next(item)) fn(item);
}

// The terminal shows the system's encoding.
std::string utf8(const std::string& cp1252) { return vbfs::nativePath(cp1252).native(); }

void heading(const std::string& title) { std::cout << "\n== " << title << " ==\n"; }

// Sets xReference to true, parses the project, then lists each module with its procedures and
// prints one procedure's description; it returns early without listing if IsError or IsCanceled is
// true.
void parseSample(const fsys::path& project) {
    heading("Parsing " + project.filename().string() + " with ksVBParse.ksParser");
    Variant parser(automation::createObject("ksVBParse.ksParser"));
    Args on{Variant(true)};
    // A property is set by a Let call whose only argument is the new value; this must happen
    // before ParseProject for the setting to count.
    automation::invoke(parser, "xReference", CallKind::Let, on);
    call(parser, "ParseProject", {Variant(project.string())});
    if (get(parser, "IsError").toBool() || get(parser, "IsCanceled").toBool()) {
        std::cout << "parse failed: " << get(parser, "ErrorDescription").toString() << "\n";
        return;
    }
    Variant proj = get(parser, "Project");
    std::cout << get(proj, "ModulesCount").toString() << " modules\n";
    forEach(get(proj, "Modules"), [](const Variant& module) {
        std::cout << "  " << get(module, "ModuleType").toString() << " " << get(module, "Name").toString() << " ("
                  << get(module, "FileName").toString() << ", " << get(module, "LineCount").toString() << " lines)\n";
        forEach(get(module, "Procedures"), [](const Variant& proc) {
            std::cout << "      " << get(proc, "ProcedureType").toString() << " " << get(proc, "Name").toString();
            // A LineNumber of zero or less is not printed, so only procedures with a positive line
            // get "at line".
            if (get(proc, "LineNumber").toLong() > 0) std::cout << " at line " << get(proc, "LineNumber").toString();
            std::cout << "\n";
        });
    });
    std::cout << "\nDescription of mMain.Total$:\n";
    // Item takes a name as well as an index: the mMain module, then its Total$ procedure.
    Variant total = get(get(get(proj, "Modules"), "Item", {Variant("mMain")}), "Procedures");
    std::string text = get(get(total, "Item", {Variant("Total$")}), "Description").toString();
    // Each '\r' becomes a space while each '\n' is kept, so a description stored with CR LF breaks
    // prints as " \n" instead of jumping back to the start of the line.
    for (char& c : text)
        if (c == '\r') c = ' ';
    std::cout << text << "\n";
}

void formatSample(const fsys::path& source) {
    heading("Formatting " + source.filename().string() + " with VBHalvornex5.ksCodeLines (default settings)");
    Variant lines(automation::createObject("VBHalvornex5.ksCodeLines"));
    auto text = vbfs::readFile(source.string());
    if (!text) {
        std::cout << "cannot read " << source << "\n";
        return;
    }
    // Squash the indentation so the formatter has something to do.
    std::string flat;
    // Drops spaces and tabs at the start of each line: "  If x\r\n\tY" becomes "If x\r\nY". Only
    // '\n' resets atLineStart, and the '\r' before it clears the flag first.
    bool atLineStart = true;
    for (char c : *text) {
        if (atLineStart && (c == ' ' || c == '\t')) continue;
        atLineStart = c == '\n';
        flat.push_back(c);
    }
    automation::Args a{Variant(flat)};
    // The flattened text goes in through a Let on Text, and the value read back through Get on
    // Text is what gets printed.
    automation::invoke(lines, "Text", CallKind::Let, a);
    std::string formatted = get(lines, "Text").toString();
    int shown = 0;
    std::size_t start = 0;
    bool inCode = false;
    // Skips every line before the first one that begins with "Sub Main", then prints at most 24
    // lines from there; the rfind at position 0 serves as a prefix test.
    while (start < formatted.size() && shown < 24) {
        std::size_t end = formatted.find('\n', start);
        // The last line may have no '\n', so it runs to the end of the text.
        if (end == std::string::npos) end = formatted.size();
        std::string line = formatted.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("Sub Main", 0) == 0) inCode = true;
        if (inCode) {
            std::cout << "  | " << utf8(line) << "\n";
            ++shown;
        }
        start = end + 1;
    }
}

void listToolSet(const fsys::path& kst) {
    heading("Tool set " + kst.filename().string());
    // CVBHTools is built directly rather than by ProgID, then wrapped in a Variant so it is still
    // reached through calls by name; Load reports failure with false and ErrorDescription.
    auto tools = std::make_shared<CVBHTools>();
    Variant set{ObjectPtr(tools)};
    if (!call(set, "Load", {Variant(kst.string())}).toBool()) {
        std::cout << "cannot load: " << get(set, "ErrorDescription").toString() << "\n";
        return;
    }
    std::cout << "\"" << utf8(get(set, "Description").toString()) << "\", " << get(set, "Count").toString()
              << " tools\n";
    forEach(set, [](const Variant& tool) {
        QTextDocument help;
        // HelpString holds RTF, which is read into a QTextDocument so only the plain text's first
        // line is kept, cut to 60 characters.
        rtf::read(get(tool, "HelpString").toString(), help);
        QString firstLine = help.toPlainText().section('\n', 0, 0).left(60);
        std::cout << "  [type " << get(tool, "ToolType").toString() << "] " << utf8(get(tool, "Description").toString())
                  << " -> " << utf8(get(tool, "Location").toString()) << "\n      " << utf8(vbrt::toCp1252(firstLine))
                  << "\n";
    });
}

}  // namespace

// Takes exactly two arguments and returns 2 otherwise; any error from the tour ends the program
// with 1.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: halvornex_demo <samples folder> <work folder>\n";
        return 2;
    }
    QApplication app(argc, argv);
    // As any host of the formatter: a macro's ShowFormatDialog opens the dialog.
    ksformatter::setUpFormatter();
    const fsys::path samples(argv[1]);
    const fsys::path work(argv[2]);
    try {
        // The engine writes its output beside the project: work on a copy.
        fsys::remove_all(work / "Sample");
        fsys::create_directories(work);
        fsys::copy(samples / "Sample", work / "Sample", fsys::copy_options::recursive);
        parseSample(work / "Sample" / "Sample.vbp");
        formatSample(work / "Sample" / "mMain.bas");
        // The tool sets are read straight from the samples folder; only the project is copied.
        for (const char* name : {"default.kst", "events.kst"}) listToolSet(samples / "toolsets" / name);
    } catch (const automation::Error& e) {
        std::cerr << "error " << e.number() << ": " << e.description() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
