/*
 * Builds and runs the Code Formatting Properties dialog for one ksCodeLines object. The
 * constructor lays out eight tabs from tables and records each check box, paired switch and number
 * box together with the property it shows. ShowSettings copies the object's properties into the
 * controls, and ApplySettings copies them back. OK, Load and Save all go through these two, and
 * Load and Save reach settings files through the dialog service. Number boxes are range-checked
 * when the focus leaves them and again before OK or Save, and a refused box gets the focus back
 * through a deferred timer. installFormatDialog registers the launcher that creates a fresh
 * dialog, sets CodeLines, fills the controls and runs the dialog modally.
 */
#include "addin/formatter/dialog/frm_code_format_props.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>
#include <utility>

#include "automation/error.h"
#include "dialogs/dialog_service.h"
#include "vbfs/program_folder.h"
#include "vbrt/cp1252.h"
#include "vbrt/rounding.h"
#include "vbrt/val.h"

namespace ksformatter {

using automation::Variant;

namespace {

constexpr const char* kCaption = "Code Formatting Properties";
constexpr const char* kAddInTitle = "VB Halvornex";
constexpr const char* kHelpFile = "Vbhlv5.hlp";
namespace mb = vbrt::msgbox;
// The help context of each tab, in tab order: the section of the help page
// that tells of the tab. The page as a whole is 59, what F1 opens on any
// other control.
constexpr int kHelpContexts[] = {78, 62, 98, 108, 95, 96, 107, 109};
// kHelpContexts has one entry per tab, eight in all, indexed by tab position (General 0 through
// Split 7). Adding or reordering a tab needs a matching change here.
constexpr int kDialogHelpContext = 59;
// The index into kAlignCaptions is also the index of optAlignWith_ and the value that ShowSettings
// derives: 0 for SACAlignWithNext, 1 for SACAlignWithPrior, 2 when neither is set.
constexpr const char* kAlignCaptions[] = {"Next line", "Prior line", "Baseline"};

// Describes one feature switch that appears as two check boxes. name is their object-name stem,
// the captions are for the General tab and the feature's own tab, and property is the ksCodeLines
// setting both boxes show.
struct SwitchSpec {
    const char* name;
    const char* generalCaption;
    const char* tabCaption;
    const char* property;
};
// Member 1 of each pair stands on the General tab, member 0 on its own tab.
constexpr SwitchSpec kSwitches[] = {
    {"chkIndentEnable", "Enable indent formatting", "Enable indent formatting", "IndentEnable"},
    {"chkBlankEnable", "Enable blank line removal and insertion", "Enable blank line removal and insertion",
     "BlankEnable"},
    {"chkContinueEnable", "Enable formatting of long lines", "Enable formatting of long lines", "ContinueEnable"},
    {"chkSACEnable", "Enable formatting of  stand alone comments", "Enable formatting of stand alone comments",
     "SACEnable"},
    {"chkRSCEnable", "Enable formatting of right side comments", "Enable formatting of right side comments",
     "RSCEnable"},
    {"chkFormatAs", "Enable formatting of  \"As\" in Dim and Type statements",
     "Enable formatting of  \"As\" in Dim and Type statements", "AlignAsEnable"},
    {"chkMultiEnable", "Enable splitting to multiple lines", "Enable splitting to multiple lines", "SplitMultiEnable"},
};

// Captions are stored as Windows-1252 byte strings and converted here for Qt.
QString text(const char* cp1252) { return vbrt::fromCp1252(cp1252); }

// Finds a property's range by linear search. A property missing from kSettingRanges throws
// logic_error, so constructing the dialog fails rather than producing a box that cannot be
// checked.
const SettingRange& rangeOf(std::string_view property) {
    for (const SettingRange& r : kSettingRanges)
        if (property == r.property) return r;
    throw std::logic_error("no range for " + std::string(property));
}

// The number at the start of a box's text, as Basic's Val reads it, when it
// fits an Integer.
std::optional<int16_t> boxNumber(const QLineEdit* edit) {
    // Stays empty when reading raises an error, such as a value beyond Integer range. Because Val
    // reads leading digits, "12abc" gives 12 and a box without digits gives 0.
    std::optional<int16_t> number;
    automation::ignoringErrors([&] { number = vbrt::integerOf(vbrt::Val(vbrt::toCp1252(edit->text()))); });
    return number;
}

}  // namespace

frmCodeFormatProps::frmCodeFormatProps(QWidget* parent) : QDialog(parent) {
    setObjectName("frmCodeFormatProps");
    setWindowTitle(text(kCaption));
    auto* layout = new QVBoxLayout(this);
    sstFormat_ = new QTabWidget(this);
    sstFormat_->setObjectName("sstFormat");
    // Every tab stays in sight: the dialog widens to its tab row.
    sstFormat_->tabBar()->setUsesScrollButtons(false);
    layout->addWidget(sstFormat_);
    // switches_ is sized once, before any addSwitchMember call, because the toggle lambdas hold
    // references to its elements. Resizing it later would leave those references dangling.
    switches_.resize(std::size(kSwitches));
    for (std::size_t i = 0; i < std::size(kSwitches); ++i) switches_[i].property = kSwitches[i].property;

    // Built first so that General is tab 0, which kHelpContexts and the tab indexes stored in
    // numbers_ rely on.
    buildGeneralTab();

    QWidget* indent = newTab("&Indent");
    addSwitchMember(indent, 0, 0);
    addCheck(indent, "chkIndentBaseLine", "Indent baseline within procedures", "IndentBaseLine");
    addCheck(indent, "chkIndentDeclarations", "Indent declarations", "IndentDeclarations");
    addNumber(indent, "txtIndentAmount", "Standard indent:", "IndentAmount", 2);
    addNumber(indent, "txtIndentElse", "Indent else:", "IndentElse", 2);
    addNumber(indent, "txtIndentCase", "Indent case:", "IndentCase", 2);

    QWidget* blank = newTab("&Blank");
    addSwitchMember(blank, 1, 0);
    auto* insert = new QGroupBox(text("Insert blank line"), blank);
    auto* grid = new QGridLayout(insert);
    const struct {
        const char* name;
        const char* caption;
        const char* property;
    } rows[6][2] = {
        {{"chkBlankBeforeProcedureStart", "Before start of procedure", "BlankBeforeProcedureStart"},
         {"chkBlankAfterProcedureStart", "After  start of procedure", "BlankAfterProcedureStart"}},
        {{"chkBlankBeforeType", "Before Type statement", "BlankBeforeType"},
         {"chkBlankAfterType", "After Type statement", "BlankAfterType"}},
        {{"chkBlankBeforeStructStart", "Before start of control structure", "BlankBeforeStructureStart"},
         {"chkBlankAfterStructStart", "After start of control structure", "BlankAfterStructureStart"}},
        {{"chkBlankBeforeCase", "Before Case statement", "BlankBeforeCase"},
         {"chkBlankAfterCase", "After Case statement", "BlankAfterCase"}},
        {{"chkBlankBeforeStructEnd", "Before end of control structure", "BlankBeforeStructureEnd"},
         {"chkBlankAfterStructEnd", "After end of control structure", "BlankAfterStructureEnd"}},
        {{"chkBlankBeforeProcedureEnd", "Before end of procedure", "BlankBeforeProcedureEnd"},
         {"chkBlankAfterProcedureEnd", "After end of procedure", "BlankAfterProcedureEnd"}},
    };
    // Each row puts the "Before" check box in column 0 and the "After" check box in column 1.
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 2; ++c)
            grid->addWidget(addCheck(insert, rows[r][c].name, rows[r][c].caption, rows[r][c].property), r, c);
    blank->layout()->addWidget(insert);
    addCheck(blank, "chkBlanksRemove", "Remove blank lines", "BlankLinesRemove");

