// The layout the small dialogs of this folder share: their content on the
// left, their command buttons in a column at the right, the first of them
// the default button, and a fixed size.
#pragma once

#include <initializer_list>

class QDialog;
class QLayout;
class QPushButton;

namespace options {

void layOutWithButtonColumn(QDialog& dialog, QLayout* content, std::initializer_list<QPushButton*> buttons);

}  // namespace options
