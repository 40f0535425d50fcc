#pragma once

#include <QList>
#include <QString>
#include <QToolBar>

class QAction;

// The main window's toolbar: seventeen items, each named, captioned, with a help tag and
// (for the command buttons) a masked icon. It does no command work: a click raises Action
// with the item's name, and a choice from a drop-down item's menu raises
// DropDownMenuAction.
class Toolbar1 : public QToolBar
{
    Q_OBJECT

public:
    // The style codes of the items.
    enum Style { PushButton = 0, Separator = 1, DropDown = 3, FlexibleSpace = 5 };

    struct Item
    {
        QString name;
        Style style;
        QString caption;
        QString helpTag;
        QString iconFile; // empty for none
        QString maskFile; // empty for none
    };

    // The seventeen items, in the order they stand.
    static const QList<Item> &items();

    explicit Toolbar1(QWidget *parent = nullptr);
    ~Toolbar1() override;

    QAction *ToolItemPreferences = nullptr;
    QAction *ToolItem1 = nullptr;
    QAction *ToolItemCreate = nullptr;
    QAction *ToolItemDelete = nullptr;
    QAction *ToolItemStat = nullptr;
    QAction *ToolItem2 = nullptr;
    QAction *ToolItemImport = nullptr;
    QAction *ToolItemEdit = nullptr;
    QAction *ToolItemRemove = nullptr;
    QAction *ToolItemLaunch = nullptr;
    QAction *ToolItemLocate = nullptr;
    QAction *ToolItemTrash = nullptr;
    QAction *ToolItem3 = nullptr;
    QAction *ToolItemPlay = nullptr;
    QAction *ToolItemInfo = nullptr;
    QAction *ToolItem4 = nullptr;
    QAction *ToolItemURLMovie = nullptr;

    // Adds an item at the end of the row. An item that carries a menu becomes a drop-down
    // button: a click opens the menu, and a choice from it raises DropDownMenuAction.
    void Append(QAction *item);

Q_SIGNALS:
    void Action(const QString &itemName);
    void DropDownMenuAction(QAction *item, QAction *chosenMenuItem);

private:
    QAction *&field(const QString &name);
    void onActionTriggered(QAction *action);
};