    QWidget* longLines = newTab("&Long");
    addSwitchMember(longLines, 2, 0);
    addCheck(longLines, "chkContinuedLinesCombine", "Combine continued lines", "ContinuedLinesCombine");
    addCheck(longLines, "chkContinueLongLines", "Continue long lines", "ContinueLongLines");
    addNumber(longLines, "txtMaxLineWidth", "Maximum width:", "MaximumLineWidth", 3);
    addNumber(longLines, "txtContinueIndentAmount", "Indent amount:", "ContinueIndentAmount", 2);

    QWidget* full = newTab("&Full comments");
    addSwitchMember(full, 3, 0);
    auto* alignment = new QGroupBox(text("Alignment"), full);
    alignment->setLayout(new QVBoxLayout);
    for (int i = 0; i < 3; ++i) {
        optAlignWith_[i] = new QRadioButton(text(kAlignCaptions[i]), alignment);
        optAlignWith_[i]->setObjectName(QString("optAlignWith(%1)").arg(i));
        alignment->layout()->addWidget(optAlignWith_[i]);
        // Unchecking a button also emits toggled, with false. Only the button becoming checked
        // rewrites the offset label.
        connect(optAlignWith_[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) chooseAlignment(i);
        });
    }
    lblAlignOffset_ = new QLabel(alignment);
    lblAlignOffset_->setObjectName("lblAlignOffset");
    alignment->layout()->addWidget(lblAlignOffset_);
    // This uses addText rather than addNumber because the box sits in a group box, and indexOf
    // would not find that as a tab. Its tab, 4 (Full comments), is given directly. It has no label
    // of its own: lblAlignOffset_ serves as one.
    numbers_.push_back({addText(alignment, "txtSACOffset", nullptr), rangeOf("SACOffset"), 4});
    // Its label reads "Number of columns offset from" the alignment chosen.
    numbers_.back().edit->setAccessibleName(text("Number of columns offset"));
    numbers_.back().edit->setMaxLength(3);
    full->layout()->addWidget(alignment);
    auto* wrapping = new QGroupBox(text("Wrapping"), full);
    wrapping->setLayout(new QVBoxLayout);
    addCheck(wrapping, "chkSACWrapEnable", "Word wrap comments", "SACWrapEnable");
    txtStartSACWrap_ =
        addText(wrapping, "txtStartSACWrap", "Start wrapping on the line after a comment starting with:");
    txtEndSACWrap_ = addText(wrapping, "txtEndSACWrap", "Stop wrapping when  a comment starts with:");
    addCheck(wrapping, "chkSACWWStartLine", "Wrap to width of starting line", "SACWrapToStartLineWidth");
    full->layout()->addWidget(wrapping);
    addCheck(full, "chkSACRemove", "Remove stand alone comments", "SACRemove");

    QWidget* line = newTab("&Line comments");
    addSwitchMember(line, 4, 0);
    addNumber(line, "txtRSCStartCol", "Place right side comments in column:", "RSCStartColumn", 3);
    auto* exceeds = new QGroupBox(text("When line extends beyond comment column"), line);
    exceeds->setLayout(new QVBoxLayout);
    const char* exceedsCaptions[] = {"Start comment in next column", "Place comment on next line"};
    for (int i = 0; i < 2; ++i) {
        optExceeeds_[i] = new QRadioButton(text(exceedsCaptions[i]), exceeds);
        optExceeeds_[i]->setObjectName(QString("optExceeeds(%1)").arg(i));
        exceeds->layout()->addWidget(optExceeeds_[i]);
    }
    line->layout()->addWidget(exceeds);
    addCheck(line, "chkRSCRemove", "Remove right side comments", "RSCRemove");

    QWidget* dim = newTab("&Dim");
    addSwitchMember(dim, 5, 0);
    addNumber(dim, "txtAsColumn", "Place \"As\" in column:", "AlignAsInColumn", 2);
    auto* asColumn = new QGroupBox(text("When line extends beyond \"As\" column"), dim);
    asColumn->setLayout(new QVBoxLayout);
    const char* asCaptions[] = {"Start \"As\" in next column", "Place \"As\" on next line"};
    for (int i = 0; i < 2; ++i) {
        optAsColumn_[i] = new QRadioButton(text(asCaptions[i]), asColumn);
        optAsColumn_[i]->setObjectName(QString("optAsColumn(%1)").arg(i));
        asColumn->layout()->addWidget(optAsColumn_[i]);
    }
    dim->layout()->addWidget(asColumn);
    addCheck(dim, "chkReplaceTypeChars", "Replace type declaration character with \"As ...\"", "ReplaceTypeChars");

    QWidget* split = newTab("&Split");
    addSwitchMember(split, 6, 0);
    addCheck(split, "chkSplitMultiDim", "Split multiple data declarations", "SplitMultiDim");
    addCheck(split, "chkSplitMultiStatement", "Split multiple statements on a line", "SplitMultiStatement");

    // The stretching spacer keeps each tab's controls packed at the top.
    for (int i = 0; i < sstFormat_->count(); ++i)
        sstFormat_->widget(i)->layout()->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    sstFormat_->setCurrentIndex(0);
    // The first addTab already made tab 0 current before the connection below existed, so its help
    // context is set by hand.
    helpContext_ = kHelpContexts[0];
    connect(sstFormat_, &QTabWidget::currentChanged, this, [this](int index) { helpContext_ = kHelpContexts[index]; });

    auto* buttons = new QHBoxLayout;
    const struct {
        const char* name;
        const char* caption;
        void (frmCodeFormatProps::*slot)();
    } buttonSpecs[] = {
        {"cmdOK", "OK", &frmCodeFormatProps::cmdOK_Click},
        {"cmdCancel", "Cancel", nullptr},
        {"cmdHelp", "&Help", &frmCodeFormatProps::cmdHelp_Click},
        {"cmdLoad", "Load...", &frmCodeFormatProps::cmdLoad_Click},
        {"cmdSave", "Save...", &frmCodeFormatProps::cmdSave_Click},
    };
    for (const auto& b : buttonSpecs) {
        auto* button = new QPushButton(text(b.caption), this);
        button->setObjectName(b.name);
        // No default button: Enter in a box must not close the dialog.
        button->setAutoDefault(false);
        button->setDefault(false);
        // A null slot marks the Cancel entry. Its button is remembered so that the focus-out check
        // can recognize a move to Cancel.
        if (b.slot)
            connect(button, &QPushButton::clicked, this, b.slot);
        else {
            cmdCancel_ = button;
            connect(button, &QPushButton::clicked, this, &QDialog::reject);
        }
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
}

