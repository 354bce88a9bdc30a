// Services that the IDE model asks for and that tests replace: the
// clipboard (named formats holding bytes) and the prompter (message boxes
// and the Save As question). The shell gives Qt-backed ones.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ide {

// Clipboard format names used by the model.
inline constexpr const char* kControlsFormat = "VBControls500";
inline constexpr const char* kPictureFormat = "Picture";

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Replaces the clipboard's whole content by one format.
    virtual void setData(const std::string& format, const std::string& bytes) = 0;
    virtual std::optional<std::string> data(const std::string& format) const = 0;
};

class MemoryClipboard : public Clipboard {
public:
    void setData(const std::string& format, const std::string& bytes) override {
        content_.clear();
        content_[format] = bytes;
    }
    std::optional<std::string> data(const std::string& format) const override {
        auto it = content_.find(format);
        if (it == content_.end()) return std::nullopt;
        return it->second;
    }

private:
    std::map<std::string, std::string> content_;
};

// A Save As question: where the dialog opens and what its list of types
// offers first ("Basic Files (*.bas)|*.bas|..."); an empty folder or
// filter leaves the dialog's own.
struct SaveQuestion {
    std::string title;
    std::string suggestedName;
    std::string folder;
    std::string filter;
};

// Message-box styles and answers use Basic's numbers (16 critical, 48
// exclamation, 64 information; 1 OK, 2 Cancel, 6 Yes, 7 No).
class Prompter {
public:
    virtual ~Prompter() = default;
    virtual int message(const std::string& text, const std::string& title, int style) = 0;
    // "" when the user cancels.
    virtual std::string saveFileName(const std::string& title, const std::string& suggestedName) = 0;
    virtual std::string saveFileName(const SaveQuestion& question) {
        return saveFileName(question.title, question.suggestedName);
    }
    // `filter` is a Basic file filter: "Project files (*.vbp)|*.vbp".
    virtual std::string openFileName(const std::string& title, const std::string& filter) = 0;
    // The same, the dialog starting in `folder` ("" leaves the dialog's own);
    // a prompter that shows no dialog has no folder to start in.
    virtual std::string openFileNameIn(const std::string& title, const std::string& filter, const std::string&) {
        return openFileName(title, filter);
    }
};

// Answers OK and cancels every file dialog; keeps what it was shown.
class RecordingPrompter : public Prompter {
public:
    struct Shown {
        std::string text, title;
        int style;
    };
    int message(const std::string& text, const std::string& title, int style) override {
        shown.push_back({text, title, style});
        return answer;
    }
    std::string saveFileName(const std::string&, const std::string&) override { return saveAnswer; }
    std::string saveFileName(const SaveQuestion& question) override {
        saveQuestions.push_back(question);
        return saveAnswer;
    }
    std::string openFileName(const std::string&, const std::string&) override { return openAnswer; }
    std::string openFileNameIn(const std::string& title, const std::string& filter,
                               const std::string& folder) override {
        openFolders.push_back(folder);
        return openFileName(title, filter);
    }
    std::vector<Shown> shown;
    std::vector<std::string> openFolders;  // where each Open in a folder started
    std::vector<SaveQuestion> saveQuestions;
    // What every question is answered with: a button, and the file dialogs'
    // paths ("" cancels).
    int answer = 1;
    std::string openAnswer, saveAnswer;
};

}  // namespace ide
