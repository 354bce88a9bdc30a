// Syntax colours of the macro language: keywords, comments, strings, numbers.
#pragma once

#include <QRegularExpression>
#include <QSyntaxHighlighter>

namespace basic {

class MacroHighlighter : public QSyntaxHighlighter {
public:
    explicit MacroHighlighter(QTextDocument* document);

protected:
    void highlightBlock(const QString& text) override;

private:
    QRegularExpression keywords_;
    QTextCharFormat keywordFormat_, commentFormat_, stringFormat_, numberFormat_;
};

}  // namespace basic