void frmCodeFormatProps::buildGeneralTab() {
    QWidget* general = newTab("&General");
    // Member 1 of every switch pair goes here, while each feature tab adds member 0 itself.
    for (int i = 0; i < static_cast<int>(std::size(kSwitches)); ++i) addSwitchMember(general, i, 1);
}

QWidget* frmCodeFormatProps::newTab(const char* title) {
    auto* page = new QWidget(sstFormat_);
    page->setLayout(new QVBoxLayout);
    sstFormat_->addTab(page, text(title));
    return page;
}

QCheckBox* frmCodeFormatProps::addSwitchMember(QWidget* page, int pairIndex, int member) {
    const SwitchSpec& spec = kSwitches[pairIndex];
    // The object name carries the member number, for example chkIndentEnable(1) on General and
    // chkIndentEnable(0) on Indent.
    auto* box = new QCheckBox(text(member == 1 ? spec.generalCaption : spec.tabCaption), page);
    box->setObjectName(QString("%1(%2)").arg(QLatin1String(spec.name)).arg(member));
    page->layout()->addWidget(box);
    SwitchPair& pair = switches_[static_cast<std::size_t>(pairIndex)];
    pair.member[static_cast<std::size_t>(member)] = box;
    // Keeps the two boxes of a pair equal. Qt emits toggled only on a real change, so the echo
    // from the partner box stops after one step.
    connect(box, &QCheckBox::toggled, this, [&pair, member](bool on) { pair.member[1 - member]->setChecked(on); });
    return box;
}

