/*
 * Turns the parser's callbacks into the module model: options and attributes, DefType letters,
 * variables, constants, arguments, controls, Type and Enum blocks, procedures, labels, and the
 * keywords, names and strings each procedure uses. Items of one statement collect in `pending_`
 * until the statement's closing action gives them scope and line, or a procedure head takes them.
 * Each change to the model that a line makes pushes a closure onto `lineUndo_`, so that dropLine
 * can take the whole line back. Almost every action does nothing while `conditional_` is inactive,
 * and beginModule must run first because it sets `module_` and `procedure_`.
 */
#include "parser_engine/grammar/grammar_actions.h"

#include <algorithm>
#include <cctype>

#include "parser_engine/names.h"
#include "vbrt/text.h"

namespace ksvb5p {
namespace {

// Case-sensitive, and it matches the word anywhere, even inside a longer word.
bool contains(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

// The bytes that may separate the words of a phrase, and the underscore that
// may continue it on the next line.
constexpr auto kPhraseBreak = [] {
    // Zero-initialised, so every byte not listed below is no break; it is indexed by the byte as
    // unsigned char.
    std::array<bool, 256> table{};
    for (unsigned char c : {' ', '\t', '\r', '\n', '_'}) table[c] = true;
    return table;
}();

// A phrase token as one line with single blanks between its words.
std::string phraseText(std::string_view raw) {
    // Never longer than the source: written in place, then cut to length.
    std::string out(raw.size(), '\0');
    // The text is built through a raw pointer and then cut down by resize, so the string is never
    // reallocated while it is being written.
    char* const start = out.data();
    char* at = start;
    // `blank` records that breaks followed some written text; the blank is written only before the
    // next word, so leading and trailing breaks never produce one.
    bool blank = false;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (kPhraseBreak[static_cast<unsigned char>(c)]) {
            // An underscore breaks only when it is the last byte or a blank or line break follows
            // it, so "a_b" keeps its underscore. Trace "Private _\r\n  Sub": "Private" is written,
            // the blank sets `blank`, the underscore (followed by '\r') and the rest skip, and 'S'
            // writes one blank first, which gives "Private Sub".
            bool breaks = c != '_' || i + 1 == raw.size() || raw[i + 1] == '\r' || raw[i + 1] == '\n' ||
                          raw[i + 1] == ' ' || raw[i + 1] == '\t';
            if (breaks) {
                blank = at != start;
                continue;
            }
        }
        if (blank) *at++ = ' ';
        blank = false;
        *at++ = c;
    }
    // Cuts the string to the bytes actually written, which is never more than the source.
    out.resize(static_cast<std::size_t>(at - start));
    return out;
}

// The phrase as phraseText gives it, without a copy when the token already
// is that (words apart by single blanks on one line, as most are written);
// `scratch` holds the text otherwise.
std::string_view phraseView(std::string_view raw, std::string& scratch) {
    // Looks for any break other than a single blank between two words. A tab, CR, LF, an
    // underscore anywhere, a leading or trailing blank, or two blanks in a row sends the token
    // through phraseText.
    for (std::size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (!kPhraseBreak[static_cast<unsigned char>(c)]) continue;
        // When the loop reaches this test, `c` is a break byte; only a space with a non-blank on
        // each side lets the scan go on.
        if (c != ' ' || i == 0 || i + 1 == raw.size() || raw[i + 1] == ' ') {
            scratch = phraseText(raw);
            return scratch;
        }
    }
    // No break needed rewriting, so the view into the token itself is returned, and it lives only
    // as long as the token's text.
    return raw;
}

// The last character is taken as the type character only when IsTypeChar accepts it; otherwise the
// result is empty.
std::string typeCharOf(std::string_view name) {
    if (!name.empty() && IsTypeChar(name.back())) return std::string(1, name.back());
    return {};
}

// Strips one enclosing pair of quotes only. A single '"' is kept, and doubled quotes inside are
// not changed.
std::string withoutQuotes(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return std::string(value.substr(1, value.size() - 2));
    return std::string(value);
}

// The rendering of an expression: what its action built, else its source.
std::string expressionText(const StackElement& e) {
    // Text3 comes first, then the source of the span, then the plain name text.
    if (!e.Text3.empty()) return e.Text3;
    if (!e.Span.empty()) return renderSource(e.Span);
    return e.Text1;
}

// A type text for the intrinsic test: an array return type is tested by its
// element type.
std::string_view elementTypeOf(std::string_view type) {
    // The size test keeps a bare "()" as it is; "Widget()" becomes "Widget".
    if (type.size() > 2 && type.substr(type.size() - 2) == "()") type.remove_suffix(2);
    return type;
}

}  // namespace

// Text on one line is returned unchanged, tabs and repeated blanks included; only text that
// crosses lines is normalised.
std::string renderSource(std::string_view source) {
    // Two searches for single bytes rather than a set test per character.
    if (source.find('\n') == std::string_view::npos && source.find('\r') == std::string_view::npos)
        return std::string(source);
    return phraseText(source);
}

// Tests run in this order and the match is case-sensitive. "Global" counts as "Public", and a
// phrase with none of the words, such as a Dim, gives an empty view that points at no storage.
std::string_view ScopeFromPhrase(std::string_view phrase) {
    if (contains(phrase, "Public")) return "Public";
    if (contains(phrase, "Private")) return "Private";
    if (contains(phrase, "Global")) return "Public";
    if (contains(phrase, "Friend")) return "Friend";
    return {};
}

// Matching ignores case and needs the exact length, so "INTEGER" matches while "Integer()" or
// "String * 10" do not.
bool IsIntrinsicType(std::string_view name) {
    static constexpr std::string_view kIntrinsic[] = {"string",   "integer", "long",   "byte",
                                                      "boolean",  "single",  "double", "date",
                                                      "currency", "variant", "object", "collection"};
    for (std::string_view word : kIntrinsic) {
        if (word.size() != name.size()) continue;
        // The words are all letters, so setting the lower-case bit of an
        // ASCII byte folds exactly the one letter onto its lower case.
        std::size_t i = 0;
        while (i < word.size() && (name[i] | 0x20) == word[i]) ++i;
        if (i == word.size()) return true;
    }
    return false;
}

// Skips leading blanks, takes one optional sign, then reads digits up to the first non-digit.
// "12abc" gives 12, "-7" gives -7, and text without digits gives 0.
int32_t leadingInteger(std::string_view text) {
    text = vbrt::trimLeftBlanks(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        // Holds the running magnitude at 0xFFFFFFFF, so a long digit run cannot overflow the
        // 64-bit accumulator.
        if (v > 0xFFFFFFFFLL) v = 0xFFFFFFFFLL;
    }
    return static_cast<int32_t>(negative ? -v : v);
}

// Slot 0 is created up front because index 0 in StackValue::el means no element (see view), and
// beginModule restarts the pool count at 1.
GrammarActions::GrammarActions(ConstantsTable& constants) : constants_(constants) {
    pool_.push_back(std::make_unique<StackElement>());
}

GrammarActions::~GrammarActions() = default;

// Resets every per-line and per-block structure for a new module. The constants table is a
// reference and is left as it is.
void GrammarActions::beginModule(udtModule& module, udtProcedure& declarations) {
    module_ = &module;
    procedure_ = &declarations;
    pending_.clear();
    blockName_.clear();
    currentType_.reset();
    currentEnum_.reset();
    withStack_.clear();
    lineUndo_.clear();
    pendingAtLineStart_ = 0;
    conditional_.reset();
    expressionFault_ = false;
    poolUsed_ = 1;
    lineNames_.clear();
}

// Clears the letters marked by defTypeLetter or defTypeRange without applying them.
void GrammarActions::clearDefTypeFlags() { defTypeFlags_.fill(false); }

// Runs the undo closures newest first. Several of them remove the container's last entry, so they
// must run in the reverse of the order the additions were made.
void GrammarActions::dropLine() {
    for (auto undo = lineUndo_.rbegin(); undo != lineUndo_.rend(); ++undo) (*undo)();
    lineUndo_.clear();
    // The line's own pending items; those of a Type or Enum block opened
    // before it stay for its end.
    if (pending_.size() > pendingAtLineStart_) pending_.resize(pendingAtLineStart_);
    // Letters marked on a dropped line must not reach a later DefType statement.
    defTypeFlags_.fill(false);
}

// `pump_` is optional, and when it returns true the action marks the parse cancelled by setting
// `cancel_` to -1.
void GrammarActions::pumpEvents() {
    if (pump_ && pump_()) cancel_ = -1;
}

void GrammarActions::addPoolElement() { pool_.push_back(std::make_unique<StackElement>()); }

// Gives a value with no element yet a fresh pool element, and fills Span and Line only where they
// are still unset. The pool holds unique_ptrs, so the returned reference stays valid when the pool
// grows.
const StackElement& GrammarActions::view(const StackValue& value) {
    uint32_t index = value.el;
    if (index == 0) index = newElement();
    StackElement& e = *pool_[index];
    if (e.Span.empty()) e.Span = value.text;
    if (e.Line == 0) e.Line = value.line;
    return e;
}

// --- module attributes, headers, options ---------------------------------

void GrammarActions::optionStatement(Token phrase) {
    // The phrase is normalised first, so "Option  Base _\r\n 1" still matches "OPTION BASE 1". Any
    // phrase not listed sets OptionCompare to "Binary".
    if (!active()) return;
    std::string scratch;
    std::string_view text = phraseView(phrase.text, scratch);
    if (EqualsNoCase(text, "OPTION EXPLICIT"))
        module_->OptionExplicit = true;
    else if (EqualsNoCase(text, "OPTION BASE 0"))
        module_->OptionBase = 0;
    else if (EqualsNoCase(text, "OPTION BASE 1"))
        module_->OptionBase = 1;
    else if (EqualsNoCase(text, "OPTION COMPARE TEXT"))
        module_->OptionCompare = "Text";
    else
        module_->OptionCompare = "Binary";
}

void GrammarActions::moduleNameAttribute(Token value) {
    // The attribute value arrives quoted; one pair of quotes is removed.
    if (active()) module_->Name = withoutQuotes(value.text);
}

void GrammarActions::creatableAttribute(Token value) {
    // Any value except FALSE sets the flag.
    if (active()) module_->IsCreatable = !EqualsNoCase(value.text, "FALSE");
}

void GrammarActions::exposedAttribute(Token value) {
    if (active()) module_->IsPublic = !EqualsNoCase(value.text, "FALSE");
}

void GrammarActions::moduleDescriptionAttribute(Token value) {
    if (active()) module_->VBDescription = withoutQuotes(value.text);
}

void GrammarActions::procedureDescriptionAttribute(Token value) {
    if (active()) procedure_->VBDescription = withoutQuotes(value.text);
}

void GrammarActions::moduleHelpIdAttribute(Token value) {
    // Only the leading integer counts, so "1234 'note" gives 1234.
    if (active()) module_->HelpId = leadingInteger(value.text);
}

void GrammarActions::procedureHelpIdAttribute(Token value) {
    if (active()) procedure_->HelpId = leadingInteger(value.text);
}

// Keeps the part after the last dot, so "VB.Form" gives "Form"; a class name without a dot is kept
// whole.
void GrammarActions::formHeader(Token designerClass) {
    if (!active()) return;
    std::string_view cls = designerClass.text;
    std::size_t dot = cls.rfind('.');
    module_->ModuleType = std::string(dot == std::string_view::npos ? cls : cls.substr(dot + 1));
}

void GrammarActions::classHeader() {
    if (active()) module_->ModuleType = "Class";
}

void GrammarActions::classHeaderProperty(Token name, Token value) {
    // The name must be MULTIUSE; the value's leading integer is narrowed to int16_t.
    if (active() && EqualsNoCase(name.text, "MULTIUSE"))
        module_->IsMultiUse = static_cast<int16_t>(leadingInteger(value.text));
}

// --- DefType ----------------------------------------------------------------

namespace {
// Maps the first character, in either case, to 0 through 25; an empty text or a non-letter gives
// -1.
int letterIndex(std::string_view letter) {
    if (letter.empty()) return -1;
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(letter.front())));
    return c >= 'A' && c <= 'Z' ? c - 'A' : -1;
}
}  // namespace

