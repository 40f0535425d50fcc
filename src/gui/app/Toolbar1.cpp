/*
 * Builds the main window's toolbar from a fixed table of rows. Each row becomes a button, a
 * separator or an expanding spacer, and is bound to the public member of the same name. The table
 * is converted once into items(), and the constructor walks it in order. field() finds a member by
 * the row's position in that list, so the table and the member list in field() must keep the same
 * order and length. Clicks on the toolbar's own actions come out as Action with the item's name;
 * Append adds later actions, and a choice from an appended action's menu comes out as
 * DropDownMenuAction.
 */
#include "gui/app/Toolbar1.h"

#include "gui/platform/FormLayout.h"
#include "gui/platform/Pictures.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>
#include <QVariant>

namespace {

// One item as written in the table, in plain C strings so the table needs no construction at
// start-up; items() turns each into an Item of QStrings.
struct Row
{
    const char *name;
    Toolbar1::Style style;
    const char *caption;
    const char *helpTag;
    const char *iconFile;
    const char *maskFile;
};

using S = Toolbar1::Style;

// clang-format off
const Row kRows[] = {
    {"ToolItemPreferences", S::PushButton,    "Preferences", "Click to open Preferences",                    "prefs.png",              ""},
    {"ToolItem1",           S::FlexibleSpace, "Untitled",    "",                                             "",                       ""},
    {"ToolItemCreate",      S::PushButton,    "Create",      "Click to create a new movie album",            "ToolCreate_final.png",   "ToolCreate_final_mask.jpg"},
    {"ToolItemDelete",      S::PushButton,    "Delete",      "Click to delete the selected movie album",     "ToolDelete_final.png",   "ToolDelete_final_mask.jpg"},
    {"ToolItemStat",        S::PushButton,    "Statistics",  "Click to show album statistics",               "ToolStat_final.png",     "ToolStat_final_mask.jpg"},
    {"ToolItem2",           S::Separator,     "Untitled",    "",                                             "",                       ""},
    {"ToolItemImport",      S::PushButton,    "Import",      "Click to import (list) a movie",               "ToolImport_final.png",   "ToolImport_final_mask.jpg"},
    {"ToolItemEdit",        S::PushButton,    "Edit",        "Click to edit the selected movie profile",     "ToolEdit_final.png",     "ToolEdit_final_mask.jpg"},
    {"ToolItemRemove",      S::PushButton,    "Remove",      "Click to remove (delist) the selected movie",  "ToolRemove_final.png",   "ToolRemove_final_mask.jpg"},
    {"ToolItemLaunch",      S::PushButton,    "Launch",      "Click to launch the selected movie",           "ToolLaunch_final.png",   "ToolLaunch_final_mask.jpg"},
    {"ToolItemLocate",      S::PushButton,    "Locate",      "Click to locate the selected movie",           "ToolLocate_final.png",   "ToolLocate_final_mask.jpg"},
    {"ToolItemTrash",       S::PushButton,    "Trash",       "Click to send the selected movie file to the trash can without deleting its profile",
                                                                                                             "ToolTrash_final.png",    "ToolTrash_final_mask.jpg"},
    {"ToolItem3",           S::Separator,     "Untitled",    "",                                             "",                       ""},
    {"ToolItemPlay",        S::PushButton,    "Play",        "Click to play the selected movie",             "ToolPlay_final.png",     "ToolPlay_final_final.jpg"},
    {"ToolItemInfo",        S::PushButton,    "Info",        "Click to show movie information",              "ToolInfo_final.png",     "ToolInfo_final_mask.jpg"},
    {"ToolItem4",           S::Separator,     "Untitled",    "",                                             "",                       ""},
    {"ToolItemURLMovie",    S::PushButton,    "uMovie",      "Click to open a URL movie",                    "ToolURLMovie_final.png", "ToolURLMovie_final_mask.jpg"},
};
// clang-format on

} // namespace

const QList<Toolbar1::Item> &Toolbar1::items()
{
    // Built on the first call from kRows, in table order, and kept for the program's life; C++
    // initialises a function-local static only once, even when first calls come from several
    // threads.
    static const QList<Item> all = [] {
        QList<Item> list;
        for (const Row &r : kRows)
            list.append({QString::fromLatin1(r.name),
                         r.style,
                         QString::fromLatin1(r.caption),
                         QString::fromLatin1(r.helpTag),
                         QString::fromLatin1(r.iconFile),
                         QString::fromLatin1(r.maskFile)});
        return list;
    }();
    return all;
}

