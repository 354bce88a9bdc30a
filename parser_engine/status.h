// The error-status file PSTATUS.DAT: the one way the engine tells its caller
// that a run failed. It holds one fixed message, after the detail (usually a
// path) and " - " when there is one, with no line end. Each message replaces
// the previous one of the run.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ksvb5p {

enum StatusMessage {
    kStatusFileNotFound = 1,
    kStatusDialogError = 2,
    kStatusParserException = 3,
    kStatusReferenceFileError = 4,
    kStatusFileOpenError = 5,
    kStatusMissingParameters = 6,
    kStatusInvalidFileType = 7,
    kStatusFileWriteError = 8,
    kStatusFileReadError = 9,
    kStatusNoFileModule = 10,
};

// The fixed text of a message ("" for an unknown id).
std::string_view StatusMessageText(int id);

// The file's content for a message and an optional detail.
std::string StatusText(int id, std::optional<std::string_view> detail);

inline constexpr std::string_view kStatusFileName = "PSTATUS.DAT";

class StatusFile {
public:
    // `folder`: the constants file's folder, or the current folder ("" or ".")
    // when no constants file was named.
    explicit StatusFile(std::string folder);

    const std::string& path() const { return path_; }
    // Writes a message. When the file cannot be written, `onFailure` (the
    // "Can not create Error Status File" notice) runs instead.
    void WriteStatus(int id, std::optional<std::string_view> detail = std::nullopt);
    // Removes a status file left by an earlier run; a missing file is fine.
    void Delete();
    // The last message written in this run (0 for none).
    int lastMessage() const { return last_; }

    void setFailureNotice(std::function<void(const std::string&)> onFailure) { onFailure_ = std::move(onFailure); }

private:
    std::string path_;
    int last_ = 0;
    std::function<void(const std::string&)> onFailure_;
};

inline constexpr std::string_view kStatusFileFailure = "Can not create Error Status File";

}  // namespace ksvb5p