// Marked letters add up until defTypeStatement applies and clears them.
void GrammarActions::defTypeLetter(Token letter) {
    if (!active()) return;
    int i = letterIndex(letter.text);
    if (i >= 0) defTypeFlags_[i] = true;
}

// The range is inclusive, so "A-C" marks 0, 1 and 2. A reversed range such as "C-A" marks nothing.
void GrammarActions::defTypeRange(Token from, Token to) {
    if (!active()) return;
    int a = letterIndex(from.text), b = letterIndex(to.text);
    if (a < 0 || b < 0) return;
    for (int i = a; i <= b; ++i) defTypeFlags_[i] = true;
}

void GrammarActions::defTypeStatement(Token keyword) {
    if (!active()) return;
    static constexpr std::pair<std::string_view, int16_t> kTypes[] = {
        {"DEFBOOL", 11}, {"DEFBYTE", 17}, {"DEFINT", 2},  {"DEFLNG", 3}, {"DEFCUR", 6},
        {"DEFSNG", 4},   {"DEFDBL", 5},   {"DEFDATE", 7}, {"DEFSTR", 8}, {"DEFOBJ", 9},
    };
    // A keyword not in the table, such as DEFVAR, leaves the type at 12, which DefaultTypeName
    // reads as Variant.
    int16_t varType = 12;
    for (const auto& [word, type] : kTypes)
        if (EqualsNoCase(keyword.text, word)) varType = type;
    // Only the marked letters change, and each is cleared once it is applied.
    for (int i = 0; i < 26; ++i) {
        if (!defTypeFlags_[i]) continue;
        module_->DefType[i] = varType;
        defTypeFlags_[i] = false;
    }
}

