#include "gui/urlplayer/Window1i2.h"

#include "core/web/URLPlayer.h"
#include "gui/app/App.h"
#include "gui/app/MainWindow.h"
#include "gui/app/MenuBar1.h"
#include "gui/platform/Canvas.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/FormLayout.h"
#include "gui/platform/ImageViewer.h"
#include "gui/platform/Movie.h"
#include "gui/platform/MoviePlayer.h"
#include "gui/platform/Pictures.h"
#include "gui/urlplayer/Window1i.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

QPointer<Window1i2> s_player;

const QSize kFormSize(600, 466);
const QSize kMinimumSize(320, 240);
const QSize kMaximumSize(1920, 1200);
constexpr int kPlayerCanvasWidth = 220;
// The step of the arrow keys and the step buttons: a fixed time, not one frame.
constexpr double kStep = 0.02;
// Labels: the normal resolution after a resize, the current one during a drag and when
// it is shown.
constexpr int kNormalLabelLimit = 340;
constexpr int kDragLabelLimit = 360;
constexpr int kShowLabelLimit = 340;

const QString kHalfTooNarrow =
        QStringLiteral("The width of a movie must have at least 320 pixels.");
// Take Single Screenshot when the player has no frame to copy (a movie without picture).
const QString kNoFrame = QStringLiteral("There is no frame of the movie to copy.");

// Puts a control at its place of the form, given in content coordinates as the form table
// gives it, whatever its parent. Unlike FormLayout::place it does not hold the control
// there: the picture buttons move with the group that carries them.
void placeInForm(QWidget *control, QWidget *content, const QRect &formRect)
{
    QWidget *parent = control->parentWidget();
    const QPoint origin = parent == content ? QPoint() : parent->mapTo(content, QPoint());
    control->setGeometry(formRect.translated(-origin));
}

// A light plate with a dark rim, just around a label's place.
void drawResolutionPlate(QPainter *painter, const QRect &label)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(QColor(0x0c, 0x0d, 0x0e), 1));
    painter->setBrush(QColor(0xee, 0xf0, 0xf2));
    painter->drawRoundedRect(QRectF(label).adjusted(-2.5, -1.5, 3.5, 0.5), 3, 3);
    painter->restore();
}

QLabel *resolutionLabel(QWidget *parent, const char *name, const QColor &colour)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setWordWrap(false);
    FormLayout::setColours(label, colour);
    FormLayout::setTextSize(label, 9);
    label->setVisible(false);
    return label;
}

} // namespace

Window1i2 *Window1i2::instance()
{
    const bool fresh = !s_player;
    Window1i2 *player = obtain();
    if (fresh)
        player->showInFront();
    return player;
}

Window1i2 *Window1i2::obtain()
{
    if (!s_player) {
        s_player = new Window1i2;
        s_player->Event_Open();
    }
    return s_player;
}

void Window1i2::showInFront()
{
    show();
    raise();
    activateWindow();
}

bool Window1i2::exists()
{
    return !s_player.isNull();
}

Window1i2::Window1i2()
    : QMainWindow(nullptr)
{
    setObjectName(QStringLiteral("Window1i2"));
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    createControls();
    AddMenuHandlers();
    MenuBar1::setEnableMenuItems(this, [this] { Event_EnableMenuItems(); });
}

Window1i2::~Window1i2()
{
    FormLayout::disconnectControls(this);
}

void Window1i2::Layout()
{
    // A resizable window with close, minimise and maximise buttons; nothing gives it a
    // title.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setWindowTitle(QString());
    MenuBar1::install(this);
}

