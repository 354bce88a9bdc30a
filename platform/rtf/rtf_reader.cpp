#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <map>
#include <optional>
#include <vector>

#include "vbrt/cp1252.h"
#include "rtf/font_charset.h"
#include "rtf/rtf.h"
#include "rtf/rtf_lexer.h"
#include "rtf/rtf_picture.h"
#include "vbrt/text.h"
#include "vbrt/twips.h"

namespace rtf {

namespace {

// Deeper nesting than this is not RTF any program writes; its content is
// dropped rather than followed.
constexpr std::size_t kMaxDepth = 512;
// Indents, spacing and tab stops beyond 22 inches are on no page; bounding
// them keeps a whole help text's worth of them inside the coordinates the
// text layout can add up.
constexpr int32_t kMaxMeasureTwips = 31680;

int32_t boundedMeasure(int32_t twips) { return std::clamp(twips, -kMaxMeasureTwips, kMaxMeasureTwips); }

enum class Dest { Text, Skip, FontTable, ColorTable, Picture, BulletText, BulletDef, BulletBefore, BulletAfter };

struct CharState {
    int font = -1;  // -1: the document's default font (\deff)
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int color = 0;
    QTextCharFormat::VerticalAlignment vpos = QTextCharFormat::AlignNormal;
    int offset = 0;
};

struct ParaState {
    Qt::Alignment align = Qt::AlignLeft;
    int left = 0, right = 0, first = 0, before = 0, after = 0;
    QList<QTextOption::Tab> tabs;
    QTextOption::TabType pendingTabType = QTextOption::LeftTab;
    QVariantMap bullet;
};

struct Group {
    CharState chr;
    ParaState para;
    Dest dest = Dest::Text;
    int uc = 1;
    bool starred = false;
    bool sawWord = false;
};

struct FontEntry {
    QString name;
    int charset = 0;
};

std::atomic<int> pictureCounter{0};

// Destinations whose text is not part of the document.
bool isSkippedDestination(std::string_view w) {
    static const char* const words[] = {"stylesheet",   "info",       "filetbl",   "revtbl",
                                        "header",       "footer",     "headerl",   "headerr",
                                        "headerf",      "footerl",    "footerr",   "footerf",
                                        "footnote",     "annotation", "xe",        "tc",
                                        "rxe",          "txe",        "template",  "nonshppict",
                                        "objdata",      "objclass",   "objname",   "fldinst",
                                        "datafield",    "pnseclvl",   "listtable", "listoverridetable",
                                        "rsidtbl",      "generator",  "themedata", "colorschememapping",
                                        "latentstyles", "datastore",  "xmlnstbl",  "mmathPr",
                                        "fchars",       "lchars"};
    for (const char* s : words)
        if (w == s) return true;
    return false;
}

std::optional<char16_t> specialCharacter(std::string_view w) {
    if (w == "tab" || w == "cell") return u'\t';
    if (w == "line") return char16_t(QChar::LineSeparator);
    if (w == "emdash") return u'\u2014';
    if (w == "endash") return u'\u2013';
    if (w == "bullet") return u'\u2022';
    if (w == "lquote") return u'\u2018';
    if (w == "rquote") return u'\u2019';
    if (w == "ldblquote") return u'\u201C';
    if (w == "rdblquote") return u'\u201D';
    if (w == "emspace") return u'\u2003';
    if (w == "enspace") return u'\u2002';
    if (w == "qmspace") return u'\u2005';
    return std::nullopt;
}

class Reader {
public:
    Reader(std::string_view input, QTextDocument& doc) : lexer_(input), doc_(doc), cursor_(&doc) {}
    void run();

private:
    Group& top() { return stack_.back(); }
    void openGroup();
    void closeGroup();
    void controlWord(const Token& t);
    void characterWord(const Token& t);
    bool paragraphWord(const Token& t);
    void pictureWord(const Token& t);
    void bulletWord(const Token& t);
    void fontTableWord(const Token& t);
    void destinationText(std::string_view bytes);
    std::string_view dropSkipped(std::string_view bytes);
    void appendText(const QString& text);
    void appendBytes(std::string_view bytes);
    void flush();
    void endParagraph();
    // Gives the cursor's block its paragraph format: a list item when the
    // paragraph has a bullet definition, else its \pntext as plain text.
    void finishParagraph(const ParaState& para);
    void insertPicture();
    const FontEntry* font(int index) const;
    bool symbolFont(int index) const;
    QTextCharFormat charFormat(const CharState& s, bool bulletRun) const;
    QTextBlockFormat blockFormat(const ParaState& p) const;

