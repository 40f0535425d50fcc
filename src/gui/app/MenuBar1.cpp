/*
 * Builds each window's menu bar from one static table and keeps, per window, a MenuState object
 * that holds its actions, menus, handlers and enabling rule. MenuState::obtain creates that state
 * on demand, so bind() and setEnableMenuItems() may run before or after install(), which builds
 * the bar only once. Enabling runs in MenuState::update when the window is activated, when any of
 * its menus is about to show, when the application-wide ShortcutWatcher sees a key about to be
 * looked up, or when updateMenus() is called. A triggered item goes through dispatch to run(),
 * which calls the handler bound at that moment. States are found through a global hash keyed by
 * window; each state is a child of its window and leaves the hash when it is destroyed.
 */
#include "gui/app/MenuBar1.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace {

using Kind = MenuBar1::Kind;

// One table row as plain C strings, turned into a MenuBar1::Entry by entries() on first use; the
// fields follow the column headings of kRows.
struct Row
{
    // Name of the top menu or submenu title the row belongs to; empty for a top menu.
    const char *parent;
    const char *name;
    const char *text;
    // Table notation such as "Cmd+Shift+S" or "space", turned into a key by keySequence(); empty
    // for none.
    const char *shortcut;
    // Whether a bound item starts enabled before the window's rule runs; when off, the item stays
    // disabled until the rule enables it.
    bool autoEnable;
    Kind kind;
};

// Short names so that the auto column of kRows lines up.
constexpr bool on = true;
constexpr bool off = false;