QCheckBox* frmCodeFormatProps::addCheck(QWidget* page, const char* name, const char* caption, const char* property) {
    auto* box = new QCheckBox(text(caption), page);
    box->setObjectName(name);
    // Boxes added to a page without a layout are placed by the caller, as the Blank tab's grid
    // rows are.
    if (page->layout()) page->layout()->addWidget(box);
    flags_.push_back({box, property});
    return box;
}

QLineEdit* frmCodeFormatProps::addText(QWidget* page, const char* name, const char* label) {
    auto* caption = label ? new QLabel(text(label), page) : nullptr;
    if (caption) page->layout()->addWidget(caption);
    auto* edit = new QLineEdit(page);
    edit->setObjectName(name);
    // A screen reader names the box by its label.
    if (caption) caption->setBuddy(edit);
    // Every text box, whether a number box or a wrap indicator, goes through eventFilter for the
    // focus-in selection and the focus-out range check.
    edit->installEventFilter(this);
    page->layout()->addWidget(edit);
    return edit;
}

QLineEdit* frmCodeFormatProps::addNumber(QWidget* page, const char* name, const char* label, const char* property,
                                         int characters) {
    QLineEdit* edit = addText(page, name, label);
    edit->setMaxLength(characters);
    const QFontMetrics metrics(edit->font());
    // Fits the box to its digit count plus two spare digit widths and 12 pixels. For 3 characters
    // that is the width of "00000" plus 12.
    edit->setMaximumWidth(metrics.horizontalAdvance(QString(characters + 2, QLatin1Char('0'))) + 12);
    // The tab index is stored so that returnTo can bring the box's tab to the front. Pointers into
    // numbers_ are taken only after construction, so the vector must not grow after that.
    numbers_.push_back({edit, rangeOf(property), sstFormat_->indexOf(page)});
    return edit;
}

