// Rich text: RTF read into a QTextDocument and written back from one, so
// that help texts and descriptions stored as RTF can be shown, edited and
// stored again. Covered: font table, sizes, colour table, bold, italic,
// underline, strike, superscript/subscript and raised/lowered text,
// paragraph alignment, indents, spacing, tab stops, RichEdit bullets and
// numbering (a paragraph with a \pn definition reads as an item of a
// QTextList, which draws its marker; its \pntext is not text),
// \par/\line/\tab, \'hh and \uN escapes, pictures (bitmaps, PNG, JPEG; other
// formats kept as a placeholder). Text that is not RTF reads as plain text.
//
// RTF text is bytes as stored (Windows-1252 where it is not escaped).
#pragma once

#include <QTextFormat>
#include <QVariantMap>
#include <string>
#include <string_view>

class QTextCursor;
class QTextDocument;

namespace rtf {

// Format properties that carry what Qt's formats have no slot for, so that
// a written document reads back the same.
enum Property : int {
    // Character format, bool: the run is the paragraph's visible bullet
    // (RichEdit's \pntext).
    BulletRun = QTextFormat::UserProperty + 0x4B10,
    // Block format, QVariantMap: the paragraph's bullet or numbering
    // definition (RichEdit's \pn group); see bulletDefinition().
    BulletDefinition,
    // Character format, int: raised (positive) or lowered (negative) text
    // in half-points, \up and \dn.
    CharOffset,
    // Image format, QVariantMap: the picture as stored (kind, parameters and
    // bytes), written back unchanged.
    PictureSource,
    // Block format, int: the first-line indent in twips that a list item had
    // as RTF (\fi); the list's marker hangs in its place, so the block
    // itself starts its first line at the left indent.
    BulletIndent,
};

// True when the text starts with the RTF signature "{\rtf".
bool isRtf(std::string_view text);

// Replaces the document's content with the RTF (or plain text) given.
void read(std::string_view rtf, QTextDocument& document);

// Inserts the RTF (or plain text) at the cursor, replacing its selection.
void insert(std::string_view rtf, QTextCursor& cursor);

// The whole document as RTF.
std::string write(const QTextDocument& document);

// The cursor's selection as RTF (an empty document when nothing is selected).
std::string writeSelection(const QTextCursor& cursor);

// The bullet definition a new bulleted paragraph gets: a bullet character
// in the Symbol font, as RichEdit writes it.
QVariantMap standardBulletDefinition();

// The list format that shows a paragraph of the bullet definition given
// (RichEdit's \pn group) whose left indent is leftTwips.
QTextListFormat listFormatFor(const QVariantMap& bullet, int leftTwips);

}  // namespace rtf
