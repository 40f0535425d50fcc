/*
 * Checks MenuBar1 from three sides: its entry table is consistent, the bar it builds for a window
 * matches that table, and its per-window enabling rule and key shortcuts behave as expected.
 * TestWindow installs a bar and binds handlers that append the item's name to `fired`, so each
 * test can see which handler ran. Most tests follow the same order. They bind items, register a
 * rule with setEnableMenuItems, then cause an update with updateMenus, a key press or an opening
 * menu. After that they inspect the items' enabled and visible state, `fired`, the text field and
 * the toggle button.
 */
#include "gui/app/MenuBar1.h"
#include "support/TestWindows.h"

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include <memory>

namespace {

// A window showing the bar, with a text field and a toggle button to take the keys.
struct TestWindow : QMainWindow
{
    // The field and the button exist to take focus, so the key tests can tell a key used as a
    // shortcut from one that reaches a widget, either as a typed blank or as a toggled button.
    QLineEdit *field = nullptr;
    QPushButton *toggle = nullptr;
    // Names of the handlers that ran, in order of running; tests compare it with the list they
    // expect.
    QStringList fired;

    TestWindow()
    {
        // Gives this window its own bar; barFollowsTable checks that a second install returns the
        // same bar rather than a new one.
        MenuBar1::install(this);
        auto *content = new QWidget(this);
        auto *layout = new QVBoxLayout(content);
        field = new QLineEdit(content);
        toggle = new QPushButton(QStringLiteral("Toggle"), content);
        // Checkable, so a space press that reaches the focused button shows up as isChecked, which
        // the shortcuts test reads as its toggled column.
        toggle->setCheckable(true);
        layout->addWidget(field);
        layout->addWidget(toggle);
        setCentralWidget(content);
        resize(400, 200);
    }

    // Each handler captures its own copy of the name, so it records the item it was bound to. The
    // return value is false for every handler; the tests only look at what was recorded.
    void bindAll(const QStringList &names)
    {
        for (const QString &name : names) {
            MenuBar1::bind(this, name, [this, name] {
                fired.append(name);
                return false;
            });
        }
    }

