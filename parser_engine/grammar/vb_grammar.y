// The Visual Basic grammar. It only recognises: every construct is handed to
// its function in GrammarActions. Lines are independent of each other (blocks
// are opened and closed by their own lines), so a line that does not parse is
// skipped on its own and the parse goes on with the next one.

%require "3.8"
%language "c++"
%skeleton "lalr1.cc"
%define api.namespace {ksvb5p}
%define api.parser.class {VBGrammar}
%define api.token.constructor
%define api.value.type variant
%define api.token.prefix {TK_}
%define api.value.automove

%code requires {
#include <string>
#include "stack_element.h"
namespace ksvb5p {
class GrammarActions;
class Scanner;
class SyntaxErrorSink;
}
}

%param { Scanner& scanner }
%parse-param { GrammarActions& A } { SyntaxErrorSink& errors }

%code {
#include "grammar_actions.h"
#include "scanner.h"
#include "syntax_errors.h"

namespace ksvb5p {
inline VBGrammar::symbol_type yylex(Scanner& scanner) { return scanner.next(); }
}
}

%token <Token> NL LABEL IDENTIFIER NUMBER STRING DATELIT LITERALWORD
%token <Token> DOT WITHDOT BANG LPAREN CALL_LPAREN RPAREN COMMA SEMI NAMEDARG COLON HASH
%token <Token> EQ NE LT GT LE GE PLUS MINUS STAR SLASH BACKSLASH CARET AMP
%token <Token> MOD LIKE IS AND OR XOR EQV IMP NOT NEW TYPEOF ADDRESSOF
%token <Token> AS BYVAL BYREF OPTIONAL PARAMARRAY WITHEVENTS PRESERVE FIXEDSTRING
%token <Token> IF THEN ELSE ELSEIF ENDIF SELECTCASE CASE CASEELSE ENDSELECT
%token <Token> DO LOOP WHILE UNTIL WEND FOR FOREACH NEXT TO STEP IN
%token <Token> WITH ENDWITH GOTO GOSUB RETURN RESUME ONERROR ON EXIT CALL SET LET
%token <Token> DIM REDIM CONST DECLARE LIB ALIAS PROCEDURE ENDPROCEDURE EVENT
%token <Token> TYPE ENDTYPE ENUM ENDENUM MEMBERNAME ENUMMEMBER DEFTYPE LETTER OPTION
%token <Token> RESERVED OPEN MODE ACCESS LOCKCLAUSE LEN NAME
%token <Token> ATTR_NAME ATTR_CREATABLE ATTR_EXPOSED ATTR_MODULEDESC ATTR_PROCDESC
%token <Token> ATTR_MODULEHELP ATTR_PROCHELP ATTR_OTHER TVALUE
%token <Token> CLASSHEADER HEADERPROP FORMBEGIN BEGINCONTROL CTLWORD
%token <Token> PPIF PPELSEIF PPELSE PPENDIF PPCONST PPTHEN PPNOT PPID PPNUMBER PPSTRING PPLP PPRP
%token <Token> PP_CMP PP_PLUS PP_MINUS PP_MUL PP_IDIV PP_POW PP_AMP PP_MOD
%token <Token> PP_AND PP_OR PP_XOR PP_EQV PP_IMP

%nterm <StackElement> chain lhs expr primary type_name type_spec as_opt ret_opt
%nterm <StackElement> dims_opt dim_list dim_bound array_parens_opt ppexpr
%nterm <bool> withevents_opt optional_opt paramarray_opt preserve_opt
%nterm <Token> passing_opt alias_opt jump_target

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
// to the innermost single-line If.
%expect 6

%%

input: lines ;

lines: %empty
     | lines line
     ;

line: body NL           { if (A.endOfLine($2.line)) YYABORT; }
    | error NL          { yyerrok; if (A.endOfLine($2.line)) YYABORT; }
    ;

body: stmts
    | label_def stmts
    | block_else stmts
    | label_def block_else stmts
    ;

label_def: LABEL        { A.label($1); } ;
block_else: ELSE        { A.keyword($1); } ;

stmts: stmt_opt
     | stmts COLON stmt_opt
     ;

