// The Visual Basic grammar. It only recognises: every construct is handed to
// its function in GrammarActions. Lines are independent of each other (blocks
// are opened and closed by their own lines), so a line that does not parse is
// skipped on its own and the parse goes on with the next one.
//
// The stack holds small StackValues: a token's text and line, or a
// construct's source span and line with the index of its element (the texts
// that travel up) in the actions' per-line element pool. $$ starts as a copy
// of $1. StackValue is trivially copyable, so the plain array-based parser
// keeps its stacks in flat arrays and grows them by copying bytes.

%require "3.8"
%define api.pure full
%define api.prefix {ksvb5p_vb}
%define api.value.type {ksvb5p::StackValue}
%define api.token.prefix {TK_}
// The lexer returns the parser's own symbol numbers, so a token needs no
// translation table.
%define api.token.raw

%code requires {
#include <string>
#include "parser_engine/grammar/stack_element.h"
namespace ksvb5p {
class GrammarActions;
class Scanner;
class SyntaxErrorSink;
}
}

%param { ksvb5p::Scanner& scanner }
%parse-param { ksvb5p::GrammarActions& A } { ksvb5p::SyntaxErrorSink& errors }

%code {
#include "parser_engine/grammar/grammar_actions.h"
#include "parser_engine/grammar/scanner.h"
#include "parser_engine/grammar/syntax_errors.h"

using namespace ksvb5p;

static int ksvb5p_vblex(KSVB5P_VBSTYPE* value, Scanner& scanner) { return scanner.next(*value); }
static void ksvb5p_vberror(Scanner& scanner, GrammarActions&, SyntaxErrorSink& errors, const char*) {
    errors.report(scanner.currentLine());
}

// Finding an element in the pool takes some work, so an action that uses
// one several times looks it up once.
#define E(v) A.element((v).el)
// A new element for the construct v: the element itself.
#define NEW_ELEMENT(v) A.element((v).el = A.newElement())
// The first identifier of a name: a new element holding it.
#define NAME_START(r, id) A.nameStart((id), NEW_ELEMENT(r))
// A name of more parts that is complete: recorded as one use.
#define NAME_END(r) A.nameUse(E(r))
// `.member` or `!member` of the With object, the start of a name.
#define WITH_MEMBER(r, dot, member) do { StackElement& e = NEW_ELEMENT(r); A.withMemberStart((dot), (member), e); (r).text = e.Span; } while (0)
// `.member` or `!member` after a name; the name then covers its new end.
#define MEMBER_ACCESS(r, sep, member) do { StackElement& e = E(r); A.memberAccess(e, (sep), (member)); (r).text = e.Span; } while (0)
// `(arguments)` after a name, closed by `close`.
#define CALL_ARGUMENTS(r, close) do { StackElement& e = E(r); A.callArguments(e, (close)); (r).text = e.Span; } while (0)
// The end of a source line; the parse stops there when the user canceled.
#define END_OF_LINE(nl) do { if (A.endOfLine((nl).line)) YYABORT; } while (0)
// A line that does not parse leaves nothing behind, in the actions or in
// the scanner.
#define DROP_LINE() do { A.dropLine(); scanner.dropLine(); } while (0)
// A construct without texts of its own: just the source from a to b.
#define SPAN(r, a, b) ((r).el = 0, (r).text = joinSpans((a).text, (b).text), (r).line = (a).line)
}