// A type character decides first and leaves `defaulted` false. Otherwise the first letter's
// DefType entry decides: after DefInt A-Z, "count" gives "Integer" with `defaulted` true. A name
// that starts with no letter uses 12, Variant, and a stored code the switch does not list gives
// "String".
std::string GrammarActions::DefaultTypeName(std::string_view name, bool& defaulted) const {
    defaulted = false;
    if (!name.empty()) {
        switch (name.back()) {
        case '!': return "Single";
        case '#': return "Double";
        case '$': return "String";
        case '%': return "Integer";
        case '&': return "Long";
        case '@': return "Currency";
        default: break;
        }
    }
    defaulted = true;
    int i = letterIndex(name);
    int varType = i >= 0 ? module_->DefType[i] : 12;
    switch (varType) {
    case 2: return "Integer";
    case 3: return "Long";
    case 4: return "Single";
    case 5: return "Double";
    case 6: return "Currency";
    case 7: return "Date";
    case 9: return "Object";
    case 11: return "Boolean";
    case 12: return "Variant";
    case 17: return "Byte";
    default: return "String";
    }
}

// --- variables, constants, arguments, controls -----------------------------

void GrammarActions::addPending(std::unique_ptr<udtDataElement> element, bool toBlock) {
    // `raw` keeps the element's address before `element` is handed to the container, which may
    // take it.
    udtDataElement* raw = element.get();
    udtDataElement* stored = nullptr;
    if (toBlock) {
        // An open Type takes members before an open Enum.
        udtUserType* block = currentType_ ? currentType_.get() : currentEnum_.get();
        // The undo removes the block's last member by name, which is the one just added as long as
        // the undo runs in reverse order.
        if (block && (stored = block->AddMember(element)))
            lineUndo_.push_back([block] { block->Members.RemoveLast(block->Members.back()->Name, nullptr); });
    } else if ((stored = procedure_->AddDataElement(element))) {
        udtProcedure* owner = procedure_;
        lineUndo_.push_back([owner] { owner->DataElements.RemoveLast(owner->DataElements.back()->Name, nullptr); });
    }
    // The entry points at the stored element when the container returned one, else at the element
    // as built; whatever `element` still holds moves into the entry.
    pending_.push_back(Pending{stored ? stored : raw, std::move(element)});
}

