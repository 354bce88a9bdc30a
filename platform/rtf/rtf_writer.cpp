/*
 * Turns a QTextDocument into RTF text returned as a std::string. Writer first walks every block
 * and fragment to fill its font and color tables, because RTF needs both tables in the header
 * before any text that refers to them. It then writes the header and the tables, and writes each
 * block in turn. current_ holds the character formatting the output has set so far, so that
 * writeChange emits only the control words that differ. Output goes through word, raw and text,
 * which share needSpace_ to decide whether literal text needs a delimiting space first.
 */
#include <QBuffer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>
#include <cmath>
#include <vector>

#include "rtf/font_charset.h"
#include "rtf/rtf.h"
#include "rtf/rtf_picture.h"
#include "vbrt/twips.h"
#include "vbrt/cp1252.h"

namespace rtf {

namespace {

// The bullet definition a block is written with: its own, or for an item of
// a list made here (Enter at the end of an item, an editor's list button)
// one that draws the same marker.
QVariantMap definitionOf(const QTextBlock& block) {
    QVariantMap bullet = block.blockFormat().property(BulletDefinition).toMap();
    const QTextList* list = block.textList();
    // Outside a list, only a definition at the "cont" level is kept; any other stored definition
    // gives an empty map, so no \pn group is written.
    if (!list)
        return bullet.value(QStringLiteral("level")).toString() == QLatin1String("cont") ? bullet : QVariantMap();
    // A stored definition wins over one derived from the list's style.
    if (!bullet.isEmpty()) return bullet;
    switch (list->format().style()) {
    case QTextListFormat::ListDecimal: bullet[QStringLiteral("style")] = QStringLiteral("pndec"); break;
    case QTextListFormat::ListLowerAlpha: bullet[QStringLiteral("style")] = QStringLiteral("pnlcltr"); break;
    case QTextListFormat::ListUpperAlpha: bullet[QStringLiteral("style")] = QStringLiteral("pnucltr"); break;
    case QTextListFormat::ListLowerRoman: bullet[QStringLiteral("style")] = QStringLiteral("pnlcrm"); break;
    case QTextListFormat::ListUpperRoman: bullet[QStringLiteral("style")] = QStringLiteral("pnucrm"); break;
    // Any other list style, such as the disc style, is drawn as the standard bullet.
    default: return standardBulletDefinition();
    }
    // Derived numbered definitions are written at the body level.
    bullet[QStringLiteral("level")] = QStringLiteral("body");
    // Qt's own suffix when the list names none.
    bullet[QStringLiteral("after")] =
        list->format().hasProperty(QTextFormat::ListNumberSuffix) ? list->format().numberSuffix() : QStringLiteral(".");
    if (list->format().hasProperty(QTextFormat::ListNumberPrefix))
        bullet[QStringLiteral("before")] = list->format().numberPrefix();
    return bullet;
}

// Bijective base 26: 1 gives "A", 26 gives "Z", 27 gives "AA" and 28 gives "AB"; zero or less
// gives an empty string.
QString letters(int n, char first) {
    QString out;
    for (; n > 0; n = (n - 1) / 26) out.prepend(QChar(first + (n - 1) % 26));
    return out;
}

// Greedy subtraction over the table: 1994 becomes m, cm, xc, iv, giving "mcmxciv".
QString roman(int n, bool upper) {
    static const std::pair<int, const char*> parts[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"},
                                                        {90, "xc"},  {50, "l"},   {40, "xl"}, {10, "x"},   {9, "ix"},
                                                        {5, "v"},    {4, "iv"},   {1, "i"}};
    QString out;
    // Values outside 1 to 3999 are written as decimal digits instead.
    if (n <= 0 || n >= 4000) return QString::number(n);
    for (const auto& [value, text] : parts)
        for (; n >= value; n -= value) out += QLatin1String(text);
    return upper ? out.toUpper() : out;
}

// The marker a reader without lists shows for the item: the bullet, or the
// item's number in the definition's style between its texts.
QString markerText(const QTextBlock& block, const QVariantMap& bullet) {
    const QString style = bullet.value(QStringLiteral("style")).toString();
    // Bullet-level definitions and those without a style show their "before" text, or U+2022 when
    // it is absent.
    if (bullet.value(QStringLiteral("level")).toString() == QLatin1String("blt") || style.isEmpty())
        return bullet.value(QStringLiteral("before"), QString(QChar(0x2022))).toString();
    const int start = bullet.value(QStringLiteral("start"), 1).toInt();
    // itemNumber is zero-based, so the third item of a list starting at 1 gives 2 + 1 = 3.
    const int n = (block.textList() ? block.textList()->itemNumber(block) : 0) + start;
    // An unknown style falls through to decimal.
    QString number = style == QLatin1String("pnucltr")   ? letters(n, 'A')
                     : style == QLatin1String("pnlcltr") ? letters(n, 'a')
                     : style == QLatin1String("pnucrm")  ? roman(n, true)
                     : style == QLatin1String("pnlcrm")  ? roman(n, false)
                                                         : QString::number(n);
    return bullet.value(QStringLiteral("before")).toString() + number +
           bullet.value(QStringLiteral("after")).toString();
}

// The character formatting RTF can say, compared run by run so that only
// changes are written.
struct RunState {
    // Index into fonts_; 0 is also the \deff0 default.
    int font = 0;
    // Font size in RTF half-points; 24 is 12 pt, the size a reader starts with.
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    // Color table index; 0 is the automatic color, the empty first entry of the table.
    int color = 0;
    QTextCharFormat::VerticalAlignment vpos = QTextCharFormat::AlignNormal;
    int offset = 0;
};

class Writer {
public:
    explicit Writer(const QTextDocument& doc) : doc_(doc) {}
    std::string run();

private:
    void collectTables();
    int fontIndex(const QString& family);
    int colorIndex(const QColor& color);
    QString familyOf(const QTextCharFormat& f) const;
    RunState stateOf(const QTextCharFormat& f);
    void writeFontTable();
    void writeColorTable();
    void writeBlock(const QTextBlock& block, bool last);
    void writeParagraphFormat(const QTextBlockFormat& f);
    void writeBulletDefinition(const QVariantMap& bullet);
    void writeMarker(const QTextBlock& block, const QVariantMap& bullet);
    void writeChange(const RunState& to);
    void writeRun(const QTextCharFormat& f, const QString& text);
    void writePicture(const QTextImageFormat& f);
    void word(const char* w);
    void word(const char* w, int param);
    void text(const QString& s, bool symbolFont);
    // Raw output is always a brace, a semicolon, a newline or '?', which ends a control word by
    // itself, so no space is needed afterwards.
    void raw(std::string_view s) {
        out_ += s;
        needSpace_ = false;
    }