%token NL LABEL IDENTIFIER NUMBER STRING DATELIT LITERALWORD
%token DOT WITHDOT BANG WITHBANG LPAREN CALL_LPAREN RPAREN COMMA SEMI NAMEDARG COLON HASH
%token EQ NE LT GT LE GE PLUS MINUS STAR SLASH BACKSLASH CARET AMP
%token MOD LIKE IS AND OR XOR EQV IMP NOT NEW TYPEOF ADDRESSOF
%token AS BYVAL BYREF OPTIONAL PARAMARRAY WITHEVENTS PRESERVE FIXEDSTRING
%token IF THEN ELSE ELSEIF ENDIF SELECTCASE CASE CASEELSE ENDSELECT
%token DO LOOP WHILE UNTIL WEND FOR FOREACH NEXT TO STEP IN
%token WITH ENDWITH GOTO GOSUB RETURN RESUME ONERROR ON EXIT CALL SET LET
%token DIM REDIM CONST DECLARE LIB ALIAS PROCEDURE ENDPROCEDURE EVENT
%token TYPE ENDTYPE ENUM ENDENUM MEMBERNAME ENUMMEMBER DEFTYPE LETTER OPTION
%token RESERVED OPEN MODE ACCESS LOCKCLAUSE LEN NAME
%token ATTR_NAME ATTR_CREATABLE ATTR_EXPOSED ATTR_MODULEDESC ATTR_PROCDESC
%token ATTR_MODULEHELP ATTR_PROCHELP ATTR_OTHER TVALUE
%token CLASSHEADER HEADERPROP FORMBEGIN BEGINCONTROL CTLWORD
%token PPIF PPELSEIF PPELSE PPENDIF PPCONST PPTHEN PPNOT PPID PPNUMBER PPSTRING PPLP PPRP
%token PP_CMP PP_PLUS PP_MINUS PP_MUL PP_IDIV PP_POW PP_AMP PP_MOD
%token PP_AND PP_OR PP_XOR PP_EQV PP_IMP

%left IMP PP_IMP
%left EQV PP_EQV
%left XOR PP_XOR
%left OR PP_OR
%left AND PP_AND
%right NOT PPNOT TYPEOF
%left EQ NE LT GT LE GE LIKE IS PP_CMP
%left AMP PP_AMP
%left PLUS MINUS PP_PLUS PP_MINUS
%left MOD PP_MOD
%left BACKSLASH PP_IDIV
%left STAR SLASH PP_MUL
%right UMINUS ADDRESSOF NEW
%right CARET PP_POW

// A statement after "Then" takes the rest of the line: ":" and "Else" belong
// to the innermost single-line If (eight conflicts). The "()" after a
// function's return type make it an array's, not a call of the type's name.
%expect 9

%%

// A line is its statements separated by colons, after an optional label
// and, for a block's Else, that Else. The statements hang directly off
// `lines` and `line_part` instead of nesting in per-line constructs of
// their own, so a line costs one reduction besides its statements. A line
// that does not parse is skipped to its end from whichever of the two the
// error found on the stack, and what it did is taken back.
lines: %empty
     | lines NL                     { END_OF_LINE($2); }
     | lines stmt NL                { END_OF_LINE($3); }
     | line_part NL                 { END_OF_LINE($2); }
     | line_part stmt NL            { END_OF_LINE($3); }
     | lines error NL               { yyerrok; DROP_LINE(); END_OF_LINE($3); }
     | line_part error NL           { yyerrok; DROP_LINE(); END_OF_LINE($3); }
     ;

// A line up to its last statement: the label, the Else, or statements that
// a colon ends.
line_part: lines LABEL              { A.label($2); }
    | lines ELSE                    { A.keyword($2); }
    | lines LABEL ELSE              { A.label($2); A.keyword($3); }
    | lines COLON
    | lines stmt COLON
    | line_part COLON
    | line_part stmt COLON
    ;

// Every statement is a `stmt` directly (the groups below add to it), so a
// statement is reduced once.
stmt: lhs call_args
    | lhs expr
    | lhs EQ expr                   { A.assignment(E($1)); }
    | SET lhs EQ expr               { A.setStatement($1, E($2), A.view($4)); }
    | LET lhs EQ expr               { A.keyword($1); A.assignment(E($2)); }
    | CALL lhs                      { A.keywordText("Call", $1.line); }
    | RESERVED call_args            { A.keyword($1); }
    | RESERVED expr                 { A.keyword($1); }
    | WITH expr                     { A.withStatement($1, A.view($2)); }
    | ENDWITH                       { A.endWith($1); }
    ;

