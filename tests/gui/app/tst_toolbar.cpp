/*
 * Tests Toolbar1: its 17 built-in items in order, with their names, captions, tooltips, icons and
 * kinds; the Action signal raised by clicks on command buttons; and DropDownMenuAction for an
 * appended item that has a menu. Most tests put a fresh bar into a bare QMainWindow. The last test
 * starts the application through Startup and checks that, in the real main window, all 18 items
 * fit in one row without overflowing.
 */
#include "gui/Startup.h"
#include "gui/app/Toolbar1.h"
#include "gui/mainwindow/frame/Window1.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/Pictures.h"
#include "support/MainWindowDriver.h"
#include "support/TestWindows.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

class TestToolbar : public QObject
{
    Q_OBJECT

    static QAction *fieldNamed(Toolbar1 &bar, const QString &name)
    {
        // Maps each name to the matching public member of Toolbar1, so the test can check that the
        // member and the action at that index are the same object; an unknown name gives nullptr.
        const QHash<QString, QAction *> fields{
                {QStringLiteral("ToolItemPreferences"), bar.ToolItemPreferences},
                {QStringLiteral("ToolItem1"), bar.ToolItem1},
                {QStringLiteral("ToolItemCreate"), bar.ToolItemCreate},
                {QStringLiteral("ToolItemDelete"), bar.ToolItemDelete},
                {QStringLiteral("ToolItemStat"), bar.ToolItemStat},
                {QStringLiteral("ToolItem2"), bar.ToolItem2},
                {QStringLiteral("ToolItemImport"), bar.ToolItemImport},
                {QStringLiteral("ToolItemEdit"), bar.ToolItemEdit},
                {QStringLiteral("ToolItemRemove"), bar.ToolItemRemove},
                {QStringLiteral("ToolItemLaunch"), bar.ToolItemLaunch},
                {QStringLiteral("ToolItemLocate"), bar.ToolItemLocate},
                {QStringLiteral("ToolItemTrash"), bar.ToolItemTrash},
                {QStringLiteral("ToolItem3"), bar.ToolItem3},
                {QStringLiteral("ToolItemPlay"), bar.ToolItemPlay},
                {QStringLiteral("ToolItemInfo"), bar.ToolItemInfo},
                {QStringLiteral("ToolItem4"), bar.ToolItem4},
                {QStringLiteral("ToolItemURLMovie"), bar.ToolItemURLMovie}};
        // QHash::value returns a null pointer for a missing name, which makes the comparison in
        // items fail.
        return fields.value(name);
    }

    // Both images are brought to ARGB32 before comparing, so a difference in pixel format alone
    // cannot cause a mismatch.
    static QImage argb(const QImage &image) { return image.convertToFormat(QImage::Format_ARGB32); }

private Q_SLOTS:
    // One row per item in bar order; index is the item's position among the bar's actions.
    void items_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind"); // "button", "space" or "separator"
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("helpTag");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("mask");

