/*
 * Command-line helpers: finding a help flag, finding the first "--" option missing from a known
 * list, printing usage with an exit code, and splitting a command-line string into words. split
 * skips spaces and tabs between words. When programFirst is set it reads the first word with
 * readProgram, and every other word with readArgument, where backslashes escape only before a
 * quote.
 */
#include "vbrt/command_line.h"

#include <cstdio>

namespace vbrt {

bool asksForHelp(int argc, char** argv) {
    // argv[0] is skipped, and "-h" or "--help" counts wherever it appears.
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") return true;
    return false;
}

std::string unknownOption(int argc, char** argv, const std::vector<std::string_view>& known) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        // Only arguments starting with "--" are checked; single-dash options and plain words pass.
        if (arg.substr(0, 2) != "--") continue;
        bool listed = false;
        // An argument is listed when it equals a name or is that name followed by '='. So
        // "--out=x" matches "--out", but "--output" does not.
        for (std::string_view name : known)
            listed = listed || arg == name ||
                     (arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=');
        // Returns the first unknown option; an empty result means every option was known.
        if (!listed) return std::string(arg);
    }
    return {};
}

int reportUsage(std::string_view usage, std::string_view error) {
    // Usage alone goes to stdout and gives 0. With an error message, both go to stderr and the
    // result is 2.
    std::FILE* out = error.empty() ? stdout : stderr;
    if (!error.empty()) std::fprintf(out, "%.*s\n", static_cast<int>(error.size()), error.data());
    std::fprintf(out, "%.*s", static_cast<int>(usage.size()), usage.data());
    // A final newline is added only when the usage lacks one.
    if (!usage.empty() && usage.back() != '\n') std::fputc('\n', out);
    std::fflush(out);
    return error.empty() ? 0 : 2;
}

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::size_t skipBlanks(std::string_view text, std::size_t i) {
    while (i < text.size() && isBlank(text[i])) ++i;
    return i;
}

// One argument from text[i]; returns the position after it.
std::size_t readArgument(std::string_view text, std::size_t i, std::string& word) {
    bool quoted = false;
    while (i < text.size()) {
        std::size_t slashes = 0;
        while (i < text.size() && text[i] == '\\') ++slashes, ++i;
        if (i < text.size() && text[i] == '"') {
            // Before a quote, each pair of backslashes gives one. For example, two backslashes
            // then a quote give one backslash and a quote that toggles quoting.
            word.append(slashes / 2, '\\');
            // With an odd count, the last backslash makes the quote literal. With an even count
            // inside quotes, "" gives one literal quote and quoting goes on; otherwise the quote
            // only toggles quoting.
            if (slashes % 2 == 1) {
                word += '"';
            } else if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
                word += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
            ++i;
            continue;
        }
        word.append(slashes, '\\');
        // An unquoted blank or the end of the text ends the word; a blank inside quotes becomes
        // part of it.
        if (i >= text.size() || (isBlank(text[i]) && !quoted)) break;
        word += text[i++];
    }
    return i;
}

// The program's name: quotes group, nothing escapes.
std::size_t readProgram(std::string_view text, std::size_t i, std::string& word) {
    bool quoted = false;
    // In the program name, quotes only toggle grouping and a backslash is an ordinary character,
    // so a quoted path with spaces stays one word.
    for (; i < text.size() && (quoted || !isBlank(text[i])); ++i) {
        if (text[i] == '"')
            quoted = !quoted;
        else
            word += text[i];
    }
    return i;
}

std::vector<std::string> split(std::string_view text, bool programFirst) {
    std::vector<std::string> words;
    // Blanks before and between words are skipped, and trailing blanks end the loop without adding
    // a word. An argument written as "" still gives one empty word.
    for (std::size_t i = skipBlanks(text, 0); i < text.size(); i = skipBlanks(text, i)) {
        std::string word;
        i = programFirst && words.empty() ? readProgram(text, i, word) : readArgument(text, i, word);
        words.push_back(std::move(word));
    }
    return words;
}

}  // namespace

// splitArguments treats the first word like any other, while splitCommandLine reads it as a
// program name.
std::vector<std::string> splitArguments(std::string_view text) { return split(text, false); }
std::vector<std::string> splitCommandLine(std::string_view line) { return split(line, true); }

}  // namespace vbrt