    const QTextDocument& doc_;
    // A family's position in this vector is its \f number.
    std::vector<QString> fonts_;
    // Entry i is referred to as \cf i+1, because the table starts with an empty automatic entry.
    std::vector<QColor> colors_;
    // The formatting the reader is in at this point of the output.
    RunState current_;
    std::string out_;
    // Set after a control word so that following literal text is preceded by a space.
    bool needSpace_ = false;
};

std::string Writer::run() {
    // Must come first: the tables are written in the header, before any block refers to them.
    collectTables();
    // An empty document still needs font 0 for \deff0.
    if (fonts_.empty()) fonts_.push_back(doc_.defaultFont().family());
    raw("{");
    word("rtf", 1);
    word("ansi");
    word("ansicpg", 1252);
    word("deff", 0);
    word("deflang", 1033);
    writeFontTable();
    raw("\r\n");
    // With no foreground brush anywhere, every color stays 0, so no \cf is written and the table
    // can be left out.
    if (!colors_.empty()) {
        writeColorTable();
        raw("\r\n");
    }
    word("viewkind", 4);
    word("uc", 1);
    // The last block gets no \par; one after it would add an empty paragraph when the text is read
    // back.
    for (QTextBlock b = doc_.begin(); b.isValid(); b = b.next()) writeBlock(b, b.next() == doc_.end());
    raw("\r\n}\r\n");
    return std::move(out_);
}

// The RunStates are discarded; the calls run for fontIndex's and colorIndex's side effects.
// Document order makes the first family seen font 0.
void Writer::collectTables() {
    for (QTextBlock b = doc_.begin(); b.isValid(); b = b.next()) {
        QVariantMap bullet = definitionOf(b);
        // Registers the bullet font from the same definition that writeBulletDefinition and
        // writeMarker use later, so their fontIndex calls find it instead of adding a font after
        // the table is written.
        if (bullet.contains(QStringLiteral("font"))) fontIndex(bullet.value(QStringLiteral("font")).toString());
        stateOf(b.charFormat());
        for (auto it = b.begin(); !it.atEnd(); ++it) stateOf(it.fragment().charFormat());
    }
}

// Linear, case-sensitive match; a repeated family returns its earlier index.
int Writer::fontIndex(const QString& family) {
    for (std::size_t i = 0; i < fonts_.size(); ++i)
        if (fonts_[i] == family) return static_cast<int>(i);
    fonts_.push_back(family);
    return static_cast<int>(fonts_.size() - 1);
}

int Writer::colorIndex(const QColor& color) {
    // rgb() drops alpha, so colors that differ only in alpha share one entry.
    QRgb rgb = color.rgb();
    for (std::size_t i = 0; i < colors_.size(); ++i)
        if (colors_[i].rgb() == rgb) return static_cast<int>(i + 1);
    colors_.push_back(color);
    return static_cast<int>(colors_.size());
}

QString Writer::familyOf(const QTextCharFormat& f) const {
    QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty()) return families.first();
    return doc_.defaultFont().family();
}

RunState Writer::stateOf(const QTextCharFormat& f) {
    RunState s;
    s.font = fontIndex(familyOf(f));
    // Sizes the format doesn't set come from the document's default font.
    double points = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : doc_.defaultFont().pointSizeF();
    // A non-positive size, such as a font sized in pixels, falls back to 12 pt; 10.5 pt rounds to
    // 21 half-points.
    s.halfPoints = points > 0 ? static_cast<int>(std::lround(points * 2)) : 24;
    // DemiBold and heavier weights count as bold.
    s.bold = f.fontWeight() > QFont::Medium;
    s.italic = f.fontItalic();
    s.underline = f.fontUnderline();
    s.strike = f.fontStrikeOut();
    // Without a brush the color stays 0, the automatic color.
    if (f.foreground().style() != Qt::NoBrush) s.color = colorIndex(f.foreground().color());
    QTextCharFormat::VerticalAlignment v = f.verticalAlignment();
    // Other alignments are written as normal.
    if (v == QTextCharFormat::AlignSuperScript || v == QTextCharFormat::AlignSubScript) s.vpos = v;
    s.offset = f.property(CharOffset).toInt();
    return s;
}

void Writer::writeFontTable() {
    raw("{");
    word("fonttbl");
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
        // Symbol families are declared with the symbol charset; the family name itself is still
        // encoded as ordinary text.
        bool symbol = isSymbolFamily(fonts_[i]);
        raw("{");
        word("f", static_cast<int>(i));
        word("fnil");
        word("fcharset", symbol ? kSymbolCharset : 0);
        text(fonts_[i], false);
        raw(";}");
    }
    raw("}");
}