        // clang-format off
        const struct { const char *name, *kind, *caption, *helpTag, *icon, *mask; } rows[] = {
            {"ToolItemPreferences", "button",    "Preferences", "Click to open Preferences", "prefs.png", ""},
            {"ToolItem1",           "space",     "Untitled",    "", "", ""},
            {"ToolItemCreate",      "button",    "Create",      "Click to create a new movie album", "ToolCreate_final.png", "ToolCreate_final_mask.jpg"},
            {"ToolItemDelete",      "button",    "Delete",      "Click to delete the selected movie album", "ToolDelete_final.png", "ToolDelete_final_mask.jpg"},
            {"ToolItemStat",        "button",    "Statistics",  "Click to show album statistics", "ToolStat_final.png", "ToolStat_final_mask.jpg"},
            {"ToolItem2",           "separator", "Untitled",    "", "", ""},
            {"ToolItemImport",      "button",    "Import",      "Click to import (list) a movie", "ToolImport_final.png", "ToolImport_final_mask.jpg"},
            {"ToolItemEdit",        "button",    "Edit",        "Click to edit the selected movie profile", "ToolEdit_final.png", "ToolEdit_final_mask.jpg"},
            {"ToolItemRemove",      "button",    "Remove",      "Click to remove (delist) the selected movie", "ToolRemove_final.png", "ToolRemove_final_mask.jpg"},
            {"ToolItemLaunch",      "button",    "Launch",      "Click to launch the selected movie", "ToolLaunch_final.png", "ToolLaunch_final_mask.jpg"},
            {"ToolItemLocate",      "button",    "Locate",      "Click to locate the selected movie", "ToolLocate_final.png", "ToolLocate_final_mask.jpg"},
            {"ToolItemTrash",       "button",    "Trash",       "Click to send the selected movie file to the trash can without deleting its profile", "ToolTrash_final.png", "ToolTrash_final_mask.jpg"},
            {"ToolItem3",           "separator", "Untitled",    "", "", ""},
            {"ToolItemPlay",        "button",    "Play",        "Click to play the selected movie", "ToolPlay_final.png", "ToolPlay_final_final.jpg"},
            {"ToolItemInfo",        "button",    "Info",        "Click to show movie information", "ToolInfo_final.png", "ToolInfo_final_mask.jpg"},
            {"ToolItem4",           "separator", "Untitled",    "", "", ""},
            {"ToolItemURLMovie",    "button",    "uMovie",      "Click to open a URL movie", "ToolURLMovie_final.png", "ToolURLMovie_final_mask.jpg"},
        };
        // clang-format on
        int index = 0;
        // The index counts rows, so the rows must stay in the same order as the bar.
        for (const auto &r : rows) {
            QTest::newRow(r.name) << index++ << QString::fromLatin1(r.name)
                                  << QString::fromLatin1(r.kind) << QString::fromLatin1(r.caption)
                                  << QString::fromLatin1(r.helpTag) << QString::fromLatin1(r.icon)
                                  << QString::fromLatin1(r.mask);
        }
    }

    void items()
    {
        QFETCH(int, index);
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, caption);
        QFETCH(QString, helpTag);
        QFETCH(QString, icon);
        QFETCH(QString, mask);

        QMainWindow window;
        // The window owns the bar and deletes it when it goes.
        auto *bar = new Toolbar1(&window);
        window.addToolBar(bar);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QCOMPARE(bar->objectName(), QStringLiteral("Toolbar1"));
        // 17 built-in items before anything is appended.
        QCOMPARE(bar->actions().size(), 17);
        QAction *action = bar->actions().at(index);
        QCOMPARE(action->objectName(), name);
        QCOMPARE(fieldNamed(*bar, name), action);
        QCOMPARE(action->text(), caption);
        // (Qt shows the caption as the tooltip of an item without one.)
        QCOMPARE(action->toolTip(), helpTag.isEmpty() ? caption : helpTag);
        // Every item starts enabled and visible.
        QVERIFY(action->isEnabled());
        QVERIFY(action->isVisible());
        // The static items() table lists the same names at the same positions.
        QCOMPARE(Toolbar1::items().at(index).name, name);

        QWidget *widget = bar->widgetForAction(action);
        QCOMPARE(action->isSeparator(), kind == QLatin1String("separator"));
        if (kind == QLatin1String("button")) {
            QVERIFY(qobject_cast<QToolButton *>(widget));
            QVERIFY(!action->icon().isNull());
            // The icon is the picture with its mask drawn into its transparency.
            const QPixmap expected = Pictures::pixmap(icon, mask);
            QVERIFY(!expected.isNull());
            // The icon is rendered at the size of the expected pixmap and compared pixel by pixel.
            QCOMPARE(argb(action->icon().pixmap(expected.size()).toImage()),
                     argb(expected.toImage()));
            // A picture drawn with a mask must carry alpha; the Preferences row has no mask and
            // skips this check.
            if (!mask.isEmpty())
                QVERIFY(expected.hasAlphaChannel());
        } else {
            // The space and the separators have no icon and no tool button.
            QVERIFY(action->icon().isNull());
            QVERIFY(!qobject_cast<QToolButton *>(widget));
        }
        // An Expanding policy lets the space take the spare width in the row.
        if (kind == QLatin1String("space"))
            QCOMPARE(widget->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    }

    // A click on a command button raises the item's name; nothing else does.
    void clicks()
    {
        QMainWindow window;
        auto *bar = new Toolbar1(&window);
        window.addToolBar(bar);
        // A wide window, so that every button is laid out and can be clicked.
        window.resize(1200, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The first argument of each Action signal is the clicked item's name.
        QSignalSpy spy(bar, &Toolbar1::Action);

        QStringList clicked;
        for (QAction *action : bar->actions()) {
            auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action));
            if (!button)
                continue;
            QTest::mouseClick(button, Qt::LeftButton);
            clicked.append(action->objectName());
        }
        // 17 items minus one space and three separators leave 13 buttons.
        QCOMPARE(clicked.size(), 13);
        QStringList raised;
        for (const QList<QVariant> &args : std::as_const(spy))
            raised.append(args.at(0).toString());
        // One signal per click, in click order, each carrying that button's name.
        QCOMPARE(raised, clicked);

        // The space and the separators take no command.
        spy.clear();
        // These widgets are not tool buttons; clicking them must raise nothing.
        for (QAction *action : {bar->ToolItem1, bar->ToolItem2, bar->ToolItem3, bar->ToolItem4})
            QTest::mouseClick(bar->widgetForAction(action), Qt::LeftButton);
        QCOMPARE(spy.count(), 0);
    }

    // An appended item with a menu is a drop-down button: a click opens its menu and raises
    // nothing; a choice raises DropDownMenuAction with the button and the chosen item.
    void dropDown()
    {
        QMainWindow window;
        auto *bar = new Toolbar1(&window);
        window.addToolBar(bar);
        // Room for the 17 built-in items plus the appended one.
        window.resize(1400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        auto *item = new QAction(QStringLiteral("URLs"), bar);
        auto *menu = new QMenu(bar);
        for (int k = 1; k <= 5; ++k)
            menu->addAction(QStringLiteral("Site %1").arg(k));
        item->setMenu(menu);
        // Append puts the item at the end, which takes the count from 17 to 18.
        bar->Append(item);
        QCOMPARE(bar->actions().size(), 18);
        QCOMPARE(bar->actions().last(), item);

        QSignalSpy actions(bar, &Toolbar1::Action);
        QSignalSpy choices(bar, &Toolbar1::DropDownMenuAction);
        auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(item));
        QVERIFY(button);

        bool opened = false;
        // Notes whether the menu is up 50 ms after the click starts, then closes it so the click
        // can complete.
        QTimer::singleShot(50, menu, [&] {
            opened = menu->isVisible();
            menu->close();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(!menu->isVisible());
        QVERIFY(opened);
        // Opening the menu raised neither signal.
        QCOMPARE(actions.count(), 0);
        QCOMPARE(choices.count(), 0);

        // Picks the third entry, "Site 3", by triggering it directly.
        QAction *chosen = menu->actions().at(2);
        chosen->trigger();
        QCOMPARE(choices.count(), 1);
        // The first argument is the appended item and the second is the entry that was chosen.
        QCOMPARE(choices.at(0).at(0).value<QAction *>(), item);
        QCOMPARE(choices.at(0).at(1).value<QAction *>(), chosen);
        QCOMPARE(actions.count(), 0);
    }

    // In the main window at the form's width, every item, the "URLs" drop-down last, stands
    // in the one row: nothing is pushed behind an overflow arrow.
    void everyItemFitsTheFormWidth()
    {
        // Starts the application from a removed data folder and a cleared dialog history, so the
        // main window opens with its default layout.
        TestEnv::removeDataFolder();
        QVERIFY(Startup::start());
        Dialogs::clearHistory();
        const MainWindowDriver window;
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The window opens at the form's width, and the bar spans all of it.
        QCOMPARE(window->width(), 816);
        Toolbar1 *bar = window.Toolbar1();
        QCOMPARE(bar->width(), window->width());

        const QList<QAction *> items = bar->actions();
        // 17 built-in items plus the "URLs" drop-down that the main window appends.
        QCOMPARE(items.size(), 18);
        QCOMPARE(items.last()->text(), QStringLiteral("URLs"));
        // Starting at -1 lets the first widget sit at x = 0. Each later widget must start right of
        // the previous one's right edge, which proves the items neither overlap nor change order.
        int lastRight = -1;
        for (QAction *item : items) {
            QWidget *widget = bar->widgetForAction(item);
            QVERIFY2(widget && widget->isVisible(), qPrintable(item->text()));
            // Each widget's whole geometry lies inside the bar, so no item is clipped.
            QVERIFY2(bar->rect().contains(widget->geometry()), qPrintable(item->text()));
            QVERIFY(widget->geometry().left() > lastRight);
            lastRight = widget->geometry().right();
        }
        // The buttons show their captions whole.
        for (QAction *item : items) {
            auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(item));
            if (!button)
                continue;
            // The caption's width is measured in the button's own font.
            const int captionWidth = button->fontMetrics().horizontalAdvance(item->text());
            QVERIFY2(button->width() >= captionWidth, qPrintable(item->text()));
        }
        // The bar's overflow button, found by its Qt object name, must be absent or hidden.
        auto *overflow = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
        QVERIFY(!overflow || !overflow->isVisible());
        // Shuts the application down so the next test starts fresh.
        Startup::shutDown();
    }
};

VX_TEST_MAIN(TestToolbar)
#include "tst_toolbar.moc"
