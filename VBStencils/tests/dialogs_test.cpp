// The two edit dialogs driven headless through Edit, as a user drives them:
// clicks, keys, the close box, in-place editing and the smallest size.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "VBStencils/CCodeTemplate.h"
#include "VBStencils/CPropertyTemplate.h"
#include "VBStencils/dialogs.h"
#include "VBStencils/frmEditCodeTemplate.h"
#include "VBStencils/frmEditPropTemplate.h"
#include "testsupport/recording_dialog_service.h"
#include "vbrt/twips.h"

using automation::Variant;

namespace {

// Runs Edit with `drive` acting on the shown dialog.
template <class Dialog>
void editWith(const std::function<void()>& edit, const std::function<void(Dialog&)>& drive) {
    // The driver is queued before edit() runs, so it is in place when Edit opens its dialog.
    testsupport::ScopedDialogService dialogs;
    dialogs->modalDrivers.push_back([&](QDialog& d) {
        // A failed ASSERT returns only from this lambda, so drive is skipped if the window never
        // shows.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        // The cast assumes the dialog shown is of the Dialog type the caller names.
        drive(static_cast<Dialog&>(d));
    });
    edit();
}

// close() sends a close event, as the title-bar close box does.
void closeBox(QDialog& d) { d.close(); }

// OK and Enter are the endings expected to keep the edits; the other three drop them.
enum class Ending { OK, Cancel, CloseBox, Escape, Enter };

void end(QDialog& d, QPushButton* ok, QPushButton* cancel, Ending how) {
    switch (how) {
    case Ending::OK: QTest::mouseClick(ok, Qt::LeftButton); break;
    case Ending::Cancel: QTest::mouseClick(cancel, Qt::LeftButton); break;
    case Ending::CloseBox: closeBox(d); break;
    case Ending::Escape: QTest::keyClick(&d, Qt::Key_Escape); break;
    // Return goes to the dialog itself, not to a button, so it works only through the default
    // button.
    case Ending::Enter: QTest::keyClick(&d, Qt::Key_Return); break;
    }
}

TEST(CodeTemplateDialog, OnlyOKTakesTheEdits) {
    struct Case {
        Ending how;
        const char* description;  // typed over the old one
        const char* expectedDescription;
        const char* expectedCode;
    };
    const Case cases[] = {
        // clang-format off
        {Ending::OK, "Renamed", "Renamed", "' new"},
        {Ending::Enter, "Entered", "Entered", "' new"},
        {Ending::OK, "bad?name", "Old", "' new"},  // the code is taken, the description refused
        {Ending::Cancel, "Renamed", "Old", "' old"},
        {Ending::Escape, "Renamed", "Old", "' old"},
        {Ending::CloseBox, "Renamed", "Old", "' old"},
        // clang-format on
    };
    // Each case gets a fresh template, so one case's edits never reach the next.
    for (const auto& c : cases) {
        CCodeTemplate t;
        t.setDescription("Old");
        t.setCode("' old");
        editWith<frmEditCodeTemplate>([&] { t.Edit(); },
                                      [&](frmEditCodeTemplate& d) {
                                          EXPECT_EQ(d.windowTitle(), "Edit Code Template");
                                          EXPECT_EQ(d.txtDescription->text(), "Old");
                                          EXPECT_EQ(d.txtCode->toPlainText(), "' old");
                                          // Selecting all before typing replaces the old text.
                                          d.txtDescription->selectAll();
                                          QTest::keyClicks(d.txtDescription, c.description);
                                          d.txtCode->selectAll();
                                          d.txtCode->setFocus();
                                          QTest::keyClicks(d.txtCode, "' new");
                                          // For Enter, focus goes back to the one-line
                                          // description, because in the code box Return would add
                                          // a line instead.
                                          if (c.how == Ending::Enter) d.txtDescription->setFocus();
                                          end(d, d.cmdOK, d.cmdCancel, c.how);
                                          // Every ending must hide the dialog.
                                          EXPECT_FALSE(d.isVisible());
                                      });
        // Streaming the enum's number names the failing case.
        EXPECT_EQ(t.Description(), c.expectedDescription) << static_cast<int>(c.how);
        EXPECT_EQ(t.Code(), c.expectedCode) << static_cast<int>(c.how);
    }
}

TEST(CodeTemplateDialog, TabIsDroppedAndLinesKeepCrLf) {
    CCodeTemplate t;
    t.setCode("Sub A()\r\nEnd Sub");
    editWith<frmEditCodeTemplate>([&] { t.Edit(); },
                                  [&](frmEditCodeTemplate& d) {
                                      d.txtCode->setFocus();
                                      d.txtCode->moveCursor(QTextCursor::End);
                                      // Tab is neither inserted nor taken as a focus move: the
                                      // focus check right after confirms it.
                                      QTest::keyClick(d.txtCode, Qt::Key_Tab);
                                      EXPECT_TRUE(d.txtCode->hasFocus());
                                      // The new line is returned as "\r\n", and so is the line
                                      // break already in the code: "Sub A()\r\nEnd Sub\r\n' x".
                                      QTest::keyClick(d.txtCode, Qt::Key_Return);
                                      QTest::keyClicks(d.txtCode, "' x");
                                      QTest::mouseClick(d.cmdOK, Qt::LeftButton);
                                  });
    EXPECT_EQ(t.Code(), "Sub A()\r\nEnd Sub\r\n' x");
}

// From the code box the keys still reach OK: Tab stays dropped there, but
// Ctrl+Tab moves on to OK and Enter there keeps the edit.
TEST(CodeTemplateDialog, CtrlTabLeavesTheCodeForOkAndEnterThereKeepsTheEdit) {
    CCodeTemplate t;
    t.setCode("Sub A()\r\nEnd Sub");
    editWith<frmEditCodeTemplate>([&] { t.Edit(); },
                                  [&](frmEditCodeTemplate& d) {
                                      // The dialog is made the active window, so the focus checks
                                      // below test real keyboard focus.
                                      QApplication::setActiveWindow(&d);
                                      d.txtCode->setFocus();
                                      d.txtCode->moveCursor(QTextCursor::End);
                                      QTest::keyClicks(d.txtCode, " ' caf");
                                      QTest::keyClick(d.txtCode, Qt::Key_Tab);
                                      EXPECT_TRUE(d.txtCode->hasFocus());
                                      // Only Ctrl+Tab leaves the code box; the ASSERT stops here
                                      // if it does not reach OK.
                                      QTest::keyClick(d.txtCode, Qt::Key_Tab, Qt::ControlModifier);
                                      ASSERT_TRUE(d.cmdOK->hasFocus());
                                      QTest::keyClick(d.cmdOK, Qt::Key_Return);
                                  });
    EXPECT_EQ(t.Code(), "Sub A()\r\nEnd Sub ' caf");
}

TEST(CodeTemplateDialog, SpringsBackToItsSmallestSizeAndArrangesItsControls) {
    frmEditCodeTemplate d;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    // The request is far below the minimum, so the size must spring back to 6120 by 4185 twips.
    d.resize(100, 100);
    QApplication::processEvents();
    EXPECT_EQ(d.width(), vbrt::pixelsOf(6120));
    EXPECT_EQ(d.height(), vbrt::pixelsOf(4185));
    d.resize(700, 500);
    QApplication::processEvents();
    // geometry().right() is the last pixel, so +1 is the outer edge; OK sits a 180-twip margin
    // from the right edge.
    EXPECT_EQ(d.cmdOK->geometry().right() + 1, 700 - vbrt::pixelsOf(180));
    EXPECT_EQ(d.cmdCancel->x(), d.cmdOK->x());
    EXPECT_EQ(d.txtCode->geometry().bottom() + 1, 500 - vbrt::pixelsOf(180));
    EXPECT_EQ(d.txtDescription->width(), d.txtCode->width());
    // The description box ends one margin, 180 twips, before OK.
    EXPECT_EQ(d.cmdOK->x() - (d.txtDescription->geometry().right() + 1), vbrt::pixelsOf(180));
    EXPECT_TRUE(d.cmdOK->isDefault());
    EXPECT_EQ(d.txtCode->font().family(), "Courier New");
}

class PropertyTemplateDialog : public ::testing::Test {
protected:
    // The template and its properties are shared_ptrs kept by the fixture, so the tests can
    // inspect each property after the dialog writes back.
    std::shared_ptr<CPropertyTemplate> t = std::make_shared<CPropertyTemplate>();
    std::shared_ptr<CProperty> caption, bold, unkeyed;
    void SetUp() override {
        t->ClassName = "CommandButton";
        t->setDescription("Button");
        caption = add("Caption", Variant("Go"), "Caption");
        // The key "Font.Bold" differs from PropertyName "Font", and the row shows the key.
        bold = add("Font", Variant(true), "Font.Bold", "Bold");
        // An empty key: its row shows "" in the Property column.
        unkeyed = add("Tag", Variant(int32_t(5)), "");
    }
    std::shared_ptr<CProperty> add(const char* name, Variant v, const char* key, const char* sub = nullptr) {
        auto p = std::make_shared<CProperty>();
        p->PropertyName = name;
        p->Value = v;
        // SubProperty is true exactly when a sub-property name is given.
        p->SubProperty = sub != nullptr;
        p->SubPropertyName = sub ? sub : "";
        t->properties()->items().Add(p, Variant(key));
        return p;
    }
    static QStringList column(QTreeWidget* list, int c) {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(c);
        return out;
    }
    // Opens the value of a row for editing with a double click and types.
    static QPoint cellCentre(frmEditPropTemplate& d, int row, int column) {
        // The cell's centre in viewport coordinates: x from the column's position and half its
        // width, y from the row's rectangle.
        QRect r = d.lvwProperties->visualItemRect(d.lvwProperties->topLevelItem(row));
        return QPoint(d.lvwProperties->columnViewportPosition(column) + d.lvwProperties->columnWidth(column) / 2,
                      r.center().y());
    }
    static void editValue(frmEditPropTemplate& d, int row, const QString& text) {
        const QPoint at = cellCentre(d, row, 0);
        // A single click selects the row before the double click that opens the editor.
        QTest::mouseClick(d.lvwProperties->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(d.lvwProperties->viewport(), Qt::LeftButton, {}, at);
        // The open editor is found as the focused widget; a failed ASSERT returns from editValue
        // only.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor) << "no editor open";
        editor->selectAll();
        QTest::keyClicks(editor, text);
        // Return commits the typed text into the row.
        QTest::keyClick(editor, Qt::Key_Return);
        // The next click is not taken as part of a double click.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
    }
};

TEST_F(PropertyTemplateDialog, TheTimerFillsTheListAndOKWritesEverythingBack) {
    editWith<frmEditPropTemplate>([&] { t->Edit(); },
                                  [&](frmEditPropTemplate& d) {
                                      EXPECT_EQ(d.windowTitle(), "Edit Property Template");
                                      // The list is still empty on the first look, because the 100
                                      // ms timer fills it.
                                      EXPECT_EQ(d.lvwProperties->topLevelItemCount(), 0);  // not before the timer
                                      EXPECT_TRUE(d.tmrPopulate->isActive());
                                      EXPECT_EQ(d.tmrPopulate->interval(), 100);
                                      // 250 ms is more than twice the timer's interval, so the
                                      // list is filled and the timer has stopped.
                                      QTest::qWait(250);
                                      EXPECT_FALSE(d.tmrPopulate->isActive());
                                      EXPECT_EQ(d.txtDescription->text(), "Button");
                                      EXPECT_EQ(d.txtClassName->text(), "CommandButton");
                                      EXPECT_EQ(d.lvwProperties->headerItem()->text(0), "Value");
                                      EXPECT_EQ(d.lvwProperties->headerItem()->text(1), "Property");
                                      // The value column shows the Boolean as "True" and the
                                      // number as "5".
                                      EXPECT_EQ(column(d.lvwProperties, 0), (QStringList{"Go", "True", "5"}));
                                      // The Property column shows each row's key, so the Tag row
                                      // shows "".
                                      EXPECT_EQ(column(d.lvwProperties, 1), (QStringList{"Caption", "Font.Bold", ""}));
                                      editValue(d, 0, "Stop");
                                      editValue(d, 2, "tagged");
                                      EXPECT_EQ(column(d.lvwProperties, 0), (QStringList{"Stop", "True", "tagged"}));
                                      // Clicking Delete leaves all three rows.
                                      QTest::mouseClick(d.cmdDelete, Qt::LeftButton);  // does nothing
                                      EXPECT_EQ(d.lvwProperties->topLevelItemCount(), 3);
                                      d.txtClassName->setText("Label");
                                      // "no*good" contains '*', so the description stays "Button"
                                      // while the class name still becomes "Label".
                                      d.txtDescription->setText("no*good");
                                      QTest::mouseClick(d.cmdOK, Qt::LeftButton);
                                      EXPECT_TRUE(d.OK);
                                  });
    EXPECT_EQ(caption->Value.toString(), "Stop");
    EXPECT_EQ(unkeyed->Value.toString(), "tagged");
    // Bold was never edited, but its Boolean value comes back as a String after OK.
    EXPECT_EQ(bold->Value.type(), automation::VarType::String);  // every value becomes text
    EXPECT_EQ(t->ClassName, "Label");
    EXPECT_EQ(t->Description(), "Button");
    EXPECT_EQ(t->properties()->items().Count(), 3);
}

TEST_F(PropertyTemplateDialog, OnlyTheValueColumnOpensAnEditor) {
    editWith<frmEditPropTemplate>([&] { t->Edit(); },
                                  [&](frmEditPropTemplate& d) {
                                      QTest::qWait(250);
                                      // Double clicks on the Property column of rows 0 and 1 must
                                      // not open an editor.
                                      for (int row : {0, 1}) {
                                          const QPoint at = cellCentre(d, row, 1);
                                          QTest::mouseClick(d.lvwProperties->viewport(), Qt::LeftButton, {}, at);
                                          QTest::mouseDClick(d.lvwProperties->viewport(), Qt::LeftButton, {}, at);
                                          EXPECT_FALSE(qobject_cast<QLineEdit*>(QApplication::focusWidget()))
                                              << "an editor opened on row " << row;
                                          // Waiting past the double-click interval keeps the next
                                          // click from joining this one.
                                          QTest::qWait(QApplication::doubleClickInterval() + 50);
                                      }
                                      // The value column still opens an editor on the same row.
                                      editValue(d, 1, "False");
                                      QTest::mouseClick(d.cmdOK, Qt::LeftButton);
                                  });
    EXPECT_EQ(bold->Value.toString(), "False");
    // Editing a value keeps the property filed under its key, as the same object.
    EXPECT_EQ(t->properties()->items().Item(Variant("Font.Bold")).toObject(), bold);
}

TEST_F(PropertyTemplateDialog, CancelAndTheCloseBoxChangeNothing) {
    // Each of these endings must drop the typed value and the class name alike.
    for (Ending how : {Ending::Cancel, Ending::CloseBox, Ending::Escape}) {
        editWith<frmEditPropTemplate>([&] { t->Edit(); },
                                      [&](frmEditPropTemplate& d) {
                                          QTest::qWait(250);
                                          editValue(d, 0, "Changed");
                                          d.txtClassName->setText("Label");
                                          end(d, d.cmdOK, d.cmdCancel, how);
                                          EXPECT_FALSE(d.OK);
                                      });
        EXPECT_EQ(caption->Value.toString(), "Go");
        // Bold is still a Boolean: no value was converted to text.
        EXPECT_EQ(bold->Value.type(), automation::VarType::Boolean);
        EXPECT_EQ(t->ClassName, "CommandButton");
    }
}

TEST_F(PropertyTemplateDialog, ColumnClicksSortAndFlip) {
    // A fourth row, added before Edit, so the timer lists four.
    add("Appearance", Variant(int32_t(0)), "Appearance");
    editWith<frmEditPropTemplate>(
        [&] { t->Edit(); },
        [&](frmEditPropTemplate& d) {
            QTest::qWait(250);
            QHeaderView* header = d.lvwProperties->header();
            auto clickColumn = [&](int c) {
                // The header section's centre in header-viewport coordinates.
                QPoint at(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() / 2);
                QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
            };
            clickColumn(1);  // another column: sorted in the current (ascending) order
            EXPECT_EQ(column(d.lvwProperties, 1), (QStringList{"", "Appearance", "Caption", "Font.Bold"}));
            clickColumn(1);  // again: reversed
            EXPECT_EQ(column(d.lvwProperties, 1), (QStringList{"Font.Bold", "Caption", "Appearance", ""}));
            // A new column keeps the order last used, now descending: True, Go, 5, 0.
            clickColumn(0);
            EXPECT_EQ(column(d.lvwProperties, 0), (QStringList{"True", "Go", "5", "0"}));
            QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
        });
}

TEST_F(PropertyTemplateDialog, AnEmptyTemplateWritesOnlyItsNames) {
    // The template has no properties and no description.
    auto empty = std::make_shared<CPropertyTemplate>();
    editWith<frmEditPropTemplate>([&] { empty->Edit(); },
                                  [&](frmEditPropTemplate& d) {
                                      QTest::qWait(250);
                                      EXPECT_EQ(d.lvwProperties->topLevelItemCount(), 0);
                                      d.txtDescription->setText("Fresh");
                                      d.txtClassName->setText("TextBox");
                                      // Return on the dialog is expected to end it as OK and take
                                      // both names.
                                      QTest::keyClick(&d, Qt::Key_Return);
                                  });
    // "Fresh" passes the description test, so it is taken.
    EXPECT_EQ(empty->Description(), "Fresh");
    EXPECT_EQ(empty->ClassName, "TextBox");
    EXPECT_EQ(empty->properties()->items().Count(), 0);
}

TEST_F(PropertyTemplateDialog, SpringsBackToItsSmallestSize) {
    frmEditPropTemplate d;
    // The dialog is shown directly, without Edit, so the fixture's template is set by hand.
    d.Template = t;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    // The dialog opens at 6540 by 4920 twips, larger than the minimum checked next.
    EXPECT_EQ(d.size(), QSize(vbrt::pixelsOf(6540), vbrt::pixelsOf(4920)));
    d.resize(50, 50);
    QApplication::processEvents();
    EXPECT_EQ(d.size(), QSize(vbrt::pixelsOf(6120), vbrt::pixelsOf(4185)));
    d.resize(800, 600);
    QApplication::processEvents();
    // This dialog's margin is 120 twips, against 180 in the code dialog.
    EXPECT_EQ(d.cmdOK->geometry().right() + 1, 800 - vbrt::pixelsOf(120));
    // Delete sits one margin below the bottom edge of Cancel.
    EXPECT_EQ(d.cmdDelete->y(), d.cmdCancel->geometry().bottom() + 1 + vbrt::pixelsOf(120));
    EXPECT_EQ(d.lvwProperties->geometry().bottom() + 1, 600 - vbrt::pixelsOf(120));
    EXPECT_EQ(d.lvwProperties->width(), d.txtClassName->width());
    // The value column starts 2540 twips wide.
    EXPECT_EQ(d.lvwProperties->columnWidth(0), vbrt::pixelsOf(2540));
}

}  // namespace
