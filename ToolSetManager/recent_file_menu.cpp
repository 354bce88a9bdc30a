/*
 * Keeps a menu's recent-file entries, placed before one fixed action and rebuilt wholesale from a
 * file list.
 */
#include "ToolSetManager/recent_file_menu.h"

#include <QAction>
#include <QMenu>

#include "common/vbhsettings/CFileList.h"
#include "vbfs/native_path.h"

RecentFileMenu::RecentFileMenu(QMenu* menu, QAction* before, std::function<void(const QString&)> open)
    : menu_(menu), before_(before), open_(std::move(open)) {}

void RecentFileMenu::rebuild(const CFileList& files) {
    // Deletes the previously inserted actions, separator included, so a rebuild never duplicates
    // entries.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) delete *it;
    items_.clear();
    // An empty list leaves no entries and no separator.
    if (files.Count() == 0) return;
    for (const std::string& entry : files) {
        // A path's "&" must show as itself, not as a mnemonic.
        QString path = vbfs::qtName(entry);
        auto* a = new QAction(QString(path).replace("&", "&&"), menu_);
        // The unescaped path is kept as data, so captions() reports "a&b" rather than "a&&b".
        a->setData(path);
        QObject::connect(a, &QAction::triggered, menu_, [this, path] { open_(path); });
        menu_->insertAction(before_, a);
        items_.push_back(a);
    }
    QAction* separator = new QAction(menu_);
    separator->setSeparator(true);
    menu_->insertAction(before_, separator);
    items_.push_back(separator);
}

QStringList RecentFileMenu::captions() const {
    QStringList out;
    for (QAction* a : items_) out << (a->isSeparator() ? QString("-") : a->data().toString());
    return out;
}