void Window1i2::createControls()
{
    // The form's sizes are those of the content below the menu bar.
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("Window1i2Content"));
    content->setMinimumSize(kMinimumSize);
    content->setMaximumSize(kMaximumSize);
    content->resize(kFormSize);
    setCentralWidget(content);

    MoviePlayer1 = new MoviePlayer(content);
    MoviePlayer1->setObjectName(QStringLiteral("MoviePlayer1"));
    placeInForm(MoviePlayer1, content, QRect(0, 0, 600, 416));
    MoviePlayer1->setBorder(true);
    MoviePlayer1->setController(2);

    Canvas1 = new Canvas(content);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    placeInForm(Canvas1, content, QRect(0, 416, 600, 50));
    Canvas1->setBackdrop(Pictures::pixmap(QStringLiteral("MovieB.png")));

    Dimensions2 = resolutionLabel(Canvas1, "Dimensions2", QColor(102, 102, 102));
    placeInForm(Dimensions2, content, QRect(5, 445, 120, 20));
    // The current resolution's dark grey reads on a light plate, drawn while it shows.
    connect(Canvas1, &Canvas::Paint, this, [this](QPainter *painter) {
        if (Dimensions2->isVisibleTo(Canvas1))
            drawResolutionPlate(painter, Dimensions2->geometry());
    });

    PlayerCanvas = new Canvas(Canvas1);
    PlayerCanvas->setObjectName(QStringLiteral("PlayerCanvas"));
    placeInForm(PlayerCanvas, content, QRect(190, 416, 220, 50));

    const auto pictureCanvas = [this, content](const char *name, const QRect &rect) {
        auto *canvas = new Canvas(PlayerCanvas);
        canvas->setObjectName(QLatin1String(name));
        placeInForm(canvas, content, rect);
        canvas->installEventFilter(this);
        return canvas;
    };
    CanvasPlay = pictureCanvas("CanvasPlay", QRect(265, 418, 42, 42));
    CanvasBackward = pictureCanvas("CanvasBackward", QRect(224, 423, 34, 34));
    CanvasStart = pictureCanvas("CanvasStart", QRect(190, 426, 30, 30));
    CanvasEnd = pictureCanvas("CanvasEnd", QRect(380, 426, 30, 30));
    CanvasForward = pictureCanvas("CanvasForward", QRect(342, 423, 34, 34));
    CanvasStop = pictureCanvas("CanvasStop", QRect(311, 436, 24, 24));

    Dimensions1 = resolutionLabel(Canvas1, "Dimensions1", QColor(179, 179, 179));
    placeInForm(Dimensions1, content, QRect(5, 420, 120, 20));

    // The command buttons lie above the window and are never shown; the menu pushes them.
    const auto commandButton = [this, content](const char *name,
                                               const QString &caption,
                                               int left,
                                               void (Window1i2::*action)()) {
        auto *button = new QPushButton(caption, content);
        button->setObjectName(QLatin1String(name));
        placeInForm(button, content, QRect(left, -52, 66, 20));
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        button->setVisible(false);
        connect(button, &QPushButton::clicked, this, action);
        return button;
    };
    HalfButton1 = commandButton("HalfButton1", "Half", 86, &Window1i2::HalfButton1_Action);
    DoubleButton1 = commandButton("DoubleButton1", "Double", 166, &Window1i2::DoubleButton1_Action);
    FitButton1 = commandButton("FitButton1", "FitScreen", 246, &Window1i2::FitButton1_Action);
    FullButton1 = commandButton("FullButton1", "FullScreen", 326, &Window1i2::FullButton1_Action);
    ActualButton1 = commandButton("ActualButton1", "Actual", 406, &Window1i2::ActualButton1_Action);
    ProportionButton1 =
            commandButton("ProportionButton1", "Pro On", 566, &Window1i2::ProportionButton1_Action);
    ProportionButton2 = commandButton(
            "ProportionButton2", "Pro Off", 646, &Window1i2::ProportionButton2_Action);

    // Each picture button shows its resting picture from the start and its pressed one
    // while it is held.
    m_pictureButtons = {
            {CanvasStart,
             QStringLiteral("LeftStop1.png"),
             QStringLiteral("LeftStop2.png"),
             &Window1i2::mHome},
            {CanvasBackward,
             QStringLiteral("Left1.png"),
             QStringLiteral("Left2.png"),
             &Window1i2::mRewind},
            {CanvasPlay,
             QStringLiteral("Play1.png"),
             QStringLiteral("Play2.png"),
             &Window1i2::playMovie},
            {CanvasStop,
             QStringLiteral("Stop1.png"),
             QStringLiteral("Stop2.png"),
             &Window1i2::stopMovie},
            {CanvasForward,
             QStringLiteral("Right1.png"),
             QStringLiteral("Right2.png"),
             &Window1i2::mForward},
            {CanvasEnd,
             QStringLiteral("RightStop1.png"),
             QStringLiteral("RightStop2.png"),
             &Window1i2::mEnd},
    };
    for (const PictureButton &button : std::as_const(m_pictureButtons))
        button.control->setBackdrop(Pictures::pixmap(button.resting));

    FormLayout::setContentSize(this, kFormSize);

    m_resizeEnd = new QTimer(this);
    m_resizeEnd->setSingleShot(true);
    m_resizeEnd->setInterval(250);
    connect(m_resizeEnd, &QTimer::timeout, this, &Window1i2::Event_Resized);
}

