#include "VBStencils/CCodeTemplate.h"

#include <unistd.h>

#include <QDir>
#include <cstdio>
#include <cstdlib>

#include "VBStencils/dialogs.h"
#include "automation/error.h"
#include "fs/native_path.h"
#include "fs/winpath.h"
#include "vbrt/cp1252.h"
#include "VBStencils/frmEditCodeTemplate.h"
#include "VBStencils/mTemplates.h"

using automation::Args;
using automation::CallKind;
using automation::Variant;

void CCodeTemplate::setDescription(const std::string& description) {
    if (IsValidDescription(description)) description_ = description;
}

bool CCodeTemplate::IsValidDescription(const std::string& description) {
    return stencils::CanCreateTempFile(description);
}

bool CCodeTemplate::LoadTemplate(const std::string& fileName) {
    auto bytes = vbfs::readFile(stencils::localPath(fileName));
    if (!bytes) return false;
    code_ = std::move(*bytes);
    stencils::DescribeFromFileName(description_, fileName);
    return true;
}

bool CCodeTemplate::SaveTemplate(const std::string& fileName) {
    return stencils::saveFile(stencils::localPath(fileName), code_);
}

void CCodeTemplate::InsertCode(const Variant& component) {
    std::string pattern = (vbfs::nativePathFromQt(QDir::tempPath()) / "stencils-XXXXXX.tmp").native();
    int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0) return;
    const std::string text = code_ + "\r\n";
    bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    if (written) {
        automation::ignoringErrors([&] {
            Args a{Variant(vbfs::suiteTextFromNative(pattern))};
            automation::invoke(component, "InsertFile", CallKind::Method, a);
        });
    }
    std::remove(vbfs::NativePath::fromNative(pattern).c_str());
}

void CCodeTemplate::PasteCode(const Variant& codePane) {
    Args selection{Variant(int32_t(0)), Variant(int32_t(0)), Variant(int32_t(0)), Variant(int32_t(0))};
    automation::invoke(codePane, "GetSelection", CallKind::Method, selection);
    Args none;
    Variant module = automation::invoke(codePane, "CodeModule", CallKind::Get, none);
    Args insert{selection.values()[0], Variant(code_)};
    automation::invoke(module, "InsertLines", CallKind::Method, insert);
}

void CCodeTemplate::Edit() {
    frmEditCodeTemplate dialog;
    dialog.Code = code_;
    dialog.Description = description_;
    stencils::runDialog(dialog);
    if (dialog.OK) {
        code_ = dialog.Code;
        setDescription(dialog.Description);
    }
}

const automation::ClassInfo& CCodeTemplate::classInfo() const {
    static const automation::ClassInfo info =
        automation::ClassBuilder<CCodeTemplate>("CCodeTemplate")
            .property(
                "Code", [](CCodeTemplate& t) { return Variant(t.Code()); },
                [](CCodeTemplate& t, const Variant& v) { t.setCode(v.toString()); })
            .property(
                "Description", [](CCodeTemplate& t) { return Variant(t.Description()); },
                [](CCodeTemplate& t, const Variant& v) { t.setDescription(v.toString()); })
            .method("Edit",
                    [](CCodeTemplate& t, Args&) {
                        t.Edit();
                        return Variant();
                    })
            .method("InsertCode",
                    [](CCodeTemplate& t, Args& a) {
                        t.InsertCode(a.get(0));
                        return Variant();
                    })
            .method("PasteCode",
                    [](CCodeTemplate& t, Args& a) {
                        t.PasteCode(a.get(0));
                        return Variant();
                    })
            .method("IsValidDescription",
                    [](CCodeTemplate&, Args& a) { return Variant(IsValidDescription(a.get(0).toString())); })
            .property(
                "Key", [](CCodeTemplate& t) { return Variant(t.Key()); },
                [](CCodeTemplate& t, const Variant& v) { t.setKey(v.toString()); })
            .method("LoadTemplate",
                    [](CCodeTemplate& t, Args& a) { return Variant(t.LoadTemplate(a.get(0).toString())); })
            .method("SaveTemplate",
                    [](CCodeTemplate& t, Args& a) { return Variant(t.SaveTemplate(a.get(0).toString())); })
            .build();
    return info;
}