// clang-format off
const Row kRows[] = {
    // parent                    name                      text                       shortcut         auto  kind
    {"",                       "FileMenu",               "&File",                   "",              off, Kind::Item},
    {"FileMenu",               "FileNew",                "New Album",               "Cmd+N",         on,  Kind::Item},
    {"FileMenu",               "FileClose",              "Close",                   "Cmd+W",         on,  Kind::Item},
    {"FileMenu",               "UntitledSeparator0",     "-",                       "",              on,  Kind::Separator},
    {"FileMenu",               "FileSave",               "Save",                    "Cmd+S",         off, Kind::Item},
    {"FileMenu",               "FileSaveAs",             "Save As...",              "Cmd+Shift+S",   on,  Kind::Item},
    {"FileMenu",               "UntitledSeparator1",     "-",                       "",              on,  Kind::Separator},
    {"FileMenu",               "FileImport",             "Import",                  "",              on,  Kind::Item},
    {"FileMenu",               "FileExport",             "Export...",               "",              on,  Kind::Item},
    {"FileMenu",               "UntitledSeparator",      "-",                       "",              on,  Kind::Separator},
    {"FileMenu",               "FileQuit",               "Quit",                    "Cmd+Q",         on,  Kind::QuitItem},

    {"",                       "EditMenu",               "&Edit",                   "",              off, Kind::Item},
    {"EditMenu",               "EditUndo",               "Undo",                    "Cmd+Z",         off, Kind::Item},
    {"EditMenu",               "EditRedo",               "Redo",                    "Cmd+Shift+Z",   off, Kind::Item},
    {"EditMenu",               "UntitledMenu0",          "-",                       "",              off, Kind::Separator},
    {"EditMenu",               "EditCut",                "Cut",                     "Cmd+X",         off, Kind::Item},
    {"EditMenu",               "EditCopy",               "Copy",                    "Cmd+C",         off, Kind::Item},
    {"EditMenu",               "EditPaste",              "Paste",                   "Cmd+V",         off, Kind::Item},
    {"EditMenu",               "EditClear",              "Clear",                   "",              off, Kind::Item},
    {"EditMenu",               "EditSelectAll",          "Select All",              "Cmd+A",         on,  Kind::Item},

    {"",                       "ViewMenu",               "View",                    "",              on,  Kind::Item},
    {"ViewMenu",               "View25",                 "25%",                     "",              on,  Kind::Item},
    {"ViewMenu",               "View50",                 "50%",                     "",              on,  Kind::Item},
    {"ViewMenu",               "ViewNormal",             "Normal",                  "",              on,  Kind::Item},
    {"ViewMenu",               "View150",                "150%",                    "",              on,  Kind::Item},
    {"ViewMenu",               "View200",                "200%",                    "",              on,  Kind::Item},

    {"",                       "AlbumMenu",              "Album",                   "",              on,  Kind::Item},
    {"AlbumMenu",              "AlbumNew",               "New",                     "",              on,  Kind::Item},
    {"AlbumMenu",              "AlbumDelete",            "Delete",                  "",              on,  Kind::Item},
    {"AlbumMenu",              "AlbumEdit",              "Edit",                    "",              on,  Kind::Item},
    {"AlbumMenu",              "UntitledSeparator2",     "-",                       "",              on,  Kind::Separator},
    {"AlbumMenu",              "AlbumShowStatistics",    "Show Statistics",         "",              on,  Kind::Item},

    {"",                       "MovieMenu",              "Movie",                   "",              on,  Kind::Item},
    {"MovieMenu",              "MovieShowMovieInfo",     "Show Movie Info",         "Cmd+I",         on,  Kind::Item},
    {"MovieMenu",              "UntitledSeparator8",     "-",                       "",              on,  Kind::Separator},
    {"MovieMenu",              "MovieOpenURL",           "Open URL",                "",              on,  Kind::Submenu},
    {"MovieOpenURL",           "OpenURLMovie",           "Open URL Movie",          "",              on,  Kind::Item},
    {"MovieOpenURL",           "UntitledSeparator11",    "-",                       "",              on,  Kind::Separator},
    {"MovieOpenURL",           "OpenURLOpen1",           "Open1",                   "",              on,  Kind::Item},
    {"MovieOpenURL",           "OpenURLOpen2",           "Open2",                   "",              on,  Kind::Item},
    {"MovieOpenURL",           "OpenURLOpen3",           "Open3",                   "",              on,  Kind::Item},
    {"MovieOpenURL",           "OpenURLOpen4",           "Open4",                   "",              on,  Kind::Item},
    {"MovieOpenURL",           "OpenURLOpen5",           "Open5",                   "",              on,  Kind::Item},
    {"MovieMenu",              "UntitledSeparator10",    "-",                       "",              on,  Kind::Separator},
    {"MovieMenu",              "MovieProportional",      "Proportional Resizing",   "",              on,  Kind::Submenu},
    {"MovieProportional",      "MovieProportionalOn",    "On",                      "",              on,  Kind::Item},
    {"MovieProportional",      "MovieProportionalOff",   "Off",                     "",              on,  Kind::Item},
    {"MovieMenu",              "UntitledSeparator9",     "-",                       "",              on,  Kind::Separator},
    {"MovieMenu",              "MovieCurrentResolution", "Current Resolution",      "",              on,  Kind::Submenu},
    {"MovieCurrentResolution", "CurrentResolutionShow",  "Show Current Resolution", "",              on,  Kind::Item},
    {"MovieCurrentResolution", "CurrentResolutionHide",  "Hide Current Resolution", "",              on,  Kind::Item},
    {"MovieMenu",              "MovieNormalResolution",  "Normal Resolution",       "",              on,  Kind::Submenu},
    {"MovieNormalResolution",  "NormalResolutionShow",   "Show Normal Resolution",  "",              on,  Kind::Item},
    {"MovieNormalResolution",  "NormalResolutionHide",   "Hide Normal Resolution",  "",              on,  Kind::Item},
    {"MovieMenu",              "UntitledSeparator3",     "-",                       "",              on,  Kind::Separator},
    {"MovieMenu",              "MovieHalfSize",          "Half Size",               "Cmd+Shift+1",   on,  Kind::Item},
    {"MovieMenu",              "MovieActualSize",        "Actual Size",             "Cmd+Shift+2",   on,  Kind::Item},
    {"MovieMenu",              "MovieDoubleSize",        "Double Size",             "Cmd+Shift+3",   on,  Kind::Item},
    {"MovieMenu",              "MovieFitScreen",         "Fit to Screen",           "Cmd+Shift+4",   on,  Kind::Item},
    {"MovieMenu",              "MovieFullScreen",        "Full Screen",             "Cmd+Shift+5",   on,  Kind::Item},
    {"MovieMenu",              "UntitledSeparator7",     "-",                       "",              on,  Kind::Separator},
    {"MovieMenu",              "MoviePlay",              "Play Movie",              "space",         on,  Kind::Item},
    {"MovieMenu",              "MovieStopMovie",         "Stop Movie",              "Shift+space",   on,  Kind::Item},
    {"MovieMenu",              "UntitledSeparator6",     "-",                       "",              on,  Kind::Separator},
    {"MovieMenu",              "MoviePlaySpeed",         "Play Speed",              "",              on,  Kind::Submenu},
    {"MoviePlaySpeed",         "PlaySpeedHalf",          "Half",                    "Cmd+1",         on,  Kind::Item},
    {"MoviePlaySpeed",         "PlaySpeedNormal",        "Normal",                  "Cmd+2",         on,  Kind::Item},
    {"MoviePlaySpeed",         "PlaySpeedDouble",        "Double",                  "Cmd+3",         on,  Kind::Item},
    {"MoviePlaySpeed",         "PlaySpeedReverse",       "Reverse",                 "Cmd+4",         on,  Kind::Item},
    {"MovieMenu",              "UntitledSeparator4",     "-",                       "",              on,  Kind::Separator},
    {"MovieMenu",              "MovieGotoBeginning",     "Go to Beginning",         "",              on,  Kind::Item},
    {"MovieMenu",              "MovieGotoEnd",           "Go to End",               "",              on,  Kind::Item},
    {"MovieMenu",              "UntitledSeparator5",     "-",                       "",              on,  Kind::Separator},
    {"MovieMenu",              "UntitledItem1",          "Take Screenshot",         "",              on,  Kind::Submenu},
    {"UntitledItem1",          "MovieTakeScreenshot",    "Take Single Screenshot",  "Cmd+T",         on,  Kind::Item},
    {"UntitledItem1",          "MovieTakeRandom",        "Take Random Screenshot",  "Cmd+Shift+T",   on,  Kind::Item},

    {"",                       "MovieMenu2",             "Movie Profile",           "",              on,  Kind::Item},
    {"MovieMenu2",             "MovieProfileEdit",       "Edit",                    "",              on,  Kind::Item},
    {"MovieMenu2",             "MovieProfileRemove",     "Remove",                  "",              on,  Kind::Item},
    {"MovieMenu2",             "UntitledSeparator12",    "-",                       "",              on,  Kind::Separator},
    {"MovieMenu2",             "MovieProfileExport",     "Export Screenshot",       "",              on,  Kind::Item},
    {"MovieMenu2",             "UntitledSeparator14",    "-",                       "",              on,  Kind::Separator},
    {"MovieMenu2",             "MovieProfileLaunch",     "Launch",                  "",              on,  Kind::Item},
    {"MovieMenu2",             "MovieProfileLocate",     "Locate",                  "",              on,  Kind::Item},
    {"MovieMenu2",             "MovieProfileTrash",      "Trash",                   "",              on,  Kind::Item},
    {"MovieMenu2",             "UntitledSeparator13",    "-",                       "",              on,  Kind::Separator},
    {"MovieMenu2",             "MovieProfilePlay",       "Play",                    "",              on,  Kind::Item},

    {"",                       "WindowMenu",             "Window",                  "",              on,  Kind::Item},
    {"WindowMenu",             "WindowNormal",           "Normal",                  "",              on,  Kind::Item},
    {"WindowMenu",             "WindowFitScreen",        "Fit to Screen",           "",              on,  Kind::Item},
    {"WindowMenu",             "WindowFull",             "Full",                    "",              on,  Kind::Item},

    {"",                       "HelpMenu",               "Help",                    "",              on,  Kind::Item},
    {"HelpMenu",               "HelpAbout",              "About VidoriumX",         "",              on,  Kind::ApplicationMenuItem},
    {"HelpMenu",               "HelpCheckUpdate",        "Check Update",            "",              on,  Kind::ApplicationMenuItem},
    {"HelpMenu",               "HelpDownload",           "Download Vidorium",       "",              on,  Kind::ApplicationMenuItem},
    {"HelpMenu",               "Separator1",             "-",                       "",              on,  Kind::ApplicationMenuItem},
    {"HelpMenu",               "HelpPrefs",              "Preferences...",          "Cmd+,",         on,  Kind::PreferencesItem},
    {"HelpMenu",               "HelpGuide",              "User's Guide",            "",              on,  Kind::Item},
    {"HelpMenu",               "HelpSupport",            "Support",                 "",              on,  Kind::Item},
};
// clang-format on