void Window1i2::setContentSize(const QSize &size)
{
    const QSize held = URLPlayer::heldWithin(size, roomForContent());
    resizeByCode(held);
    Event_Resized();
}

void Window1i2::resizeByCode(const QSize &content)
{
    m_sizingByCode = true;
    if (isVisible()) {
        resizeShown(content);
    } else {
        // A hidden window's layout does not place its parts yet: the content takes the size
        // now, and the window that size and the menu bar's height.
        centralWidget()->resize(content);
        resize(content.width(), content.height() + menuBarHeight(content.width()));
    }
    keepOnScreen();
    m_sizingByCode = false;
}

QSize Window1i2::roomForContent() const
{
    const QRect area = FormLayout::mainScreenArea();
    if (area.isNull())
        return kMaximumSize;
    // A window not yet shown has placed neither its menu bar nor its frame.
    const QSize around = isVisible() ? FormLayout::normalFrameSizeOf(this) - contentSize()
                                     : FormLayout::normalFrameSizeOf(this) - size() +
                                               QSize(0, menuBarHeight(contentSize().width()));
    return kMaximumSize.boundedTo(area.size() - around);
}

int Window1i2::menuBarHeight(int width) const
{
    const int bar = menuBar()->heightForWidth(width);
    return bar > 0 ? bar : menuBar()->sizeHint().height();
}

// The first size an X11 window is given after it shows moves it by its frame's top and
// left (the title bar's height up); putting it back where it stood keeps it in place.
// The window is asked for one size, its menu bar's height added: asked for two in a row,
// as FormLayout::setContentSize does, the window manager may answer the first after the
// second (as it does while it takes the window out of the maximized state), and the window
// stays short of the menu bar's height.
void Window1i2::resizeShown(const QSize &content)
{
    const QPoint placed = pos();
    resize(content + (size() - contentSize()));
    layout()->activate();
    if (pos() != placed)
        move(placed);
}

void Window1i2::keepOnScreen()
{
    const QPoint whole = FormLayout::keepOnMainScreen(pos(), FormLayout::normalFrameSizeOf(this));
    if (whole != pos())
        move(whole);
}

bool Window1i2::push(const QString &buttonName)
{
    auto *button = findChild<QPushButton *>(buttonName);
    if (!button)
        return false;
    button->click();
    return true;
}

QSize Window1i2::contentSize() const
{
    return centralWidget()->size();
}

QSize Window1i2::baseSize() const
{
    // The movie the player shows: the dialog may have let go of it, or hold none after a
    // later address that did not open.
    const auto movie = MoviePlayer1->movie();
    return movie ? movie->baseSize() : QSize(0, 0);
}

void Window1i2::placeControls()
{
    const QSize size = contentSize();
    MoviePlayer1->setGeometry(0, 0, size.width(), size.height() - URLPlayer::BarHeight);
    // The bar is locked to the bottom, left and right edges.
    Canvas1->setGeometry(
            0, size.height() - URLPlayer::BarHeight, size.width(), URLPlayer::BarHeight);
    PlayerCanvas->move(URLPlayer::centredLeft(size.width(), kPlayerCanvasWidth), 0);
}

// --- Picture buttons -----------------------------------------------------------------------

const Window1i2::PictureButton *Window1i2::pictureButton(const QObject *control) const
{
    for (const PictureButton &button : m_pictureButtons) {
        if (button.control == control)
            return &button;
    }
    return nullptr;
}

bool Window1i2::PictureButton_MouseDown(Canvas *control)
{
    if (const PictureButton *button = pictureButton(control))
        control->setBackdrop(Pictures::pixmap(button->pressed));
    // Claims the press, so that the release comes here too.
    return true;
}

