// Test support: a Qt application, a builder of parse-data files on the
// engine's own model and writer, and macro-style calls by name.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "automation/object.h"
#include "parser_engine/model.h"
#include "parser_engine/parsedata/parse_data.h"
#include "testsupport/temp_dir.h"

namespace kstest {

using automation::ObjectPtr;
using automation::Variant;

void ensureApp();

// A project written the way the engine writes it.
class ParseDataBuilder {
public:
    ksvb5p::udtModule* module(const std::string& name, const std::string& moduleType = "Module");
    ksvb5p::udtProcedure* procedure(ksvb5p::udtModule* m, const std::string& name, const std::string& type = "Sub",
                                    const std::string& scope = "Public");
    // A Property procedure; the name gets "(Get)", "(Let)" or "(Set)".
    ksvb5p::udtProcedure* property(ksvb5p::udtModule* m, const std::string& name, const std::string& kind,
                                   const std::string& scope = "Public");
    ksvb5p::udtDataElement* variable(ksvb5p::udtProcedure* p, const std::string& name, const std::string& dataType,
                                     const std::string& scope = "Private");
    ksvb5p::udtUserType* userType(ksvb5p::udtModule* m, const std::string& name, const std::string& scope, bool isEnum,
                                  std::initializer_list<const char*> members);
    ksvb5p::udtLabel* label(ksvb5p::udtProcedure* p, const std::string& name, int32_t line);
    // One use of `name` on `line`; `written` marks it as assigned.
    void use(ksvb5p::udtProcedure* p, const std::string& name, int32_t line, bool written = false);
    void crossRef(int16_t kind, const std::string& refModule, const std::string& refProcedure, int16_t refIndex,
                  const std::string& targetName, const std::string& targetParent, const std::string& targetModule);

    ksvb5p::udtProject& project() const { return *project_; }
    std::string bytes() const;

private:
    std::unique_ptr<ksvb5p::udtProject> project_ = std::make_unique<ksvb5p::udtProject>();
    std::vector<parsedata::CrossRefRecord> crossRefs_;
};

// A private folder for one test.
using TempFolder = testsupport::TempDir;

// Macro-style access: obj.Member, obj.Member(args...).
Variant get(const Variant& obj, const char* member, std::vector<Variant> args = {});
Variant call(const Variant& obj, const char* member, std::vector<Variant> args = {});
std::string typeName(const Variant& obj);
// The class names of a collection's items, joined by ",".
std::string classNames(const Variant& collection);
// The Name of each item, joined by ",".
std::string names(const Variant& collection);

}  // namespace kstest
