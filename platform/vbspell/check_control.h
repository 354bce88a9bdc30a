// spell::CheckControl: the spell-check control that ksSpeller drives. It
// walks a text word by word and stops at each word that needs the user,
// holding that word, its place and suggestions until told how to go on. The
// calls mirror the control roles the macro helper relies on:
//
//   put text to check ........ check            result code ...... resultCode
//   go on after the word ..... continueCheck    text changed ..... textChanged
//   text as it now stands .... text             word not found ... word
//   its start (0-based) ...... wordStart        offer flags ...... wordFlags
//   replacement word ......... replacement      list at once ..... autoSuggest
//   suggestions .............. suggestions      suggest for ...... suggestFor
//   look a word up ........... lookUp           apply ............ applyReplacement
//   action (4, 5, 9) ......... setAction        custom count ..... customCount
//   standard count ........... standardCount    custom name ...... customName
//   offered in the list ...... customOffered    add word ......... addToCustom
//   attach custom ............ useCustom        attach standard .. useStandard
//
// Result codes: 0 nothing (more) to report, or the word was ignored; -1 a
// word not found; -2 a word with a replacement to offer (wordFlags() & 9);
// -3 the user cancelled. Replace All and Ignore All last for the session.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vbspell/checker.h"

namespace spell {

class CheckControl {
public:
    static constexpr int16_t kNothingToReport = 0;
    static constexpr int16_t kWordNotFound = -1;
    static constexpr int16_t kReplacementOffered = -2;
    static constexpr int16_t kCancelled = -3;
    static constexpr int32_t kOfferReplacement = 1;  // in wordFlags()
    enum Action : int32_t { ReplaceWithPrompt = 4, IgnoreAll = 5, ReplaceAll = 9 };

    // Dictionaries used at the first check: the standard one by name when no
    // standard dictionary is attached then, the custom one (a file path; "":
    // none) when no custom dictionary was asked for before.
    struct Defaults {
        std::string standard = "en_US";
        std::string custom;
    };
    CheckControl();
    explicit CheckControl(Defaults defaults);

    // Attaches the default dictionaries a check needs; throws spell::Error
    // when no standard dictionary can be attached.
    void prepareCheck();
    // Starts a check of `text` and stops at the first word that needs the
    // user. Throws as prepareCheck does.
    int16_t check(const std::string& text);
    // Moves past the current word (or its replacement) to the next one that
    // needs the user; kNothingToReport at the end.
    int16_t continueCheck();
    int16_t resultCode() const { return resultCode_; }
    void setResultCode(int16_t code) { resultCode_ = code; }
    bool textChanged() const { return textChanged_; }
    const std::string& text() const { return text_; }

    const std::string& word() const { return word_; }
    int32_t wordStart() const { return static_cast<int32_t>(wordStart_); }
    int32_t wordFlags() const { return wordFlags_; }
    const std::string& replacement() const { return replacement_; }
    void setReplacement(const std::string& word) { replacement_ = word; }
    bool autoSuggest() const { return autoSuggest_; }
    void setAutoSuggest(bool on) { autoSuggest_ = on; }
    const std::vector<std::string>& suggestions() const { return suggestions_; }
    void suggestFor(const std::string& word);
    // Result code 0 when every word of `text` is known, else kWordNotFound.
    void lookUp(const std::string& text);
    // Puts the replacement in place of the current word, recording it as the
    // pending action asks (Replace All, Replace With Prompt).
    void applyReplacement();
    void setAction(int32_t action);

    int16_t customCount() const { return static_cast<int16_t>(checker_.customDictionaries().size()); }
    int16_t standardCount() const { return static_cast<int16_t>(checker_.standardDictionaries().size()); }
    // n counts from 1; "" / false outside the list.
    std::string customName(int n) const;
    bool customOffered(int n) const;
    std::string standardName(int n) const;
    // Adds the current word to custom dictionary n. Throws spell::Error when
    // the dictionary cannot be saved.
    void addToCustom(int n);
    // Empty names are refused without a word; others throw spell::Error.
    void useCustom(const std::string& path);
    void useStandard(const std::string& nameOrPath);
    void removeCustom(int n);

    Checker& checker() { return checker_; }
    const Checker& checker() const { return checker_; }

private:
    struct Token {
        std::size_t start;
        std::size_t length;
    };
    static std::optional<Token> nextToken(const std::string& text, std::size_t from);
    int16_t findNext();

    Defaults defaults_;
    bool customRequested_ = false;
    Checker checker_;
    std::string text_;
    bool textChanged_ = false;
    std::size_t position_ = 0;  // where the search for the next word starts
    std::string word_;
    std::size_t wordStart_ = 0;
    int32_t wordFlags_ = 0;
    std::string replacement_;
    bool autoSuggest_ = true;
    std::vector<std::string> suggestions_;
    int32_t pendingAction_ = 0;
    int16_t resultCode_ = kNothingToReport;
};

}  // namespace spell