    Lexer lexer_;
    QTextDocument& doc_;
    QTextCursor cursor_;
    std::vector<Group> stack_;
    std::optional<Group> closedRoot_;
    std::map<int, FontEntry> fonts_;
    int defaultFont_ = 0;
    int fontNumber_ = 0;
    FontEntry fontEntry_;
    std::vector<QColor> colors_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colorGiven_ = false;
    std::optional<Picture> picture_;
    std::size_t pictureDepth_ = 0;
    QString pictureHex_;
    QVariantMap bullet_;
    int bulletFont_ = -1;
    std::size_t bulletDepth_ = 0;
    int skip_ = 0;
    QString pending_;
    QTextCharFormat pendingFormat_;
    // The paragraph's \pntext, until the paragraph ends.
    QString bulletText_;
    QTextCharFormat bulletTextFormat_;
};

void Reader::run() {
    for (Token t = lexer_.next(); t.kind != Token::End; t = lexer_.next()) {
        if (t.kind == Token::GroupOpen) {
            openGroup();
            continue;
        }
        if (stack_.empty()) {
            if (closedRoot_) break;  // anything after the document's closing brace
            continue;
        }
        if (t.kind == Token::GroupClose) {
            closeGroup();
            if (stack_.empty()) break;
            continue;
        }
        Group& g = top();
        if (g.dest == Dest::Skip) continue;
        switch (t.kind) {
        case Token::ControlWord: controlWord(t); break;
        case Token::ControlSymbol:
            if (t.symbol == '*') {
                g.starred = true;
            } else if (t.symbol == '\\' || t.symbol == '{' || t.symbol == '}') {
                destinationText(std::string_view(&t.symbol, 1));
            } else if (t.symbol == '~') {
                if (skip_ > 0)
                    --skip_;
                else
                    appendText(QString(QChar(0x00A0)));
            } else if (t.symbol == '_') {
                if (skip_ > 0)
                    --skip_;
                else
                    appendText(QString(QChar(0x2011)));
            }
            break;
        case Token::HexByte: {
            char b = static_cast<char>(t.byte);
            destinationText(std::string_view(&b, 1));
            break;
        }
        case Token::Binary:
            if (g.dest == Dest::Picture && picture_)
                picture_->bytes.append(t.text.data(), static_cast<qsizetype>(t.text.size()));
            break;
        case Token::Text: destinationText(t.text); break;
        default: break;
        }
    }
    while (!stack_.empty()) closeGroup();
    flush();
    const Group& last = closedRoot_ ? *closedRoot_ : Group();
    // The empty paragraph after a text's last \par is no item of a list.
    ParaState end = last.para;
    if (cursor_.block().length() <= 1 && cursor_.block().previous().isValid()) {
        end.bullet.clear();
        bulletText_.clear();
    }
    finishParagraph(end);
    cursor_.setBlockCharFormat(charFormat(last.chr, false));
}

void Reader::openGroup() {
    skip_ = 0;
    if (stack_.empty()) {
        if (closedRoot_) return;
        stack_.push_back(Group());
        return;
    }
    Group g = top();
    g.starred = false;
    g.sawWord = false;
    if (stack_.size() >= kMaxDepth) g.dest = Dest::Skip;
    stack_.push_back(g);
}

void Reader::closeGroup() {
    skip_ = 0;
    Group closed = top();
    if (closed.dest == Dest::Picture && picture_ && stack_.size() == pictureDepth_) insertPicture();
    if (closed.dest == Dest::BulletDef && stack_.size() == bulletDepth_) {
        stack_.pop_back();
        if (!stack_.empty()) top().para.bullet = bullet_;
        return;
    }
    if (closed.dest == Dest::FontTable && !fontEntry_.name.isEmpty()) {
        // A last entry without its semicolon still names a font.
        fonts_[fontNumber_] = fontEntry_;
        fontEntry_ = FontEntry();
    }
    stack_.pop_back();
    if (stack_.empty()) closedRoot_ = closed;
}

void Reader::controlWord(const Token& t) {
    Group& g = top();
    std::string_view w = t.word;
    bool firstWord = !g.sawWord;
    g.sawWord = true;

    if (g.starred && firstWord) {
        if (w == "pn" && g.dest == Dest::Text) {
            flush();
            g.dest = Dest::BulletDef;
            bullet_.clear();
            bulletFont_ = -1;
            bulletDepth_ = stack_.size();
            return;
        }
        if (w == "shppict") return;  // the picture inside is the one to show
        g.dest = Dest::Skip;
        return;
    }
    if (w == "u" && t.hasParam) {
        // Outside the 16-bit range the word names no character; the
        // fallback text after it is shown instead.
        if (t.param < -32768 || t.param > 65535) return;
        if (g.dest == Dest::Picture || g.dest == Dest::Skip) return;
        int code = t.param < 0 ? t.param + 65536 : t.param;
        skip_ = 0;
        if (g.dest == Dest::FontTable)
            fontEntry_.name.append(QChar(static_cast<char16_t>(code)));
        else if (g.dest == Dest::BulletBefore || g.dest == Dest::BulletAfter) {
            QString key = g.dest == Dest::BulletBefore ? QStringLiteral("before") : QStringLiteral("after");
            bullet_[key] = bullet_.value(key).toString() + QChar(static_cast<char16_t>(code));
        } else
            appendText(QString(QChar(static_cast<char16_t>(code))));
        skip_ = g.uc;
        return;
    }
    if (w == "uc") {
        g.uc = t.hasParam && t.param >= 0 ? t.param : 1;
        return;
    }

    switch (g.dest) {
    case Dest::FontTable: fontTableWord(t); return;
    case Dest::ColorTable:
        if (w == "red")
            red_ = t.param, colorGiven_ = true;
        else if (w == "green")
            green_ = t.param, colorGiven_ = true;
        else if (w == "blue")
            blue_ = t.param, colorGiven_ = true;
        return;
    case Dest::Picture: pictureWord(t); return;
    case Dest::BulletDef:
    case Dest::BulletBefore:
    case Dest::BulletAfter: bulletWord(t); return;
    case Dest::Skip: return;
    case Dest::Text:
    case Dest::BulletText: break;
    }

    if (w == "fonttbl") {
        g.dest = Dest::FontTable;
        fontEntry_ = FontEntry();
        return;
    }
    if (w == "colortbl") {
        g.dest = Dest::ColorTable;
        colors_.clear();
        red_ = green_ = blue_ = 0;
        colorGiven_ = false;
        return;
    }
    if (w == "pict") {
        flush();
        g.dest = Dest::Picture;
        picture_ = Picture();
        pictureHex_.clear();
        pictureDepth_ = stack_.size();
        return;
    }
    if (w == "pntext") {
        flush();
        g.dest = Dest::BulletText;
        return;
    }
    if (isSkippedDestination(w)) {
        g.dest = Dest::Skip;
        return;
    }
    if (w == "deff") {
        defaultFont_ = t.param;
        return;
    }
    if (w == "par" || w == "sect" || w == "page" || w == "row") {
        if (g.dest == Dest::Text) endParagraph();
        return;
    }
    if (auto c = specialCharacter(w)) {
        if (skip_ > 0) {
            --skip_;
            return;
        }
        appendText(QString(QChar(*c)));
        return;
    }
    if (paragraphWord(t)) return;
    characterWord(t);
}

void Reader::fontTableWord(const Token& t) {
    if (t.word == "f") {
        if (!fontEntry_.name.isEmpty()) fonts_[fontNumber_] = fontEntry_;
        fontNumber_ = t.param;
        fontEntry_ = FontEntry();
    } else if (t.word == "fcharset") {
        fontEntry_.charset = t.param;
    }
}

void Reader::characterWord(const Token& t) {
    CharState& c = top().chr;
    std::string_view w = t.word;
    bool on = !t.hasParam || t.param != 0;
    if (w == "plain") {
        c = CharState();
    } else if (w == "f") {
        c.font = t.param;
    } else if (w == "fs") {
        c.halfPoints = t.hasParam && t.param > 0 ? t.param : 24;
    } else if (w == "b") {
        c.bold = on;
    } else if (w == "i") {
        c.italic = on;
    } else if (w == "ul" || w == "uld" || w == "uldb" || w == "uldash" || w == "uldashd" || w == "uldashdd" ||
               w == "ulth" || w == "ulw" || w == "ulwave" || w == "uldb") {
        c.underline = on;
    } else if (w == "ulnone") {
        c.underline = false;
    } else if (w == "strike" || w == "striked") {
        c.strike = on;
    } else if (w == "cf") {
        c.color = t.param;
    } else if (w == "super") {
        c.vpos = QTextCharFormat::AlignSuperScript;
    } else if (w == "sub") {
        c.vpos = QTextCharFormat::AlignSubScript;
    } else if (w == "nosupersub") {
        c.vpos = QTextCharFormat::AlignNormal;
    } else if (w == "up") {
        c.offset = t.hasParam ? t.param : 6;
    } else if (w == "dn") {
        c.offset = -(t.hasParam ? t.param : 6);
    }
}

bool Reader::paragraphWord(const Token& t) {
    ParaState& p = top().para;
    std::string_view w = t.word;
    if (w == "pard") {
        p = ParaState();
    } else if (w == "ql") {
        p.align = Qt::AlignLeft;
    } else if (w == "qc") {
        p.align = Qt::AlignHCenter;
    } else if (w == "qr") {
        p.align = Qt::AlignRight;
    } else if (w == "qj") {
        p.align = Qt::AlignJustify;
    } else if (w == "li") {
        p.left = boundedMeasure(t.param);
    } else if (w == "ri") {
        p.right = boundedMeasure(t.param);
    } else if (w == "fi") {
        p.first = boundedMeasure(t.param);
    } else if (w == "sb") {
        p.before = boundedMeasure(t.param);
    } else if (w == "sa") {
        p.after = boundedMeasure(t.param);
    } else if (w == "tqr") {
        p.pendingTabType = QTextOption::RightTab;
    } else if (w == "tqc") {
        p.pendingTabType = QTextOption::CenterTab;
    } else if (w == "tqdec") {
        p.pendingTabType = QTextOption::DelimiterTab;
    } else if (w == "tx" || w == "tb") {
        QTextOption::Tab tab(vbrt::exactPixelsOf(boundedMeasure(t.param)), p.pendingTabType,
                             p.pendingTabType == QTextOption::DelimiterTab ? QChar('.') : QChar());
        p.tabs.append(tab);
        p.pendingTabType = QTextOption::LeftTab;
    } else {
        return false;
    }
    return true;
}

void Reader::pictureWord(const Token& t) {
    std::string_view w = t.word;
    if (isPictureKind(w)) {
        picture_->kind = std::string(w);
        picture_->hasKindParam = t.hasParam;
        picture_->kindParam = t.param;
    } else if (isPictureParam(w) && t.hasParam) {
        picture_->setParam(std::string(w), t.param);
    }
}

void Reader::bulletWord(const Token& t) {
    Group& g = top();
    std::string_view w = t.word;
    if (w == "pntxtb") {
        g.dest = Dest::BulletBefore;
    } else if (w == "pntxta") {
        g.dest = Dest::BulletAfter;
    } else if (w == "pnlvlblt") {
        bullet_[QStringLiteral("level")] = QStringLiteral("blt");
    } else if (w == "pnlvlbody") {
        bullet_[QStringLiteral("level")] = QStringLiteral("body");
    } else if (w == "pnlvlcont") {
        bullet_[QStringLiteral("level")] = QStringLiteral("cont");
    } else if (w == "pnlvl" && t.hasParam) {
        bullet_[QStringLiteral("level")] = QString::number(t.param);
    } else if (w == "pndec" || w == "pnucltr" || w == "pnlcltr" || w == "pnucrm" || w == "pnlcrm" || w == "pnord" ||
               w == "pncard" || w == "pnordt") {
        bullet_[QStringLiteral("style")] = vbrt::fromCp1252(w);
    } else if (w == "pnf") {
        bulletFont_ = t.param;
        if (const FontEntry* f = font(t.param)) bullet_[QStringLiteral("font")] = f->name;
    } else if (w == "pnfs") {
        bullet_[QStringLiteral("fontSize")] = t.param;
    } else if (w == "pnindent") {
        bullet_[QStringLiteral("indent")] = t.param;
    } else if (w == "pnstart") {
        bullet_[QStringLiteral("start")] = t.param;
    } else if (w == "pnhang") {
        bullet_[QStringLiteral("hang")] = true;
    }
}

// The bytes that stand in for a \u character, in whatever destination it
// was met, are not text of their own.
std::string_view Reader::dropSkipped(std::string_view bytes) {
    std::size_t n = std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(skip_));
    skip_ -= static_cast<int>(n);
    bytes.remove_prefix(n);
    return bytes;
}

void Reader::destinationText(std::string_view bytes) {
    Group& g = top();
    if (skip_ > 0 && g.dest != Dest::Picture) bytes = dropSkipped(bytes);
    switch (g.dest) {
    case Dest::Text:
    case Dest::BulletText: appendBytes(bytes); return;
    case Dest::FontTable:
        for (char b : bytes) {
            if (b == ';') {
                fontEntry_.name = fontEntry_.name.trimmed();
                fonts_[fontNumber_] = fontEntry_;
                fontEntry_ = FontEntry();
            } else {
                fontEntry_.name.append(vbrt::charFromCp1252(static_cast<unsigned char>(b)));
            }
        }
        return;
    case Dest::ColorTable:
        for (char b : bytes) {
            if (b != ';') continue;
            colors_.push_back(colorGiven_ ? QColor(red_ & 255, green_ & 255, blue_ & 255) : QColor());
            red_ = green_ = blue_ = 0;
            colorGiven_ = false;
        }
        return;
    case Dest::Picture:
        for (char b : bytes)
            if (std::isxdigit(static_cast<unsigned char>(b))) pictureHex_.append(QChar(b));
        return;
    case Dest::BulletBefore:
    case Dest::BulletAfter: {
        QString key = g.dest == Dest::BulletBefore ? QStringLiteral("before") : QStringLiteral("after");
        QString text = bullet_.value(key).toString();
        for (char b : bytes) text.append(decodeByte(static_cast<unsigned char>(b), symbolFont(bulletFont_)));
        bullet_[key] = text;
        return;
    }
    case Dest::BulletDef:
    case Dest::Skip: return;
    }
}

void Reader::appendBytes(std::string_view bytes) {
    if (bytes.empty()) return;
    const CharState& c = top().chr;
    bool symbol = symbolFont(c.font < 0 ? defaultFont_ : c.font);
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (char b : bytes) text.append(decodeByte(static_cast<unsigned char>(b), symbol));
    appendText(text);
}

void Reader::appendText(const QString& text) {
    const Group& g = top();
    if (g.dest == Dest::BulletText) {
        bulletText_ += text;
        bulletTextFormat_ = charFormat(g.chr, true);
        return;
    }
    if (g.dest != Dest::Text) return;
    QTextCharFormat format = charFormat(g.chr, false);
    if (!pending_.isEmpty() && format != pendingFormat_) flush();
    pendingFormat_ = format;
    pending_ += text;
}

void Reader::flush() {
    if (pending_.isEmpty()) return;
    cursor_.insertText(pending_, pendingFormat_);
    pending_.clear();
}

void Reader::endParagraph() {
    flush();
    const Group& g = top();
    finishParagraph(g.para);
    cursor_.setBlockCharFormat(charFormat(g.chr, false));
    // A fresh format: the new block is in no list until its own paragraph
    // ends.
    cursor_.insertBlock(QTextBlockFormat());
}

void Reader::finishParagraph(const ParaState& para) {
    QTextBlockFormat format = blockFormat(para);
    const bool item =
        !para.bullet.isEmpty() && para.bullet.value(QStringLiteral("level")).toString() != QLatin1String("cont");
    if (item && para.first < 0) {
        // The marker stands where the hanging first line began.
        format.setTextIndent(0);
        format.setProperty(BulletIndent, para.first);
    }
    cursor_.setBlockFormat(format);
    if (item) {
        // Consecutive paragraphs of one definition make one list.
        const QTextListFormat wanted = listFormatFor(para.bullet, para.left);
        QTextBlock previous = cursor_.block().previous();
        QTextList* list = previous.isValid() ? previous.textList() : nullptr;
        if (list && list->format() == wanted &&
            previous.blockFormat().property(BulletDefinition).toMap() == para.bullet)
            list->add(cursor_.block());
        else
            cursor_.createList(wanted);
    } else if (!bulletText_.isEmpty()) {
        // A \pntext without a definition to draw it: its text is all there is.
        QTextCursor at(&doc_);
        at.setPosition(cursor_.block().position());
        at.insertText(bulletText_, bulletTextFormat_);
    }
    bulletText_.clear();
}

void Reader::insertPicture() {
    Picture picture = std::move(*picture_);
    picture_.reset();
    const std::string digits = vbrt::toCp1252(pictureHex_);
    QByteArray hex(digits.data(), static_cast<qsizetype>(digits.size()));
    if (hex.size() % 2) hex.chop(1);
    picture.bytes.append(QByteArray::fromHex(hex));
    pictureHex_.clear();
    if (stack_.size() < 2 || stack_[stack_.size() - 2].dest != Dest::Text) return;

    QImage image = decodePicture(picture);
    QSizeF size = displaySize(picture, image);
    if (image.isNull()) image = placeholderImage(size.toSize());
    QString name = QStringLiteral("rtfpict:%1").arg(pictureCounter.fetch_add(1));
    doc_.addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(size.width());
    format.setHeight(size.height());
    format.setProperty(PictureSource, picture.toVariant());
    flush();
    cursor_.insertImage(format);
}

const FontEntry* Reader::font(int index) const {
    auto it = fonts_.find(index);
    return it == fonts_.end() ? nullptr : &it->second;
}

bool Reader::symbolFont(int index) const {
    const FontEntry* f = font(index);
    return f && (f->charset == kSymbolCharset || isSymbolFamily(f->name));
}

QTextCharFormat Reader::charFormat(const CharState& s, bool bulletRun) const {
    QTextCharFormat f;
    if (const FontEntry* entry = font(s.font < 0 ? defaultFont_ : s.font)) f.setFontFamilies({entry->name});
    double points = s.halfPoints / 2.0;
    f.setFontPointSize(points);
    f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(s.italic);
    f.setFontUnderline(s.underline);
    f.setFontStrikeOut(s.strike);
    if (s.color > 0 && s.color < static_cast<int>(colors_.size()) && colors_[s.color].isValid())
        f.setForeground(colors_[s.color]);
    if (s.vpos != QTextCharFormat::AlignNormal) f.setVerticalAlignment(s.vpos);
    if (s.offset != 0) {
        f.setProperty(CharOffset, s.offset);
        f.setBaselineOffset(s.offset / 2.0 / points * 100.0);
    }
    if (bulletRun) f.setProperty(BulletRun, true);
    return f;
}

QTextBlockFormat Reader::blockFormat(const ParaState& p) const {
    QTextBlockFormat b;
    b.setAlignment(p.align);
    b.setLeftMargin(vbrt::exactPixelsOf(p.left));
    b.setRightMargin(vbrt::exactPixelsOf(p.right));
    b.setTextIndent(vbrt::exactPixelsOf(p.first));
    b.setTopMargin(vbrt::exactPixelsOf(p.before));
    b.setBottomMargin(vbrt::exactPixelsOf(p.after));
    if (!p.tabs.isEmpty()) b.setTabPositions(p.tabs);
    if (!p.bullet.isEmpty()) b.setProperty(BulletDefinition, p.bullet);
    return b;
}

void readPlainText(std::string_view text, QTextCursor& cursor) {
    bool first = true;
    for (std::string_view line : vbrt::splitLines(text)) {
        if (!first) cursor.insertBlock();
        first = false;
        cursor.insertText(vbrt::fromCp1252(line));
    }
}

// Pictures live in the document's resources under their names; a fragment
// moved to another document needs them there too.
void copyImageResources(const QTextDocument& from, QTextDocument& to) {
    for (QTextBlock b = to.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat()) continue;
            QUrl url(f.toImageFormat().name());
            QVariant image = from.resource(QTextDocument::ImageResource, url);
            if (image.isValid()) to.addResource(QTextDocument::ImageResource, url, image);
        }
    }
}

}  // namespace

