// The recent-file items of a File menu: one item per entry of the recent
// files, captioned with the full path, then a separator; they stand before
// the menu's Exit item. The main window and every tool-set window keep one
// each and rebuild it whenever the list changes.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class CFileList;
class QAction;
class QMenu;

class RecentFileMenu {
public:
    // `before` is the item the entries stand in front of; `open` is called
    // with an entry's caption when it is chosen.
    RecentFileMenu(QMenu* menu, QAction* before, std::function<void(const QString&)> open);
    void rebuild(const CFileList& files);
    // The captions shown, the trailing separator as "-".
    QStringList captions() const;
    QAction* item(int i) const { return items_.at(static_cast<std::size_t>(i)); }

private:
    QMenu* menu_;
    QAction* before_;
    std::function<void(const QString&)> open_;
    std::vector<QAction*> items_;
};