const QHash<QString, qsizetype> &entryIndex()
{
    // Built once on first call and maps each entry name to its position in entries(), so bind()
    // finds an entry's row without scanning the table; QHash::insert keeps the last index for a
    // repeated name.
    static const QHash<QString, qsizetype> index = [] {
        QHash<QString, qsizetype> h;
        const QList<MenuBar1::Entry> &all = MenuBar1::entries();
        for (qsizetype i = 0; i < all.size(); ++i)
            h.insert(all.at(i).name, i);
        return h;
    }();
    return index;
}

// Where the desktop has an application menu, the kinds move their items there.
QAction::MenuRole roleOf(Kind kind)
{
    // Every other kind, including Item and Submenu, gets NoRole, so the platform leaves it where
    // the table puts it.
    switch (kind) {
    case Kind::QuitItem:
        return QAction::QuitRole;
    case Kind::PreferencesItem:
        return QAction::PreferencesRole;
    case Kind::ApplicationMenuItem:
        return QAction::ApplicationSpecificRole;
    default:
        return QAction::NoRole;
    }
}

// A window's bar, its handlers and its enabling rule.
class MenuState : public QObject
{
    Q_OBJECT

public:
    explicit MenuState(QWidget *window);
    ~MenuState() override;

    // Looks up an existing state only; nullptr for a null window or one that never got a state.
    static MenuState *of(const QWidget *window);
    // Creates the state on first need, so handlers and a rule can be stored before install()
    // builds the bar.
    static MenuState *obtain(QWidget *window);