    // Returns whether activation succeeded; callers verify it because the rule is expected to run
    // on activation and the key tests need an active window.
    bool showActive()
    {
        show();
        activateWindow();
        return QTest::qWaitForWindowActive(this);
    }
};

// The items the windows bind: the main window, the URL player and the three panels.
QStringList names(const char *list)
{
    // SkipEmptyParts drops pieces from doubled, leading or trailing spaces, so no empty name is
    // ever bound; "FileClose" yields a one-element list.
    return QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// tableIsConsistent checks that every name here exists in the table as a command.
const QStringList kMainWindowItems = names(
        "FileNew FileImport FileQuit AlbumNew AlbumDelete View25 View50 ViewNormal View150 "
        "View200 MovieShowMovieInfo OpenURLMovie OpenURLOpen1 OpenURLOpen2 OpenURLOpen3 "
        "OpenURLOpen4 OpenURLOpen5 MovieProfileEdit MovieProfileRemove MovieProfileExport "
        "MovieProfileLaunch MovieProfileLocate MovieProfileTrash MovieProfilePlay WindowNormal "
        "WindowFitScreen WindowFull HelpAbout HelpCheckUpdate HelpDownload HelpPrefs HelpGuide "
        "HelpSupport");

const QStringList kPlayerItems = names(
        "FileClose FileExport EditCopy OpenURLMovie MovieProportional MovieProportionalOn "
        "MovieProportionalOff CurrentResolutionShow CurrentResolutionHide NormalResolutionShow "
        "NormalResolutionHide MovieHalfSize MovieActualSize MovieDoubleSize MovieFitScreen "
        "MovieFullScreen MoviePlay MovieStopMovie PlaySpeedHalf PlaySpeedNormal PlaySpeedDouble "
        "PlaySpeedReverse MovieGotoBeginning MovieGotoEnd MovieTakeScreenshot");

// A panel binds only FileClose.
const QStringList kPanelItems = names("FileClose");

// A linear search by name. It returns a pointer into the list that entries() returns, or nullptr
// when no entry has that name.
const MenuBar1::Entry *findEntry(const QString &name)
{
    for (const MenuBar1::Entry &e : MenuBar1::entries()) {
        if (e.name == name)
            return &e;
    }
    return nullptr;
}

} // namespace

class TestMenuBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The table is walked once, so each entry is checked only against the entries before it. A
    // child must therefore come after the menu it names as its parent.
    void tableIsConsistent()
    {
        const QList<MenuBar1::Entry> &all = MenuBar1::entries();
        // Names seen so far, to catch duplicates.
        QSet<QString> names;
        // Menus seen so far; a child's parent must already be here.
        QSet<QString> menus;
        // Maps each key chord to the first entry that took it, so a clash message can name both
        // entries.
        QHash<QKeySequence, QString> shortcuts;
        QStringList topMenus;
        for (const MenuBar1::Entry &e : all) {
            // The message uses the text, since the name is the thing that is empty.
            QVERIFY2(!e.name.isEmpty(), qPrintable(e.text));
            QVERIFY2(!names.contains(e.name), qPrintable(e.name + QStringLiteral(" twice")));
            names.insert(e.name);
            QVERIFY2(!e.text.isEmpty(), qPrintable(e.name));

            // Every entry follows the menu it belongs to.
            if (MenuBar1::isTopMenu(e))
                topMenus.append(e.name);
            else
                QVERIFY2(menus.contains(e.parent), qPrintable(e.name));
            // The menu is recorded only after its own parent check, so an entry that names itself
            // as parent fails that check.
            if (MenuBar1::isMenu(e))
                menus.insert(e.name);

            // Separators are lines only; menus and separators carry no shortcut.
            QCOMPARE(e.kind == MenuBar1::Kind::Separator,
                     MenuBar1::isSeparator(e) && e.kind != MenuBar1::Kind::ApplicationMenuItem);
            // Menus and separators skip the shortcut checks below, once it is confirmed that they
            // have no shortcut.
            if (MenuBar1::isMenu(e) || MenuBar1::isSeparator(e)) {
                QVERIFY2(e.shortcut.isEmpty(), qPrintable(e.name));
                continue;
            }
            // A command may have no shortcut at all.
            if (e.shortcut.isEmpty())
                continue;
            // Turns the table's notation into a QKeySequence; the checks after the loop pin that
            // notation down, for example "Cmd+," becomes Ctrl+Comma.
            const QKeySequence key = MenuBar1::keySequence(e.shortcut);
            // Exactly one chord with a recognised key, so a typo in a key name or a sequence of
            // two chords fails here.
            QVERIFY2(key.count() == 1 && key[0].key() != Qt::Key_unknown, qPrintable(e.name));
            // The table may not spell out Ctrl or Option; the modifier is written as Cmd, which
            // keySequence maps to Ctrl.
            QVERIFY2(!e.shortcut.contains(QLatin1String("Ctrl")) &&
                             !e.shortcut.contains(QLatin1String("Option")),
                     qPrintable(e.name));
            // Clashes are found by comparing parsed sequences, so two spellings of the same chord
            // still count as shared.
            QVERIFY2(!shortcuts.contains(key),
                     qPrintable(e.name + QStringLiteral(" shares its shortcut with ") +
                                shortcuts.value(key)));
            shortcuts.insert(key, e.name);
        }
        // Eight top-level menus, in exactly this order.
        QCOMPARE(topMenus,
                 (QStringList{QStringLiteral("FileMenu"),
                              QStringLiteral("EditMenu"),
                              QStringLiteral("ViewMenu"),
                              QStringLiteral("AlbumMenu"),
                              QStringLiteral("MovieMenu"),
                              QStringLiteral("MovieMenu2"),
                              QStringLiteral("WindowMenu"),
                              QStringLiteral("HelpMenu")}));

        // The items the windows bind are there, as commands (the player also binds the
        // title of the Proportional Resizing submenu).
        for (const QStringList *bound : {&kMainWindowItems, &kPlayerItems, &kPanelItems}) {
            // Every name a window binds must be an entry.
            for (const QString &name : *bound) {
                const MenuBar1::Entry *e = findEntry(name);
                QVERIFY2(e, qPrintable(name));
                // A bound name must be a command: not a separator and not a top-level menu.
                QVERIFY2(!MenuBar1::isSeparator(*e) && !MenuBar1::isTopMenu(*e), qPrintable(name));
                // Submenus are also refused, with the one exception of MovieProportional.
                QVERIFY2(e->kind != MenuBar1::Kind::Submenu ||
                                 name == QLatin1String("MovieProportional"),
                         qPrintable(name));
            }
        }

        // The notation: Cmd is Ctrl, "space" the space bar.
        QCOMPARE(MenuBar1::keySequence(QStringLiteral("Cmd+Shift+S")),
                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
        // Lowercase "space" means the space bar, alone or with modifiers.
        QCOMPARE(MenuBar1::keySequence(QStringLiteral("space")), QKeySequence(Qt::Key_Space));
        QCOMPARE(MenuBar1::keySequence(QStringLiteral("Shift+space")),
                 QKeySequence(Qt::SHIFT | Qt::Key_Space));
        QCOMPARE(MenuBar1::keySequence(QStringLiteral("Cmd+,")),
                 QKeySequence(Qt::CTRL | Qt::Key_Comma));
        // An empty string gives an empty sequence, which is the shortcut an entry without one ends
        // up with (see barFollowsTable).
        QVERIFY(MenuBar1::keySequence(QString()).isEmpty());
    }

    // The built bar holds the table: names, texts, shortcuts, separators, submenus and
    // the order of every menu.
    void barFollowsTable()
    {
        TestWindow window;
        QMenuBar *bar = window.menuBar();
        // The bar is named after the class, and a second install hands back this same bar.
        QCOMPARE(bar->objectName(), QStringLiteral("MenuBar1"));
        QCOMPARE(MenuBar1::install(&window), bar);

        // QHash iteration order is unspecified, but each list keeps table order and the lists are
        // compared one menu at a time, so the hash order does not matter.
        QHash<QString, QStringList> children; // menu name -> entry names, in table order
        QStringList topMenus;
        for (const MenuBar1::Entry &e : MenuBar1::entries()) {
            // Every entry, separators and menus included, has an action that can be found by its
            // name; for a menu, that action is the menu's menuAction.
            QAction *action = MenuBar1::item(&window, e.name);
            QVERIFY2(action, qPrintable(e.name));
            QCOMPARE(action->objectName(), e.name);
            QCOMPARE(action->isSeparator(), MenuBar1::isSeparator(e));
            if (MenuBar1::isTopMenu(e))
                topMenus.append(e.name);
            else
                children[e.parent].append(e.name);
            if (MenuBar1::isMenu(e)) {
                QMenu *menu = MenuBar1::menu(&window, e.name);
                QVERIFY2(menu, qPrintable(e.name));
                QCOMPARE(menu->objectName(), e.name);
                QCOMPARE(menu->menuAction(), action);
                QCOMPARE(menu->title(), e.text);
            } else {
                QVERIFY(!MenuBar1::menu(&window, e.name));
            }
            // A separator's text is not compared, since only the line is shown.
            if (!MenuBar1::isSeparator(e))
                QCOMPARE(action->text(), e.text);
            // For an entry without a shortcut this compares against the empty sequence.
            QCOMPARE(action->shortcut(), MenuBar1::keySequence(e.shortcut));
            QVERIFY(action->isVisible());
            // No item starts out checked.
            QVERIFY(!action->isChecked());
        }

        QStringList shown;
        // The bar itself holds only the top-level menus, in table order; submenus sit inside their
        // parents.
        for (QAction *a : bar->actions())
            shown.append(a->objectName());
        QCOMPARE(shown, topMenus);
        // Each menu holds exactly its table children, in table order, separators and submenus
        // included.
        for (auto it = children.cbegin(); it != children.cend(); ++it) {
            QStringList inMenu;
            for (QAction *a : MenuBar1::menu(&window, it.key())->actions())
                inMenu.append(a->objectName());
            QCOMPARE(inMenu, it.value());
        }

        // Mnemonics the Qt way, and the kinds as roles.
        QCOMPARE(MenuBar1::menu(&window, QStringLiteral("FileMenu"))->title(),
                 QStringLiteral("&File"));
        // The quit and preferences items carry Qt's menu roles, and an ordinary command has
        // NoRole.
        QCOMPARE(MenuBar1::item(&window, QStringLiteral("FileQuit"))->menuRole(),
                 QAction::QuitRole);
        QCOMPARE(MenuBar1::item(&window, QStringLiteral("HelpPrefs"))->menuRole(),
                 QAction::PreferencesRole);
        QCOMPARE(MenuBar1::item(&window, QStringLiteral("FileNew"))->menuRole(), QAction::NoRole);

        // Failed lookups return null: an unknown name, an empty name, menu() asked for a command,
        // and a null window.
        QVERIFY(!MenuBar1::item(&window, QStringLiteral("NoSuchItem")));
        QVERIFY(!MenuBar1::item(&window, QString()));
        QVERIFY(!MenuBar1::menu(&window, QStringLiteral("FileNew")));
        QVERIFY(!MenuBar1::item(nullptr, QStringLiteral("FileNew")));
    }

    void eachWindowHasItsOwnBar()
    {
        TestWindow main;
        TestWindow player;
        QVERIFY(main.menuBar() != player.menuBar());
        main.bindAll({QStringLiteral("FileNew")});
        player.bindAll({QStringLiteral("FileClose")});
        // updateMenus turns bound items on and leaves unbound ones off, and it does so for each
        // window separately.
        MenuBar1::updateMenus(&main);
        MenuBar1::updateMenus(&player);
        QVERIFY(MenuBar1::item(&main, QStringLiteral("FileNew"))->isEnabled());
        QVERIFY(!MenuBar1::item(&main, QStringLiteral("FileClose"))->isEnabled());
        QVERIFY(!MenuBar1::item(&player, QStringLiteral("FileNew"))->isEnabled());
        QVERIFY(MenuBar1::item(&player, QStringLiteral("FileClose"))->isEnabled());

        // A text set in one window stays in that window.
        MenuBar1::item(&main, QStringLiteral("OpenURLOpen1"))->setText(QStringLiteral("News"));
        // Each window has its own action objects, so the player keeps the default text "Open1".
        QCOMPARE(MenuBar1::item(&player, QStringLiteral("OpenURLOpen1"))->text(),
                 QStringLiteral("Open1"));

        // Triggering the player's item runs only the handler bound in the player.
        MenuBar1::item(&player, QStringLiteral("FileClose"))->trigger();
        QCOMPARE(player.fired, QStringList{QStringLiteral("FileClose")});
        QVERIFY(main.fired.isEmpty());
    }

    void enablingRule()
    {
        TestWindow window;
        // EditCopy is bound but is not enabled by the automatic step (see the baseline check),
        // unlike FileNew.
        window.bindAll({QStringLiteral("FileNew"),
                        QStringLiteral("EditCopy"),
                        QStringLiteral("MovieShowMovieInfo"),
                        QStringLiteral("OpenURLMovie"),
                        QStringLiteral("MovieProfileEdit")});
        // Bound items are on as soon as they are bound.
        QVERIFY(MenuBar1::item(&window, QStringLiteral("FileNew"))->isEnabled());

        // These are captured by reference, so the later steps change what the same rule does
        // without registering it again.
        bool sawBaseline = false;
        bool enableCopy = false;
        bool disableMovieMenu = false;
        // The rule belongs to this window and runs inside each update.
        MenuBar1::setEnableMenuItems(&window, [&] {
            auto item = [&](const char *name) {
                return MenuBar1::item(&window, QLatin1String(name));
            };
            // Records what the rule sees when it starts. At that point the automatic enabling has
            // already run: FileNew is on, while FileSaveAs and EditCopy are off.
            sawBaseline = item("FileNew")->isEnabled() && !item("FileSaveAs")->isEnabled() &&
                          !item("EditCopy")->isEnabled() && item("MovieShowMovieInfo")->isEnabled();
            // Hidden again on every run; the checks below show that its items stay enabled and can
            // still be triggered.
            item("MovieMenu2")->setVisible(false);
            if (enableCopy)
                item("EditCopy")->setEnabled(true);
            if (disableMovieMenu)
                item("MovieMenu")->setEnabled(false);
        });

        MenuBar1::updateMenus(&window);
        QVERIFY(sawBaseline);
        auto enabled = [&](const char *name) {
            return MenuBar1::item(&window, QLatin1String(name))->isEnabled();
        };
        QVERIFY(enabled("FileNew"));
        QVERIFY(!enabled("FileSave"));   // unbound, flag off
        QVERIFY(!enabled("FileSaveAs")); // unbound, flag on
        QVERIFY(!enabled("EditCopy"));   // bound, flag off, not enabled by the rule
        // Menus and submenus that hold enabled items are enabled themselves.
        QVERIFY(enabled("FileMenu") && enabled("EditMenu") && enabled("MovieOpenURL"));
        QVERIFY(enabled("OpenURLMovie"));

        // The hidden menu still serves as a contextual menu.
        QVERIFY(!MenuBar1::item(&window, QStringLiteral("MovieMenu2"))->isVisible());
        // MovieProfileEdit stays enabled and runs its handler even though MovieMenu2 is hidden.
        QVERIFY(enabled("MovieProfileEdit"));
        MenuBar1::item(&window, QStringLiteral("MovieProfileEdit"))->trigger();
        QCOMPARE(window.fired, QStringList{QStringLiteral("MovieProfileEdit")});

        // The rule runs after the automatic enabling and has the last word.
        enableCopy = true;
        MenuBar1::updateMenus(&window);
        // The rule runs after the automatic step, so the enabling it sets on EditCopy is kept.
        QVERIFY(enabled("EditCopy"));

        // A disabled menu takes its entries and submenus with it, and gives them back.
        disableMovieMenu = true;
        MenuBar1::updateMenus(&window);
        // Disabling MovieMenu also turns off its command, its submenu MovieOpenURL and
        // OpenURLMovie inside that submenu.
        QVERIFY(!enabled("MovieMenu"));
        QVERIFY(!enabled("MovieShowMovieInfo"));
        QVERIFY(!enabled("MovieOpenURL"));
        QVERIFY(!enabled("OpenURLMovie"));
        disableMovieMenu = false;
        // Once the flag is cleared, the next update brings back both the command and the submenu's
        // item.
        MenuBar1::updateMenus(&window);
        QVERIFY(enabled("MovieShowMovieInfo") && enabled("OpenURLMovie"));

        // A disabled item runs nothing.
        window.fired.clear();
        // FileSaveAs is unbound and therefore disabled, so triggering it runs no handler.
        MenuBar1::item(&window, QStringLiteral("FileSaveAs"))->trigger();
        QVERIFY(window.fired.isEmpty());
    }

    // The rule runs when the window becomes active, before a menu opens and before a key
    // reaches the shortcuts (once per key).
    void enablingRunsAtEachMenuUpdate()
    {
        TestWindow window;
        int runs = 0;
        MenuBar1::setEnableMenuItems(&window, [&] { ++runs; });
        QVERIFY(window.showActive());
        // At least once, since activation may cause more than one update.
        QVERIFY(runs >= 1);

        window.field->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), window.field);
        runs = 0;
        // Even a Ctrl chord that matches no handler runs the rule exactly once.
        QTest::keyClick(window.field, Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(runs, 1);
        runs = 0;
        QTest::keyClick(window.field, Qt::Key_A);
        // A plain letter typed into the field also runs it once.
        QCOMPARE(runs, 1);

        // A shortcut follows the state of the moment it is pressed.
        bool fileNewOn = false;
        window.bindAll({QStringLiteral("FileNew")});
        // This rule sets FileNew from fileNewOn on every run, so the state is decided at the
        // moment of each key press.
        MenuBar1::setEnableMenuItems(&window, [&] {
            ++runs;
            MenuBar1::item(&window, QStringLiteral("FileNew"))->setEnabled(fileNewOn);
        });
        // Binding had enabled FileNew, but the rule turns it off before the key is matched, so no
        // handler runs.
        QTest::keyClick(window.field, Qt::Key_N, Qt::ControlModifier);
        QVERIFY(window.fired.isEmpty());
        fileNewOn = true;
        QTest::keyClick(window.field, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(window.fired, QStringList{QStringLiteral("FileNew")});

        // Menus, submenus included, as they open.
        for (const char *name : {"FileMenu", "MoviePlaySpeed"}) {
            QMenu *menu = MenuBar1::menu(&window, QLatin1String(name));
            runs = 0;
            menu->popup(window.mapToGlobal(QPoint(10, 10)));
            // The rule has run once by the time popup returns, before the wait for the menu to
            // become visible.
            QCOMPARE(runs, 1);
            QTRY_VERIFY(menu->isVisible());
            menu->hide();
        }
    }

    void shortcuts_data()
    {
        QTest::addColumn<QStringList>("bound");
        // The rule disables the item named in this column; a leading "!" makes the rule hide that
        // item instead.
        QTest::addColumn<QString>("disabledByRule");
        QTest::addColumn<QString>("focus"); // "field", "toggle" or "" (the window)
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("handler"); // the handler expected to run, or ""
        QTest::addColumn<QString>("fieldText");
        QTest::addColumn<bool>("toggled");

        // Modifiers are kept as ints so they fit an int column and combine by adding; the flags
        // are distinct bits, so ctrl + shift is the same as ctrl | shift.
        const int none = Qt::NoModifier;
        const int shift = Qt::ShiftModifier;
        const int ctrl = Qt::ControlModifier;
        const QStringList player = names(
                "MoviePlay MovieStopMovie MovieHalfSize PlaySpeedReverse MovieTakeScreenshot");
        const QStringList main = names("FileNew HelpPrefs MovieShowMovieInfo FileQuit");

        // clang-format off
        // Where nothing binds the space bar, it types a blank and toggles a button.
        QTest::newRow("space in a field, unbound")        << main   << ""          << "field"  << int(Qt::Key_Space) << none         << ""                    << " " << false;
        // With nothing bound to space, Shift+space still types a blank into the field.
        QTest::newRow("shift+space in a field, unbound")  << main   << ""          << "field"  << int(Qt::Key_Space) << shift        << ""                    << " " << false;
        // A focused button toggles on a space press when no item takes the key.
        QTest::newRow("space on a button, unbound")       << main   << ""          << "toggle" << int(Qt::Key_Space) << none         << ""                    << ""  << true;
        // The result is the same with no items bound at all.
        QTest::newRow("shift+space on a button, unbound") << QStringList() << ""   << "toggle" << int(Qt::Key_Space) << shift        << ""                    << ""  << true;
        // Where it is bound, the space bar plays and Shift with it stops; a text field
        // keeps its blanks.
        QTest::newRow("space plays")                      << player << ""          << ""       << int(Qt::Key_Space) << none         << "MoviePlay"           << ""  << false;
        QTest::newRow("shift+space stops")                << player << ""          << ""       << int(Qt::Key_Space) << shift        << "MovieStopMovie"      << ""  << false;
        // Once space is bound, it runs MoviePlay even though the button has focus, and the button
        // stays unchecked.
        QTest::newRow("space plays, focused button")      << player << ""          << "toggle" << int(Qt::Key_Space) << none         << "MoviePlay"           << ""  << false;
        // A focused text field still receives the blank, and no handler runs.
        QTest::newRow("space in a field, bound")          << player << ""          << "field"  << int(Qt::Key_Space) << none         << ""                    << " " << false;
        // With MoviePlay disabled by the rule, the key falls through to the focused button, which
        // toggles.
        QTest::newRow("play disabled by the rule")        << player << "MoviePlay" << "toggle" << int(Qt::Key_Space) << none         << ""                    << ""  << true;
        QTest::newRow("cmd+shift+1")                      << player << ""          << ""       << int(Qt::Key_1)     << ctrl + shift << "MovieHalfSize"       << ""  << false;
        QTest::newRow("cmd+4")                            << player << ""          << ""       << int(Qt::Key_4)     << ctrl         << "PlaySpeedReverse"    << ""  << false;
        // Ctrl chords reach their items even from inside the text field.
        QTest::newRow("cmd+t")                            << player << ""          << "field"  << int(Qt::Key_T)     << ctrl         << "MovieTakeScreenshot" << ""  << false;
        QTest::newRow("cmd+n")                            << main   << ""          << "field"  << int(Qt::Key_N)     << ctrl         << "FileNew"             << ""  << false;
        QTest::newRow("cmd+,")                            << main   << ""          << ""       << int(Qt::Key_Comma) << ctrl         << "HelpPrefs"           << ""  << false;
        QTest::newRow("cmd+n disabled")                   << main   << "FileNew"   << ""       << int(Qt::Key_N)     << ctrl         << ""                    << ""  << false;
        QTest::newRow("cmd+i in a disabled menu")         << main   << "MovieMenu" << ""       << int(Qt::Key_I)     << ctrl         << ""                    << ""  << false;
        // The player does not bind FileNew, so its shortcut runs nothing.
        QTest::newRow("cmd+n unbound")                    << player << ""          << ""       << int(Qt::Key_N)     << ctrl         << ""                    << ""  << false;
        // A shortcut whose item the rule hid runs nothing.
        QTest::newRow("cmd+q hidden")                     << main   << "!FileQuit" << ""       << int(Qt::Key_Q)     << ctrl         << ""                    << ""  << false;
        // clang-format on
    }

    void shortcuts()
    {
        QFETCH(QStringList, bound);
        QFETCH(QString, disabledByRule);
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, handler);
        QFETCH(QString, fieldText);
        QFETCH(bool, toggled);

        TestWindow window;
        window.bindAll(bound);
        // The rule runs at every update, so the disabled or hidden state is already in place when
        // the key arrives.
        MenuBar1::setEnableMenuItems(&window, [&] {
            if (disabledByRule.startsWith(QLatin1Char('!')))
                MenuBar1::item(&window, disabledByRule.mid(1))->setVisible(false);
            else if (!disabledByRule.isEmpty())
                MenuBar1::item(&window, disabledByRule)->setEnabled(false);
        });
        QVERIFY(window.showActive());
        QWidget *target = &window;
        if (focus == QLatin1String("field"))
            target = window.field;
        else if (focus == QLatin1String("toggle"))
            target = window.toggle;
        // For the window itself, both children are made unable to take focus, so neither can pick
        // up the key.
        if (target == &window) {
            window.field->setFocusPolicy(Qt::NoFocus);
            window.toggle->setFocusPolicy(Qt::NoFocus);
            window.setFocus();
        } else {
            target->setFocus();
            // Focus moves asynchronously, so the test waits until the target really has it.
            QTRY_COMPARE(QApplication::focusWidget(), target);
        }

        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Either exactly the expected handler ran, or none did.
        QCOMPARE(window.fired, handler.isEmpty() ? QStringList() : QStringList{handler});
        QCOMPARE(window.field->text(), fieldText);
        QCOMPARE(window.toggle->isChecked(), toggled);
    }
};

VX_TEST_MAIN(TestMenuBar)
#include "tst_menubar.moc"
