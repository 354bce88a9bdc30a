/*
 * Turns a message id and an optional detail into the text of the status file PSTATUS.DAT, and
 * writes or removes that file. StatusMessageText maps each id to its fixed sentence, and
 * StatusText puts the detail and " - " in front of it. StatusFile works out the file's path once
 * from a folder, then WriteStatus replaces the whole file atomically. When writing fails, the
 * failure notice and its reason go to the registered callback, or to stderr when none is set.
 */
#include "parser_engine/status.h"

#include <cstdio>

#include "vbfs/atomic_file.h"
#include "vbfs/native_path.h"

namespace ksvb5p {

std::string_view StatusMessageText(int id) {
    switch (id) {
    case kStatusFileNotFound: return "File Not Found.";
    case kStatusDialogError: return "Unable to create dialog using template ID - internal program error.";
    case kStatusParserException: return "Visual Parser++ caused an exception.";
    case kStatusReferenceFileError: return "Error opening external reference file.";
    case kStatusFileOpenError: return "File Open Error.";
    case kStatusMissingParameters: return "Missing Input Pararmeters for Parser.";
    case kStatusInvalidFileType: return "Input is not a Valid File Type.";
    case kStatusFileWriteError: return "File Write Error.";
    case kStatusFileReadError: return "File Read Error.";
    case kStatusNoFileModule: return "Project does not contain file module.";
    default: return "";
    }
}

// For example, kStatusFileNotFound with the detail "C:/p/a.bas" gives "C:/p/a.bas - File Not
// Found.", with no line end. An unknown id with no detail gives "".
std::string StatusText(int id, std::optional<std::string_view> detail) {
    std::string text;
    if (detail) {
        text.append(*detail);
        text.append(" - ");
    }
    text.append(StatusMessageText(id));
    return text;
}

StatusFile::StatusFile(std::string folder) {
    // An empty folder or "." leaves a bare file name, so the current folder is used. Any other
    // folder gets a "/" only when it lacks one, so "out" and "out/" both give "out/PSTATUS.DAT".
    if (folder.empty() || folder == ".") {
        path_ = std::string(kStatusFileName);
    } else {
        if (folder.back() != '/') folder.push_back('/');
        path_ = folder + std::string(kStatusFileName);
    }
}

void StatusFile::WriteStatus(int id, std::optional<std::string_view> detail) {
    // The id is recorded before the write, so lastMessage() reports it even when the file could
    // not be written.
    last_ = id;
    std::string error;
    if (vbfs::writeFileAtomically(path_, StatusText(id, detail), &error)) return;
    // The notice says why on a line of its own.
    const std::string notice = std::string(kStatusFileFailure) + "\n" + error;
    if (onFailure_)
        onFailure_(notice);
    else
        std::fprintf(stderr, "%s\n", notice.c_str());
}

// The result of std::remove is ignored, so a missing file and a failed removal are both silent.
void StatusFile::Delete() { std::remove(vbfs::nativePath(path_).c_str()); }

}  // namespace ksvb5p
