/*
 * Drives the album-creating dialog Window1a through Qt Test and checks its form, placement, menus
 * and keys, and what each name typed into it leads to. A name can end up in the catalogue's Albums
 * table, in the screenshots folder and in the main window's album list. Every test starts from a
 * removed data folder, a fixed clock and an empty message history (init), and ends by deleting any
 * dialog left open and shutting the app down (cleanup). Names are typed into the dialog's field
 * and sent with the Create button or Return, and the outcome is read back through albumRows,
 * screenshotItems, listedAlbums and Dialogs::messages. The failure tests make the file system or
 * the catalogue refuse, to show that a row or a folder is never left behind alone.
 */
#include "core/catalogue/Catalog.h"
#include "core/platform/Clock.h"
#include "gui/app/App.h"
#include "gui/app/MenuBar1.h"
#include "gui/Startup.h"
#include "gui/editors/Window1a.h"
#include "gui/mainwindow/frame/Window1.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/ListBox.h"
#include "support/MainWindowDriver.h"
#include "support/TestWindows.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

namespace {

// The exact refusal texts the dialog is expected to show, each one compared whole against
// Dialogs::messages().
const QString kQuoteOrPeriod = QStringLiteral("\" or . cannot be used to make up a name.");
const QString kSlash = QStringLiteral("/ cannot be used to make up a name.");
const QString kNull = QStringLiteral("A null character cannot be used to make up a name.");
const QString kBlanks = QStringLiteral("Blanks alone cannot be used to make up a name.");
const QString kSameName = QStringLiteral("The same album name already exists.");
// Expected only when the album's folder cannot be made; see folderCannotBeMade.
const QString kError0001 = QStringLiteral("An error has occured. Error - 0001");

// One Albums row as read back by albumRows, with every column but the ID kept as text.
struct AlbumRow
{
    qint64 id;
    QString aName;
    QString nkName;
    QString aOrder;
    // The SQLite typeof() of aOrder; "text" tells an empty text value apart from NULL, which would
    // read back as an empty QString as well.
    QString aOrderType;
    QString theDate;
    QString theTime;
};

} // namespace

// Each slot runs between init and cleanup, so no test sees another's catalogue, folders, dialog or
// messages.
class TestWindow1a : public QObject
{
    Q_OBJECT

    const QDateTime m_moment{QDate(2026, 12, 12), QTime(9, 5, 7)};

    // The folder in which a successful creation makes a sub-folder named exactly after the album.
    static QString screenshots() { return App::instance()->dFdr3; }

