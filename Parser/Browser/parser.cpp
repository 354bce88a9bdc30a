#include "Parser/Browser/parser.h"

#include <cmath>

#include <QTemporaryDir>

#include <filesystem>

#include "Parser/Browser/class_util.h"
#include "Parser/Browser/engine_runner.h"
#include "Parser/Browser/loader.h"

#include "automation/error.h"
#include "automation/registry.h"
#include "vbfs/atomic_file.h"
#include "vbfs/native_path.h"
#include "vbfs/program_folder.h"
#include "vbfs/winpath.h"
#include "parser_engine/parsedata/output_name.h"
#include "vbrt/records.h"
#include "vbrt/cp1252.h"
#include "vbrt/val.h"

namespace ksVBParse {

using automation::ClassBuilder;

namespace {

const char* const kConstantsFile = "ppcond.dat";
const char* const kTempProject = "TEMPVBP.VBP";
const char* const kTempModule = "TEMPBAS.BAS";

[[maybe_unused]] const bool registered = (registerParserClasses(), true);

bool endsWithNoCase(const std::string& s, const char* suffix) {
    const std::size_t n = std::char_traits<char>::length(suffix);
    if (s.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
    return true;
}

// A value as Basic's Print # writes it: numbers with a blank (or the minus
// sign) before and a blank after.
std::string printed(const Variant& v) {
    switch (v.type()) {
    case automation::VarType::Empty: return "";
    case automation::VarType::Integer:
    case automation::VarType::Long:
    case automation::VarType::Single:
    case automation::VarType::Double:
    case automation::VarType::Byte: {
        // Print # leaves out the zero before the decimal point: " .5 ".
        std::string text = v.toString();
        const bool negative = text[0] == '-';
        if (text.compare(negative ? 1 : 0, 2, "0.") == 0) text.erase(negative ? 1 : 0, 1);
        return (negative ? "" : " ") + text + " ";
    }
    case automation::VarType::Null: return "Null";
    default: return v.toString();
    }
}

bool holdsLineEnd(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

bool removeIfPresent(const std::string& path, std::string& error) {
    std::error_code ec;
    if (std::filesystem::remove(vbfs::nativePath(path).fsPath(), ec) || !ec) return true;
    error = ec.message();
    return false;
}

}  // namespace

const ClassInfo& ksPPconst::classInfo() const {
    static const ClassInfo info =
        ClassBuilder<ksPPconst>("ksPPconst")
            .property(
                "Name", [](ksPPconst& o) { return Variant(o.name_); },
                [](ksPPconst& o, const Variant& v) { o.name_ = v.toString(); })
            .property(
                "Value", [](ksPPconst& o) { return o.value_; }, [](ksPPconst& o, const Variant& v) { o.value_ = v; })
            .build();
    return info;
}

ksParser::ksParser() : conditions_(Collection::create()), workDir_(std::make_unique<QTemporaryDir>()) {
    SetCondition("Win32", Variant(int16_t(1)));
}

ksParser::~ksParser() { ReleaseTree(project_); }

std::string ksParser::workFolder() const {
    return workDir_->isValid() ? vbfs::suiteTextFromQt(workDir_->path()) : std::string();
}

void ksParser::fail(std::string text) {
    errorDescription_ = std::move(text);
    isError_ = true;
}

void ksParser::setErrorDescription(std::string text) {
    isError_ = !text.empty();
    errorDescription_ = std::move(text);
}

void ksParser::addCondition(const std::string& name, const Variant& value) {
    if (conditions_->containsKey(name)) conditions_->Remove(Variant(name));
    conditions_->Add(Variant(ObjectPtr(std::make_shared<ksPPconst>(name, value))), Variant(name));
}

void ksParser::SetCondition(const std::string& name, const Variant& value) {
    // One constant is one line of the constants file: nothing a caller
    // passes may start another line or move the "=".
    if (name.find_first_of("\r\n=") != std::string::npos || (value.isString() && holdsLineEnd(value.toString()))) {
        fail("The condition name or value holds a line end or \"=\": " + name);
        return;
    }
    // Setting a constant cannot fail in a way the caller could act on.
    automation::ignoringErrors([&] {
        addCondition(name, value);
        const char* sister = name == "Win32" ? "Win16" : name == "Win16" ? "Win32" : nullptr;
        if (sister) addCondition(sister, Variant(std::fabs(vbrt::Val(value.toString()) - 1)));
    });
}

void ksParser::writeConditions(const std::string& path) {
    std::string text;
    auto e = conditions_->enumerate();
    Variant item;
    while (e->next(item)) {
        auto c = std::dynamic_pointer_cast<ksPPconst>(item.toObject());
        if (c) text += c->Name() + " = " + printed(c->Value()) + "\r\n";
    }
    if (xReference_) text += "Item\r\n";
    std::string error;
    if (!removeIfPresent(path, error) || !vbfs::writeFileAtomically(path, text, &error))
        fail("Could not write the constants file " + path + ": " + error);
}

void ksParser::ParseProject(const std::string& projectFileName) {
    if (projectFileName.size() < 3) automation::raise(5, "ksParser");
    const std::string folder = workFolder();
    if (folder.empty()) {
        fail("Could not create a temporary folder for the parser: " + vbrt::toCp1252(workDir_->errorString()));
        return;
    }
    const std::string constants = folder + "/" + kConstantsFile;
    // Where the engine writes: beside the file it opens, which may differ
    // from the path as given in letter case and separators.
    const std::string output =
        parsedata::ParseDataPath(parsedata::ResolveInputPath(projectFileName), projectFileName, xReference_);

    std::string error;
    if (!removeIfPresent(output, error)) {
        fail("Could not delete the old parse-data file " + output + ": " + error);
        return;
    }
    writeConditions(constants);
    if (isError_) return;

    const std::optional<vbfs::NativePath> engine =
        enginePath_.empty() ? defaultEnginePath() : vbfs::nativePath(enginePath_);
    if (!engine) {
        fail(vbfs::programFolderUnknown());
        return;
    }
    const EngineRun run = runEngine(*engine, projectFileName, constants);
    if (!run.ok) {
        fail(run.error);
        return;
    }
    if (auto status = engineStatus(folder)) {
        fail(std::move(*status));
        return;
    }
    if (!vbfs::fileExists(output)) {
        isCanceled_ = true;
        return;
    }
    try {
        LoadProject(output);
    } catch (const automation::Error& e) {
        fail(e.description());
    }
}

void ksParser::LoadProject(const std::string& fileName) {
    if (!endsWithNoCase(fileName, ".XPD") && !endsWithNoCase(fileName, ".OPD")) return;
    const auto bytes = vbfs::readFile(fileName);
    if (!bytes) automation::raise(53, "ksParser", automation::standardDescription(53) + ": " + fileName);

    const LoadUi ui = loadUi_.makeProgress ? loadUi_ : defaultLoadUi();
    std::unique_ptr<FProgress> progress = ui.makeProgress();
    progress->setTitle("VB Halvornex Parser");
    progress->setProcess("Loading Parsed Data ...");
    progress->setMaximumValue(static_cast<double>(bytes->size()));
    progress->setCancelButton(true);
    progress->show();
    LoadResult result;
    try {
        result = loadParseData(*bytes, xReference_ || loadLineNumbers_, *progress, ui);
    } catch (const vbrt::RecordError& e) {
        progress->unload();
        automation::raise(321, "ksParser", "The parse-data file " + fileName + " is damaged: " + e.what());
    }
    progress->unload();
    project_ = std::move(result.project);
    if (result.canceled) isCanceled_ = true;
}

void ksParser::ParseText(const std::string& code) {
    const std::string folder = workFolder();
    if (folder.empty()) {
        fail("Could not create a temporary folder for the parser: " + vbrt::toCp1252(workDir_->errorString()));
        return;
    }
    const std::string project = folder + "/" + kTempProject;
    const std::string module = folder + "/" + kTempModule;
    std::string error;
    if (!vbfs::writeFileAtomically(
            project, std::string("Module=Module1; ") + kTempModule + "\r\nName = \"Project1\"\r\n", &error) ||
        !vbfs::writeFileAtomically(module, "Attribute VB_Name = \"Module1\"\r\n" + code + "\r\n", &error)) {
        fail("Could not write the temporary project in " + folder + ": " + error);
    } else {
        ParseProject(project);
    }
    if (!removeIfPresent(module, error) || !removeIfPresent(project, error))
        fail("Could not delete the temporary project in " + folder + ": " + error);
}

const ClassInfo& ksParser::classInfo() const {
    static const ClassInfo info =
        ClassBuilder<ksParser>("ksParser")
            .method("SetCondition",
                    [](ksParser& o, Args& a) {
                        o.SetCondition(a.get(0).toString(), a.get(1));
                        return Variant();
                    })
            .method("ParseProject",
                    [](ksParser& o, Args& a) {
                        o.ParseProject(a.get(0).toString());
                        return Variant();
                    })
            .method("LoadProject",
                    [](ksParser& o, Args& a) {
                        o.LoadProject(a.get(0).toString());
                        return Variant();
                    })
            .objectProperty(
                "Project", [](ksParser& o) { return objectVariant(o.Project()); },
                [](ksParser& o, const Variant& v) { o.setProject(std::dynamic_pointer_cast<ksProject>(v.toObject())); })
            .method("ParseText",
                    [](ksParser& o, Args& a) {
                        o.ParseText(a.get(0).toString());
                        return Variant();
                    })
            .property("IsCanceled", [](ksParser& o) { return Variant(o.IsCanceled()); })
            .property("IsError", [](ksParser& o) { return Variant(o.IsError()); })
            .property(
                "xReference", [](ksParser& o) { return Variant(o.xReference()); },
                [](ksParser& o, const Variant& v) { o.setXReference(v.toBool()); })
            .property(
                "LoadLineNumbers", [](ksParser& o) { return Variant(o.LoadLineNumbers()); },
                [](ksParser& o, const Variant& v) { o.setLoadLineNumbers(v.toBool()); })
            .property(
                "ErrorDescription", [](ksParser& o) { return Variant(o.ErrorDescription()); },
                [](ksParser& o, const Variant& v) { o.setErrorDescription(v.toString()); })
            .build();
    return info;
}

void registerParserClasses() {
    automation::Registry::instance().registerClass("ksVBParse.ksParser", [] { return std::make_shared<ksParser>(); });
}

}  // namespace ksVBParse
