/*
 * A single new-album dialog that asks for a name and then makes the album's folder under the
 * screenshot folder and its catalogue row. instance() builds, titles, places and shows the dialog
 * only when none is open, and the QPointer forgets it once it is destroyed. Create checks the name
 * in a fixed order: its characters, the folder on disk, then the catalogue. Only after all checks
 * pass does it make the folder and then insert the row. On success it pushes the main window's
 * UpdateButton1 and closes; on every refusal the dialog stays open with the name as typed.
 */
#include "gui/editors/Window1a.h"

#include "core/catalogue/Catalog.h"
#include "core/platform/Clock.h"
#include "core/store/ScreenshotStore.h"
#include "core/text/Messages.h"
#include "gui/app/App.h"
#include "gui/app/MainWindow.h"
#include "gui/app/MenuBar1.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/FormLayout.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <optional>

namespace {

// Becomes null by itself when the dialog is destroyed, so exists() turns false and the next
// instance() builds a fresh dialog.
QPointer<Window1a> s_dialog;

const QString kSameName = QStringLiteral("The same album name already exists.");

// The album name becomes a folder name under "Screenshots" and a catalogue key, so it is
// refused when it could not name one folder there: an empty text here means it is fine.
QString refusalOf(const QString &name)
{
    // The first matching rule wins: "a.b/" gets the quote-or-dot message, not the slash one. A
    // name of only spaces, such as "  ", passes the first three checks and is refused by the
    // trimmed test.
    if (name.contains(QLatin1Char('"')) || name.contains(QLatin1Char('.')))
        return QStringLiteral("\" or . cannot be used to make up a name.");
    if (name.contains(QLatin1Char('/')))
        return QStringLiteral("/ cannot be used to make up a name.");
    if (name.contains(QChar(0)))
        return QStringLiteral("A null character cannot be used to make up a name.");
    if (name.trimmed().isEmpty())
        return QStringLiteral("Blanks alone cannot be used to make up a name.");
    return QString();
}

} // namespace

Window1a *Window1a::instance()
{
    // An open dialog is returned as it is, without being shown, raised or activated again.
    if (!s_dialog) {
        s_dialog = new Window1a;
        s_dialog->Event_Open();
        s_dialog->show();
        s_dialog->raise();
        s_dialog->activateWindow();
    }
    return s_dialog;
}

bool Window1a::exists()
{
    return !s_dialog.isNull();
}

Window1a::Window1a()
    : ModalDialog(QStringLiteral("Window1a"), QSize(350, 160))
{
    createControls();
}

Window1a::~Window1a()
{
    // Undoes what FormLayout connected for this window's controls before its children go.
    FormLayout::disconnectControls(this);
}

void Window1a::createControls()
{
    QWidget *content = ModalDialog::content();

    TextField1 = new QLineEdit(content);
    TextField1->setObjectName(QStringLiteral("TextField1"));
    FormLayout::place(TextField1, QRect(130, 35, 180, 22));
    TextField1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    TextField1->setFrame(true);
    TextField1->setAttribute(Qt::WA_MacShowFocusRect, true);
    FormLayout::setColours(TextField1, Qt::black, Qt::white);

    StaticText1 = new QLabel(QStringLiteral("Album name:"), content);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    FormLayout::place(StaticText1, QRect(40, 35, 85, 22));
    StaticText1->setTextFormat(Qt::PlainText);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    FormLayout::setColours(StaticText1, Qt::black);

    // Neither button is a tab stop, nor the default or cancel button: the window's own
    // key handler takes Return and Escape.
    CancelButton1 = new QPushButton(QStringLiteral("Cancel"), content);
    CancelButton1->setObjectName(QStringLiteral("CancelButton1"));
    FormLayout::place(CancelButton1, QRect(87, 95, 76, 20));
    CancelButton1->setFocusPolicy(Qt::NoFocus);
    CancelButton1->setAutoDefault(false);

    CreateButton1 = new QPushButton(QStringLiteral("Create"), content);
    CreateButton1->setObjectName(QStringLiteral("CreateButton1"));
    FormLayout::place(CreateButton1, QRect(187, 95, 76, 20));
    CreateButton1->setToolTip(QStringLiteral("Click to create a new album"));
    CreateButton1->setFocusPolicy(Qt::NoFocus);
    CreateButton1->setAutoDefault(false);

    watchMouse(
            TextField1, [this] { TextField1_MouseEnter(); }, [this] { TextField1_MouseExit(); });
    connect(CancelButton1, &QPushButton::clicked, this, &Window1a::CancelButton1_Action);
    connect(CreateButton1, &QPushButton::clicked, this, &Window1a::CreateButton1_Action);
    // Adjusting the size after every control is placed gives Event_Open the final width to centre
    // with.
    TextField1->setFocus();
    adjustSize();
}

