#include "editors/Window1a.h"

#include "core/App.h"
#include "core/Catalog.h"
#include "core/MenuBar1.h"
#include "mainwindow/browse/ScreenshotStore.h"
#include "mainwindow/frame/Window1.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/FormLayout.h"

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

QPointer<Window1a> s_dialog;

const QString kSameName = QStringLiteral("The same album name already exists.");
const QString kNoFolderItem = QStringLiteral("An error has occured. Error - 0001");

// The album name becomes a folder name under "Screenshots" and a catalogue key, so it is
// refused when it could not name one folder there: an empty text here means it is fine.
QString refusalOf(const QString &name)
{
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
    : QMainWindow(nullptr)
{
    setObjectName(QStringLiteral("Window1a"));
    setAttribute(Qt::WA_DeleteOnClose);
    // A movable modal dialog with a close box and a minimise button, no maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QString());
    MenuBar1::install(this);
    MenuBar1::setEnableMenuItems(this, [this] { Event_EnableMenuItems(); });
    createControls();
}

Window1a::~Window1a() = default;

void Window1a::createControls()
{
    // The form's 350 x 160 pixels are the content below the menu bar; not resizable.
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("Window1aContent"));
    content->setFixedSize(350, 160);
    setCentralWidget(content);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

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

    TextField1->installEventFilter(this);
    connect(CancelButton1, &QPushButton::clicked, this, &Window1a::CancelButton1_Action);
    connect(CreateButton1, &QPushButton::clicked, this, &Window1a::CreateButton1_Action);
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
    if (name.isEmpty())
        return;
    if (const QString refusal = refusalOf(name); !refusal.isEmpty()) {
        Dialogs::message(refusal);
        return;
    }

    const QString folderPath = ScreenshotStore::albumFolderPath(name);
    if (folderPath.isEmpty()) {
        Dialogs::message(kNoFolderItem);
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
    if (!screenshots.mkdir(name)) {
        Dialogs::message(kNoFolderItem);
        return;
    }
    const bool inserted =
            Catalog::insertAlbum(name, Clock::shortDate(moment), Clock::longTime(moment));
    if (!inserted) {
        screenshots.rmdir(name);
        App::instance()->DisplayDatabaseError(false);
        return;
    }

    Window1::instance()->push(QStringLiteral("UpdateButton1"));
    close();
}

void Window1a::Event_Open()
{
    setWindowTitle(App::instance()->AppTitle + QStringLiteral(": Creating an album..."));
    move(FormLayout::placeOverMainWindow(width()));
}

bool Window1a::Event_KeyDown(const QString &key)
{
    if (key == QChar(27))
        CancelButton1->click();
    if (key == QChar(13))
        CreateButton1->click();
    return false;
}

void Window1a::Event_EnableMenuItems()
{
    MenuBar1::applySecondaryWindowRule(this);
}

void Window1a::keyPressEvent(QKeyEvent *event)
{
    // The key as its character; the keypad's Enter key is not Return, it is the
    // character 3.
    QString key = event->text();
    if (event->key() == Qt::Key_Escape)
        key = QChar(27);
    else if (event->key() == Qt::Key_Return)
        key = QChar(13);
    else if (event->key() == Qt::Key_Enter)
        key = QChar(3);
    if (!Event_KeyDown(key))
        QMainWindow::keyPressEvent(event);
}

bool Window1a::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TextField1) {
        if (event->type() == QEvent::Enter)
            TextField1_MouseEnter();
        else if (event->type() == QEvent::Leave)
            TextField1_MouseExit();
    }
    return QMainWindow::eventFilter(watched, event);
}