    void build(QMainWindow *mainWindow);
    void applyBaseline(const MenuBar1::Entry &entry);
    void update();
    void dispatch(const QString &name);

    // The window the state is parented to and watches; also its key in states().
    QWidget *window;
    // Null before build(), and null again if the bar is deleted, which update() checks before it
    // touches any action.
    QPointer<QMenuBar> bar;
    // Every built entry by name: items, separators, and the menuAction of each top menu and
    // submenu.
    QHash<QString, QAction *> actions;
    QHash<QString, QMenu *> menus;
    // Handlers by entry name; presence here is what lets an item's baseline be enabled.
    QHash<QString, std::function<bool()>> handlers;
    // The window's enabling rule, run by update() after the baseline and before menus pass their
    // state to their entries.
    std::function<void()> rule;
    // Set while update() runs, so a nested call, for instance from an event the rule causes,
    // returns at once.
    bool updating = false;

protected:
    // Installed on the window by the constructor; only WindowActivate of the window itself
    // triggers update().
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Global registry from window to its state; the MenuState constructor adds to it and its
// destructor removes from it.
QHash<const QWidget *, MenuState *> &states()
{
    static QHash<const QWidget *, MenuState *> h;
    return h;
}

// The framework prepares the menus before it looks a key up among the shortcuts, so that
// a shortcut follows the enabling of the moment. The key first reaches the focus widget
// as a ShortcutOverride; that is the point just before the lookup.
class ShortcutWatcher : public QObject
{
public:
    // Installs one filter on the whole application, owned by qApp; nothing is installed while no
    // application object exists, and the QPointer lets a later call install a new watcher once the
    // old one is gone.
    static void ensureInstalled()
    {
        static QPointer<ShortcutWatcher> watcher;
        if (!watcher && qApp) {
            watcher = new ShortcutWatcher;
            watcher->setParent(qApp);
            qApp->installEventFilter(watcher);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Every path returns false, so the event is never consumed and the normal shortcut
        // handling goes on.
        if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType())
            return false;
        // Like the shortcut map, a modifier key alone is no shortcut.
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The range from Key_Shift to Key_ScrollLock holds the modifier and lock keys.
        if ((key >= Qt::Key_Shift && key <= Qt::Key_ScrollLock) || key == Qt::Key_unknown)
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        // The event climbs from the focus widget to its window; run once, at its first stop.
        QWidget *focus = QApplication::focusWidget();
        // With a focus widget, only the delivery to that widget passes; with none, only the
        // delivery to a window. Example: with focus in a line edit, the event reaches the line
        // edit first and then its parents, and only the line edit's delivery runs the update.
        if (focus ? widget != focus : !widget->isWindow())
            return false;
        // Uses the top-level window of the widget, so a key in a window that has no state updates
        // nothing.
        if (MenuState *state = MenuState::of(widget->window()))
            state->update();
        return false;
    }
};

// Parented to the window, so the state, and with it its registry entry, goes when the window is
// destroyed.
MenuState::MenuState(QWidget *w)
    : QObject(w)
    , window(w)
{
    setObjectName(QStringLiteral("MenuBar1State"));
    states().insert(w, this);
    // Lets eventFilter see the window's own activation.
    w->installEventFilter(this);
}

// Keeps the registry from pointing at a destroyed state.
MenuState::~MenuState()
{
    states().remove(window);
}

MenuState *MenuState::of(const QWidget *window)
{
    // A null window gives nullptr without a hash lookup.
    return window ? states().value(window) : nullptr;
}

MenuState *MenuState::obtain(QWidget *window)
{
    MenuState *state = of(window);
    return state ? state : new MenuState(window);
}

// Walks the table in order, so a menu is created before the entries that name it as parent; the
// assert checks this in debug builds.
void MenuState::build(QMainWindow *mainWindow)
{
    bar = new QMenuBar(mainWindow);
    bar->setObjectName(QStringLiteral("MenuBar1"));
    for (const MenuBar1::Entry &e : MenuBar1::entries()) {
        QMenu *parent = MenuBar1::isTopMenu(e) ? nullptr : menus.value(e.parent);
        Q_ASSERT(MenuBar1::isTopMenu(e) || parent);
        if (MenuBar1::isMenu(e)) {
            // Top menus are parented to the bar and submenus to their parent menu, so Qt deletes
            // them with the bar.
            QMenu *m = parent ? new QMenu(e.text, parent) : new QMenu(e.text, bar);
            m->setObjectName(e.name);
            // The menuAction shares the entry name, so item() and update() reach menus through
            // actions as well.
            m->menuAction()->setObjectName(e.name);
            if (parent)
                parent->addMenu(m);
            else
                bar->addMenu(m);
            // Every menu, top or sub, runs the enabling again just before it opens.
            connect(m, &QMenu::aboutToShow, this, &MenuState::update);
            menus.insert(e.name, m);
            actions.insert(e.name, m->menuAction());
            // Menus skip applyBaseline here; their actions start enabled, which is what the
            // baseline would set.
            continue;
        }
        // parent is never null here: only top menus lack one, and every top menu took the branch
        // above.
        auto *action = new QAction(parent);
        action->setObjectName(e.name);
        // A text of "-" outweighs the kind, so the Help menu's ApplicationMenuItem separator gets
        // no text, role or handler.
        if (MenuBar1::isSeparator(e)) {
            action->setSeparator(true);
        } else {
            action->setText(e.text);
            action->setShortcut(MenuBar1::keySequence(e.shortcut));
            action->setMenuRole(roleOf(e.kind));
            const QString name = e.name;
            // The name is captured by value and the handler is looked up only when the item fires;
            // the handler's answer is dropped.
            connect(action, &QAction::triggered, this, [this, name] { dispatch(name); });
        }
        parent->addAction(action);
        actions.insert(e.name, action);
        // A handler bound before install() already sits in handlers, so such an item can start
        // enabled right here.
        applyBaseline(e);
    }
    mainWindow->setMenuBar(bar);
}

// An item's state before the window's rule: on when the window binds it and its
// automatic-enabling flag is on. Menus open; the rule closes them.
void MenuState::applyBaseline(const MenuBar1::Entry &entry)
{
    // Returns when the bar is not built yet, so bind() before install() only stores the handler.
    QAction *action = actions.value(entry.name);
    if (!action || MenuBar1::isSeparator(entry))
        return;
    // Menus are reset to enabled each time, so a menu the rule disabled once opens again unless
    // the rule disables it again.
    if (MenuBar1::isMenu(entry))
        action->setEnabled(true);
    else
        action->setEnabled(entry.autoEnable && handlers.contains(entry.name));
}

void MenuState::update()
{
    // Does nothing before build() and during a nested call.
    if (!bar || updating)
        return;
    updating = true;
    const QList<MenuBar1::Entry> &all = MenuBar1::entries();
    // The baseline resets every built entry, so whatever the rule set last time is undone before
    // it runs again.
    for (const MenuBar1::Entry &e : all)
        applyBaseline(e);
    if (rule)
        rule();
    // A disabled menu disables its entries, shortcuts included. Parents come before their
    // entries in the table, so one pass reaches every level. A hidden menu (which Qt also
    // reports as disabled) keeps its entries: it still pops up as a contextual menu.
    for (const MenuBar1::Entry &e : all) {
        if (MenuBar1::isTopMenu(e) || MenuBar1::isSeparator(e))
            continue;
        // An entry of a top menu looks up the top menu's action; an entry of a submenu looks up
        // the submenu title, which this same pass may already have disabled.
        QAction *parent = actions.value(e.parent);
        // Example: when the rule disables MovieMenu, the MovieOpenURL title below it is disabled
        // here, and later in the pass OpenURLMovie, whose parent is that title, is disabled as
        // well.
        if (parent && parent->isVisible() && !parent->isEnabled())
            actions.value(e.name)->setEnabled(false);
    }
    updating = false;
}

// Goes through run(), so the handler bound at trigger time runs, even one bound or replaced after
// build().
void MenuState::dispatch(const QString &name)
{
    MenuBar1::run(window, name);
}

bool MenuState::eventFilter(QObject *watched, QEvent *event)
{
    // Returns false, so the window still handles its own activation.
    if (watched == window && event->type() == QEvent::WindowActivate)
        update();
    return false;
}

} // namespace