/* ---- declarations ------------------------------------------------------ */

stmt: DIM var_list                          { A.variableStatement($1); }
    | REDIM preserve_opt redim_list         { A.redimStatement($1, !$2.text.empty()); }
    | CONST const_list                      { A.constantStatement($1); }
    | DECLARE IDENTIFIER LIB STRING alias_opt params_opt ret_opt
                                            { A.declareStatement($1, $2, $4, $5, E($7)); }
    | PROCEDURE IDENTIFIER params_opt ret_opt  { A.procedureHead($1, $2, E($4)); }
    | EVENT IDENTIFIER params_opt           { A.eventDeclaration($1, $2); }
    | ENDPROCEDURE                          { A.procedureEnd($1); }
    | TYPE IDENTIFIER                       { A.typeHead($1, $2); }
    | ENDTYPE                               { A.endType(); }
    | MEMBERNAME dims_opt as_opt            { A.variableItem(false, $1, E($2), E($3)); }
    | ENUM IDENTIFIER                       { A.enumHead($1, $2); }
    | ENUMMEMBER                            { A.enumMember($1, A.element(0)); }
    | ENUMMEMBER EQ expr                    { A.enumMember($1, A.view($3)); }
    | ENDENUM                               { A.endEnum(); }
    | OPTION                                { A.optionStatement($1); }
    | DEFTYPE letter_list                   { A.defTypeStatement($1); }
    ;

// The variables of a declaration. Each variable is declared here, in the
// list's own rules, so that a variable costs no step of its own.
var_list: IDENTIFIER dims_opt as_opt    { A.variableItem(false, $1, E($2), E($3)); }
    | WITHEVENTS IDENTIFIER dims_opt as_opt  { A.variableItem(true, $2, E($3), E($4)); }
    | var_list COMMA IDENTIFIER dims_opt as_opt  { A.variableItem(false, $3, E($4), E($5)); }
    | var_list COMMA WITHEVENTS IDENTIFIER dims_opt as_opt  { A.variableItem(true, $4, E($5), E($6)); }
    ;

preserve_opt: %empty { $$ = StackValue{}; } | PRESERVE ;

dims_opt: %empty                        { $$ = StackValue{}; }
    | CALL_LPAREN RPAREN                { NEW_ELEMENT($$).Text1 = "()"; }
    | LPAREN RPAREN                     { NEW_ELEMENT($$).Text1 = "()"; }
    | CALL_LPAREN dim_list RPAREN       { $$ = $2; std::string& t = E($$).Text1; t.insert(0, 1, '('); t += ')'; }
    | LPAREN dim_list RPAREN            { $$ = $2; std::string& t = E($$).Text1; t.insert(0, 1, '('); t += ')'; }
    ;
dim_list: dim_bound
    | dim_list COMMA dim_bound          { std::string& t = E($$).Text1; t += ','; t += E($3).Text1; }
    ;
dim_bound: expr                         { NEW_ELEMENT($$).Text1 = renderSource($1.text); }
    | expr TO expr                      { NEW_ELEMENT($$).Text1 = renderSource($1.text) + " To " + renderSource($3.text); }
    ;

// `As` and the type: the type is the value, a `name` as anywhere else.
as_opt: %empty                          { $$ = StackValue{}; }
    | AS name                      { $$ = $2; }
    | AS NEW name                  { $$ = $2; A.newType($2, E($3), NEW_ELEMENT($$)); }
    | AS FIXEDSTRING fixed_length       { $$ = $2; const StackElement& length = A.view($3); A.fixedStringType(length, NEW_ELEMENT($$)); }
    ;