void Writer::writeColorTable() {
    raw("{");
    word("colortbl");
    // The empty entry before the first ';' is the automatic color.
    raw(" ;");
    for (const QColor& c : colors_) {
        word("red", c.red());
        word("green", c.green());
        word("blue", c.blue());
        raw(";");
    }
    raw("}");
}

void Writer::writeBlock(const QTextBlock& block, bool last) {
    QTextBlockFormat bf = block.blockFormat();
    // \pard resets paragraph formatting, so properties from the previous block don't carry over.
    word("pard");
    writeParagraphFormat(bf);
    QVariantMap bullet = definitionOf(block);
    if (!bullet.isEmpty()) writeBulletDefinition(bullet);
    if (block.textList()) writeMarker(block, bullet);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        QTextFragment fragment = it.fragment();
        QTextCharFormat f = fragment.charFormat();
        if (f.isImageFormat()) {
            // One image format can cover several object replacement characters; each one is
            // written as its own picture.
            for (qsizetype i = 0; i < fragment.text().size(); ++i) writePicture(f.toImageFormat());
            continue;
        }
        writeRun(f, fragment.text());
    }
    // A block whose length counts only its separator has no fragments, so its char format is
    // written here to give the paragraph mark its font and size.
    if (block.length() <= 1) writeChange(stateOf(block.charFormat()));
    if (!last) {
        word("par");
        raw("\r\n");
    }
}

void Writer::writeParagraphFormat(const QTextBlockFormat& f) {
    // Left alignment is the RTF default and writes nothing; center is tested before right and
    // justify.
    Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter)
        word("qc");
    else if (a & Qt::AlignRight)
        word("qr");
    else if (a & Qt::AlignJustify)
        word("qj");
    if (int v = vbrt::twipsOf(f.leftMargin())) word("li", v);
    if (int v = vbrt::twipsOf(f.rightMargin())) word("ri", v);
    // BulletIndent already holds twips and is written as is, but only when the format refers to an
    // object such as a list; otherwise textIndent is converted.
    if (f.hasProperty(BulletIndent) && f.objectIndex() >= 0) {
        if (int v = f.intProperty(BulletIndent)) word("fi", v);
    } else if (int v = vbrt::twipsOf(f.textIndent())) {
        word("fi", v);
    }
    if (int v = vbrt::twipsOf(f.topMargin())) word("sb", v);
    if (int v = vbrt::twipsOf(f.bottomMargin())) word("sa", v);
    // A tab's kind word must come before its \tx position; left tabs have no kind word.
    for (const QTextOption::Tab& tab : f.tabPositions()) {
        if (tab.type == QTextOption::RightTab)
            word("tqr");
        else if (tab.type == QTextOption::CenterTab)
            word("tqc");
        else if (tab.type == QTextOption::DelimiterTab)
            word("tqdec");
        word("tx", vbrt::twipsOf(tab.position));
    }
}