void Window1a::TextField1_MouseExit()
{
    TextField1->setCursor(Qt::ArrowCursor);
}

void Window1a::TextField1_MouseEnter()
{
    TextField1->setCursor(Qt::IBeamCursor);
}

void Window1a::CancelButton1_Action()
{
    close();
}

void Window1a::CreateButton1_Action()
{
    const QString name = TextField1->text();
    // An empty field does nothing at all, with no message; refusalOf would otherwise answer with
    // its blanks message.
    if (name.isEmpty())
        return;
    if (const QString refusal = refusalOf(name); !refusal.isEmpty()) {
        Dialogs::message(refusal);
        return;
    }

    const QString folderPath = ScreenshotStore::albumFolderPath(name);
    // An empty path means the store could not make a path for this name, so nothing is created.
    if (folderPath.isEmpty()) {
        Dialogs::message(Messages::noFileObject());
        return;
    }
    const QDir screenshots(ScreenshotStore::folder());
    const QFileInfo folder(folderPath);
    // A link that points nowhere still holds the name.
    if (folder.exists() || folder.isSymLink()) {
        Dialogs::message(kSameName);
        return;
    }
    // A name that cannot be checked is not taken as free.
    const std::optional<bool> taken = Catalog::folderNameTaken(name);
    // An empty optional means the catalogue could not be read; it is reported as a database error,
    // and neither folder nor row is made.
    if (!taken) {
        App::instance()->DisplayDatabaseError(false);
        return;
    }
    if (*taken) {
        Dialogs::message(kSameName);
        return;
    }

    // The folder first, then the row; a row that cannot be written takes its fresh folder
    // away again, so an album is either whole or not there at all.
    const QDateTime moment = Clock::now();
    // mkdir is relative to the screenshot folder, so it makes exactly the folder whose path was
    // checked above.
    if (!screenshots.mkdir(name)) {
        Dialogs::message(Messages::noFileObject());
        return;
    }
    const bool inserted =
            Catalog::insertAlbum(name, Clock::shortDate(moment), Clock::longTime(moment));
    if (!inserted) {
        // QDir::rmdir removes only an empty directory, which the folder made just above still is.
        screenshots.rmdir(name);
        App::instance()->DisplayDatabaseError(false);
        return;
    }

    MainWindow::instance()->push(QStringLiteral("UpdateButton1"));
    close();
}

void Window1a::Event_Open()
{
    setWindowTitle(App::instance()->AppTitle + QStringLiteral(": Creating an album..."));
    // Runs after the constructor's adjustSize, so width() is already the laid-out width used for
    // placing.
    move(FormLayout::placeOverMainWindow(width()));
}

bool Window1a::Event_KeyDown(const QString &key)
{
    if (key == QChar(27))
        CancelButton1->click();
    if (key == QChar(13))
        CreateButton1->click();
    // Returning false leaves the key unhandled even after a click; when a click closes the dialog,
    // the return runs after the close.
    return false;
}