void GrammarActions::variableItem(bool withEvents, Token name, const StackElement& dimensions,
                                  const StackElement& type) {
    if (!active()) return;
    auto e = std::make_unique<udtDataElement>();
    e->Name = std::string(name.text);
    e->LineNumber = name.line;
    e->TypeChar = typeCharOf(name.text);
    e->IsWithEvents = withEvents;
    e->Dimension = dimensions.Text1;
    // A non-empty dimension text is what makes the item an array.
    e->IsArray = !e->Dimension.empty();
    e->DataType = type.Text1;
    if (e->DataType.empty()) {
        bool defaulted = false;
        e->DataType = DefaultTypeName(e->Name, defaulted);
        e->IsDefaultedDataType = defaulted;
    }
    e->IsStatic = procedure_->IsStatic;
    // A name set for a block means the item is a member of that Type or Enum block and not a
    // variable of the procedure.
    addPending(std::move(e), !blockName_.empty());
}

void GrammarActions::newType(Token newWord, const StackElement& typeName, StackElement& out) {
    out.Text1 = "New " + typeName.Text1;
    // The reference is recorded with the "New " prefix, so "New Widget" is the text that appears
    // in References.
    if (active() && !IsIntrinsicType(typeName.Text1))
        procedure_->AddReference(procedure_->References, out.Text1, newWord.line);
}

void GrammarActions::fixedStringType(const StackElement& length, StackElement& out) {
    // For example, a length of "10" gives "As String * 10".
    out.Text1 = "As String * " + expressionText(length);
}

void GrammarActions::variableStatement(Token phrase) {
    if (!active()) return;
    // The phrase gives scope and Static for every item collected since the statement began; a Dim
    // phrase gives an empty scope.
    std::string_view scope = ScopeFromPhrase(phrase.text);
    bool isStatic = contains(phrase.text, "Static");
    for (Pending& p : pending_) {
        udtDataElement& e = *p.element;
        e.Scope = scope;
        e.IsStatic = isStatic;
        e.LineNumber = phrase.line;
        e.DataClass = "Variable";
        // Each type that is not intrinsic is recorded as a reference at the statement's line.
        if (!IsIntrinsicType(e.DataType)) procedure_->AddReference(procedure_->References, e.DataType, e.LineNumber);
    }
    pending_.clear();
}

void GrammarActions::constantItem(Token name, const StackElement& type, const StackElement& value) {
    if (!active()) return;
    auto e = std::make_unique<udtDataElement>();
    e->DataClass = "Constant";
    e->IsConstant = true;
    e->Name = std::string(name.text);
    e->LineNumber = name.line;
    e->TypeChar = typeCharOf(name.text);
    e->DataType = type.Text1;
    // The value is kept as rendered text and is not evaluated.
    e->ConstantValue = expressionText(value);
    addPending(std::move(e), false);
}

void GrammarActions::constantStatement(Token phrase) {
    if (!active()) return;
    std::string_view scope = ScopeFromPhrase(phrase.text);
    // Only scope and line change here; the items were already stored by addPending.
    for (Pending& p : pending_) {
        p.element->Scope = scope;
        p.element->LineNumber = phrase.line;
    }
    pending_.clear();
}

void GrammarActions::argument(bool isOptional, std::string_view argOption, bool isParamArray, Token name,
                              const StackElement& dimensions, const StackElement& type) {
    // A nameless argument is skipped. The others wait in `pending_` for the next procedure,
    // Declare or Event head.
    if (!active() || name.text.empty()) return;
    auto e = std::make_unique<udtDataElement>();
    e->Name = std::string(name.text);
    e->LineNumber = name.line;
    e->TypeChar = typeCharOf(name.text);
    e->DataClass = "Argument";
    e->IsOptional = isOptional;
    e->ArgOption = std::string(argOption);
    e->IsParamArray = isParamArray;
    e->Dimension = dimensions.Text1;
    e->IsArray = !e->Dimension.empty();
    e->DataType = type.Text1;
    if (e->DataType.empty()) {
        bool defaulted = false;
        e->DataType = DefaultTypeName(e->Name, defaulted);
        e->IsDefaultedDataType = defaulted;
    }
    udtDataElement* raw = e.get();
    pending_.push_back(Pending{raw, std::move(e)});
}