void Window1i2::PictureButton_MouseUp(Canvas *control)
{
    const PictureButton *button = pictureButton(control);
    if (!button)
        return;
    control->setBackdrop(Pictures::pixmap(button->resting));
    // Where the release happens does not matter: a press that ends outside still acts.
    (this->*button->release)();
}

void Window1i2::PictureButton_MouseExit(Canvas *control)
{
    if (const PictureButton *button = pictureButton(control))
        control->setBackdrop(Pictures::pixmap(button->resting));
}

void Window1i2::playMovie()
{
    MoviePlayer1->Play();
}

void Window1i2::stopMovie()
{
    MoviePlayer1->Stop();
}

// --- Positioning -------------------------------------------------------------------------
// Each hands the control its value as it stands; the control keeps positions within the
// movie.

void Window1i2::mHome()
{
    MoviePlayer1->setPosition(0.0);
}

void Window1i2::mEnd()
{
    MoviePlayer1->setPosition(MoviePlayer1->Duration());
}

void Window1i2::mForward()
{
    MoviePlayer1->setPosition(MoviePlayer1->Position() + kStep);
}

void Window1i2::mRewind()
{
    MoviePlayer1->setPosition(MoviePlayer1->Position() - kStep);
}

// --- Size modes --------------------------------------------------------------------------

void Window1i2::leaveFullScreen()
{
    if (!isFullScreen() && !isMaximized())
        return;
    // The window manager gives the window its old place back in its own time, after the
    // size the mode sets; so the place is given back here at once.
    const QRect normal = normalGeometry();
    showNormal();
    if (normal.isValid())
        setGeometry(normal);
}

void Window1i2::HalfButton1_Action()
{
    leaveFullScreen();
    const std::optional<QSize> size = URLPlayer::halfSize(baseSize());
    if (!size) {
        Dialogs::message(kHalfTooNarrow);
        return;
    }
    setContentSize(*size);
}

void Window1i2::DoubleButton1_Action()
{
    leaveFullScreen();
    setContentSize(URLPlayer::doubleSize(baseSize()));
}

void Window1i2::FitButton1_Action()
{
    if (isFullScreen())
        showNormal();
    showMaximized();
}

void Window1i2::FullButton1_Action()
{
    if (isFullScreen())
        showNormal();
    showFullScreen();
}

void Window1i2::ActualButton1_Action()
{
    leaveFullScreen();
    setContentSize(URLPlayer::actualSize(baseSize()));
}

void Window1i2::ProportionButton1_Action()
{
    ProportionResizing = 1;
}

void Window1i2::ProportionButton2_Action()
{
    ProportionResizing = 0;
}

// --- Menus -------------------------------------------------------------------------------

void Window1i2::AddMenuHandlers()
{
    MenuBar1::bind<Window1i2>(
            this,
            {
                    {"FileClose", &Window1i2::_FileClose_Action},
                    {"MovieGotoEnd", &Window1i2::_MovieGotoEnd_Action},
                    {"MovieGotoBeginning", &Window1i2::_MovieGotoBeginning_Action},
                    {"MovieTakeScreenshot", &Window1i2::_MovieTakeScreenshot_Action},
                    {"MoviePlay", &Window1i2::_MoviePlay_Action},
                    {"MovieStopMovie", &Window1i2::_MovieStopMovie_Action},
                    {"PlaySpeedDouble", &Window1i2::_PlaySpeedDouble_Action},
                    {"PlaySpeedReverse", &Window1i2::_PlaySpeedReverse_Action},
                    {"PlaySpeedNormal", &Window1i2::_PlaySpeedNormal_Action},
                    {"PlaySpeedHalf", &Window1i2::_PlaySpeedHalf_Action},
                    {"EditCopy", &Window1i2::_EditCopy_Action},
                    {"NormalResolutionHide", &Window1i2::_NormalResolutionHide_Action},
                    {"CurrentResolutionShow", &Window1i2::_CurrentResolutionShow_Action},
                    {"CurrentResolutionHide", &Window1i2::_CurrentResolutionHide_Action},
                    {"NormalResolutionShow", &Window1i2::_NormalResolutionShow_Action},
                    {"FileExport", &Window1i2::_FileExport_Action},
                    {"MovieProportional", &Window1i2::_MovieProportional_Action},
                    {"OpenURLMovie", &Window1i2::_OpenURLMovie_Action},
            });
    // The size items only push the window's own size buttons.
    MenuBar1::bindPushes(this,
                         {
                                 {"MovieDoubleSize", "DoubleButton1"},
                                 {"MovieFitScreen", "FitButton1"},
                                 {"MovieFullScreen", "FullButton1"},
                                 {"MovieHalfSize", "HalfButton1"},
                                 {"MovieActualSize", "ActualButton1"},
                                 {"MovieProportionalOff", "ProportionButton2"},
                                 {"MovieProportionalOn", "ProportionButton1"},
                         },
                         [this](const QString &button) { return push(button); });
}

