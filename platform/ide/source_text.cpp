#include "ide/source_text.h"

#include <algorithm>

#include "vbrt/text.h"
#include "vbrt/textcase.h"

namespace ide {

std::vector<RawLine> rawLines(std::string_view bytes) {
    std::vector<RawLine> out;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t nl = bytes.find('\n', pos);
        std::size_t end = nl == std::string_view::npos ? bytes.size() : nl + 1;
        std::string_view full = bytes.substr(pos, end - pos);
        std::string_view text = full;
        if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        out.push_back({text, full});
        pos = end;
    }
    return out;
}

namespace {

bool startsWord(std::string_view line, std::string_view word) {
    line = vbrt::trimLeftBlanks(line);
    if (line.size() < word.size() || !vbrt::equalsNoCase(line.substr(0, word.size()), word)) return false;
    return line.size() == word.size() || line[word.size()] == ' ' || line[word.size()] == '\t' ||
           line[word.size()] == '=';
}

}  // namespace

bool isAttributeLine(std::string_view line) {
    line = vbrt::trimLeftBlanks(line);
    return line.substr(0, 10) == "Attribute ";
}

std::string attributeMember(std::string_view line) {
    if (!isAttributeLine(line)) return {};
    line = vbrt::trimLeftBlanks(line).substr(10);
    const std::size_t end = std::min(line.find('='), line.size());
    const std::size_t dot = line.substr(0, end).find('.');
    if (dot == std::string_view::npos) return {};
    return std::string(vbrt::trimBlanks(line.substr(0, dot)));
}

SourceText SourceText::parse(std::string_view bytes) {
    SourceText st;
    st.original_ = std::string(bytes);
    std::vector<RawLine> raw = rawLines(bytes);
    std::size_t i = 0;
    if (i < raw.size() && startsWord(raw[i].text, "VERSION")) {
        st.preamble_.append(raw[i].full);
        ++i;
        while (i < raw.size() && startsWord(raw[i].text, "Object")) st.preamble_.append(raw[i++].full);
        if (i < raw.size() && startsWord(raw[i].text, "Begin")) {
            int depth = 0;
            while (i < raw.size()) {
                std::string_view t = vbrt::trimLeftBlanks(raw[i].text);
                if (startsWord(t, "Begin") || startsWord(t, "BeginProperty"))
                    ++depth;
                else if (startsWord(t, "End") || startsWord(t, "EndProperty"))
                    --depth;
                st.formBlock_.append(raw[i].full);
                ++i;
                if (depth <= 0) break;
            }
        }
    }
    while (i < raw.size() && vbrt::trimLeftBlanks(raw[i].text).substr(0, 13) == "Attribute VB_")
        st.moduleAttributes_.append(raw[i++].full);
    for (; i < raw.size(); ++i) {
        if (isAttributeLine(raw[i].text)) {
            if (st.lines_.empty())
                st.leadingHidden_.emplace_back(raw[i].text);
            else
                st.lines_.back().hidden.emplace_back(raw[i].text);
        } else {
            st.lines_.push_back({std::string(raw[i].text), {}});
        }
    }
    return st;
}

std::string SourceText::bytes() const {
    if (!edited_) return original_;
    // An edited file is written as VB writes it: CR LF after every line,
    // the header's lines too, whatever ends they were read with.
    std::string out;
    for (const std::string* part : {&preamble_, &formBlock_, &moduleAttributes_})
        for (const RawLine& line : rawLines(*part)) out.append(line.text).append("\r\n");
    for (const auto& h : leadingHidden_) out.append(h).append("\r\n");
    for (const auto& l : lines_) {
        out.append(l.text).append("\r\n");
        for (const auto& h : l.hidden) out.append(h).append("\r\n");
    }
    return out;
}

std::vector<std::string> SourceText::splitLines(std::string_view text) {
    const std::vector<std::string_view> lines = vbrt::splitLines(text);
    return {lines.begin(), lines.end()};
}

}  // namespace ide