// The length of a fixed-length string: an operand of `expr` (see there).
fixed_length: name                      { NAME_END($$); }
    | STRING                            { A.stringLiteral($1, NEW_ELEMENT($$)); }
    | NUMBER
    | DATELIT
    | LITERALWORD
    | LPAREN expr RPAREN                { SPAN($$, $1, $3); }
    | LPAREN expr COMMA expr_list RPAREN  { SPAN($$, $1, $5); }
    | STEP LPAREN expr COMMA expr RPAREN  { SPAN($$, $1, $6); }
    ;
// The type a function returns; an array's type gets its parentheses.
ret_opt: %empty                         { $$ = StackValue{}; }
    | AS name                      { $$ = $2; }
    | AS name CALL_LPAREN RPAREN   { $$ = $2; E($$).Text1 += "()"; }
    ;
array_parens_opt: %empty                { $$ = StackValue{}; }
    | CALL_LPAREN RPAREN                { NEW_ELEMENT($$).Text1 = "()"; }
    ;

redim_list: redim_item | redim_list COMMA redim_item ;
redim_item: lhs as_opt                  { A.redimItem(E($1)); } ;

// The constants of a declaration, each declared in the list's own rules.
const_list: IDENTIFIER as_opt EQ expr   { A.constantItem($1, E($2), A.view($4)); }
    | const_list COMMA IDENTIFIER as_opt EQ expr  { A.constantItem($3, E($4), A.view($6)); }
    ;

alias_opt: %empty { $$ = StackValue{}; } | ALIAS STRING { $$ = $2; } ;

params_opt: %empty
    | CALL_LPAREN RPAREN
    | LPAREN RPAREN
    | CALL_LPAREN param_list RPAREN
    | LPAREN param_list RPAREN
    ;
param_list: param | param_list COMMA param ;
param: optional_opt passing_opt paramarray_opt IDENTIFIER array_parens_opt as_opt default_opt
                                        { A.argument(!$1.text.empty(), $2.text, !$3.text.empty(), $4, E($5), E($6)); }
    ;
optional_opt: %empty { $$ = StackValue{}; } | OPTIONAL ;
passing_opt: %empty { $$ = StackValue{}; } | BYVAL | BYREF ;
paramarray_opt: %empty { $$ = StackValue{}; } | PARAMARRAY ;
default_opt: %empty | EQ expr ;

letter_list: letter_item | letter_list COMMA letter_item ;
letter_item: LETTER                     { A.defTypeLetter($1); }
    | LETTER MINUS LETTER               { A.defTypeRange($1, $3); }
    ;

/* ---- control flow ------------------------------------------------------- */

stmt: elseif_kw expr THEN
    | elseif_kw expr THEN inline_stmts
    | ENDIF                             { A.keyword($1); }
    | SELECTCASE expr                   { A.keyword($1); }
    | case_kw case_list
    | CASEELSE                          { A.keyword($1); }
    | ENDSELECT                         { A.keyword($1); }
    | DO                                { A.keywordText("Do", $1.line); }
    | DO WHILE expr                     { A.keywordText("Do", $1.line); }
    | DO UNTIL expr                     { A.keywordText("Do", $1.line); }
    | LOOP                              { A.keywordText("Loop", $1.line); }
    | LOOP WHILE expr                   { A.keywordText("Loop While", $1.line); }
    | LOOP UNTIL expr                   { A.keywordText("Loop Until", $1.line); }
    | WHILE expr                        { A.keywordText("While", $1.line); }
    | WEND                              { A.keyword($1); }
    | FOR lhs EQ expr TO expr           { A.forStatement($1, E($2), false); }
    | FOR lhs EQ expr TO expr STEP expr { A.forStatement($1, E($2), true); }
    | FOREACH lhs IN expr               { A.forEachStatement($1, E($2)); }
    | NEXT                              { A.keyword($1); }
    | NEXT next_list                    { A.keyword($1); }
    | GOTO jump_target                  { A.keyword($1); A.jumpTarget($2); }
    | GOSUB jump_target                 { A.keyword($1); A.jumpTarget($2); }
    | RETURN                            { A.keyword($1); }
    | RESUME                            { A.keywordText("Resume", $1.line); }
    | RESUME NEXT                       { A.keywordText("Resume", $1.line); }
    | RESUME jump_target                { A.keywordText("Resume", $1.line); A.jumpTarget($2); }
    | ONERROR GOTO jump_target          { A.keyword($1); A.keyword($2); A.jumpTarget($3); }
    | ONERROR GOTO MINUS NUMBER         { A.keyword($1); A.keyword($2); }
    | ONERROR RESUME NEXT               { A.keyword($1); A.keyword($2); }
    | ON expr GOTO jump_list            { A.computedJump($1, $3); }
    | ON expr GOSUB jump_list           { A.computedJump($1, $3); }
    | EXIT                              { A.keyword($1); }
    ;