// Converted once on first call; parents, names and shortcuts are read as Latin-1, and texts as
// UTF-8.
const QList<MenuBar1::Entry> &MenuBar1::entries()
{
    static const QList<Entry> all = [] {
        QList<Entry> list;
        for (const Row &r : kRows)
            list.append({QString::fromLatin1(r.parent),
                         QString::fromLatin1(r.name),
                         QString::fromUtf8(r.text),
                         QString::fromLatin1(r.shortcut),
                         r.autoEnable,
                         r.kind});
        return list;
    }();
    return all;
}

// Example: "Cmd+Shift+S" splits into Cmd, Shift and S; Cmd becomes Ctrl, giving "Ctrl+Shift+S",
// and "Shift+space" gives "Shift+Space".
QKeySequence MenuBar1::keySequence(const QString &shortcut)
{
    if (shortcut.isEmpty())
        return {};
    QStringList parts = shortcut.split(QLatin1Char('+'));
    // The last part is the key and every earlier part a modifier.
    const QString key = parts.takeLast();
    QStringList portable;
    for (const QString &modifier : std::as_const(parts)) {
        if (modifier == QLatin1String("Cmd"))
            portable.append(QStringLiteral("Ctrl"));
        else
            portable.append(modifier);
    }
    // Only a lowercase "space" in the key position is renamed; other key names pass as written.
    portable.append(key == QLatin1String("space") ? QStringLiteral("Space") : key);
    // PortableText parses the English key names; on macOS Qt maps Ctrl to the Command key.
    return QKeySequence::fromString(portable.join(QLatin1Char('+')), QKeySequence::PortableText);
}

