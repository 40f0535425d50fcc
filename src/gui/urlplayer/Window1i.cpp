#include "gui/urlplayer/Window1i.h"

#include "core/web/URLPlayer.h"
#include "gui/app/App.h"
#include "gui/app/MenuBar1.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/FormLayout.h"
#include "gui/platform/Movie.h"
#include "gui/platform/MoviePlayer.h"
#include "gui/urlplayer/Window1i2.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

namespace {

QPointer<Window1i> s_dialog;

const QString kInvalidProtocol = QStringLiteral("The URL has an invalid protocol.");

} // namespace

Window1i *Window1i::instance()
{
    if (!s_dialog) {
        s_dialog = new Window1i;
        s_dialog->Event_Open();
        s_dialog->show();
        s_dialog->raise();
        s_dialog->activateWindow();
    }
    return s_dialog;
}

bool Window1i::exists()
{
    return !s_dialog.isNull();
}

void Window1i::showDialog()
{
    const bool existed = exists();
    Window1i *dialog = instance();
    if (existed) {
        dialog->show();
        dialog->raise();
        dialog->activateWindow();
    }
}

void Window1i::closeDialog()
{
    if (s_dialog)
        s_dialog->close();
}

Window1i::Window1i()
    : QMainWindow(nullptr)
{
    setObjectName(QStringLiteral("Window1i"));
    setAttribute(Qt::WA_DeleteOnClose);
    // A document window with a close box only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QString());
    MenuBar1::install(this);
    MenuBar1::setEnableMenuItems(this, [this] { Event_EnableMenuItems(); });
    createControls();
}

Window1i::~Window1i()
{
    FormLayout::disconnectControls(this);
}

void Window1i::createControls()
{
    // The form's 582 x 100 pixels are the content below the menu bar; not resizable.
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("Window1iContent"));
    content->setFixedSize(582, 100);
    setCentralWidget(content);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    StaticText1 = new QLabel(QStringLiteral("Movie URL:"), content);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    FormLayout::place(StaticText1, QRect(20, 20, 70, 22));
    StaticText1->setTextFormat(Qt::PlainText);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    FormLayout::setColours(StaticText1, Qt::black);
    FormLayout::setTextSize(StaticText1, 12);

    URLField = new QLineEdit(content);
    URLField->setObjectName(QStringLiteral("URLField"));
    FormLayout::place(URLField, QRect(92, 20, 470, 22));
    URLField->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    URLField->setFrame(true);
    URLField->setAttribute(Qt::WA_MacShowFocusRect, true);
    FormLayout::setColours(URLField, Qt::black, Qt::white);
    // The contextual click has its own menu (URLField_MouseDown).
    URLField->setContextMenuPolicy(Qt::NoContextMenu);

    // Neither button is a tab stop, nor the default or cancel button: the window's own
    // key handler takes Return and Escape.
    OpenButton1 = new QPushButton(QStringLiteral("Open"), content);
    OpenButton1->setObjectName(QStringLiteral("OpenButton1"));
    FormLayout::place(OpenButton1, QRect(486, 60, 76, 20));
    OpenButton1->setToolTip(QStringLiteral("Click to open a URL movie"));
    FormLayout::setTextSize(OpenButton1, 12);
    OpenButton1->setFocusPolicy(Qt::NoFocus);
    OpenButton1->setAutoDefault(false);

    CancelButton1 = new QPushButton(QStringLiteral("Cancel"), content);
    CancelButton1->setObjectName(QStringLiteral("CancelButton1"));
    FormLayout::place(CancelButton1, QRect(400, 60, 76, 20));
    CancelButton1->setToolTip(QStringLiteral("Click to cancel the operation"));
    FormLayout::setTextSize(CancelButton1, 12);
    CancelButton1->setFocusPolicy(Qt::NoFocus);
    CancelButton1->setAutoDefault(false);

    connect(URLField, &QLineEdit::textChanged, this, &Window1i::URLField_TextChange);
    URLField->installEventFilter(this);
    connect(OpenButton1, &QPushButton::clicked, this, &Window1i::OpenButton1_Action);
    connect(CancelButton1, &QPushButton::clicked, this, &Window1i::CancelButton1_Action);
    URLField->setFocus();
    adjustSize();
}

void Window1i::URLField_TextChange()
{
    // The whole address shows on hovering; an emptied field keeps the last one.
    if (!URLField->text().isEmpty())
        URLField->setToolTip(URLField->text());
}

bool Window1i::URLField_MouseDown(int x, int y, bool contextual)
{
    if (contextual) {
        if (QMenu *edit = MenuBar1::menu(this, QStringLiteral("EditMenu")))
            edit->popup(URLField->mapToGlobal(QPoint(x, y)));
    }
    return false;
}

void Window1i::OpenButton1_Action()
{
    if (m_opening)
        return;
    const QString address = URLField->text();
    if (address.isEmpty())
        return;
    if (!URLPlayer::hasMovieProtocol(address)) {
        Dialogs::message(kInvalidProtocol);
        return;
    }

    // Opening waits, within a time limit, for the movie to load or fail; the dialog takes
    // no input meanwhile and cannot be closed under the wait.
    m_opening = true;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    URLMovie = Movie::OpenURL(address);
    QGuiApplication::restoreOverrideCursor();
    m_opening = false;
    if (!URLMovie)
        return;

    // A new player shows once it has its movie and size, still within this command.
    const bool fresh = !Window1i2::exists();
    Window1i2 *player = Window1i2::obtain();
    player->MoviePlayer1->setMovie(URLMovie);
    // The player's actual size: the movie at its own size above the bar. The player's
    // layout gives the control its place in the window.
    player->setContentSize(URLPlayer::actualSize(URLMovie->baseSize()));
    player->MoviePlayer1->setBorder(false);
    player->MoviePlayer1->setController(0);
    player->MoviePlayer1->setEditingEnabled(true);
    if (fresh)
        player->showInFront();
    hide();
}

void Window1i::CancelButton1_Action()
{
    close();
}

bool Window1i::Event_KeyDown(const QString &key)
{
    if (key == QChar(13))
        OpenButton1->click();
    if (key == QChar(27))
        CancelButton1->click();
    return false;
}

void Window1i::Event_Open()
{
    setWindowTitle(App::instance()->AppTitle + QStringLiteral(": Open URL Movie"));
    // Level with the main window's top, centred on it.
    move(FormLayout::placeOverMainWindow(width(), 0));
}

void Window1i::Event_EnableMenuItems()
{
    MenuBar1::item(this, QStringLiteral("MovieMenu2"))->setVisible(false);
    MenuBar1::item(this, QStringLiteral("FileQuit"))->setEnabled(false);
    MenuBar1::item(this, QStringLiteral("AlbumEdit"))->setEnabled(false);
    MenuBar1::item(this, QStringLiteral("HelpPrefs"))->setEnabled(false);
}

void Window1i::keyPressEvent(QKeyEvent *event)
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

void Window1i::closeEvent(QCloseEvent *event)
{
    if (m_opening) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

bool Window1i::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == URLField && event->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(event);
        const bool contextual =
                press->button() == Qt::RightButton ||
                (press->button() == Qt::LeftButton && (press->modifiers() & Qt::ControlModifier));
        const QPoint at = press->position().toPoint();
        if (URLField_MouseDown(at.x(), at.y(), contextual))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}