// A single-line If.
stmt: if_head
    | if_head inline_stmts
    | if_head inline_stmts inline_else inline_stmts
    | if_head inline_stmts inline_else
    | if_head inline_else inline_stmts
    | if_head NUMBER                    { A.jumpTarget($2); }
    | if_head NUMBER inline_else NUMBER { A.jumpTarget($2); A.jumpTarget($4); }
    | if_head NUMBER inline_else inline_stmts  { A.jumpTarget($2); }
    | if_head inline_stmts inline_else NUMBER  { A.jumpTarget($4); }
    ;
if_head: IF expr THEN                   { A.keywordText("If", $1.line); } ;
inline_else: ELSE                       { A.keyword($1); } ;
// The statements after Then or Else, an empty one standing between two
// colons.
inline_stmts: stmt
    | inline_stmts COLON
    | inline_stmts COLON stmt
    ;
elseif_kw: ELSEIF                       { A.keywordText("ElseIf", $1.line); } ;
case_kw: CASE                           { A.keywordText("Case", $1.line); } ;

// The tests of a Case, written out after the first and after a comma so
// that a test costs no step of its own.
case_list: expr
    | expr TO expr
    | IS compare_op expr
    | case_list COMMA expr
    | case_list COMMA expr TO expr
    | case_list COMMA IS compare_op expr
    ;
compare_op: EQ | NE | LT | GT | LE | GE ;

next_list: lhs | next_list COMMA lhs ;
jump_target: IDENTIFIER | NUMBER ;
jump_list: jump_target { A.jumpTarget($1); } | jump_list COMMA jump_target { A.jumpTarget($3); } ;

/* ---- file statements ---------------------------------------------------- */

stmt: OPEN expr mode_opt access_opt lock_opt AS file_number len_opt
                                        { A.keywordText("Open", $1.line); }
    | NAME expr AS expr                 { A.keyword($1); }
    ;
mode_opt: %empty | MODE ;
access_opt: %empty | ACCESS ;
lock_opt: %empty | LOCKCLAUSE ;
file_number: expr | HASH expr ;
len_opt: %empty | LEN EQ expr ;

/* ---- conditional compilation -------------------------------------------- */

stmt: PPIF ppexpr PPTHEN                { A.ppIf(E($2)); }
    | PPELSEIF ppexpr PPTHEN            { A.ppElseIf(E($2)); }
    | PPELSE                            { A.ppElse(); }
    | PPENDIF                           { A.ppEndIf(); }
    | PPCONST PPID PP_CMP ppexpr        { A.ppConst($2, E($4)); }
    ;