stmt_opt: %empty | stmt ;

stmt: declaration
    | control_flow
    | file_statement
    | conditional_line
    | header_line
    | lhs                           { }
    | lhs call_args
    | lhs EQ expr                   { A.assignment($1); }
    | SET lhs EQ expr               { A.setStatement($1, $2, $4); }
    | LET lhs EQ expr               { A.keyword($1); A.assignment($2); }
    | CALL lhs                      { A.keywordText("Call", $1.line); }
    | RESERVED                      { A.keyword($1); }
    | RESERVED call_args            { A.keyword($1); }
    | WITH expr                     { A.withStatement($1, $2); }
    | ENDWITH                       { A.endWith($1); }
    ;

/* ---- declarations ------------------------------------------------------ */

declaration: DIM var_list                   { A.variableStatement($1); }
    | REDIM preserve_opt redim_list         { A.redimStatement($1, $2); }
    | CONST const_list                      { A.constantStatement($1); }
    | DECLARE IDENTIFIER LIB STRING alias_opt params_opt ret_opt
                                            { A.declareStatement($1, $2, $4, $5, $7); }
    | PROCEDURE IDENTIFIER params_opt ret_opt  { A.procedureHead($1, $2, $4); }
    | EVENT IDENTIFIER params_opt           { A.eventDeclaration($1, $2); }
    | ENDPROCEDURE                          { A.procedureEnd($1); }
    | TYPE IDENTIFIER                       { A.typeHead($1, $2); }
    | ENDTYPE                               { A.endType(); }
    | MEMBERNAME dims_opt as_opt            { A.variableItem(false, $1, $2, $3); }
    | ENUM IDENTIFIER                       { A.enumHead($1, $2); }
    | ENUMMEMBER                            { A.enumMember($1, StackElement{}); }
    | ENUMMEMBER EQ expr                    { A.enumMember($1, $3); }
    | ENDENUM                               { A.endEnum(); }
    | OPTION                                { A.optionStatement($1); }
    | DEFTYPE letter_list                   { A.defTypeStatement($1); }
    ;

var_list: var_item | var_list COMMA var_item ;
var_item: withevents_opt IDENTIFIER dims_opt as_opt   { A.variableItem($1, $2, $3, $4); } ;

withevents_opt: %empty { $$ = false; } | WITHEVENTS { $$ = true; } ;
preserve_opt: %empty { $$ = false; } | PRESERVE { $$ = true; } ;

dims_opt: %empty                        { $$ = StackElement{}; }
    | CALL_LPAREN RPAREN                { $$ = StackElement{}; $$.Text1 = "()"; }
    | LPAREN RPAREN                     { $$ = StackElement{}; $$.Text1 = "()"; }
    | CALL_LPAREN dim_list RPAREN       { $$ = $2; $$.Text1 = "(" + $$.Text1 + ")"; }
    | LPAREN dim_list RPAREN            { $$ = $2; $$.Text1 = "(" + $$.Text1 + ")"; }
    ;
dim_list: dim_bound
    | dim_list COMMA dim_bound          { $$ = $1; $$.Text1 += ","; $$.Text1 += $3.Text1; }
    ;
dim_bound: expr                         { $$ = StackElement{}; $$.Text1 = renderSource($1.Span); }
    | expr TO expr                      { $$ = StackElement{}; $$.Text1 = renderSource($1.Span) + " To " + renderSource($3.Span); }
    ;

as_opt: %empty                          { $$ = StackElement{}; }
    | AS type_spec                      { $$ = $2; }
    ;
type_spec: type_name                    { $$ = $1; }
    | NEW type_name                     { $$ = A.newType($1, $2); }
    | FIXEDSTRING primary               { $$ = A.fixedStringType($2); }
    ;
type_name: IDENTIFIER                   { $$ = tokenElement($1); }
    | type_name DOT IDENTIFIER          { $$ = $1; A.memberAccess($$, $2, $3); }
    ;
ret_opt: %empty                         { $$ = StackElement{}; }
    | AS type_name array_parens_opt     { $$ = $2; $$.Text1 += $3.Text1; }
    ;
