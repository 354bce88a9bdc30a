/*
 * Puts the content on the left, taking any spare width, then 8 pixels of space, then the buttons
 * in a column held to the top by a trailing stretch.
 */
#include "addin/host/vbhoptions/dialog_layout.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace options {

void layOutWithButtonColumn(QDialog& dialog, QLayout* content, std::initializer_list<QPushButton*> buttons) {
    auto* column = new QVBoxLayout;
    bool first = true;
    for (QPushButton* button : buttons) {
        // Enter presses the first button wherever the focus is.
        button->setDefault(first);
        button->setAutoDefault(first);
        first = false;
        column->addWidget(button);
    }
    column->addStretch(1);
    auto* outer = new QHBoxLayout(&dialog);
    outer->addLayout(content, 1);
    outer->addSpacing(8);
    outer->addLayout(column);
    // The dialog is held at its layout's size hint, so the user can't resize it.
    outer->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace options
