/*
 * Keeps a template's code text and its description. It loads and saves the code as the raw bytes
 * of a file, with the description taken from the file name on load. It puts the code into the IDE
 * either by having a component read a temporary file or by inserting lines into a code pane at the
 * selection. Edit goes through frmEditCodeTemplate, and classInfo exposes the members to
 * automation callers by name.
 */
#include "VBStencils/CCodeTemplate.h"

#include <unistd.h>

#include <QDir>
#include <cstdio>
#include <cstdlib>

#include "VBStencils/dialogs.h"
#include "automation/error.h"
#include "vbfs/native_path.h"
#include "vbfs/winpath.h"
#include "vbrt/cp1252.h"
#include "VBStencils/frmEditCodeTemplate.h"
#include "VBStencils/mTemplates.h"

using automation::Args;
using automation::CallKind;
using automation::Variant;

void CCodeTemplate::setDescription(const std::string& description) {
    // An unacceptable description is dropped without an error and the old one stays.
    if (IsValidDescription(description)) description_ = description;
}

bool CCodeTemplate::IsValidDescription(const std::string& description) {
    return stencils::CanCreateTempFile(description);
}

bool CCodeTemplate::LoadTemplate(const std::string& fileName) {
    auto bytes = vbfs::readFile(stencils::localPath(fileName));
    if (!bytes) return false;
    code_ = std::move(*bytes);
    // Reached only after a successful read, so a failed load returns false with code_ and
    // description_ unchanged.
    stencils::DescribeFromFileName(description_, fileName);
    return true;
}

bool CCodeTemplate::SaveTemplate(const std::string& fileName) {
    return stencils::saveFile(stencils::localPath(fileName), code_);
}

void CCodeTemplate::InsertCode(const Variant& component) {
    std::string pattern = (vbfs::nativePathFromQt(QDir::tempPath()) / "stencils-XXXXXX.tmp").native();
    // mkstemps fills in the XXXXXX in place and keeps the last 4 characters (".tmp"), so
    // afterwards pattern holds the path of the created file.
    int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0) return;
    const std::string text = code_ + "\r\n";
    // A short write counts as failure, and the component is then not asked to read the file.
    bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    if (written) {
        automation::ignoringErrors([&] {
            Args a{Variant(vbfs::suiteTextFromNative(pattern))};
            automation::invoke(component, "InsertFile", CallKind::Method, a);
        });
    }
    // The file is removed whether or not it was written or inserted.
    std::remove(vbfs::NativePath::fromNative(pattern).c_str());
}

void CCodeTemplate::PasteCode(const Variant& codePane) {
    // GetSelection fills all four arguments by reference; only the first, the start line, is used
    // below.
    Args selection{Variant(int32_t(0)), Variant(int32_t(0)), Variant(int32_t(0)), Variant(int32_t(0))};
    automation::invoke(codePane, "GetSelection", CallKind::Method, selection);
    Args none;
    Variant module = automation::invoke(codePane, "CodeModule", CallKind::Get, none);
    // InsertLines at the selection's start line puts the template above that line.
    Args insert{selection.values()[0], Variant(code_)};
    automation::invoke(module, "InsertLines", CallKind::Method, insert);
}

void CCodeTemplate::Edit() {
    frmEditCodeTemplate dialog;
    dialog.Code = code_;
    dialog.Description = description_;
    stencils::runDialog(dialog);
    // Cancel keeps everything. On OK the code is always taken, but the description still goes
    // through setDescription and can be refused.
    if (dialog.OK) {
        code_ = dialog.Code;
        setDescription(dialog.Description);
    }
}

const automation::ClassInfo& CCodeTemplate::classInfo() const {
    using T = CCodeTemplate;
    static const automation::ClassInfo info = automation::ClassBuilder<T>("CCodeTemplate")
                                                  .property("Code", &T::Code, &T::setCode)
                                                  .property("Description", &T::Description, &T::setDescription)
                                                  .method("Edit", &T::Edit)
                                                  .method("InsertCode", &T::InsertCode)
                                                  .method("PasteCode", &T::PasteCode)
                                                  .method("IsValidDescription", &T::IsValidDescription)
                                                  .property("Key", &T::Key, &T::setKey)
                                                  .method("LoadTemplate", &T::LoadTemplate)
                                                  .method("SaveTemplate", &T::SaveTemplate)
                                                  .build();
    return info;
}