array_parens_opt: %empty                { $$ = StackElement{}; }
    | CALL_LPAREN RPAREN                { $$ = StackElement{}; $$.Text1 = "()"; }
    ;

redim_list: redim_item | redim_list COMMA redim_item ;
redim_item: lhs as_opt                  { A.redimItem($1); } ;

const_list: const_item | const_list COMMA const_item ;
const_item: IDENTIFIER as_opt EQ expr   { A.constantItem($1, $2, $4); } ;

alias_opt: %empty { $$ = Token{}; } | ALIAS STRING { $$ = $2; } ;

params_opt: %empty
    | CALL_LPAREN RPAREN
    | LPAREN RPAREN
    | CALL_LPAREN param_list RPAREN
    | LPAREN param_list RPAREN
    ;
param_list: param | param_list COMMA param ;
param: optional_opt passing_opt paramarray_opt IDENTIFIER array_parens_opt as_opt default_opt
                                        { A.argument($1, $2.text, $3, $4, $5, $6); }
    ;
optional_opt: %empty { $$ = false; } | OPTIONAL { $$ = true; } ;
passing_opt: %empty { $$ = Token{}; } | BYVAL { $$ = $1; } | BYREF { $$ = $1; } ;
paramarray_opt: %empty { $$ = false; } | PARAMARRAY { $$ = true; } ;
default_opt: %empty | EQ expr ;

letter_list: letter_item | letter_list COMMA letter_item ;
letter_item: LETTER                     { A.defTypeLetter($1); }
    | LETTER MINUS LETTER               { A.defTypeRange($1, $3); }
    ;

/* ---- control flow ------------------------------------------------------- */

control_flow: if_stmt
    | elseif_kw expr THEN
    | elseif_kw expr THEN inline_stmts
    | ENDIF                             { A.keyword($1); }
    | SELECTCASE expr                   { A.keyword($1); }
    | case_kw case_list
    | CASEELSE                          { A.keyword($1); }
    | ENDSELECT                         { A.keyword($1); }
    | DO                                { A.keywordText("Do", $1.line); }
    | DO WHILE expr                     { A.keywordText("Do", $1.line); A.keyword($2); }
    | DO UNTIL expr                     { A.keywordText("Do", $1.line); A.keyword($2); }
    | LOOP                              { A.keywordText("Loop", $1.line); }
    | LOOP WHILE expr                   { A.keywordText("Loop While", $1.line); }
    | LOOP UNTIL expr                   { A.keywordText("Loop Until", $1.line); }
    | WHILE expr                        { A.keywordText("While", $1.line); }
    | WEND                              { A.keyword($1); }
    | FOR lhs EQ expr TO expr           { A.forStatement($1, $2, false); }
    | FOR lhs EQ expr TO expr STEP expr { A.forStatement($1, $2, true); }
    | FOREACH lhs IN expr               { A.forEachStatement($1, $2); }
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
    | ON expr GOTO jump_list            { A.keywordText("On ... GoTo", $3.line); }
    | ON expr GOSUB jump_list           { A.keywordText("On ... GoSub", $3.line); }
    | EXIT                              { A.keyword($1); }
    ;

if_stmt: if_head
    | if_head inline_stmts
    | if_head inline_stmts inline_else inline_stmts
    | if_head inline_stmts inline_else
    | if_head inline_else inline_stmts
    | if_head NUMBER                    { A.jumpTarget($2); }
    ;
if_head: IF expr THEN                   { A.keywordText("If", $1.line); } ;
inline_else: ELSE                       { A.keyword($1); } ;
inline_stmts: stmt
    | inline_stmts COLON stmt_opt
    ;
elseif_kw: ELSEIF                       { A.keywordText("ElseIf", $1.line); } ;
case_kw: CASE                           { A.keywordText("Case", $1.line); } ;

case_list: case_item | case_list COMMA case_item ;
case_item: expr
    | expr TO expr
    | IS compare_op expr
    ;
compare_op: EQ | NE | LT | GT | LE | GE ;

next_list: lhs | next_list COMMA lhs ;
jump_target: IDENTIFIER { $$ = $1; } | NUMBER { $$ = $1; } ;
jump_list: jump_target { A.jumpTarget($1); } | jump_list COMMA jump_target { A.jumpTarget($3); } ;