void frmCodeFormatProps::chooseAlignment(int option) {
    lblAlignOffset_->setText(text("Number of columns offset from ") + text(kAlignCaptions[option]));
}

void frmCodeFormatProps::ShowSettings() {
    if (!CodeLines) {
        dialogs::dialogService().message(
            this, std::string("Internal error: ") + kCaption + " called without setting codelines.", kAddInTitle,
            mb::kCritical);
        return;
    }
    // Every control is overwritten from the object, which is how a Load refreshes the whole
    // dialog.
    ksCodeLines& o = *CodeLines;
    for (SwitchPair& pair : switches_) {
        // Setting member 0 reacts as a click would and puts member 1 in step.
        const bool on = o.get(pair.property).toBool();
        pair.member[0]->setChecked(on);
        pair.member[1]->setChecked(on);
    }
    for (const FlagBox& f : flags_) f.box->setChecked(o.get(f.property).toBool());
    // Next takes precedence if both alignment flags are set. With neither set, Baseline (option 2)
    // is chosen.
    const int align = o.get("SACAlignWithNext").toBool() ? 0 : o.get("SACAlignWithPrior").toBool() ? 1 : 2;
    optAlignWith_[static_cast<std::size_t>(align)]->setChecked(true);
    chooseAlignment(align);
    // A true setting selects option 0, "next column". A false one selects option 1, "next line".
    optAsColumn_[o.get("AlignAsNextColumn").toBool() ? 0 : 1]->setChecked(true);
    optExceeeds_[o.get("RSCNextColumn").toBool() ? 0 : 1]->setChecked(true);
    // Each number is shown in decimal, the same form that CheckRange writes back.
    for (const NumberBox& n : numbers_) n.edit->setText(QString::number(o.get(n.range.property).toInteger()));
    txtStartSACWrap_->setText(vbrt::fromCp1252(o.get("SACWrapStartIndicator").toString()));
    txtEndSACWrap_->setText(vbrt::fromCp1252(o.get("SACWrapEndIndicator").toString()));
}

void frmCodeFormatProps::ApplySettings() {
    // After done() clears CodeLines, this does nothing.
    if (!CodeLines) return;
    ksCodeLines& o = *CodeLines;
    // Only member 0 is read, since the toggle link keeps both members of a pair equal.
    for (const SwitchPair& pair : switches_) o.let(pair.property, Variant(pair.member[0]->isChecked()));
    for (const FlagBox& f : flags_) o.let(f.property, Variant(f.box->isChecked()));
    if (optAlignWith_[0]->isChecked()) {
        o.let("SACAlignWithNext", Variant(true));
        o.let("SACAlignWithPrior", Variant(false));
    } else if (optAlignWith_[1]->isChecked()) {
        o.let("SACAlignWithPrior", Variant(true));
        o.let("SACAlignWithNext", Variant(false));
    } else {
        o.let("SACAlignWithNext", Variant(false));
        o.let("SACAlignWithPrior", Variant(false));
    }
    // Written as an Integer, -1 or 0, which is Basic's True and False, rather than as a Boolean.
    o.let("AlignAsNextColumn", Variant(static_cast<int16_t>(optAsColumn_[0]->isChecked() ? -1 : 0)));
    o.let("RSCNextColumn", Variant(optExceeeds_[0]->isChecked()));
    for (const NumberBox& n : numbers_)
        if (auto value = boxNumber(n.edit)) o.let(n.range.property, Variant(*value));
    o.let("SACWrapStartIndicator", Variant(vbrt::toCp1252(txtStartSACWrap_->text())));
    o.let("SACWrapEndIndicator", Variant(vbrt::toCp1252(txtEndSACWrap_->text())));
}