    static QStringList screenshotItems()
    {
        // Hidden and system entries are listed too, so a stray file or link in the folder still
        // counts as an item; results are sorted by name so lists compare in a stable order.
        return QDir(screenshots())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                           QDir::Name);
    }

    // Reads every Albums row in ID order, so last() is the newest row in duplicates.
    static QList<AlbumRow> albumRows()
    {
        QList<AlbumRow> rows;
        QSqlQuery query = Catalog::newQuery();
        // A failing query gives an empty list, so an empty result alone does not prove that the
        // table exists.
        if (!Catalog::exec(query,
                           QStringLiteral("SELECT ID, aName, nkName, aOrder, typeof(aOrder), "
                                          "theDate, theTime FROM Albums ORDER BY ID")))
            return rows;
        while (query.next())
            rows.append({query.value(0).toLongLong(),
                         query.value(1).toString(),
                         query.value(2).toString(),
                         query.value(3).toString(),
                         query.value(4).toString(),
                         query.value(5).toString(),
                         query.value(6).toString()});
        return rows;
    }

    // findChild returns null if no QLineEdit has that object name, and form checks for this.
    static QLineEdit *field(Window1a *dialog)
    {
        return dialog->findChild<QLineEdit *>(QStringLiteral("TextField1"));
    }
    // Looks a button up by object name, for example "CreateButton1" or "CancelButton1".
    static QPushButton *button(Window1a *dialog, const char *name)
    {
        return dialog->findChild<QPushButton *>(QLatin1String(name));
    }

    // Types text key by key; a character beyond ASCII arrives as the text of a key
    // event, as an input method delivers it.
    static void type(QWidget *widget, const QString &text)
    {
        for (const QChar ch : text) {
            // An ASCII character can be sent as a key click; any other, such as 'é' or '日', goes
            // as the text of an unknown key.
            if (ch.unicode() < 0x80)
                QTest::keyClick(widget, char(ch.unicode()));
            else
                QTest::sendKeyEvent(
                        QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }

    // Opens the dialog as the main window's command does and types the name.
    static Window1a *openAndType(const QString &name)
    {
        Window1a *dialog = Window1a::instance();
        // Gives null unless the dialog is shown with an empty field, so each caller's
        // QVERIFY(dialog) also checks that the dialog opens empty.
        if (!dialog->isVisible() || !field(dialog)->text().isEmpty())
            return nullptr;
        type(field(dialog), name);
        return dialog;
    }

    // The rows of the main window's album list, by their shown name.
    static QStringList listedAlbums()
    {
        QStringList names;
        // Reads column 0 of each row, the shown album name.
        const ListBox *list = MainWindowDriver().Listbox1();
        for (int row = 0; row < list->ListCount(); ++row)
            names.append(list->Cell(row, 0));
        return names;
    }

    static void closeDialog()
    {
        // Deletes any dialog still open, then flushes the pending deferred deletions so nothing
        // carries over into the next test.
        if (Window1a::exists())
            delete Window1a::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The dialog is gone once its deferred deletion has run.
    static bool dialogGone()
    {
        // QTRY_VERIFY polls this repeatedly, and each poll flushes deferred deletions again before
        // asking whether the dialog still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !Window1a::exists();
    }

    // Makes a real album the way a user would; used by duplicates for the "album" rows. QVERIFY
    // returns only from this helper, but a failure still marks the test as failed.
    void createAlbumWithDialog(const QString &name)
    {
        Window1a *dialog = openAndType(name);
        QVERIFY(dialog);
        QTest::mouseClick(button(dialog, "CreateButton1"), Qt::LeftButton);
        QTRY_VERIFY(dialogGone());
    }

private Q_SLOTS:
    // The fixed clock makes theDate and theTime predictable; removing the data folder gives an
    // empty catalogue and screenshots folder; clearing the history lets messages() hold only this
    // test's messages.
    void init()
    {
        Clock::setNow(m_moment);
        TestEnv::removeDataFolder();
        QVERIFY(Startup::start());
        Dialogs::clearHistory();
    }

    // The dialog is deleted before shutDown, and the clock is reset to an invalid QDateTime
    // afterwards.
    void cleanup()
    {
        closeDialog();
        Startup::shutDown();
        Clock::setNow(QDateTime());
    }

    // Checks the dialog's fixed form: title, modality, window flags, sizes, and each widget's
    // geometry, text and focus behaviour.
    void form()
    {
        Window1a *dialog = Window1a::instance();
        QCOMPARE(dialog->objectName(), QStringLiteral("Window1a"));
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("VidoriumX: Creating an album..."));
        QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
        QCOMPARE(QApplication::activeModalWidget(), dialog);
        const Qt::WindowFlags flags = dialog->windowFlags();
        // Masking with WindowType_Mask keeps only the window type, so the hint bits checked below
        // do not affect this comparison.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));

        // The form is the content below the shared menu bar, and the window keeps its size.
        QVERIFY(dialog->menuBar());
        QCOMPARE(dialog->menuBar()->objectName(), QStringLiteral("MenuBar1"));
        QCOMPARE(dialog->centralWidget()->size(), QSize(350, 160));
        QCOMPARE(dialog->width(), 350);
        // Equal minimum and maximum sizes mean the window cannot be resized.
        QCOMPARE(dialog->minimumSize(), dialog->maximumSize());

        QLineEdit *name = field(dialog);
        QVERIFY(name);
        QCOMPARE(name->geometry(), QRect(130, 35, 180, 22));
        QVERIFY(name->text().isEmpty());
        QVERIFY(!name->isReadOnly());
        QCOMPARE(name->echoMode(), QLineEdit::Normal);
        QVERIFY(name->inputMask().isEmpty());
        QVERIFY(name->hasFrame());
        QCOMPARE(name->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);

        auto *label = dialog->findChild<QLabel *>(QStringLiteral("StaticText1"));
        QVERIFY(label);
        QCOMPARE(label->geometry(), QRect(40, 35, 85, 22));
        QCOMPARE(label->text(), QStringLiteral("Album name:"));

        QPushButton *cancel = button(dialog, "CancelButton1");
        QVERIFY(cancel);
        QCOMPARE(cancel->geometry(), QRect(87, 95, 76, 20));
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
        QPushButton *create = button(dialog, "CreateButton1");
        QVERIFY(create);
        QCOMPARE(create->geometry(), QRect(187, 95, 76, 20));
        QCOMPARE(create->text(), QStringLiteral("Create"));
        QCOMPARE(create->toolTip(), QStringLiteral("Click to create a new album"));
        // Neither button takes focus or acts as default, so a Return press is left for the
        // dialog's own key handling.
        for (QPushButton *b : {cancel, create}) {
            QCOMPARE(b->focusPolicy(), Qt::NoFocus);
            QVERIFY(!b->isDefault());
            QVERIFY(!b->autoDefault());
            QVERIFY(b->isVisible() && b->isEnabled());
        }

        // One dialog at a time.
        QCOMPARE(Window1a::instance(), dialog);
        // instance() returned the same dialog above, and it is the only top-level widget of its
        // kind.
        QCOMPARE(QApplication::topLevelWidgets().count(dialog), 1);
    }

    // Each row pairs a main window position with the expected dialog position. The x offset of 233
    // is (816 - 350) / 2, which centres the 350-wide dialog over the 816-wide main window; y sits
    // 56 above it, so 40 gives -16.
    void placement_data()
    {
        QTest::addColumn<QPoint>("mainAt");
        QTest::addColumn<QPoint>("dialogAt");
        QTest::newRow("example") << QPoint(480, 360) << QPoint(713, 304);
        QTest::newRow("near the corner") << QPoint(0, 40) << QPoint(233, -16);
    }

    // The dialog opens on the first instance() call, after the main window has moved.
    void placement()
    {
        QFETCH(QPoint, mainAt);
        QFETCH(QPoint, dialogAt);
        const MainWindowDriver main;
        main->move(mainAt);
        // Guards the arithmetic in the data rows, which assumes a main window 816 wide.
        QCOMPARE(main->width(), 816);
        QCOMPARE(Window1a::instance()->pos(), dialogAt);

        // Placed once, when it opens: a moved main window leaves it where it is.
        main->move(mainAt + QPoint(50, 50));
        QCOMPARE(Window1a::instance()->pos(), dialogAt);
    }

    // While the dialog is open, MovieMenu2 is hidden and the quit, album-editing and preferences
    // items are disabled.
    void menus()
    {
        Window1a *dialog = Window1a::instance();
        MenuBar1::updateMenus(dialog);
        QVERIFY(!MenuBar1::item(dialog, QStringLiteral("MovieMenu2"))->isVisible());
        for (const char *name : {"FileQuit", "AlbumEdit", "HelpPrefs"})
            QVERIFY2(!MenuBar1::item(dialog, QLatin1String(name))->isEnabled(), name);
    }

    // A Leave is sent first so that the starting shape is known before the Enter event sets the
    // text cursor.
    void cursorOverTheField()
    {
        QLineEdit *name = field(Window1a::instance());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(name, &leave);
        QCOMPARE(name->cursor().shape(), Qt::ArrowCursor);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(name, &enter);
        QCOMPARE(name->cursor().shape(), Qt::IBeamCursor);
        QApplication::sendEvent(name, &leave);
        QCOMPARE(name->cursor().shape(), Qt::ArrowCursor);
    }

    // Every name goes through the same checks, by the Create button or by Return.
    void names_data()
    {
        // Each row gives a name, how it is sent, and the single refusal expected, if any.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("byReturn");
        QTest::addColumn<QString>("refusal"); // empty: the album is made

        QTest::newRow("plain") << QStringLiteral("Holiday 2024") << false << QString();
        QTest::newRow("plain, Return") << QStringLiteral("Holiday 2024") << true << QString();
        QTest::newRow("apostrophe") << QStringLiteral("Bob's") << false << QString();
        QTest::newRow("two apostrophes") << QStringLiteral("Bob's ''best''") << true << QString();
        QTest::newRow("statement-like")
                << QStringLiteral("x'); DROP TABLE Albums; --") << false << QString();
        // The surrounding blanks stay in aName, nkName and the folder name, so names are not
        // trimmed.
        QTest::newRow("blanks around, kept") << QStringLiteral("  Summer  ") << false << QString();
        QTest::newRow("non-ASCII") << QStringLiteral("Été à Kyōto 日本") << true << QString();
        QTest::newRow("shell-like") << QStringLiteral("$(touch pwned) `x`") << false << QString();

        QTest::newRow("period") << QStringLiteral("v1") + QLatin1Char('.') + QStringLiteral("0")
                                << false << kQuoteOrPeriod;
        QTest::newRow("double quote") << QStringLiteral("say \"hi\"") << true << kQuoteOrPeriod;
        QTest::newRow("both") << QStringLiteral("a.\"b") << false << kQuoteOrPeriod;
        QTest::newRow("parent folder") << QStringLiteral("..") << false << kQuoteOrPeriod;
        QTest::newRow("slash") << QStringLiteral("a/b") << false << kSlash;
        QTest::newRow("leading slash") << QStringLiteral("/tmp") << true << kSlash;
        // This holds both a period and a slash but expects the period message, so that check comes
        // first.
        QTest::newRow("period and slash") << QStringLiteral("../up") << false << kQuoteOrPeriod;
        // A name made only of blanks is refused, but the empty name has no message at all; see
        // emptyName.
        QTest::newRow("one blank") << QStringLiteral(" ") << false << kBlanks;
        QTest::newRow("blanks") << QStringLiteral("    ") << true << kBlanks;
    }

    // Typing, sending and then checking either the refusal or the full set of effects of a created
    // album.
    void names()
    {
        QFETCH(QString, name);
        QFETCH(bool, byReturn);
        QFETCH(QString, refusal);

        Window1a *dialog = openAndType(name);
        QVERIFY(dialog);
        // Confirms the typed text arrived unchanged, non-ASCII characters included, before it is
        // sent.
        QCOMPARE(field(dialog)->text(), name);
        if (byReturn)
            QTest::keyClick(field(dialog), Qt::Key_Return);
        else
            QTest::mouseClick(button(dialog, "CreateButton1"), Qt::LeftButton);

        // A refused name shows one message, keeps the dialog and its text, and creates no row,
        // folder or list entry.
        if (!refusal.isEmpty()) {
            QCOMPARE(Dialogs::messages(), QStringList{refusal});
            QVERIFY(Window1a::exists() && dialog->isVisible());
            QCOMPARE(field(dialog)->text(), name);
            QVERIFY(albumRows().isEmpty());
            QVERIFY(screenshotItems().isEmpty());
            QVERIFY(listedAlbums().isEmpty());
            return;
        }

        // Success shows no message, and the dialog goes away once its deletion has run.
        QVERIFY(Dialogs::messages().isEmpty());
        QTRY_VERIFY(dialogGone());
        const QList<AlbumRow> rows = albumRows();
        QCOMPARE(rows.size(), 1);
        QVERIFY(rows.at(0).id > 0);
        QCOMPARE(rows.at(0).aName, name);
        QCOMPARE(rows.at(0).nkName, name);
        // aOrder is stored as an empty text value rather than NULL, as aOrderType confirms below.
        QCOMPARE(rows.at(0).aOrder, QString());
        QCOMPARE(rows.at(0).aOrderType, QStringLiteral("text"));
        QCOMPARE(rows.at(0).theDate, Clock::shortDate(m_moment));
        QCOMPARE(rows.at(0).theTime, Clock::longTime(m_moment));
        QCOMPARE(screenshotItems(), QStringList{name});
        QVERIFY(QFileInfo(QDir(screenshots()).filePath(name)).isDir());
        // The command-like name must not run anything, so no "pwned" file may appear in the home
        // or current folder.
        QVERIFY(!QFile::exists(TestEnv::home() + QStringLiteral("/pwned")));
        QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("pwned"))));

        // The main window lists the new album at once.
        QCOMPARE(listedAlbums(), QStringList{name});

        // The name finds its row again by value, quotes and all.
        QSqlQuery query = Catalog::newQuery();
        // A bound parameter looks the row up by its exact value, so quotes and statement-like text
        // must have been stored as they were typed.
        QVERIFY(Catalog::exec(
                query, QStringLiteral("SELECT aName FROM Albums WHERE nkName=?"), {name}));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), name);

        // The next opening starts empty.
        QVERIFY(field(Window1a::instance())->text().isEmpty());
    }

    // A null character cannot be typed, but it can arrive in pasted text.
    void nullCharacter()
    {
        // setText puts in text that key clicks cannot produce.
        Window1a *dialog = Window1a::instance();
        const QString name = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
        field(dialog)->setText(name);
        QTest::mouseClick(button(dialog, "CreateButton1"), Qt::LeftButton);
        QCOMPARE(Dialogs::messages(), QStringList{kNull});
        QVERIFY(Window1a::exists());
        QVERIFY(albumRows().isEmpty());
        QVERIFY(screenshotItems().isEmpty());
    }

    // With an empty field, both Create and Return are ignored: no message, no row and no folder,
    // and the dialog stays open.
    void emptyName()
    {
        Window1a *dialog = Window1a::instance();
        QTest::mouseClick(button(dialog, "CreateButton1"), Qt::LeftButton);
        QTest::keyClick(field(dialog), Qt::Key_Return);
        QVERIFY(Dialogs::messages().isEmpty());
        QVERIFY(!dialogGone() && dialog->isVisible());
        QVERIFY(albumRows().isEmpty());
        QVERIFY(screenshotItems().isEmpty());
    }

    // Each row sets up one kind of existing item with existingName, then tries name and says
    // whether the dialog should refuse it.
    void duplicates_data()
    {
        QTest::addColumn<QString>("existing"); // what already holds a name
        QTest::addColumn<QString>("existingName");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");

        QTest::newRow("folder") << "folder"
                                << "Trips"
                                << "Trips" << true;
        QTest::newRow("file") << "file"
                              << "Trips"
                              << "Trips" << true;
        QTest::newRow("link to nowhere") << "link"
                                         << "Trips"
                                         << "Trips" << true;
        // A catalogue row with no folder still blocks the name, so both the table and the folder
        // are checked.
        QTest::newRow("row without folder") << "row"
                                            << "Trips"
                                            << "Trips" << true;
        QTest::newRow("album") << "album"
                               << "Trips"
                               << "Trips" << true;
        QTest::newRow("album with apostrophe") << "album"
                                               << "Bob's"
                                               << "Bob's" << true;
        QTest::newRow("row with apostrophe") << "row"
                                             << "Bob's"
                                             << "Bob's" << true;
        // A name differing only in letter case is expected to be accepted, which assumes
        // case-sensitive checks in both the catalogue and the folder.
        QTest::newRow("other letter case") << "album"
                                           << "Bob's"
                                           << "bob's" << false;
        QTest::newRow("longer name") << "album"
                                     << "Trips"
                                     << "Trips 2" << false;
    }

    // Builds the existing item, records the state, then sends the new name with Return and
    // compares.
    void duplicates()
    {
        QFETCH(QString, existing);
        QFETCH(QString, existingName);
        QFETCH(QString, name);
        QFETCH(bool, refused);

        const QString path = QDir(screenshots()).filePath(existingName);
        if (existing == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(path));
        } else if (existing == QLatin1String("file")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (existing == QLatin1String("link")) {
            // A link to a path that does not exist still occupies the name in the folder.
            QVERIFY(QFile::link(TestEnv::scratch() + QStringLiteral("/nowhere"), path));
        } else if (existing == QLatin1String("row")) {
            // This row has no folder behind it, and its aName and nkName both hold the name.
            QVERIFY(Catalog::run(QStringLiteral("INSERT INTO Albums (aName, nkName) VALUES (?, ?)"),
                                 {existingName, existingName}));
        } else {
            createAlbumWithDialog(existingName);
        }
        const QList<AlbumRow> rowsBefore = albumRows();
        const QStringList itemsBefore = screenshotItems();
        // Cleared so that any messages from making the existing album are not counted.
        Dialogs::clearHistory();

        Window1a *dialog = openAndType(name);
        QVERIFY(dialog);
        QTest::keyClick(field(dialog), Qt::Key_Return);

        if (refused) {
            QCOMPARE(Dialogs::messages(), QStringList{kSameName});
            QVERIFY(Window1a::exists());
            QCOMPARE(field(dialog)->text(), name);
            QCOMPARE(albumRows().size(), rowsBefore.size());
            QCOMPARE(screenshotItems(), itemsBefore);
        } else {
            QVERIFY(Dialogs::messages().isEmpty());
            QTRY_VERIFY(dialogGone());
            QCOMPARE(albumRows().size(), rowsBefore.size() + 1);
            QCOMPARE(albumRows().last().nkName, name);
            QCOMPARE(screenshotItems().size(), itemsBefore.size() + 1);
            QVERIFY(screenshotItems().contains(name));
            QVERIFY(listedAlbums().contains(name));
        }
    }

    // The three ways to close the dialog without creating anything.
    void closing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape") << "Escape";
        QTest::newRow("Cancel") << "Cancel";
        QTest::newRow("close box") << "close box";
    }

    // Each way closes the dialog without any message or effect, and the next opening starts with
    // an empty field.
    void closing()
    {
        QFETCH(QString, how);
        Window1a *dialog = openAndType(QStringLiteral("Trips"));
        QVERIFY(dialog);
        if (how == QLatin1String("Escape"))
            QTest::keyClick(field(dialog), Qt::Key_Escape);
        else if (how == QLatin1String("Cancel"))
            QTest::mouseClick(button(dialog, "CancelButton1"), Qt::LeftButton);
        else
            QVERIFY(dialog->close());
        QTRY_VERIFY(dialogGone());
        QVERIFY(Dialogs::messages().isEmpty());
        QVERIFY(albumRows().isEmpty());
        QVERIFY(screenshotItems().isEmpty());
        QVERIFY(field(Window1a::instance())->text().isEmpty());
    }

    // Only Return and Escape are the dialog's keys; the keypad's Enter key is not Return.
    void otherKeys()
    {
        // The keypad Enter key and Tab must neither create the album nor close the dialog.
        Window1a *dialog = openAndType(QStringLiteral("Trips"));
        QVERIFY(dialog);
        QTest::keyClick(field(dialog), Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(field(dialog), Qt::Key_Tab);
        QVERIFY(!dialogGone() && dialog->isVisible());
        QCOMPARE(field(dialog)->text(), QStringLiteral("Trips"));
        QVERIFY(albumRows().isEmpty());
        QVERIFY(Dialogs::messages().isEmpty());
        // The key handler never takes the key for itself.
        QVERIFY(!dialog->Event_KeyDown(QStringLiteral("a")));
    }

    // A folder the file system refuses leaves no row behind.
    void folderCannotBeMade()
    {
        // A 300-character name is longer than the 255-byte name limit of common file systems, so
        // the folder cannot be made; no row is expected either.
        const QString name(300, QLatin1Char('a'));
        Window1a *dialog = openAndType(name);
        QVERIFY(dialog);
        QTest::mouseClick(button(dialog, "CreateButton1"), Qt::LeftButton);
        QCOMPARE(Dialogs::messages(), QStringList{kError0001});
        QVERIFY(Window1a::exists());
        QCOMPARE(field(dialog)->text(), name);
        QVERIFY(albumRows().isEmpty());
        QVERIFY(screenshotItems().isEmpty());
    }

    // A row the catalogue refuses takes its fresh folder away again.
    void rowCannotBeWritten()
    {
        // The trigger makes every insert into Albums fail with the given text, which the message
        // must end with.
        QVERIFY(Catalog::run(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Albums "
                                            "BEGIN SELECT RAISE(FAIL, 'albums are closed'); END")));
        Window1a *dialog = openAndType(QStringLiteral("Trips"));
        QVERIFY(dialog);
        QTest::mouseClick(button(dialog, "CreateButton1"), Qt::LeftButton);
        const QStringList messages = Dialogs::messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.at(0).startsWith(QStringLiteral("Database Error: ")),
                 qPrintable(messages.at(0)));
        QVERIFY2(messages.at(0).endsWith(QStringLiteral("\n\nalbums are closed")),
                 qPrintable(messages.at(0)));
        QVERIFY(Window1a::exists());
        QVERIFY(albumRows().isEmpty());
        // The folder that was made for the name is expected to be gone again.
        QVERIFY(screenshotItems().isEmpty());
    }

    // A name that cannot be checked against the catalogue is not taken as free.
    void catalogueCannotBeAsked()
    {
        // With the table gone, the duplicate check itself fails; the dialog reports the database
        // error and makes no folder.
        QVERIFY(Catalog::run(QStringLiteral("DROP TABLE Albums")));
        Window1a *dialog = openAndType(QStringLiteral("Trips"));
        QVERIFY(dialog);
        QTest::keyClick(field(dialog), Qt::Key_Return);
        QCOMPARE(Dialogs::messages(),
                 QStringList{QStringLiteral("Database Error: 1\n\nno such table: Albums")});
        QVERIFY(Window1a::exists());
        QVERIFY(screenshotItems().isEmpty());
    }
};

VX_TEST_MAIN(TestWindow1a)
#include "tst_window1a.moc"