void Writer::writeBulletDefinition(const QVariantMap& bullet) {
    // The \* prefix lets readers that don't know \pn skip the group.
    raw("{\\*");
    word("pn");
    QString level = bullet.value(QStringLiteral("level")).toString();
    if (level == QLatin1String("blt"))
        word("pnlvlblt");
    else if (level == QLatin1String("body"))
        word("pnlvlbody");
    else if (level == QLatin1String("cont"))
        word("pnlvlcont");
    else if (!level.isEmpty())
        word("pnlvl", level.toInt());
    QString style = bullet.value(QStringLiteral("style")).toString();
    if (!style.isEmpty()) word(vbrt::toCp1252(style).c_str());
    bool symbol = false;
    if (bullet.contains(QStringLiteral("font"))) {
        QString family = bullet.value(QStringLiteral("font")).toString();
        symbol = isSymbolFamily(family);
        word("pnf", fontIndex(family));
    }
    if (bullet.contains(QStringLiteral("fontSize"))) word("pnfs", bullet.value(QStringLiteral("fontSize")).toInt());
    if (bullet.contains(QStringLiteral("indent"))) word("pnindent", bullet.value(QStringLiteral("indent")).toInt());
    if (bullet.contains(QStringLiteral("start"))) word("pnstart", bullet.value(QStringLiteral("start")).toInt());
    if (bullet.value(QStringLiteral("hang")).toBool()) word("pnhang");
    // "before" goes to \pntxtb and "after" to \pntxta, both encoded for the bullet font's charset.
    for (const char* key : {"before", "after"}) {
        if (!bullet.contains(QLatin1String(key))) continue;
        raw("{");
        word(key[0] == 'b' ? "pntxtb" : "pntxta");
        text(bullet.value(QLatin1String(key)).toString(), symbol);
        raw("}");
    }
    raw("}");
}

void Writer::writeMarker(const QTextBlock& block, const QVariantMap& bullet) {
    // What RichEdit writes before an item's text, for readers that draw no
    // markers of their own; read back, it is not text.
    raw("{");
    word("pntext");
    bool symbol = false;
    if (bullet.contains(QStringLiteral("font"))) {
        const QString family = bullet.value(QStringLiteral("font")).toString();
        symbol = isSymbolFamily(family);
        // The marker is drawn in the bullet's font, and \tab separates it from the item's text.
        word("f", fontIndex(family));
    }
    text(markerText(block, bullet), symbol);
    word("tab");
    raw("}");
}

void Writer::writeChange(const RunState& to) {
    RunState& c = current_;
    if (to.font != c.font) word("f", to.font);
    if (to.halfPoints != c.halfPoints) word("fs", to.halfPoints);
    if (to.bold != c.bold) to.bold ? word("b") : word("b", 0);
    if (to.italic != c.italic) to.italic ? word("i") : word("i", 0);
    if (to.underline != c.underline) to.underline ? word("ul") : word("ulnone");
    if (to.strike != c.strike) to.strike ? word("strike") : word("strike", 0);
    if (to.color != c.color) word("cf", to.color);
    if (to.vpos != c.vpos) {
        if (to.vpos == QTextCharFormat::AlignSuperScript)
            word("super");
        else if (to.vpos == QTextCharFormat::AlignSubScript)
            word("sub");
        else
            word("nosupersub");
    }
    if (to.offset != c.offset) {
        if (to.offset > 0)
            word("up", to.offset);
        else if (to.offset < 0)
            word("dn", -to.offset);
        else
            word("up", 0);
    }
    // The next run is compared against this state.
    c = to;
}

void Writer::writeRun(const QTextCharFormat& f, const QString& s) {
    RunState state = stateOf(f);
    // stateOf has already registered the family, so the index is valid.
    bool symbol = isSymbolFamily(fonts_[static_cast<std::size_t>(state.font)]);
    if (!f.property(BulletRun).toBool()) {
        writeChange(state);
        text(s, symbol);
        return;
    }
    // The closing brace makes the reader drop the group's formatting, so current_ is restored to
    // match what the reader is back to.
    RunState outside = current_;
    raw("{");
    word("pntext");
    writeChange(state);
    text(s, symbol);
    raw("}");
    current_ = outside;
}

