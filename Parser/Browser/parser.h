// ksParser, the one class a client creates ("ksVBParse.ksParser"): runs the
// parser engine on a project or a piece of code, waits for it, loads the
// parse data into a ksProject tree and reports failure through IsError /
// ErrorDescription and a cancel through IsCanceled. ksPPconst is one
// conditional-compilation constant handed to the engine.
#pragma once

#include <memory>
#include <string>

#include "Parser/Browser/object_model.h"
#include "Parser/Browser/progress.h"

class QTemporaryDir;

namespace ksVBParse {

class ksPPconst : public Object {
public:
    ksPPconst(std::string name, Variant value) : name_(std::move(name)), value_(std::move(value)) {}
    const ClassInfo& classInfo() const override;
    const std::string& Name() const { return name_; }
    const Variant& Value() const { return value_; }

private:
    std::string name_;
    Variant value_;
};

class ksParser : public Object {
public:
    ksParser();
    ~ksParser() override;
    const ClassInfo& classInfo() const override;

    void SetCondition(const std::string& name, const Variant& value);
    void ParseProject(const std::string& projectFileName);
    // Raises when the file cannot be read (53) or is damaged (321); a name
    // without ".xpd"/".opd" does nothing.
    void LoadProject(const std::string& fileName);
    void ParseText(const std::string& code);

    const std::shared_ptr<ksProject>& Project() const { return project_; }
    void setProject(std::shared_ptr<ksProject> p) { project_ = std::move(p); }
    bool IsCanceled() const { return isCanceled_; }
    bool IsError() const { return isError_; }
    bool xReference() const { return xReference_; }
    void setXReference(bool v) { xReference_ = v; }
    bool LoadLineNumbers() const { return loadLineNumbers_; }
    void setLoadLineNumbers(bool v) { loadLineNumbers_ = v; }
    const std::string& ErrorDescription() const { return errorDescription_; }
    // Also sets IsError to whether the text is not empty.
    void setErrorDescription(std::string text);

    // Host and test services.
    const CollectionPtr& Conditions() const { return conditions_; }
    // The private folder of ppcond.dat, PSTATUS.DAT and the temporary project.
    std::string workFolder() const;
    void setEnginePath(std::string path) { enginePath_ = std::move(path); }
    void setLoadUi(LoadUi ui) { loadUi_ = std::move(ui); }

private:
    void fail(std::string text);
    void addCondition(const std::string& name, const Variant& value);
    void writeConditions(const std::string& path);

    std::shared_ptr<ksProject> project_;
    CollectionPtr conditions_;
    bool isCanceled_ = false;
    bool isError_ = false;
    bool xReference_ = false;
    bool loadLineNumbers_ = false;
    std::string errorDescription_;
    std::unique_ptr<QTemporaryDir> workDir_;
    std::string enginePath_;
    LoadUi loadUi_;
};

// Makes "ksVBParse.ksParser" creatable (loading the library does it too;
// a program calls this so the library is linked however it is built).
void registerParserClasses();

}  // namespace ksVBParse