ppexpr: PPNUMBER                        { A.ppNumber($1, NEW_ELEMENT($$)); }
    | PPID                              { A.ppName($1, NEW_ELEMENT($$)); }
    | PPSTRING                          { A.ppString($1, NEW_ELEMENT($$)); }
    | PPLP ppexpr PPRP                  { $$ = $2; }
    | PPNOT ppexpr                      { A.ppNot(E($2), NEW_ELEMENT($$)); }
    | PP_MINUS ppexpr %prec UMINUS      { A.ppNegate(E($2), NEW_ELEMENT($$)); }
    | PP_PLUS ppexpr %prec UMINUS       { $$ = $2; }
    | ppexpr PP_IMP ppexpr              { A.ppBinary(E($1), $2, E($3), NEW_ELEMENT($$)); }
    | ppexpr PP_EQV ppexpr              { A.ppBinary(E($1), $2, E($3), NEW_ELEMENT($$)); }
    | ppexpr PP_XOR ppexpr              { A.ppBinary(E($1), $2, E($3), NEW_ELEMENT($$)); }
    | ppexpr PP_OR ppexpr               { A.ppBinary(E($1), $2, E($3), NEW_ELEMENT($$)); }
    | ppexpr PP_AND ppexpr              { A.ppBinary(E($1), $2, E($3), NEW_ELEMENT($$)); }
    | ppexpr PP_CMP ppexpr              { A.ppBinary(E($1), $2, E($3), NEW_ELEMENT($$)); }
    | ppexpr PP_AMP ppexpr              { A.ppBinary(E($1), $2, E($3), NEW_ELEMENT($$)); }
    | ppexpr PP_PLUS ppexpr             { A.ppBinary(E($1), $2, E($3), NEW_ELEMENT($$)); }
    | ppexpr PP_MINUS ppexpr            { A.ppBinary(E($1), $2, E($3), NEW_ELEMENT($$)); }
    | ppexpr PP_MOD ppexpr              { A.ppBinary(E($1), $2, E($3), NEW_ELEMENT($$)); }
    | ppexpr PP_IDIV ppexpr             { A.ppBinary(E($1), $2, E($3), NEW_ELEMENT($$)); }
    | ppexpr PP_MUL ppexpr              { A.ppBinary(E($1), $2, E($3), NEW_ELEMENT($$)); }
    | ppexpr PP_POW ppexpr              { A.ppBinary(E($1), $2, E($3), NEW_ELEMENT($$)); }
    ;

/* ---- module headers and attributes -------------------------------------- */

stmt: CLASSHEADER                       { A.classHeader(); }
    | HEADERPROP TVALUE                 { A.classHeaderProperty($1, $2); }
    | FORMBEGIN CTLWORD                 { A.formHeader($2); }
    | FORMBEGIN CTLWORD CTLWORD         { A.formHeader($2); }
    | BEGINCONTROL CTLWORD CTLWORD      { A.control($2, $3); }
    | ATTR_NAME TVALUE                  { A.moduleNameAttribute($2); }
    | ATTR_CREATABLE TVALUE             { A.creatableAttribute($2); }
    | ATTR_EXPOSED TVALUE               { A.exposedAttribute($2); }
    | ATTR_MODULEDESC TVALUE            { A.moduleDescriptionAttribute($2); }
    | ATTR_PROCDESC TVALUE              { A.procedureDescriptionAttribute($2); }
    | ATTR_MODULEHELP TVALUE            { A.moduleHelpIdAttribute($2); }
    | ATTR_PROCHELP TVALUE              { A.procedureHelpIdAttribute($2); }
    | ATTR_OTHER TVALUE
    ;

/* ---- names and expressions ---------------------------------------------- */

// A name: each of its forms is written once, here. A name is reduced part
// by part; the rules that take a complete name (`expr`, `lhs`, the length
// of a fixed-length string) record it as one use there; the type of an `As`
// clause or after `New` is a name too, which the declaration records.
name: IDENTIFIER                        { NAME_START($$, $1); }
    | WITHDOT IDENTIFIER                { WITH_MEMBER($$, $1, $2); }
    | WITHBANG IDENTIFIER               { WITH_MEMBER($$, $1, $2); }
    | name DOT IDENTIFIER               { MEMBER_ACCESS($$, $2, $3); }
    | name BANG IDENTIFIER              { MEMBER_ACCESS($$, $2, $3); }
    | name CALL_LPAREN expr RPAREN      { CALL_ARGUMENTS($$, $4); }
    | name CALL_LPAREN arg_list RPAREN  { CALL_ARGUMENTS($$, $4); }
    ;

