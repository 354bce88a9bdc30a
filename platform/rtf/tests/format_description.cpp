/*
 * Turns QTextDocument formats into short text so tests can compare documents as plain strings.
 * describeDocument walks each block, prints describeBlock's paragraph words plus any list
 * membership in brackets, then one describeChar group per fragment followed by that fragment's
 * text. Both describers write only what is set, so an unformatted paragraph reads "[]".
 * ensureGuiApplication has to run first, since fonts and images need a QGuiApplication.
 */
#include "rtf/tests/format_description.h"

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextList>
#include <map>
#include <cmath>

#include "rtf/rtf.h"
#include "vbrt/twips.h"

namespace rtf::test {

// Image fragments print only their size and, when the reader stored a PictureSource map, its kind,
// and then return so no font words follow. Other fragments fall back to the document's default
// family and point size when the format leaves them unset, so with an Arial 12 default an
// unformatted run prints "Arial 12".
std::string describeChar(const QTextCharFormat& f, const QTextDocument& doc) {
    QString out;
    if (f.isImageFormat()) {
        QTextImageFormat img = f.toImageFormat();
        out = QStringLiteral("picture %1x%2 tw").arg(vbrt::twipsOf(img.width())).arg(vbrt::twipsOf(img.height()));
        QVariantMap source = img.property(PictureSource).toMap();
        if (!source.isEmpty()) out += QStringLiteral(" ") + source.value(QStringLiteral("kind")).toString();
        return out.toStdString();
    }
    QStringList families = f.fontFamilies().toStringList();
    out = families.isEmpty() ? doc.defaultFont().family() : families.first();
    double points = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : doc.defaultFont().pointSizeF();
    out += QStringLiteral(" ") + QString::number(points);
    // Only weights above Medium count as bold, so DemiBold prints "b" and Medium does not.
    if (f.fontWeight() > QFont::Medium) out += QStringLiteral(" b");
    if (f.fontItalic()) out += QStringLiteral(" i");
    if (f.fontUnderline()) out += QStringLiteral(" u");
    if (f.fontStrikeOut()) out += QStringLiteral(" s");
    // A NoBrush foreground means no colour was set; otherwise the colour prints as "#rrggbb", e.g.
    // QColor(10, 20, 30) gives "#0a141e".
    if (f.foreground().style() != Qt::NoBrush) out += QStringLiteral(" ") + f.foreground().color().name();
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript) out += QStringLiteral(" super");
    if (f.verticalAlignment() == QTextCharFormat::AlignSubScript) out += QStringLiteral(" sub");
    // Prints by sign and magnitude: 6 gives "up6", -5 gives "dn5", and 0 prints nothing.
    if (int offset = f.property(CharOffset).toInt()) {
        out += offset > 0 ? QStringLiteral(" up%1").arg(offset) : QStringLiteral(" dn%1").arg(-offset);
    }
    if (f.property(BulletRun).toBool()) out += QStringLiteral(" bullet");
    return out.toStdString();
}

std::string describeBlock(const QTextBlockFormat& f) {
    QStringList parts;
    // Only the horizontal bits count, and centre is tested before right and justify; left or unset
    // alignment prints nothing.
    Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter)
        parts << QStringLiteral("center");
    else if (a & Qt::AlignRight)
        parts << QStringLiteral("right");
    else if (a & Qt::AlignJustify)
        parts << QStringLiteral("justify");
    // Each measure appears only when it converts to a nonzero number of twips, so zero margins
    // never print.
    if (int v = vbrt::twipsOf(f.leftMargin())) parts << QStringLiteral("li%1").arg(v);
    if (int v = vbrt::twipsOf(f.rightMargin())) parts << QStringLiteral("ri%1").arg(v);
    if (int v = vbrt::twipsOf(f.textIndent())) parts << QStringLiteral("fi%1").arg(v);
    if (int v = vbrt::twipsOf(f.topMargin())) parts << QStringLiteral("sb%1").arg(v);
    if (int v = vbrt::twipsOf(f.bottomMargin())) parts << QStringLiteral("sa%1").arg(v);
    QStringList tabs;
    for (const QTextOption::Tab& t : f.tabPositions()) {
        // Left tabs get no letter, so a plain tab at 1440 prints "1440" and a right tab at 2880
        // prints "r2880".
        QString kind = t.type == QTextOption::RightTab       ? QStringLiteral("r")
                       : t.type == QTextOption::CenterTab    ? QStringLiteral("c")
                       : t.type == QTextOption::DelimiterTab ? QStringLiteral("d")
                                                             : QString();
        tabs << kind + QString::number(vbrt::twipsOf(t.position));
    }
    if (!tabs.isEmpty()) parts << QStringLiteral("tabs(%1)").arg(tabs.join(' '));
    QVariantMap pn = f.property(BulletDefinition).toMap();
    if (!pn.isEmpty()) {
        QStringList items;
        // QVariantMap iterates in key order, so entries print alphabetically whatever order they
        // were stored in; values print raw, so a value of ")" makes the group look closed early.
        for (auto it = pn.begin(); it != pn.end(); ++it) items << it.key() + '=' + it.value().toString();
        parts << QStringLiteral("pn(%1)").arg(items.join(' '));
    }
    // Printed as stored, an integer with no twips conversion.
    if (f.hasProperty(BulletIndent)) parts << QStringLiteral("hang%1").arg(f.intProperty(BulletIndent));
    return parts.join(' ').toStdString();
}

std::string describeDocument(const QTextDocument& doc) {
    std::string out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        std::string block = describeBlock(b.blockFormat());
        if (const QTextList* list = b.textList()) {
            static const std::map<int, const char*> styles = {
                {QTextListFormat::ListDisc, "disc"},        {QTextListFormat::ListDecimal, "decimal"},
                {QTextListFormat::ListLowerAlpha, "alpha"}, {QTextListFormat::ListUpperAlpha, "ALPHA"},
                {QTextListFormat::ListLowerRoman, "roman"}, {QTextListFormat::ListUpperRoman, "ROMAN"}};
            auto style = styles.find(list->format().style());
            // Disc items print their one-based position, because their item text would only be the
            // marker; numbered styles print Qt's label, such as "1." or "(I)". With no paragraph
            // words, the list part follows the bracket with no leading space.
            block += std::string(block.empty() ? "" : " ") + "list(" +
                     (style == styles.end() ? "other" : style->second) + " " +
                     (list->format().style() == QTextListFormat::ListDisc ? std::to_string(list->itemNumber(b) + 1)
                                                                          : list->itemText(b).toStdString()) +
                     " indent" + std::to_string(list->format().indent()) + ")";
        }
        out += "[" + block + "]";
        // A paragraph with no fragments prints just its brackets and the newline, as an empty
        // paragraph does.
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            QTextFragment fr = it.fragment();
            QString text = fr.text();
            // Line separators are made visible and object replacement characters dropped, so a
            // picture shows only through its "{picture ...}" group.
            text.replace(QChar::LineSeparator, QStringLiteral("<line>"));
            text.replace(QChar::ObjectReplacementCharacter, QString());
            out += " {" + describeChar(fr.charFormat(), doc) + "}" + text.toStdString();
        }
        out += "\n";
    }
    return out;
}

void ensureGuiApplication() {
    // QGuiApplication keeps references to argc and argv, so they are static to outlive it; the
    // instance check makes later calls do nothing.
    static int argc = 1;
    static char name[] = "rtf_tests";
    static char* argv[] = {name, nullptr};
    // Lives until the process ends: destroying it among the exit handlers,
    // after Qt's own statics are gone, crashes.
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
}

}  // namespace rtf::test