Toolbar1::Toolbar1(QWidget *parent)
    : QToolBar(parent)
{
    setObjectName(QStringLiteral("Toolbar1"));
    // The bar stays fixed in the window, with captions under 32 x 32 icons.
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(32, 32));
    // Captions in the small size of toolbar labels: the eighteen items then stand in one row
    // at the main window's form width (816), with no overflow arrow.
    FormLayout::setTextSize(this, 11);

    // Each row yields one action: a spacer or separator action that addWidget or addSeparator has
    // already placed in the bar, or a new action owned by the toolbar for every other style.
    for (const Item &item : items()) {
        QAction *action = nullptr;
        switch (item.style) {
        case FlexibleSpace: {
            auto *space = new QWidget(this);
            // The expanding horizontal policy makes this blank widget take all spare width, so
            // Preferences stays at the left end and the rows after the spacer are pushed to the
            // right end.
            space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            action = addWidget(space);
            break;
        }
        case Separator:
            action = addSeparator();
            break;
        default:
            action = new QAction(this);
            break;
        }
        action->setObjectName(item.name);
        // The style code is kept as a plain int in a dynamic property, so code holding only the
        // QAction can tell a spacer (5) or separator (1) from a button (0).
        action->setProperty("Style", int(item.style));
        action->setEnabled(true);
        action->setText(item.caption);
        action->setToolTip(item.helpTag);
        // Separators and spacers entered the bar when they were made; a button's action is added
        // only here, after its text and tip are set, so every row keeps its table position.
        if (item.style == PushButton) {
            // A missing picture leaves the button without an icon.
            const QPixmap icon = Pictures::pixmap(item.iconFile, item.maskFile);
            if (!icon.isNull())
                action->setIcon(QIcon(icon));
            addAction(action);
        }
        // Stores the action in the member whose name matches the row, e.g. the row
        // "ToolItemCreate" fills ToolItemCreate.
        field(item.name) = action;
    }

    // actionTriggered fires for actions in the bar; onActionTriggered narrows it before raising
    // Action.
    connect(this, &QToolBar::actionTriggered, this, &Toolbar1::onActionTriggered);
}

Toolbar1::~Toolbar1() = default;

// Finds the member by position: the index of name in items() picks the same index in fields, so
// "ToolItemStat", fifth in the table, yields a reference to ToolItemStat.
QAction *&Toolbar1::field(const QString &name)
{
    static QAction *none = nullptr;
    QAction **const fields[] = {&ToolItemPreferences,
                                &ToolItem1,
                                &ToolItemCreate,
                                &ToolItemDelete,
                                &ToolItemStat,
                                &ToolItem2,
                                &ToolItemImport,
                                &ToolItemEdit,
                                &ToolItemRemove,
                                &ToolItemLaunch,
                                &ToolItemLocate,
                                &ToolItemTrash,
                                &ToolItem3,
                                &ToolItemPlay,
                                &ToolItemInfo,
                                &ToolItem4,
                                &ToolItemURLMovie};
    const QList<Item> &all = items();
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all.at(i).name == name)
            return *fields[i];
    }
    // An unknown name stops a debug build; in a release build the caller writes into a shared
    // static pointer, and no member changes.
    Q_ASSERT(false);
    return none;
}

void Toolbar1::Append(QAction *item)
{
    addAction(item);
    QMenu *menu = item->menu();
    // A plain action needs nothing more than being added.
    if (!menu)
        return;
    // The button exists only once addAction has run. InstantPopup makes a click open the menu at
    // once instead of triggering the action.
    if (auto *button = qobject_cast<QToolButton *>(widgetForAction(item)))
        button->setPopupMode(QToolButton::InstantPopup);
    // Pairs the menu's chosen entry with the toolbar item that owns the menu; the connection ends
    // when either the toolbar or the menu is destroyed.
    connect(menu, &QMenu::triggered, this, [this, item](QAction *chosen) {
        Q_EMIT DropDownMenuAction(item, chosen);
    });
}

// A choice from a drop-down menu also reaches the toolbar as a triggered action; only the
// toolbar's own items are clicks.
void Toolbar1::onActionTriggered(QAction *action)
{
    // Action carries objectName(), so receivers compare it against table names such as
    // "ToolItemPlay".
    if (actions().contains(action))
        Q_EMIT Action(action->objectName());
}