bool frmCodeFormatProps::inRange(const NumberBox& box) {
    const auto value = boxNumber(box.edit);
    // A box that cannot be read counts as out of range.
    return value && *value >= box.range.minimum && *value <= box.range.maximum;
}

bool frmCodeFormatProps::CheckRange(const NumberBox& box) {
    if (!inRange(box)) {
        dialogs::dialogService().message(
            this,
            "Value must be between " + std::to_string(box.range.minimum) + " and " + std::to_string(box.range.maximum),
            kAddInTitle, mb::kInformation);
        // refused_ lets everyBoxInRange know that this box's message has already been shown.
        refused_ = &box;
        returnTo(box);
        return false;
    }
    refused_ = nullptr;
    // Rewrites an accepted box in normal form. For example, "007" becomes "7". Dereferencing is
    // sound here because inRange has just read a value.
    box.edit->setText(QString::number(*boxNumber(box.edit)));
    return true;
}

// Back to the box once the move that left it has finished; when two
// refusals come in one move, the later one wins.
void frmCodeFormatProps::returnTo(const NumberBox& box) {
    // The first refusal schedules the timer. Later refusals before it fires only change its
    // target.
    const bool scheduled = returnTo_ != nullptr;
    returnTo_ = &box;
    if (scheduled) return;
    // A zero-delay timer runs after the current focus change has finished, so the focus returns to
    // the box instead of being taken by the move in progress.
    QTimer::singleShot(0, this, [this] {
        const NumberBox* target = std::exchange(returnTo_, nullptr);
        if (!target) return;
        sstFormat_->setCurrentIndex(target->tab);
        target->edit->setFocus(Qt::OtherFocusReason);
    });
}

// OK and Save write every box: each is checked again, in order, and the
// first bad one keeps the dialog open. The box just refused on the way to
// the button has had its message already.
bool frmCodeFormatProps::everyBoxInRange() {
    // Clicking OK or Save moves the focus off a number box first, and that focus-out may already
    // have refused the box and shown its message.
    const NumberBox* justRefused = std::exchange(refused_, nullptr);
    for (const NumberBox& n : numbers_) {
        if (inRange(n)) continue;
        if (&n == justRefused)
            returnTo(n);
        else
            CheckRange(n);
        // CheckRange sets refused_ on failure. It is cleared so that a later OK or Save checks the
        // box afresh.
        refused_ = nullptr;
        return false;
    }
    return true;
}

bool frmCodeFormatProps::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && (watched == txtStartSACWrap_ || watched == txtEndSACWrap_)) {
        auto* edit = static_cast<QLineEdit*>(watched);
        // Deferred so that the selection is made after the focus event has been fully handled.
        QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
    }
    // CheckRange opens a message box. checking_ keeps any focus-out raised meanwhile from starting
    // a second check.
    if (event->type() == QEvent::FocusOut && !checking_) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Another window taking the focus (a message box, another program)
        // is not leaving the box.
        // Nor is going to Cancel, which keeps nothing the box holds: Tab
        // reaches it from a box holding a number out of range.
        const bool toCancel = QApplication::focusWidget() == cmdCancel_;
        // A hidden dialog is closing, not being edited, so its boxes are not checked.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && isVisible() && !toCancel) {
            for (const NumberBox& n : numbers_) {
                if (n.edit != watched) continue;
                checking_ = true;
                CheckRange(n);
                checking_ = false;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmCodeFormatProps::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        QWidget* focus = focusWidget();
        // Only the tab widget or its tab bar counts as being on the tabs. Controls on a page have
        // the page as parent, so F1 on them opens the dialog's help page.
        const bool onTabs = focus && (focus == sstFormat_ || focus->parentWidget() == sstFormat_);
        showHelp(onTabs ? helpContext_ : kDialogHelpContext);
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmCodeFormatProps::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Balances the wait cursor that the launcher pushes before ShowSettings. The flag keeps a
    // second show from popping the override-cursor stack a second time.
    if (!cursorRestored_) {
        cursorRestored_ = true;
        QApplication::restoreOverrideCursor();
    }
}