void Window1i2::Event_EnableMenuItems()
{
    const auto item = [this](const char *name) {
        return MenuBar1::item(this, QString::fromLatin1(name));
    };

    // The rule of every secondary window.
    item("MovieMenu2")->setVisible(false);
    for (const char *name : {"FileQuit", "AlbumEdit", "HelpPrefs"})
        item(name)->setEnabled(false);

    for (const char *name : {"FileExport", "MovieShowMovieInfo", "MovieOpenURL"})
        item(name)->setEnabled(false);
    item("MovieMenu")->setEnabled(true);

    // Playing and stopped are not told apart, and the rate is not marked.
    for (const char *name : {"MovieGotoBeginning",
                             "MovieGotoEnd",
                             "MoviePlay",
                             "MovieStopMovie",
                             "PlaySpeedHalf",
                             "PlaySpeedNormal",
                             "PlaySpeedDouble",
                             "PlaySpeedReverse"})
        item(name)->setEnabled(true);

    const bool normalShown = Dimensions1->isVisibleTo(this);
    item("NormalResolutionHide")->setEnabled(normalShown);
    item("NormalResolutionShow")->setEnabled(!normalShown);
    const bool currentShown = Dimensions2->isVisibleTo(this);
    item("CurrentResolutionHide")->setEnabled(currentShown);
    item("CurrentResolutionShow")->setEnabled(!currentShown);
    if (ProportionResizing == 0) {
        item("MovieProportionalOn")->setEnabled(true);
        item("MovieProportionalOff")->setEnabled(false);
    } else if (ProportionResizing == 1) {
        item("MovieProportionalOff")->setEnabled(true);
        item("MovieProportionalOn")->setEnabled(false);
    }
}

bool Window1i2::_FileClose_Action()
{
    close();
    return false;
}

bool Window1i2::_MovieGotoEnd_Action()
{
    mEnd();
    return false;
}

bool Window1i2::_MovieGotoBeginning_Action()
{
    mHome();
    return false;
}

bool Window1i2::_MovieTakeScreenshot_Action()
{
    MoviePlayer1->setEditingEnabled(true);
    // Without a frame the clipboard keeps what it holds, nothing older goes to the viewer,
    // and the user is told why nothing was copied.
    if (!MoviePlayer1->Copy()) {
        Dialogs::message(kNoFrame);
        return false;
    }
    if (App::instance()->currentSettings.sendPreview == QLatin1String("1"))
        ImageViewer::showClipboardPicture();
    return false;
}

bool Window1i2::_MoviePlay_Action()
{
    MoviePlayer1->Play();
    return false;
}

bool Window1i2::_MovieStopMovie_Action()
{
    MoviePlayer1->Stop();
    return false;
}

// The speeds only set the rate: a stopped movie stays stopped.

bool Window1i2::_PlaySpeedDouble_Action()
{
    MoviePlayer1->setRate(2.0);
    return false;
}

bool Window1i2::_PlaySpeedReverse_Action()
{
    MoviePlayer1->setRate(-1.0);
    return false;
}

bool Window1i2::_PlaySpeedNormal_Action()
{
    MoviePlayer1->setRate(1.0);
    return false;
}

bool Window1i2::_PlaySpeedHalf_Action()
{
    MoviePlayer1->setRate(0.5);
    return false;
}

bool Window1i2::_EditCopy_Action()
{
    return false;
}

bool Window1i2::_NormalResolutionHide_Action()
{
    Dimensions1->setVisible(false);
    return false;
}

