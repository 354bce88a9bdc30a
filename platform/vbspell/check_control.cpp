#include "vbspell/check_control.h"

#include <QChar>

#include "vbspell/error.h"
#include "vbrt/cp1252.h"

namespace spell {

namespace {

bool isLetter(char c) { return vbrt::charFromCp1252(static_cast<unsigned char>(c)).isLetter(); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isWordPart(char c) { return isLetter(c) || isDigit(c) || c == '_'; }
// An apostrophe (straight or typographic) between two letters belongs to
// the word: "don't", "o'clock".
bool isInnerApostrophe(const std::string& text, std::size_t i) {
    const char c = text[i];
    if (c != '\'' && c != '\x92') return false;
    return i > 0 && i + 1 < text.size() && isLetter(text[i - 1]) && isLetter(text[i + 1]);
}

}  // namespace

CheckControl::CheckControl() : CheckControl(Defaults{}) {}
CheckControl::CheckControl(Defaults defaults) : defaults_(std::move(defaults)) {}

void CheckControl::prepareCheck() {
    if (!customRequested_ && !defaults_.custom.empty()) {
        customRequested_ = true;
        checker_.attachCustom(defaults_.custom);
    }
    // Checking without a standard dictionary would flag every word.
    if (!checker_.hasMainDictionary()) checker_.attachStandard(defaults_.standard);
}

// Words are runs of letters with inner apostrophes; a run holding a digit or
// an underscore (an identifier, a number) is not a word to check.
std::optional<CheckControl::Token> CheckControl::nextToken(const std::string& text, std::size_t from) {
    std::size_t i = from;
    while (i < text.size()) {
        while (i < text.size() && !isWordPart(text[i])) ++i;
        if (i >= text.size()) break;
        const std::size_t start = i;
        bool plain = true;
        while (i < text.size() && (isWordPart(text[i]) || isInnerApostrophe(text, i))) {
            if (isDigit(text[i]) || text[i] == '_') plain = false;
            ++i;
        }
        if (plain) return Token{start, i - start};
    }
    return std::nullopt;
}

int16_t CheckControl::findNext() {
    word_.clear();
    wordFlags_ = 0;
    suggestions_.clear();
    while (auto token = nextToken(text_, position_)) {
        const std::string word = text_.substr(token->start, token->length);
        if (const Checker::Replacement* r = checker_.replacementFor(word)) {
            if (r->kind == Checker::ReplaceKind::All) {
                text_.replace(token->start, token->length, r->with);
                textChanged_ = true;
                position_ = token->start + r->with.size();
                continue;
            }
            word_ = word;
            wordStart_ = token->start;
            position_ = token->start + token->length;
            wordFlags_ = kOfferReplacement;
            replacement_ = r->with;
            if (autoSuggest_) suggestFor(word);
            return resultCode_ = kReplacementOffered;
        }
        if (!checker_.isKnown(word)) {
            word_ = word;
            wordStart_ = token->start;
            position_ = token->start + token->length;
            replacement_.clear();
            if (autoSuggest_) suggestFor(word);
            return resultCode_ = kWordNotFound;
        }
        position_ = token->start + token->length;
    }
    position_ = text_.size();
    return resultCode_ = kNothingToReport;
}

int16_t CheckControl::check(const std::string& text) {
    prepareCheck();
    text_ = text;
    textChanged_ = false;
    position_ = 0;
    pendingAction_ = 0;
    return findNext();
}

int16_t CheckControl::continueCheck() { return findNext(); }

void CheckControl::suggestFor(const std::string& word) { suggestions_ = checker_.suggest(word); }

void CheckControl::lookUp(const std::string& text) {
    // Every word of a replacement of several words must be known.
    bool known = true;
    for (auto token = nextToken(text, 0); token && known; token = nextToken(text, token->start + token->length))
        known = checker_.isKnown(text.substr(token->start, token->length));
    resultCode_ = known ? kNothingToReport : kWordNotFound;
}

void CheckControl::applyReplacement() {
    if (word_.empty()) return;
    if (pendingAction_ == ReplaceAll)
        checker_.replaceAll(word_, replacement_, Checker::ReplaceKind::All);
    else if (pendingAction_ == ReplaceWithPrompt)
        checker_.replaceAll(word_, replacement_, Checker::ReplaceKind::Prompt);
    pendingAction_ = 0;
    text_.replace(wordStart_, word_.size(), replacement_);
    textChanged_ = true;
    position_ = wordStart_ + replacement_.size();
}

void CheckControl::setAction(int32_t action) {
    if (action == IgnoreAll) {
        if (!word_.empty()) checker_.ignoreAll(word_);
        return;
    }
    pendingAction_ = action;
}

std::string CheckControl::customName(int n) const {
    if (n < 1 || n > customCount()) return {};
    return checker_.customDictionaries()[static_cast<std::size_t>(n - 1)].path;
}

bool CheckControl::customOffered(int n) const {
    return n >= 1 && n <= customCount() && checker_.canAddTo(static_cast<std::size_t>(n - 1));
}

std::string CheckControl::standardName(int n) const {
    if (n < 1 || n > standardCount()) return {};
    return checker_.standardDictionaries()[static_cast<std::size_t>(n - 1)].name;
}

void CheckControl::addToCustom(int n) {
    if (word_.empty()) return;
    if (n < 1 || n > customCount()) throw Error("There is no custom dictionary " + std::to_string(n));
    checker_.addWord(static_cast<std::size_t>(n - 1), word_);
}

void CheckControl::useCustom(const std::string& path) {
    customRequested_ = true;
    if (path.empty()) return;
    checker_.attachCustom(path);
}

void CheckControl::useStandard(const std::string& nameOrPath) {
    if (nameOrPath.empty()) return;
    checker_.attachStandard(nameOrPath);
}

void CheckControl::removeCustom(int n) {
    if (n >= 1 && n <= customCount()) checker_.detachCustom(static_cast<std::size_t>(n - 1));
}

}  // namespace spell
