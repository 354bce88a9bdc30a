#include "addin/formatter/tests/vb_tokens.h"

#include <cctype>

#include "vbrt/source_lines.h"

namespace ksformatter::testing {

namespace {

bool isWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

// Physical lines, with their continuation marks kept as a flag.
struct Line {
    std::string text;
    bool continues = false;
};

std::vector<Line> splitLines(const std::string& text) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find("\r\n", start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // The suite's own reading of a continuation mark: an underscore after
        // a blank, or alone at the start of a line.
        const std::size_t mark = vbrt::continuationMarkAt(line);
        Line l;
        if (mark < line.size()) {
            l.continues = true;
            line.resize(mark);
        }
        l.text = std::move(line);
        lines.push_back(std::move(l));
        if (end == std::string::npos) break;
        start = end + 2;
    }
    return lines;
}

void addCommentWords(const std::string& text, std::vector<std::string>& words) {
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\'')) ++i;
        std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        if (i > start) {
            std::string word = text.substr(start, i - start);
            while (!word.empty() && word.front() == '\'') word.erase(0, 1);
            if (!word.empty() && word != "_") words.push_back(word);
        }
    }
}

}  // namespace

CodeTokens tokenize(const std::string& text) {
    CodeTokens out;
    auto separator = [&] {
        if (!out.code.empty() && out.code.back() != ";") out.code.push_back(";");
    };
    bool inComment = false;
    bool statementStart = true;
    for (const Line& line : splitLines(text)) {
        const std::string& s = line.text;
        std::size_t i = 0;
        if (inComment) {
            addCommentWords(s, out.commentWords);
            i = s.size();
        }
        while (i < s.size()) {
            char c = s[i];
            if (c == ' ' || c == '\t') {
                ++i;
            } else if (c == '\'') {
                addCommentWords(s.substr(i), out.commentWords);
                inComment = true;
                i = s.size();
            } else if (c == '"') {
                std::size_t j = i + 1;
                while (j < s.size()) {
                    if (s[j] == '"' && j + 1 < s.size() && s[j + 1] == '"')
                        j += 2;
                    else if (s[j] == '"')
                        break;
                    else
                        ++j;
                }
                out.code.push_back(s.substr(i, j + 1 - i));
                i = j + 1;
                statementStart = false;
            } else if (c == '[') {
                std::size_t j = s.find(']', i);
                if (j == std::string::npos) j = s.size() - 1;
                out.code.push_back(s.substr(i, j + 1 - i));
                i = j + 1;
                statementStart = false;
            } else if (c == ':' && i + 1 < s.size() && s[i + 1] == '=') {
                out.code.push_back(":=");
                i += 2;
            } else if (c == ':') {
                separator();
                statementStart = true;
                ++i;
            } else if (isWordChar(c)) {
                std::size_t j = i;
                while (j < s.size() && isWordChar(s[j])) ++j;
                std::string word = s.substr(i, j - i);
                if (statementStart && (word == "Rem" || word == "REM" || word == "rem")) {
                    addCommentWords(s.substr(j), out.commentWords);
                    inComment = true;
                    i = s.size();
                } else {
                    out.code.push_back(std::move(word));
                    statementStart = false;
                    i = j;
                }
            } else {
                out.code.push_back(std::string(1, c));
                statementStart = false;
                ++i;
            }
        }
        if (!line.continues) {
            inComment = false;
            separator();
            statementStart = true;
        }
    }
    if (!out.code.empty() && out.code.back() == ";") out.code.pop_back();
    return out;
}

}  // namespace ksformatter::testing