// A control goes straight into the current procedure, with no pending entry and no undo.
void GrammarActions::control(Token controlClass, Token name) {
    if (!active()) return;
    auto e = std::make_unique<udtDataElement>();
    e->Name = std::string(name.text);
    e->LineNumber = name.line;
    e->DataType = std::string(controlClass.text);
    e->DataClass = "Control";
    procedure_->AddDataElement(e);
}

// --- Type and Enum blocks ---------------------------------------------------

void GrammarActions::closeOpenBlock() {
    // A new block head ends whatever block is still open, so blocks never nest.
    if (currentType_) endType();
    if (currentEnum_) endEnum();
}

// The caller takes ownership of the block; only its name is kept in `blockName_`.
std::unique_ptr<udtUserType> GrammarActions::openBlock(Token phrase, Token name) {
    closeOpenBlock();
    blockName_ = std::string(name.text);
    auto block = std::make_unique<udtUserType>();
    block->Name = blockName_;
    block->LineNumber = name.line;
    block->Scope = ScopeFromPhrase(phrase.text);
    return block;
}

// The members waiting in the pending list belong to the block being closed.
void GrammarActions::closeBlockMembers(const char* dataClass) {
    // Each member gets the block's name as TypeName and the given class; the block name is then
    // cleared, so later items become variables again.
    for (Pending& p : pending_) {
        p.element->TypeName = blockName_;
        p.element->DataClass = dataClass;
    }
    pending_.clear();
    blockName_.clear();
}

void GrammarActions::typeHead(Token phrase, Token name) {
    if (!active()) return;
    currentType_ = openBlock(phrase, name);
    // If the line is dropped, the half-open block is discarded and no block stays current.
    lineUndo_.push_back([this] {
        currentType_.reset();
        blockName_.clear();
    });
}

void GrammarActions::endType() {
    // Moving the block into the module leaves `currentType_` null, and that is what marks no Type
    // as open.
    if (!active() || !currentType_) return;
    closeBlockMembers("Member - UDT");
    module_->AddUserDefinedType(std::move(currentType_));
}

void GrammarActions::enumHead(Token phrase, Token name) {
    if (!active()) return;
    currentEnum_ = openBlock(phrase, name);
    currentEnum_->IsEnum = true;
    lineUndo_.push_back([this] {
        currentEnum_.reset();
        blockName_.clear();
    });
}

void GrammarActions::enumMember(Token name, const StackElement& value) {
    // A member outside an open Enum is ignored.
    if (!active() || !currentEnum_) return;
    auto e = std::make_unique<udtDataElement>();
    e->DataClass = "Constant";
    e->IsConstant = true;
    e->Name = std::string(name.text);
    e->LineNumber = name.line;
    e->DataType = "Enum";
    e->ConstantValue = expressionText(value);
    addPending(std::move(e), true);
}

void GrammarActions::endEnum() {
    if (!active() || !currentEnum_) return;
    closeBlockMembers("Member - Enum");
    module_->AddEnumeration(std::move(currentEnum_));
}

// --- procedures -------------------------------------------------------------

void GrammarActions::addPendingToProcedure(udtProcedure& procedure, bool recordTypes) {
    // Entries with nothing left to own, such as items already stored by addPending and ReDim
    // entries, are skipped.
    for (Pending& p : pending_) {
        if (!p.unowned) continue;  // owned elsewhere already: never a second owner
        udtDataElement* stored = procedure.AddDataElement(p.unowned);
        // When `recordTypes` is set, each non-intrinsic type of a stored item becomes a reference
        // of the new procedure.
        if (stored && recordTypes && !IsIntrinsicType(stored->DataType))
            procedure.AddReference(procedure.References, stored->DataType, stored->LineNumber);
    }
    pending_.clear();
}

void GrammarActions::declareStatement(Token phrase, Token name, Token library, Token alias,
                                      const StackElement& returnType) {
    if (!active()) return;
    auto p = std::make_unique<udtProcedure>();
    std::string scratch;
    std::string_view head = phraseView(phrase.text, scratch);
    p->Scope = ScopeFromPhrase(head);
    p->LineNumber = phrase.line;
    p->SetKindFromHead(head);
    p->IsStatic = contains(head, "Static");
    p->Name = std::string(name.text);
    p->TypeChar = typeCharOf(name.text);
    p->Library = std::string(library.text);
    p->Alias = std::string(alias.text);
    p->ReturnType = returnType.Text1;
    // Only a Function without an As clause gets a default return type.
    if (p->ReturnType.empty() && p->ProcedureType == "Function") {
        bool defaulted = false;
        p->ReturnType = DefaultTypeName(p->Name, defaulted);
        p->IsDefaultedDataType = defaulted;
    }
    addPendingToProcedure(*p, false);
    udtModule* module = module_;
    // The entry found under this name before the add is given to RemoveLast when the line is
    // undone.
    udtProcedure* previous = module->DeclaredProcedures.Find(p->Name);
    module->AddDeclaredProcedure(std::move(p));
    lineUndo_.push_back([module, previous] {
        module->DeclaredProcedures.RemoveLast(module->DeclaredProcedures.back()->Name, previous);
    });
}