void Writer::writePicture(const QTextImageFormat& f) {
    Picture p;
    // A picture carried over from reading keeps its stored data; anything else is encoded from the
    // document's image resource as PNG.
    if (f.hasProperty(PictureSource)) {
        p = Picture::fromVariant(f.property(PictureSource).toMap());
    } else {
        QVariant resource = doc_.resource(QTextDocument::ImageResource, QUrl(f.name()));
        QImage image = resource.value<QImage>();
        if (image.isNull()) image = resource.value<QPixmap>().toImage();
        // A resource that is neither an image nor a pixmap writes nothing.
        if (image.isNull()) return;
        QBuffer buffer(&p.bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        p.kind = "pngblip";
        // picw and pich are in pixels, and the goal sizes are the same pixels in twips.
        p.setParam("picw", image.width());
        p.setParam("pich", image.height());
        p.setParam("picwgoal", vbrt::twipsOf(image.width()));
        p.setParam("pichgoal", vbrt::twipsOf(image.height()));
    }
    raw("{");
    word("pict");
    p.hasKindParam ? word(p.kind.c_str(), p.kindParam) : word(p.kind.c_str());
    for (const auto& [name, value] : p.params) {
        // Goal sizes are recomputed below and scale factors are dropped, so the displayed size
        // comes from the goal alone.
        if (name == "picwgoal" || name == "pichgoal" || name == "picscalex" || name == "picscaley") continue;
        word(name.c_str(), value);
    }
    // A width set on the format overrides the stored goal; with neither, 0 is written.
    word("picwgoal", f.width() > 0 ? vbrt::twipsOf(f.width()) : p.param("picwgoal", 0));
    word("pichgoal", f.height() > 0 ? vbrt::twipsOf(f.height()) : p.param("pichgoal", 0));
    raw("\r\n");
    QByteArray hex = p.bytes.toHex();
    // Hex is written in lines of at most 128 characters: 300 characters become 128, 128 and 44.
    for (qsizetype at = 0; at < hex.size(); at += 128) {
        raw(std::string_view(hex.constData() + at,
                             static_cast<std::size_t>(std::min<qsizetype>(128, hex.size() - at))));
        raw("\r\n");
    }
    raw("}");
}

void Writer::word(const char* w) {
    out_ += '\\';
    out_ += w;
    // Without the space that this causes text to add, \b followed by "old" would read back as the
    // single word \bold.
    needSpace_ = true;
}

void Writer::word(const char* w, int param) {
    out_ += '\\';
    out_ += w;
    out_ += std::to_string(param);
    needSpace_ = true;
}

void Writer::text(const QString& s, bool symbolFont) {
    static const char* const hexDigits = "0123456789abcdef";
    for (QChar c : s) {
        char16_t u = c.unicode();
        // Tabs and U+2028 line separators become control words rather than characters.
        if (u == '\t') {
            word("tab");
            continue;
        }
        if (u == QChar::LineSeparator) {
            word("line");
            continue;
        }
        // Other control characters are dropped, and so are object replacement characters, whose
        // images writePicture writes.
        if (u < 0x20 || u == QChar::ObjectReplacementCharacter) continue;
        if (u < 0x80 && !(symbolFont && u == 0x2022)) {
            if (needSpace_) out_ += ' ';
            needSpace_ = false;
            // Backslash and braces are syntax in RTF, so they are escaped.
            if (u == '\\' || u == '{' || u == '}') out_ += '\\';
            out_ += static_cast<char>(u);
            continue;
        }
        // A character with a single-byte encoding is written as \'hh, so byte 0xE9 becomes \'e9.
        if (auto byte = encodeChar(c, symbolFont)) {
            out_ += "\\'";
            out_ += hexDigits[*byte >> 4];
            out_ += hexDigits[*byte & 15];
            needSpace_ = false;
            continue;
        }
        word("u", static_cast<int16_t>(u));
        raw("?");
    }
}

}  // namespace

// Each call uses a fresh Writer, so no tables or state carry over between documents.
std::string write(const QTextDocument& document) { return Writer(document).run(); }

// Used for list items whose list style has no number style.
QVariantMap standardBulletDefinition() {
    return {{QStringLiteral("level"), QStringLiteral("blt")},
            {QStringLiteral("font"), QStringLiteral("Symbol")},
            {QStringLiteral("indent"), 0},
            {QStringLiteral("before"), QString(QChar(0x2022))}};
}

}  // namespace rtf