/* ---- file statements ---------------------------------------------------- */

file_statement: OPEN expr mode_opt access_opt lock_opt AS file_number len_opt
                                        { A.keywordText("Open", $1.line); }
    | NAME expr AS expr                 { A.keyword($1); }
    ;
mode_opt: %empty | MODE ;
access_opt: %empty | ACCESS ;
lock_opt: %empty | LOCKCLAUSE ;
file_number: expr | HASH expr ;
len_opt: %empty | LEN EQ expr ;

/* ---- conditional compilation -------------------------------------------- */

conditional_line: PPIF ppexpr PPTHEN    { A.ppIf($2); }
    | PPELSEIF ppexpr PPTHEN            { A.ppElseIf($2); }
    | PPELSE                            { A.ppElse(); }
    | PPENDIF                           { A.ppEndIf(); }
    | PPCONST PPID PP_CMP ppexpr        { A.ppConst($2, $4); }
    ;

ppexpr: PPNUMBER                        { $$ = A.ppNumber($1); }
    | PPID                              { $$ = A.ppName($1); }
    | PPSTRING                          { $$ = A.ppString($1); }
    | PPLP ppexpr PPRP                  { $$ = $2; }
    | PPNOT ppexpr                      { $$ = A.ppNot($2); }
    | PP_MINUS ppexpr %prec UMINUS      { $$ = A.ppNegate($2); }
    | PP_PLUS ppexpr %prec UMINUS       { $$ = $2; }
    | ppexpr PP_IMP ppexpr              { $$ = A.ppBinary($1, $2, $3); }
    | ppexpr PP_EQV ppexpr              { $$ = A.ppBinary($1, $2, $3); }
    | ppexpr PP_XOR ppexpr              { $$ = A.ppBinary($1, $2, $3); }
    | ppexpr PP_OR ppexpr               { $$ = A.ppBinary($1, $2, $3); }
    | ppexpr PP_AND ppexpr              { $$ = A.ppBinary($1, $2, $3); }
    | ppexpr PP_CMP ppexpr              { $$ = A.ppBinary($1, $2, $3); }
    | ppexpr PP_AMP ppexpr              { $$ = A.ppBinary($1, $2, $3); }
    | ppexpr PP_PLUS ppexpr             { $$ = A.ppBinary($1, $2, $3); }
    | ppexpr PP_MINUS ppexpr            { $$ = A.ppBinary($1, $2, $3); }
    | ppexpr PP_MOD ppexpr              { $$ = A.ppBinary($1, $2, $3); }
    | ppexpr PP_IDIV ppexpr             { $$ = A.ppBinary($1, $2, $3); }
    | ppexpr PP_MUL ppexpr              { $$ = A.ppBinary($1, $2, $3); }
    | ppexpr PP_POW ppexpr              { $$ = A.ppBinary($1, $2, $3); }
    ;

/* ---- module headers and attributes -------------------------------------- */

header_line: CLASSHEADER                { A.classHeader(); }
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

chain: IDENTIFIER                       { $$ = A.nameStart($1); }
    | WITHDOT IDENTIFIER                { $$ = A.withMemberStart($1, $2); }
    | chain DOT IDENTIFIER              { $$ = $1; A.memberAccess($$, $2, $3); }
    | chain BANG IDENTIFIER             { $$ = $1; A.memberAccess($$, $2, $3); }
    | chain CALL_LPAREN arg_list RPAREN { $$ = $1; A.callArguments($$, $4); }
    ;

lhs: chain                              { $$ = $1; A.nameUse($$); } ;

call_args: arg
    | COMMA arg_opt
    | SEMI arg_opt
    | call_args COMMA arg_opt
    | call_args SEMI arg_opt
    ;
arg_list: arg_opt | arg_list COMMA arg_opt ;
arg_opt: %empty | arg ;
arg: expr
    | expr TO expr
    | IDENTIFIER NAMEDARG expr
    | BYVAL expr
    | HASH expr
    ;