bool isRtf(std::string_view text) { return text.substr(0, 5) == "{\\rtf"; }

QTextListFormat listFormatFor(const QVariantMap& bullet, int leftTwips) {
    QTextListFormat format;
    const QString style = bullet.value(QStringLiteral("style")).toString();
    if (bullet.value(QStringLiteral("level")).toString() == QLatin1String("blt") || style.isEmpty())
        format.setStyle(QTextListFormat::ListDisc);
    else if (style == QLatin1String("pnucltr"))
        format.setStyle(QTextListFormat::ListUpperAlpha);
    else if (style == QLatin1String("pnlcltr"))
        format.setStyle(QTextListFormat::ListLowerAlpha);
    else if (style == QLatin1String("pnucrm"))
        format.setStyle(QTextListFormat::ListUpperRoman);
    else if (style == QLatin1String("pnlcrm"))
        format.setStyle(QTextListFormat::ListLowerRoman);
    else
        format.setStyle(QTextListFormat::ListDecimal);
    if (format.style() != QTextListFormat::ListDisc) {
        format.setNumberPrefix(bullet.value(QStringLiteral("before")).toString());
        format.setNumberSuffix(bullet.value(QStringLiteral("after")).toString());
    }
    // A paragraph indented from the margin shows its marker in the indent;
    // one at the margin is moved in by one list step to make room for it.
    format.setIndent(leftTwips > 0 ? 0 : 1);
    return format;
}

void read(std::string_view rtf, QTextDocument& document) {
    document.clear();
    if (!isRtf(rtf)) {
        QTextCursor cursor(&document);
        readPlainText(rtf, cursor);
        return;
    }
    Reader(rtf, document).run();
}

void insert(std::string_view rtf, QTextCursor& cursor) {
    QTextDocument parsed;
    read(rtf, parsed);
    cursor.insertFragment(QTextDocumentFragment(&parsed));
    if (QTextDocument* target = cursor.document()) copyImageResources(parsed, *target);
}

std::string writeSelection(const QTextCursor& cursor) {
    QTextDocument selection;
    if (const QTextDocument* source = cursor.document()) selection.setDefaultFont(source->defaultFont());
    QTextCursor into(&selection);
    into.insertFragment(cursor.selection());
    if (const QTextDocument* source = cursor.document()) copyImageResources(*source, selection);
    return write(selection);
}

}  // namespace rtf
