#include "basic/editor/highlighter.h"

namespace basic {

MacroHighlighter::MacroHighlighter(QTextDocument* document)
    : QSyntaxHighlighter(document),
      keywords_(
          QStringLiteral("\\b(And|As|Boolean|ByRef|ByVal|Call|Case|Close|Const|Date|Declare|Dim|Do|Double|Each|Else|"
                         "ElseIf|End|Enum|Eqv|Erase|Error|Exit|False|For|Function|Get|Global|GoSub|GoTo|If|Imp|In|"
                         "Input|Integer|Is|Let|Like|Line|Long|Loop|Mod|New|Next|Not|Nothing|Null|On|Open|Option|"
                         "Optional|Or|Output|ParamArray|Preserve|Print|Private|Public|Put|ReDim|Resume|Return|"
                         "Select|Set|Single|Static|Step|Stop|String|Sub|Then|To|True|Type|Until|Variant|Wend|"
                         "While|With|Write|Xor)\\b"),
          QRegularExpression::CaseInsensitiveOption) {
    keywordFormat_.setForeground(QColor(0, 0, 160));
    commentFormat_.setForeground(QColor(0, 128, 0));
    stringFormat_.setForeground(QColor(128, 0, 0));
    numberFormat_.setForeground(QColor(128, 0, 128));
}

void MacroHighlighter::highlightBlock(const QString& text) {
    // Where the comment starts: the first ' outside a string, or Rem.
    int comment = -1;
    bool inString = false;
    for (int i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        if (c == '"')
            inString = !inString;
        else if (!inString && c == '\'') {
            comment = i;
            break;
        }
    }
    QString code = comment >= 0 ? text.left(comment) : text;
    auto it = keywords_.globalMatch(code);
    while (it.hasNext()) {
        auto m = it.next();
        setFormat(m.capturedStart(), m.capturedLength(), keywordFormat_);
    }
    static const QRegularExpression numbers(QStringLiteral("\\b\\d+(\\.\\d+)?([eE][+-]?\\d+)?\\b"));
    it = numbers.globalMatch(code);
    while (it.hasNext()) {
        auto m = it.next();
        setFormat(m.capturedStart(), m.capturedLength(), numberFormat_);
    }
    static const QRegularExpression strings(QStringLiteral("\"[^\"]*\"?"));
    it = strings.globalMatch(code);
    while (it.hasNext()) {
        auto m = it.next();
        setFormat(m.capturedStart(), m.capturedLength(), stringFormat_);
    }
    static const QRegularExpression rem(QStringLiteral("^\\s*Rem\\b"), QRegularExpression::CaseInsensitiveOption);
    if (comment < 0 && rem.match(text).hasMatch()) comment = static_cast<int>(text.indexOf(QRegularExpression("\\S")));
    if (comment >= 0) setFormat(comment, static_cast<int>(text.size()) - comment, commentFormat_);
}

}  // namespace basic