expr: primary                           { $$ = $1; }
    | expr IMP expr                     { $$ = StackElement{}; $$.Span = joinSpans($1.Span, $3.Span); }
    | expr EQV expr                     { $$ = StackElement{}; $$.Span = joinSpans($1.Span, $3.Span); }
    | expr XOR expr                     { $$ = StackElement{}; $$.Span = joinSpans($1.Span, $3.Span); }
    | expr OR expr                      { $$ = StackElement{}; $$.Span = joinSpans($1.Span, $3.Span); }
    | expr AND expr                     { $$ = StackElement{}; $$.Span = joinSpans($1.Span, $3.Span); }
    | expr EQ expr                      { $$ = StackElement{}; $$.Span = joinSpans($1.Span, $3.Span); }
    | expr NE expr                      { $$ = StackElement{}; $$.Span = joinSpans($1.Span, $3.Span); }
    | expr LT expr                      { $$ = StackElement{}; $$.Span = joinSpans($1.Span, $3.Span); }
    | expr GT expr                      { $$ = StackElement{}; $$.Span = joinSpans($1.Span, $3.Span); }
    | expr LE expr                      { $$ = StackElement{}; $$.Span = joinSpans($1.Span, $3.Span); }
    | expr GE expr                      { $$ = StackElement{}; $$.Span = joinSpans($1.Span, $3.Span); }
    | expr LIKE expr                    { $$ = StackElement{}; $$.Span = joinSpans($1.Span, $3.Span); }
    | expr IS expr                      { $$ = StackElement{}; $$.Span = joinSpans($1.Span, $3.Span); }
    | expr AMP expr                     { $$ = StackElement{}; $$.Span = joinSpans($1.Span, $3.Span); }
    | expr PLUS expr                    { $$ = StackElement{}; $$.Span = joinSpans($1.Span, $3.Span); }
    | expr MINUS expr                   { $$ = StackElement{}; $$.Span = joinSpans($1.Span, $3.Span); }
    | expr MOD expr                     { $$ = StackElement{}; $$.Span = joinSpans($1.Span, $3.Span); }
    | expr BACKSLASH expr               { $$ = StackElement{}; $$.Span = joinSpans($1.Span, $3.Span); }
    | expr STAR expr                    { $$ = StackElement{}; $$.Span = joinSpans($1.Span, $3.Span); }
    | expr SLASH expr                   { $$ = StackElement{}; $$.Span = joinSpans($1.Span, $3.Span); }
    | expr CARET expr                   { $$ = StackElement{}; $$.Span = joinSpans($1.Span, $3.Span); }
    | MINUS expr %prec UMINUS           { $$ = StackElement{}; $$.Span = joinSpans($1.text, $2.Span); }
    | PLUS expr %prec UMINUS            { $$ = StackElement{}; $$.Span = joinSpans($1.text, $2.Span); }
    | NOT expr                          { $$ = StackElement{}; $$.Span = joinSpans($1.text, $2.Span); }
    | TYPEOF expr                       { $$ = StackElement{}; $$.Span = joinSpans($1.text, $2.Span); }
    | ADDRESSOF expr                    { $$ = StackElement{}; $$.Span = joinSpans($1.text, $2.Span); }
    | NEW type_name                     { $$ = A.newObject($1, $2); }
    ;

primary: chain                          { $$ = $1; A.nameUse($$); }
    | STRING                            { $$ = A.stringLiteral($1); }
    | NUMBER { $$ = tokenElement($1); }
    | DATELIT { $$ = tokenElement($1); }
    | LITERALWORD { $$ = tokenElement($1); }
    | LPAREN expr RPAREN                { $$ = StackElement{}; $$.Span = joinSpans($1.text, $3.text); }
    | LPAREN expr COMMA expr_list RPAREN  { $$ = StackElement{}; $$.Span = joinSpans($1.text, $5.text); }
    | STEP LPAREN expr COMMA expr RPAREN  { $$ = StackElement{}; $$.Span = joinSpans($1.text, $6.text); }
    ;
expr_list: expr | expr_list COMMA expr ;

%%

namespace ksvb5p {
void VBGrammar::error(const std::string&) { errors.report(scanner.currentLine()); }
}