// A complete name as the target of a statement: recorded as one use.
lhs: name                               { NAME_END($$); } ;

// The arguments of a call statement, which commas or semicolons divide, any
// of them left out (so there may be none at all). As in `arg_list`, a single
// expression is taken by the statement itself and a first one together with
// what follows its separator.
call_args: %empty
    | arg_form
    | expr COMMA
    | expr SEMI
    | expr COMMA expr
    | expr COMMA arg_form
    | expr SEMI expr
    | expr SEMI arg_form
    | call_args COMMA
    | call_args SEMI
    | call_args COMMA expr
    | call_args COMMA arg_form
    | call_args SEMI expr
    | call_args SEMI arg_form
    ;
// The arguments in a call's parentheses, any of them left out. A plain
// expression, by far the commonest argument, goes straight into the list;
// a single one is taken by the call itself, and a first one together with
// what follows its comma, so that a leading expression costs no step.
arg_list: %empty
    | arg_form
    | expr COMMA
    | expr COMMA expr
    | expr COMMA arg_form
    | arg_list COMMA
    | arg_list COMMA expr
    | arg_list COMMA arg_form
    ;
// The forms of an argument other than a plain expression.
arg_form: expr TO expr
    | IDENTIFIER NAMEDARG expr
    | BYVAL expr
    | HASH expr
    ;

// Literals and parentheses are operands directly, so that such an operand is
// reduced once. The length of a fixed-length string takes the same operands,
// written out again there.
expr: name                              { NAME_END($$); }
    | STRING                            { A.stringLiteral($1, NEW_ELEMENT($$)); }
    | NUMBER
    | DATELIT
    | LITERALWORD
    | LPAREN expr RPAREN                { SPAN($$, $1, $3); }
    | LPAREN expr COMMA expr_list RPAREN  { SPAN($$, $1, $5); }
    | STEP LPAREN expr COMMA expr RPAREN  { SPAN($$, $1, $6); }
    | expr IMP expr                     { SPAN($$, $1, $3); }
    | expr EQV expr                     { SPAN($$, $1, $3); }
    | expr XOR expr                     { SPAN($$, $1, $3); }
    | expr OR expr                      { SPAN($$, $1, $3); }
    | expr AND expr                     { SPAN($$, $1, $3); }
    | expr EQ expr                      { SPAN($$, $1, $3); }
    | expr NE expr                      { SPAN($$, $1, $3); }
    | expr LT expr                      { SPAN($$, $1, $3); }
    | expr GT expr                      { SPAN($$, $1, $3); }
    | expr LE expr                      { SPAN($$, $1, $3); }
    | expr GE expr                      { SPAN($$, $1, $3); }
    | expr LIKE expr                    { SPAN($$, $1, $3); }
    | expr IS expr                      { SPAN($$, $1, $3); }
    | expr AMP expr                     { SPAN($$, $1, $3); }
    | expr PLUS expr                    { SPAN($$, $1, $3); }
    | expr MINUS expr                   { SPAN($$, $1, $3); }
    | expr MOD expr                     { SPAN($$, $1, $3); }
    | expr BACKSLASH expr               { SPAN($$, $1, $3); }
    | expr STAR expr                    { SPAN($$, $1, $3); }
    | expr SLASH expr                   { SPAN($$, $1, $3); }
    | expr CARET expr                   { SPAN($$, $1, $3); }
    | MINUS expr %prec UMINUS           { SPAN($$, $1, $2); }
    | PLUS expr %prec UMINUS            { SPAN($$, $1, $2); }
    | NOT expr                          { SPAN($$, $1, $2); }
    | TYPEOF expr                       { SPAN($$, $1, $2); }
    | ADDRESSOF expr                    { SPAN($$, $1, $2); }
    | NEW name                     { StackElement& e = NEW_ELEMENT($$); A.newObject($1, E($2), e); $$.text = e.Span; }
    ;

expr_list: expr | expr_list COMMA expr ;