QMenuBar *MenuBar1::install(QMainWindow *window)
{
    // Reuses a state that bind() or setEnableMenuItems() made earlier, and builds only while it
    // has no bar.
    MenuState *state = MenuState::obtain(window);
    if (!state->bar)
        state->build(window);
    // The application-wide watcher is installed on the first install() of any window.
    ShortcutWatcher::ensureInstalled();
    return state->bar;
}

// nullptr for a window without a state, and for a name that was never built.
QAction *MenuBar1::item(const QWidget *window, const QString &name)
{
    MenuState *state = MenuState::of(window);
    return state ? state->actions.value(name) : nullptr;
}

QMenu *MenuBar1::menu(const QWidget *window, const QString &name)
{
    MenuState *state = MenuState::of(window);
    return state ? state->menus.value(name) : nullptr;
}

// Replaces any earlier handler for the name; a name not in the table is stored but has no item to
// enable.
void MenuBar1::bind(QWidget *window, const QString &name, std::function<bool()> handler)
{
    MenuState *state = MenuState::obtain(window);
    state->handlers.insert(name, std::move(handler));
    // Recomputes only this entry's baseline at once, so a bind after install() shows without
    // waiting for the next update.
    const auto at = entryIndex().constFind(name);
    if (at != entryIndex().constEnd())
        state->applyBaseline(entries().at(*at));
}