bool Window1i2::_CurrentResolutionShow_Action()
{
    Dimensions2->setVisible(true);
    Canvas1->update();
    Dimensions2->setText(URLPlayer::resolutionText(
            MoviePlayer1->currentSize(), contentSize().width(), kShowLabelLimit));
    return false;
}

bool Window1i2::_CurrentResolutionHide_Action()
{
    Dimensions2->setVisible(false);
    Canvas1->update();
    return false;
}

bool Window1i2::_NormalResolutionShow_Action()
{
    Dimensions1->setVisible(true);
    return false;
}

bool Window1i2::_FileExport_Action()
{
    return false;
}

bool Window1i2::_MovieProportional_Action()
{
    return false;
}

bool Window1i2::_OpenURLMovie_Action()
{
    return false;
}

// --- Window events -----------------------------------------------------------------------

void Window1i2::Event_Open()
{
    move(FormLayout::placeOverMainWindow(width(), 62));
    ProportionResizing = 1;
}

bool Window1i2::Event_KeyDown(const QKeyEvent &event)
{
    // The arrow keys act only once the main window has looked up a movie file of its own.
    // Which arrow is held is the key event's own key: the desktop has no query for the keys
    // held down now.
    if (MainWindow::instance() && !MainWindow::instance()->movieFile().isEmpty()) {
        switch (event.key()) {
        case Qt::Key_Left:
            mRewind();
            break;
        case Qt::Key_Right:
            mForward();
            break;
        case Qt::Key_Down:
            mEnd();
            break;
        case Qt::Key_Up:
            mHome();
            break;
        default:
            break;
        }
    }
    if (event.text() == QLatin1String(" "))
        MoviePlayer1->Play();
    return false;
}

void Window1i2::Event_Close()
{
    Window1i::closeDialog();
}

void Window1i2::Event_Resizing()
{
    placeControls();
    Dimensions2->setText(URLPlayer::resolutionText(
            MoviePlayer1->currentSize(), contentSize().width(), kDragLabelLimit));
}

void Window1i2::Event_Resized()
{
    const QSize base = baseSize();
    // A maximized or full-screen window has the size the desktop gives it; a movie without
    // picture has no proportions to keep.
    if (ProportionResizing == 1 && !isMaximized() && !isFullScreen()) {
        const QSize size = contentSize();
        if (const std::optional<int> width = URLPlayer::proportionalWidth(base, size.height())) {
            const QSize corrected(qBound(kMinimumSize.width(), *width, kMaximumSize.width()),
                                  size.height());
            // The window manager answers a width wider than the screen with a size of its
            // own, and asking for it again on that answer would only start a tug of war.
            if (corrected.width() != size.width() && corrected.width() <= roomForContent().width())
                resizeByCode(corrected);
        }
    }
    placeControls();
    const int width = contentSize().width();
    Dimensions1->setText(MoviePlayer1->movie()
                                 ? URLPlayer::resolutionText(base, width, kNormalLabelLimit)
                                 : QStringLiteral("N/A"));
}

void Window1i2::keyPressEvent(QKeyEvent *event)
{
    if (!Event_KeyDown(*event))
        QMainWindow::keyPressEvent(event);
}

void Window1i2::closeEvent(QCloseEvent *event)
{
    Event_Close();
    QMainWindow::closeEvent(event);
}

void Window1i2::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (m_sizingByCode)
        return;
    if (!isVisible()) {
        placeControls();
        return;
    }
    Event_Resizing();
    // The drag has ended once no further size comes for a moment.
    m_resizeEnd->start();
}

bool Window1i2::eventFilter(QObject *watched, QEvent *event)
{
    if (auto *control = qobject_cast<Canvas *>(watched); control && pictureButton(control)) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return PictureButton_MouseDown(control);
        case QEvent::MouseButtonRelease:
            PictureButton_MouseUp(control);
            return true;
        case QEvent::MouseMove: {
            // While the button is held the pointer's leaving comes only as moves.
            const auto *move = static_cast<QMouseEvent *>(event);
            if (move->buttons() != Qt::NoButton &&
                !control->rect().contains(move->position().toPoint()))
                PictureButton_MouseExit(control);
            return true;
        }
        case QEvent::Leave:
            PictureButton_MouseExit(control);
            break;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
