#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>
#include <initializer_list>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QWidget;

// The application's one menu bar, defined once as a table. Every window that shows it
// gets its own QMenuBar built from the table; the items carry the table's names as their
// objectName, so a window finds them by name, binds its own handlers to them and runs its
// own enabling rule. The bar holds no handlers and no state of its own.
//
// Enabling runs whenever the window becomes active, before any of its menus opens and
// before a key press reaches the window's shortcuts: items the window binds start enabled
// when their automatic-enabling flag is on, every other item starts disabled, and then the
// window's rule runs. A disabled menu takes its entries with it. A disabled item's
// shortcut neither fires nor swallows its key, so a bare space still types a blank in a
// text field of a window that does not bind "Play Movie".
class MenuBar1
{
public:
    // Top menus are entries of kind Item with an empty parent. An entry whose text is "-"
    // is a separator line, whatever its kind (the Help menu's application-menu separator).
    // The quit, preferences and application-menu kinds only matter where the desktop has
    // an application menu (macOS); elsewhere they stay where the table puts them.
    enum class Kind { Item, Separator, Submenu, QuitItem, PreferencesItem, ApplicationMenuItem };

    struct Entry
    {
        QString parent; // the name of the top menu or submenu title it belongs to
        QString name;
        QString text;
        QString shortcut; // "Cmd+Shift+S", "space"; empty for none
        bool autoEnable;
        Kind kind;
    };

    // The one table, in order: each top menu followed by its entries, each submenu title
    // followed by its entries.
    static const QList<Entry> &entries();

    static bool isTopMenu(const Entry &entry) { return entry.parent.isEmpty(); }
    static bool isSeparator(const Entry &entry) { return entry.text == QLatin1String("-"); }
    static bool isMenu(const Entry &entry)
    {
        return isTopMenu(entry) || entry.kind == Kind::Submenu;
    }

    // The key of a shortcut in the table's notation: "Cmd" is Ctrl here, "space" the
    // space bar. An empty text gives an empty sequence.
    static QKeySequence keySequence(const QString &shortcut);

    // Builds the window's own bar from the table and sets it as the window's menu bar
    // (objectName "MenuBar1"; each QMenu, its menuAction and each QAction is named as its
    // item). A second call returns the bar already installed.
    static QMenuBar *install(QMainWindow *window);

    // The window's item of that name (a top menu or a submenu title gives its menu
    // action); nullptr when the window has no bar or no item bears the name.
    static QAction *item(const QWidget *window, const QString &name);
    // A top menu or submenu of the window's bar by name (e.g. "MovieMenu2", to pop it up
    // as a contextual menu); nullptr when there is none.
    static QMenu *menu(const QWidget *window, const QString &name);

    // The window's handler for an item: it runs when the item is chosen in that window.
    // It returns true when it handled the command.
    static void bind(QWidget *window, const QString &name, std::function<bool()> handler);
    // A window's table of items bound to handlers of its own, one row an item's name and the
    // member function that handles it.
    template<class Window>
    struct Handler
    {
        const char *name;
        bool (Window::*handler)();
    };
    template<class Window>
    static void bind(Window *window, std::initializer_list<Handler<Window>> handlers)
    {
        for (const Handler<Window> &row : handlers) {
            const auto handler = row.handler;
            bind(window, QString::fromLatin1(row.name), [window, handler] {
                return (window->*handler)();
            });
        }
    }
    // A window's table of items that only push one of its command buttons, one row an item's
    // name and the button's; push is the window's own push. The handlers return false.
    struct Push
    {
        const char *item;
        const char *button;
    };
    static void bindPushes(QWidget *window,
                           std::initializer_list<Push> items,
                           const std::function<bool(const QString &)> &push);
    static bool isBound(const QWidget *window, const QString &name);
    // Runs the window's handler for an item, as choosing the item does, and gives its
    // answer; false when the window binds none.
    static bool run(QWidget *window, const QString &name);

    // The window's own enabling rule; it sets Visible and Enabled of the items it cares
    // about each time it runs.
    static void setEnableMenuItems(QWidget *window, std::function<void()> rule);

    // Runs the enabling now (see above).
    static void updateMenus(QWidget *window);

    // The rule of every window but the main one, for its own enabling rule to call: the
    // "Movie Profile" menu hidden, and Quit, Album > Edit and Preferences disabled while
    // the window is in front.
    static void applySecondaryWindowRule(QWidget *window);
    // install() with applySecondaryWindowRule() as the window's enabling rule: the bar of a
    // secondary window that has no rule of its own.
    static void installWithSecondaryRule(QMainWindow *window);

    // A label shown as a menu text, and back: a lone "&" would otherwise become a mnemonic.
    static QString menuText(const QString &label);
    static QString labelOf(const QString &menuText);
};