void frmCodeFormatProps::done(int result) {
    // Cleared on every way of closing, so later calls to ShowSettings, ApplySettings, Load or Save
    // do not touch the object.
    CodeLines = nullptr;
    QDialog::done(result);
}

void frmCodeFormatProps::cmdOK_Click() {
    // A box out of range stops OK, and nothing is written to the object.
    if (!everyBoxInRange()) return;
    ApplySettings();
    OK = true;
    accept();
}

dialogs::FileRequest frmCodeFormatProps::settingsFileRequest(const char* title) const {
    dialogs::FileRequest r;
    r.title = title;
    // The initial folder is the macros folder beside the programs, and is left unset when the
    // program folder is unknown.
    if (const std::optional<vbfs::NativePath> folder = vbfs::programFolder())
        r.initialFolder = vbfs::suiteText(*folder / "macros");
    r.filter = "Format Settings(*.ksf)|*.ksf";
    r.fileName = "*.ksf";
    return r;
}

void frmCodeFormatProps::cmdLoad_Click() {
    QCoreApplication::processEvents();
    const auto file =
        dialogs::dialogService().chooseFileToOpen(this, settingsFileRequest("Load Code Format Settings From ..."));
    // The boxes are not range-checked here, because a successful load replaces every control
    // through ShowSettings.
    if (!file || !CodeLines) return;
    try {
        CodeLines->LoadSettings(*file);
    } catch (const automation::Error& e) {
        // A failed load leaves the dialog's controls as they were.
        dialogs::dialogService().message(this, e.description(), kCaption, mb::kOkCancel);
        return;
    }
    ShowSettings();
}

void frmCodeFormatProps::cmdSave_Click() {
    if (!everyBoxInRange()) return;
    QCoreApplication::processEvents();
    dialogs::FileRequest request = settingsFileRequest("Save Code Format Settings To...");
    request.defaultExtension = ".ksf";
    const auto file = dialogs::dialogService().chooseFileToSave(this, request);
    if (!file || !CodeLines) return;
    // The object receives the dialog's current values, so the saved file matches what is on
    // screen.
    ApplySettings();
    try {
        CodeLines->SaveSettings(*file);
    } catch (const automation::Error& e) {
        // A settings file the user asked for and did not get is worth a word.
        dialogs::dialogService().message(this, e.description(), kCaption, mb::kInformation);
    }
}

void frmCodeFormatProps::cmdHelp_Click() { showHelp(helpContext_); }

// The add-in's help file, beside the programs, at a context number.
void frmCodeFormatProps::showHelp(int context) {
    const std::optional<vbfs::NativePath> folder = vbfs::programFolder();
    // When the program folder is unknown, the help file name is passed on empty.
    const std::string helpFile = folder ? vbfs::suiteText(*folder / kHelpFile) : std::string();
    dialogs::dialogService().showHelp(this, helpFile, context, kAddInTitle);
}

void installFormatDialog() {
    ksCodeLines::setDialogLauncher([](ksCodeLines& lines) {
        // Each launch creates a new dialog on the stack, bound to the given ksCodeLines until
        // done() clears the pointer.
        frmCodeFormatProps dialog;
        dialog.CodeLines = &lines;
        // The wait cursor stays until the dialog's first showEvent restores it.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        dialog.ShowSettings();
        dialogs::dialogService().runModal(dialog);
    });
}

void setUpFormatter() {
    // Registers the formatter classes before the dialog launcher is installed.
    registerFormatterClasses();
    installFormatDialog();
}

}  // namespace ksformatter