void GrammarActions::procedureHead(Token phrase, Token name, const StackElement& returnType) {
    if (!active()) return;
    auto p = std::make_unique<udtProcedure>();
    std::string scratch;
    std::string_view head = phraseView(phrase.text, scratch);
    p->LineNumber = phrase.line;
    p->Scope = ScopeFromPhrase(head);
    p->SetKindFromHead(head);
    p->IsStatic = contains(head, "Static");
    p->Name = std::string(name.text);
    p->TypeChar = typeCharOf(name.text);
    p->ReturnType = returnType.Text1;
    // Both Property Get and Function return values, so both take a default type when none is
    // written.
    if (p->ReturnType.empty() && (p->PropertyType == "Get" || p->ProcedureType == "Function")) {
        bool defaulted = false;
        p->ReturnType = DefaultTypeName(p->Name, defaulted);
        p->IsDefaultedDataType = defaulted;
    }
    std::string_view returned = elementTypeOf(p->ReturnType);
    // An array return type is tested and recorded by its element type.
    if (!returned.empty() && !IsIntrinsicType(returned)) p->AddReference(p->References, returned, p->LineNumber);
    addPendingToProcedure(*p, true);
    std::string key = p->Name;
    // A Property's key drops the type character and adds the kind: "Value$" as Property Let gives
    // the key "Value(Let)" and the name "Value$(Let)", so Get, Let and Set of one property can
    // coexist.
    if (!p->PropertyType.empty()) {
        key = std::string(StripTypeChar(p->Name)) + "(" + p->PropertyType.str() + ")";
        p->Name += "(" + p->PropertyType.str() + ")";
    }
    udtModule* module = module_;
    // The lookup runs before the add, so `previous` is the earlier procedure under this key, if
    // there is one.
    udtProcedure* previous = module->Procedures.Find(key);
    // The undo also restores the procedure that was current before this head.
    lineUndo_.push_back([this, module, previous, key, current = procedure_] {
        module->Procedures.RemoveLast(key, previous);
        procedure_ = current;
    });
    // Later statements now land in the new procedure until another head changes `procedure_`.
    procedure_ = module->AddProcedure(std::move(p), key);
}

void GrammarActions::eventDeclaration(Token phrase, Token name) {
    if (!active()) return;
    auto p = std::make_unique<udtProcedure>();
    std::string scratch;
    std::string_view head = phraseView(phrase.text, scratch);
    p->IsUserEvent = true;
    p->Scope = ScopeFromPhrase(head);
    p->LineNumber = phrase.line;
    p->SetKindFromHead(head);
    p->Name = std::string(name.text);
    p->TypeChar = typeCharOf(name.text);
    addPendingToProcedure(*p, false);
    udtModule* module = module_;
    // As with Declare, the entry found under this name is kept for the undo.
    udtProcedure* previous = module->UserEvents.Find(p->Name);
    module->AddUserEvent(std::move(p));
    lineUndo_.push_back(
        [module, previous] { module->UserEvents.RemoveLast(module->UserEvents.back()->Name, previous); });
}

void GrammarActions::procedureEnd(Token end) {
    if (active()) procedure_->LineCount = end.line - procedure_->LineNumber + 1;
}

void GrammarActions::label(Token label) {
    if (!active()) return;
    auto l = std::make_unique<udtLabel>();
    std::string_view name = label.text;
    // The trailing colon is dropped, so "Retry:" is stored as "Retry".
    if (!name.empty() && name.back() == ':') name.remove_suffix(1);
    l->Name = std::string(name);
    l->LineNumber = label.line;
    procedure_->AddLabel(std::move(l));
}

// --- With and ReDim -----------------------------------------------------------

void GrammarActions::withStatement(Token with, const StackElement& object) {
    if (!active()) return;
    std::string scratch;
    procedure_->AddReference(procedure_->Keywords, phraseView(with.text, scratch), with.line);
    // The object's name text is used when there is one, else the rendering of the expression.
    withStack_.push_back(object.Text1.empty() ? expressionText(object) : object.Text1);
    lineUndo_.push_back([this] { withStack_.pop_back(); });
}

void GrammarActions::endWith(Token endWith) {
    if (!active()) return;
    std::string scratch;
    procedure_->AddReference(procedure_->Keywords, phraseView(endWith.text, scratch), endWith.line);
    // An End With without an open With records only the keyword.
    if (withStack_.empty()) return;
    // The popped object is kept inside the undo, so dropping the line reopens the With.
    lineUndo_.push_back(
        [this, object = std::move(withStack_.back())]() mutable { withStack_.push_back(std::move(object)); });
    withStack_.pop_back();
}