void MenuBar1::bindPushes(QWidget *window,
                          std::initializer_list<Push> items,
                          const std::function<bool(const QString &)> &push)
{
    for (const Push &row : items) {
        const QString button = QString::fromLatin1(row.button);
        // push is copied into each handler together with the button name; push's answer is
        // dropped, so run() reports false even when a button of that name was pushed.
        bind(window, QString::fromLatin1(row.item), [push, button] {
            push(button);
            return false;
        });
    }
}

// True also for a name bound to an empty function.
bool MenuBar1::isBound(const QWidget *window, const QString &name)
{
    MenuState *state = MenuState::of(window);
    return state && state->handlers.contains(name);
}

bool MenuBar1::run(QWidget *window, const QString &name)
{
    MenuState *state = MenuState::of(window);
    // QHash::value returns a copy, so a handler that rebinds its own name still runs to its end.
    const auto handler = state ? state->handlers.value(name) : nullptr;
    // False when the window has no state, no handler of that name, or an empty function.
    return handler && handler();
}

// Replaces the previous rule, which takes effect at the next update, not at once.
void MenuBar1::setEnableMenuItems(QWidget *window, std::function<void()> rule)
{
    MenuState::obtain(window)->rule = std::move(rule);
}

void MenuBar1::updateMenus(QWidget *window)
{
    // Does nothing for a window that has no state.
    if (MenuState *state = MenuState::of(window))
        state->update();
}

#include "MenuBar1.moc"

QString MenuBar1::menuText(const QString &label)
{
    // Example: "Tom & Jerry" becomes "Tom && Jerry", which the menu shows as "Tom & Jerry".
    return QString(label).replace(QLatin1Char('&'), QLatin1String("&&"));
}

QString MenuBar1::labelOf(const QString &menuText)
{
    // Only doubled ampersands collapse: "R&&D" becomes "R&D", while a single "&" stays as it is.
    return QString(menuText).replace(QLatin1String("&&"), QLatin1String("&"));
}

// Hides only the menu's action in the bar, so the QMenu stays reachable through menu() and its
// entries keep their state in update().
void MenuBar1::applySecondaryWindowRule(QWidget *window)
{
    if (QMenu *profile = menu(window, QStringLiteral("MovieMenu2")))
        profile->menuAction()->setVisible(false);
    // A name the window's bar lacks is skipped.
    for (const char *name : {"FileQuit", "AlbumEdit", "HelpPrefs"}) {
        if (QAction *entry = item(window, QString::fromLatin1(name)))
            entry->setEnabled(false);
    }
}

void MenuBar1::installWithSecondaryRule(QMainWindow *window)
{
    // Builds the bar first if needed, so the rule's item lookups find their actions.
    install(window);
    // Replaces any rule set before; the rule captures the window and lives in that window's state.
    setEnableMenuItems(window, [window] { applySecondaryWindowRule(window); });
}
