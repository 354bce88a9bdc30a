/*
 * Gets parsers for a project while keeping one parser cached in a caller's collection under the
 * "Parser" key, together with the parser and data-file time it last stored. GetLatestParser saves
 * the open project with a matching file through the caller's callback, then GetCachedParser picks
 * the cheapest route that stays current. It parses afresh through parseInto and DoParse when the
 * data file is missing, the project is not active, a source file is newer or the flags differ. It
 * loads the data file through loadInto when the cached parser is absent, belongs to another
 * project or is stale, and otherwise reuses it. Each route records error_ and errorDescription_
 * for ParserError and the outcome sink. ConvertParserLineNumber reparses one component's text to
 * find an element's current line.
 */
#include "addin/macro/help/parse_cache.h"

#include <optional>

#include "automation/error.h"
#include "vbfs/winpath.h"
#include "parser_engine/parsedata/output_name.h"
#include "vbfs/native_path.h"

namespace macrohelp {

using automation::Variant;
using ksVBParse::ksParser;

namespace {

// Key of the single cached entry; store replaces it on every request.
constexpr const char* kCacheKey = "Parser";

// An empty path or any filesystem error gives nullopt, which callers treat as having no time
// rather than as failure.
std::optional<std::filesystem::file_time_type> timeOf(const std::string& path) {
    if (path.empty()) return std::nullopt;
    std::error_code ec;
    auto t = std::filesystem::last_write_time(vbfs::nativePath(path).fsPath(), ec);
    if (ec) return std::nullopt;
    return t;
}

// Empty when there is no active project or reading its file name raises.
std::string activeProjectFile(HelpHost& host) {
    std::string file;
    automation::ignoringErrors([&] {
        if (auto project = host.root()->ActiveVBProject()) file = project->FileName();
    });
    return file;
}

// Prefers an automation error's own description over what().
std::string descriptionOf(const std::exception& e) {
    if (auto* error = dynamic_cast<const automation::Error*>(&e)) return error->description();
    return e.what();
}

}  // namespace

ParseAccess::ParseAccess(ParserFactory factory) : factory_(std::move(factory)) {}

ParseAccess::ParserPtr ParseAccess::newParser() {
    // Parsers come from the supplied factory when there is one, otherwise a default ksParser is
    // made.
    if (factory_) return factory_();
    return std::make_shared<ksParser>();
}

// Flags are set on a supplied parser too, so a reused parser loads with the current request's
// settings.
ParseAccess::ParserPtr ParseAccess::prepared(ParserPtr parser, bool loadLineNumbers, bool xReference) {
    if (!parser) parser = newParser();
    // Raised inside the try blocks of DoParse and loadInto, so a factory returning null ends as an
    // error outcome.
    if (!parser) automation::raise(91, "ksMacroHelp");
    parser->setXReference(xReference);
    parser->setLoadLineNumbers(loadLineNumbers);
    return parser;
}

// The path depends on xReference as well as the project, so the two flag settings look at their
// own data files.
std::string ParseAccess::parseDataFile(const std::string& projectFile, bool xReference) {
    return parsedata::ParseDataPath(parsedata::ResolveInputPath(projectFile), projectFile, xReference);
}

// Passes the current outcome to the sink and returns the parser unchanged, so callers can write
// return reported(x).
ParseAccess::ParserPtr ParseAccess::reported(ParserPtr parser) {
    if (sink_) sink_(error_, errorDescription_);
    return parser;
}

ParseAccess::ParserPtr ParseAccess::DoParse(const std::string& projectFileName, bool loadLineNumbers, bool xReference) {
    ParserPtr parser;
    try {
        parser = prepared(nullptr, loadLineNumbers, xReference);
        parser->ParseProject(projectFileName);
    } catch (const std::exception& e) {
        // A parser that could not be made or run has parsed nothing.
        errorDescription_ = descriptionOf(e);
        error_ = pars_rv_Error;
        return reported(nullptr);
    }
    errorDescription_ = parser->ErrorDescription();
    // Cancellation is checked before error, so a parse that is both cancelled and in error reports
    // 1.
    if (parser->IsCanceled()) {
        error_ = pars_rv_Cancelled;
        return reported(nullptr);
    }
    if (parser->IsError()) {
        error_ = pars_rv_Error;
        return reported(nullptr);
    }
    error_ = pars_rv_Success;
    return reported(parser);
}

void ParseAccess::store(automation::Collection& cache, const ParserPtr& parser, const std::string& dataFile) {
    // The old entry is removed before adding because keys are unique; a null parser is stored as
    // Nothing, so the key exists after every store.
    if (cache.containsKey(kCacheKey)) cache.Remove(Variant(kCacheKey));
    cache.Add(parser ? Variant(automation::ObjectPtr(parser)) : Variant::nothing(), Variant(kCacheKey));
    cachedParser_ = parser;
    // A missing data file records the default time, which will not match the time of a file that
    // appears later.
    cachedDataTime_ = timeOf(dataFile).value_or(std::filesystem::file_time_type{});
}

ParseAccess::ParserPtr ParseAccess::parseInto(automation::Collection& cache, const std::string& file,
                                              bool loadLineNumbers, bool xReference) {
    ParserPtr parser = DoParse(file, loadLineNumbers, xReference);
    // The data-file time is read only after the parse has finished.
    store(cache, parser, parseDataFile(file, xReference));
    return parser;
}

ParseAccess::ParserPtr ParseAccess::loadInto(automation::Collection& cache, ParserPtr parser,
                                             const std::string& dataFile, bool loadLineNumbers, bool xReference) {
    try {
        parser = prepared(parser, loadLineNumbers, xReference);
        parser->LoadProject(dataFile);
    } catch (const std::exception& e) {
        errorDescription_ = descriptionOf(e);
        error_ = pars_rv_Error;
        // A failed load stores Nothing, so the next request finds no usable cached parser and
        // loads again.
        store(cache, nullptr, dataFile);
        return nullptr;
    }
    // A load the user cancelled, or one that failed, is no parse to keep.
    if (parser->IsCanceled() || parser->IsError() || !parser->Project()) {
        errorDescription_ = parser->ErrorDescription();
        error_ = parser->IsCanceled() ? pars_rv_Cancelled : pars_rv_Error;
        // Falls back to a message naming the file when the parser gave none.
        if (error_ == pars_rv_Error && errorDescription_.empty())
            errorDescription_ = "The parse-data file " + dataFile + " could not be loaded.";
        store(cache, nullptr, dataFile);
        return nullptr;
    }
    store(cache, parser, dataFile);
    return parser;
}

ParseAccess::ParserPtr ParseAccess::GetLatestParser(HelpHost& host,
                                                    const std::function<automation::CollectionPtr()>& global,
                                                    const std::function<bool(const ide::ProjectPtr&)>& saveProject,
                                                    const std::string& fileName, bool loadLineNumbers,
                                                    bool xReference) {
    // The outcome is reset at the start of every request.
    errorDescription_.clear();
    error_ = pars_rv_Success;
    // An empty fileName means the active project's file.
    std::string working = fileName.empty() ? activeProjectFile(host) : fileName;
    std::vector<ide::ProjectPtr> projects;
    automation::ignoringErrors([&] { projects = host.root()->VBProjects()->items(); });
    // Each open project with this file is saved first; a failed or raising save ends the request
    // as cancelled with no parser.
    for (const auto& project : projects) {
        if (project->FileName() != working) continue;
        bool saved = false;
        automation::ignoringErrors([&] { saved = saveProject(project); });
        if (!saved) {
            errorDescription_ = "Project was not saved.";
            error_ = pars_rv_Cancelled;
            return reported(nullptr);
        }
        // A never-saved project has a name only now.
        working = activeProjectFile(host);
    }
    // The collection from global() is dereferenced without a check.
    return reported(GetCachedParser(host, *global(), working, loadLineNumbers, xReference));
}

ParseAccess::ParserPtr ParseAccess::GetCachedParser(HelpHost& host, automation::Collection& cache,
                                                    const std::string& file, bool loadLineNumbers, bool xReference) {
    const std::string data = parseDataFile(file, xReference);
    const auto dataTime = timeOf(data);
    // With no readable data file there is nothing to load, so the project is parsed.
    if (!dataTime || !vbfs::fileExists(data)) return parseInto(cache, file, loadLineNumbers, xReference);
    ide::ProjectPtr active;
    automation::ignoringErrors([&] { active = host.root()->ActiveVBProject(); });
    // Only the active project is ever served from a data file.
    if (!active || active->FileName() != file) return parseInto(cache, file, loadLineNumbers, xReference);
    // If the project file was written after the data file, the data is out of date and the project
    // is parsed again.
    if (auto t = timeOf(active->FileName()); t && *t > *dataTime)
        return parseInto(cache, file, loadLineNumbers, xReference);
    for (const auto& component : active->VBComponents()->items()) {
        std::string componentFile;
        // Components whose file name cannot be read are skipped rather than forcing a parse.
        if (!automation::ignoringErrors([&] { componentFile = component->FileNames(1); })) continue;
        if (auto t = timeOf(componentFile); t && *t > *dataTime)
            return parseInto(cache, file, loadLineNumbers, xReference);
    }

    auto entry = cache.find(kCacheKey);
    // No cache entry yet: the data file is loaded into a new parser.
    if (!entry) return loadInto(cache, nullptr, data, loadLineNumbers, xReference);
    ParserPtr cached;
    automation::ignoringErrors([&] { cached = std::dynamic_pointer_cast<ksParser>(entry->toObject()); });
    // The cached entry must be a ksParser whose project file is the active one; otherwise that
    // parser object is reused to load this data file.
    const bool sameProject = cached && cached->Project() && cached->Project()->ProjectFile() == active->FileName();
    if (!sameProject) return loadInto(cache, cached, data, loadLineNumbers, xReference);
    // A parser made with other flags is not reused; the project is parsed again.
    if (cached->xReference() != xReference || cached->LoadLineNumbers() != loadLineNumbers)
        return parseInto(cache, file, loadLineNumbers, xReference);
    // Parsed again elsewhere since this parser loaded: take the newer data.
    if (cachedParser_.lock() != cached || cachedDataTime_ != *dataTime)
        return loadInto(cache, nullptr, data, loadLineNumbers, xReference);
    // Reused only when it is the very parser last stored here and the data file's time is
    // unchanged.
    return cached;
}

namespace {

// Follows a chain of property gets, so {"Parent", "Parent", "Name"} reads
// start.Parent.Parent.Name; a failing step raises.
Variant path(const automation::ObjectPtr& start, std::initializer_list<const char*> members) {
    Variant v{start};
    for (const char* m : members) {
        automation::Args none;
        v = automation::invoke(v, m, automation::CallKind::Get, none);
    }
    return v;
}

// "Nothing" for a null object, so comparing it against a class name simply fails.
std::string typeNameOf(const Variant& v) {
    auto o = v.toObject();
    return o ? o->className() : "Nothing";
}

}  // namespace

int32_t ParseAccess::ConvertParserLineNumber(HelpHost& host, const automation::ObjectPtr& parserObject) {
    if (!parserObject) automation::raise(91, "ksMacroHelp");
    const std::string kind = parserObject->className();
    // Only these five kinds are converted.
    if (kind != "ksReference" && kind != "ksDataElement" && kind != "ksCodeLabel" && kind != "ksProcedure" &&
        kind != "ksType")
        return -1;  // a project, say, has no name to look for
    const std::string name = path(parserObject, {"Name"}).toString();
    std::string moduleName, procedure;
    // References know their module and procedure directly; data elements and labels sit two levels
    // under their procedure, which sits two levels under its module. For a type member the
    // "procedure" is the enclosing type's name.
    if (kind == "ksReference") {
        moduleName = path(parserObject, {"Module", "Name"}).toString();
        procedure = path(parserObject, {"Procedure", "Name"}).toString();
    } else if (kind == "ksDataElement" || kind == "ksCodeLabel") {
        moduleName = path(parserObject, {"Parent", "Parent", "Parent", "Parent", "Name"}).toString();
        procedure = path(parserObject, {"Parent", "Parent", "Name"}).toString();
    } else if (kind == "ksProcedure") {
        moduleName = path(parserObject, {"Parent", "Parent", "Name"}).toString();
        procedure = name;
    } else {
        moduleName = path(parserObject, {"Parent", "Parent", "Name"}).toString();
        // A type is looked up only in its module, so procedure carries a fixed scope name.
        procedure = "(declarations)";
    }
    // The parse's procedure keys carry no type-declaration character.
    procedure = ksVBParse::dropTypeChar(procedure);

    auto project = host.root()->ActiveVBProject();
    if (!project) automation::raise(91, "ksMacroHelp");
    auto component = project->VBComponents()->Item(Variant(moduleName));
    const std::string code = CodeText(host).ComponentCode(component);
    // A fresh parser with line numbers and cross-reference on parses only this component's code
    // text, so lines follow the code as it is now.
    ParserPtr parser = prepared(nullptr, true, true);
    parser->ParseText(code);

    int32_t line = 0;
    automation::ignoringErrors([&] {
        auto project = parser->Project();
        if (!project) return;
        // The parsed text's module is looked up under the name Module1.
        auto module = project->Modules()->module(Variant("Module1"));
        if (!module) return;
        automation::ObjectPtr found;
        auto procedures = module->Procedures();
        if (kind == "ksReference") {
            if (auto p = procedures->procedure(Variant(procedure)))
                for (const auto& ref : p->References()->itemsAs<ksVBParse::ksReference>())
                    if (ref->Name() == name) {
                        // The first reference with the name is taken and given the original's
                        // Instance.
                        ref->setInstance(path(parserObject, {"Instance"}).toLong());
                        found = ref;
                        break;
                    }
        } else if (kind == "ksDataElement") {
            // The grandparent's class tells a member of a type or enumeration apart from a
            // procedure's variable.
            const std::string owner = typeNameOf(path(parserObject, {"Parent", "Parent"}));
            if (owner == "ksType") {
                auto type = module->UserDefinedTypes()->type(Variant(procedure));
                if (!type) type = module->Enumerations()->type(Variant(procedure));
                if (type) found = type->Members()->element(Variant(name));
            } else if (owner == "ksProcedure") {
                if (auto p = procedures->procedure(Variant(procedure)))
                    found = p->DataElements()->element(Variant(name));
            }
        } else if (kind == "ksProcedure") {
            found = procedures->procedure(Variant(procedure));
        } else if (kind == "ksCodeLabel") {
            if (auto p = procedures->procedure(Variant(procedure))) found = p->Labels()->label(Variant(name));
        } else if (kind == "ksType") {
            auto type = module->UserDefinedTypes()->type(Variant(name));
            // A user-defined type is tried first, then an enumeration.
            found = type ? type : module->Enumerations()->type(Variant(name));
        }
        if (!found) return;
        // LineNumber minus 1 is returned, so LineNumber 12 gives 11; a failure anywhere in this
        // block leaves 0.
        line = path(found, {"LineNumber"}).toLong() - 1;
    });
    return line;
}

}  // namespace macrohelp