void GrammarActions::redimItem(const StackElement& name) {
    if (!active()) return;
    // ReDim names are looked up only among the module's declarations.
    udtProcedure* declarations = module_->Declarations();
    if (!declarations) return;
    // The entry owns nothing, so addPendingToProcedure will never store it a second time.
    if (udtDataElement* e = declarations->FindDataElement(name.Text1)) pending_.push_back(Pending{e, nullptr});
}

void GrammarActions::redimStatement(Token redim, bool preserve) {
    if (!active()) return;
    procedure_->AddReference(procedure_->Keywords, "ReDim", redim.line);
    // Only ReDim Preserve marks the found declarations; the pending list is cleared either way.
    if (preserve)
        for (Pending& p : pending_) p.element->IsPreserved = true;
    pending_.clear();
}

// --- statement keywords ---------------------------------------------------------

void GrammarActions::keyword(Token word) {
    if (!active()) return;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    // A keyword of one word is recorded as written, without the phraseView scan.
    if (std::none_of(word.text.begin(), word.text.end(), blank)) {
        procedure_->AddReference(procedure_->Keywords, word.text, word.line);
        return;
    }
    std::string scratch;
    procedure_->AddReference(procedure_->Keywords, phraseView(word.text, scratch), word.line);
}

void GrammarActions::keywordText(std::string_view text, int32_t line) {
    if (active()) procedure_->AddReference(procedure_->Keywords, text, line);
}

void GrammarActions::setStatement(Token set, const StackElement& target, const StackElement& value) {
    if (!active()) return;
    // Text2 is "New" only when newObject built the value.
    bool isNew = value.Text2 == "New";
    procedure_->AddReference(procedure_->Keywords, isNew ? "Set ... New" : "Set", set.line);
    markAssigned(target);
}

void GrammarActions::forStatement(Token forWord, const StackElement& variable, bool hasStep) {
    if (!active()) return;
    procedure_->AddReference(procedure_->Keywords, hasStep ? "For ... Step" : "For", forWord.line);
    markAssigned(variable);
}

void GrammarActions::forEachStatement(Token forEach, const StackElement& variable) {
    if (!active()) return;
    procedure_->AddReference(procedure_->Keywords, "For Each", forEach.line);
    markAssigned(variable);
}

void GrammarActions::assignment(const StackElement& target) {
    if (active()) markAssigned(target);
}

// Finds the reference that nameUse recorded for this very element, by its address, and marks its
// latest instance. If nameUse recorded nothing for it, the name text is marked through
// MarkModified.
void GrammarActions::markAssigned(const StackElement& target) {
    // The target is usually among the last few names recorded.
    for (auto it = lineNames_.rbegin(); it != lineNames_.rend(); ++it) {
        if (it->first != &target) continue;
        // A recorded entry whose reference is null still ends the search, without the fallback.
        if (udtReference* ref = it->second) ref->Instances.back().Modified = true;
        return;
    }
    procedure_->MarkModified(procedure_->References, target.Text1);
}

void GrammarActions::jumpTarget(Token target) {
    // An empty target and "0" are not recorded.
    if (!active() || target.text.empty() || target.text == "0") return;
    if (target.text.front() >= '0' && target.text.front() <= '9') {
        // A line number is recorded under "#" so that it is never taken for a name.
        std::string numbered = "#";
        // For example, GoTo 100 is recorded as "#100".
        numbered.append(target.text.data(), target.text.size());
        procedure_->AddReference(procedure_->References, numbered, target.line);
        return;
    }
    procedure_->AddReference(procedure_->References, target.text, target.line);
}

void GrammarActions::computedJump(Token on, Token jump) {
    if (!active()) return;
    // For example, "On" and "GoSub" give "On ... GoSub".
    std::string text(on.text);
    text += " ... ";
    text.append(jump.text.data(), jump.text.size());
    procedure_->AddReference(procedure_->Keywords, text, jump.line);
}

// --- names and literals -----------------------------------------------------------

void GrammarActions::nameStart(Token name, StackElement& out) {
    // Cleared and appended: this skips the checks an assignment makes for
    // a text that overlaps the string's own storage.
    out.Text1.clear();
    out.Text1.append(name.text.data(), name.text.size());
    out.Line = name.line;
    // The span keeps the source text, which expressionText can render when no action built a text.
    out.Span = name.text;
}

void GrammarActions::withMemberStart(Token separator, Token member, StackElement& out) {
    // Assigning one char replaces the whole text, so ".Caption" starts fresh even if `out` held an
    // earlier text.
    out.Text1 = separator.text.front();  // "." or "!"
    out.Text1.append(member.text.data(), member.text.size());
    out.Line = separator.line;
    out.Span = joinSpans(separator.text, member.text);
}

void GrammarActions::memberAccess(StackElement& chain, Token separator, Token member) {
    // The chain grows in place: "Me" with "." and "Caption" gives "Me.Caption".
    chain.Text1.append(separator.text.data(), separator.text.size());
    chain.Text1.append(member.text.data(), member.text.size());
    chain.Span = joinSpans(chain.Span, member.text);
}

void GrammarActions::callArguments(StackElement& chain, Token closing) {
    // Only the span grows to the closing parenthesis; argument text never enters the name.
    chain.Span = joinSpans(chain.Span, closing.text);
}

void GrammarActions::nameUse(StackElement& chain) {
    if (!active()) return;
    // With a With object "obj" open, ".Caption" becomes "obj.Caption". Without one, ".Caption"
    // alone is dropped, while ".a.b" is recorded as written.
    if (!chain.Text1.empty() && (chain.Text1.front() == '.' || chain.Text1.front() == '!')) {
        // A member of the With object; without a With block a lone member
        // names nothing that could be found.
        if (!withStack_.empty())
            chain.Text1.insert(0, withStack_.back());
        else if (chain.Text1.find_first_of(".!", 1) == std::string::npos)
            return;
    }
    // The element's address is kept with the reference, so markAssigned can find this name again.
    lineNames_.emplace_back(&chain, procedure_->AddReference(procedure_->References, chain.Text1, chain.Line));
}

void GrammarActions::stringLiteral(Token literal, StackElement& out) {
    // The literal keeps its quotes in Text1 and in the recorded string.
    out.Text1.assign(literal.text.data(), literal.text.size());
    out.Line = literal.line;
    out.Span = literal.text;
    if (active()) procedure_->AddReference(procedure_->Strings, literal.text, literal.line);
}

void GrammarActions::newObject(Token newWord, const StackElement& className, StackElement& out) {
    out.Text1 = "New " + className.Text1;
    out.Text2 = "New";
    out.Line = newWord.line;
    out.Span = joinSpans(newWord.text, className.Span);
    // The class is recorded by its bare name, at the class name's line.
    if (active() && !IsIntrinsicType(className.Text1))
        procedure_->AddReference(procedure_->References, className.Text1, className.Line);
}

// --- conditional compilation --------------------------------------------------------

bool GrammarActions::conditionHolds(const StackElement& condition) {
    // A fault from any operator makes the condition false. The flag is cleared so the next
    // expression starts without one.
    bool holds = !expressionFault_ && conditionalTruth(condition.Text1);
    expressionFault_ = false;
    return holds;
}

void GrammarActions::ppConst(Token name, const StackElement& value) {
    // The fault is read and cleared before the active test, so a #Const in an inactive branch
    // still clears it.
    bool fault = expressionFault_;
    expressionFault_ = false;
    if (!active()) return;
    constants_.AddConstant(vbrt::trimWhiteSpace(name.text),
                           fault ? std::string_view("FALSE") : vbrt::trimWhiteSpace(value.Text1));
}

// The directive actions skip the active test, so blocks opened inside inactive branches are still
// counted and matched by their #End If.
void GrammarActions::ppIf(const StackElement& condition) { conditional_.enterIf(conditionHolds(condition)); }

void GrammarActions::ppElseIf(const StackElement& condition) { conditional_.elseIf(conditionHolds(condition)); }

void GrammarActions::ppElse() { conditional_.enterElse(); }

void GrammarActions::ppEndIf() { conditional_.endIf(); }

// The "<>" test compares texts exactly, so "1" <> "01" gives "TRUE".
void GrammarActions::ppBinary(const StackElement& left, Token op, const StackElement& right, StackElement& out) {
    // The evaluator would take "<>" for "<"; the grammar gives it the meaning
    // it has in Basic, the negation of "=".
    if (op.text == "<>")
        out.Text1 = left.Text1 == right.Text1 ? "FALSE" : "TRUE";
    else
        out.Text1 = EvaluateOperator(left.Text1, op.text, right.Text1, &expressionFault_);
}

void GrammarActions::ppNot(const StackElement& operand, StackElement& out) {
    // Works on truth, not bits: Not "0" gives "TRUE", and Not "5" gives "FALSE".
    out.Text1 = conditionalTruth(operand.Text1) ? "FALSE" : "TRUE";
}

void GrammarActions::ppNegate(const StackElement& operand, StackElement& out) {
    // Negation is computed as 0 minus the operand, so it can fault the same way a subtraction can.
    out.Text1 = EvaluateOperator("0", "-", operand.Text1, &expressionFault_);
}

// For example, "&HFFFF" has low 16 bits 0xFFFF, which read as signed gives "-1".
void GrammarActions::ppNumber(Token number, StackElement& out) { out.Text1 = conditionalNumber(number.text); }

void GrammarActions::ppName(Token name, StackElement& out) {
    const std::string& value = constants_.LookupConstant(name.text);
    // An unknown constant, or one with an empty value, reads as "0", which is false.
    out.Text1 = value.empty() || value == kNotFoundValue ? "0" : value;
}

// A quoted literal takes part in comparisons without its quotes.
void GrammarActions::ppString(Token literal, StackElement& out) { out.Text1 = withoutQuotes(literal.text); }

}  // namespace ksvb5p
