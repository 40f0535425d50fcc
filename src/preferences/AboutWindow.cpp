/*
 * Shows at most one About window at a time, held in a guarded static pointer that instance sets on
 * first use and CloseAbout_Action clears. Controls sit at fixed window coordinates inside a
 * fixed-size window that has no close box. Event_Open fills in the title, version and maker texts
 * when the window opens. The home-page label works as a link through an event filter that switches
 * the cursor on hover and opens the address on a press. Closing brings the main window forward and
 * deletes the box later.
 */
#include "preferences/AboutWindow.h"

#include "core/App.h"
#include "core/Maker.h"
#include "mainwindow/frame/Window1.h"
#include "platform/Desktop.h"
#include "platform/Pictures.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

namespace {

// QPointer becomes null once the window is destroyed, so a deleted box is never handed out.
QPointer<AboutWindow> s_box;

const QColor kBlack(0x00, 0x00, 0x00);
const QColor kLinkBlue(0x00, 0x00, 0xff);

QFont systemFont(int pointSize, bool bold = false)
{
    QFont font = QApplication::font();
    if (pointSize > 0)
        font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// Positions are given in window coordinates, also for controls inside the group box.
void placeAt(QWidget *control, int left, int top, int width, int height)
{
    const QWidget *window = control->window();
    QPoint origin(0, 0);
    // Controls inside the group box have its offset subtracted. With the group box at (32, 36),
    // StaticText1 at window position (55, 250) ends up at (23, 214) inside it.
    if (QWidget *parent = control->parentWidget(); parent && parent != window)
        origin = parent->mapTo(window, QPoint(0, 0));
    control->setGeometry(left - origin.x(), top - origin.y(), width, height);
}

QLabel *staticText(QWidget *parent, const char *name, const QFont &font)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFont(font);
    return label;
}

} // namespace

AboutWindow *AboutWindow::instance()
{
    // Only the first call builds, fills and shows the window. Later calls return the existing one
    // untouched, which is why showAbout raises it itself.
    if (!s_box) {
        s_box = new AboutWindow;
        s_box->Event_Open();
        s_box->show();
        s_box->raise();
        s_box->activateWindow();
    }
    return s_box;
}

bool AboutWindow::exists()
{
    return !s_box.isNull();
}

AboutWindow *AboutWindow::showAbout()
{
    const bool existed = exists();
    AboutWindow *box = instance();
    if (existed) {
        box->show();
        box->raise();
        box->activateWindow();
    }
    return box;
}

QPoint AboutWindow::placement(const QPoint &mainPos, int mainWidth, int ownWidth)
{
    // Centres the box horizontally over the main window and raises it 56 pixels. A main window at
    // (100, 200) with widths 800 and 456 gives (272, 144).
    const int left = static_cast<int>(double(mainPos.x()) + double(mainWidth - ownWidth) / 2.0);
    return {left, mainPos.y() - 56};
}

AboutWindow::AboutWindow()
    : QWidget(nullptr)
{
    Layout();
    CreateControls();
}

AboutWindow::~AboutWindow() = default;

void AboutWindow::Layout()
{
    setObjectName(QStringLiteral("AboutWindow"));
    // A titled window without close box, minimize or maximize button; not resizable, so
    // it keeps its form's size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(456, 500);
    setWindowTitle(QString());
}

void AboutWindow::CreateControls()
{
    const QFont system12 = systemFont(12);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setFont(system12);
    // The group box is placed before its children, since placeAt reads the group box's position to
    // offset them.
    placeAt(GroupBox1, 32, 36, 390, 380);

    // StaticText1 and StaticText0 stay empty until Event_Open fills them from the application
    // title.
    StaticText1 = staticText(GroupBox1, "StaticText1", system12);
    setTextColour(StaticText1, kBlack);
    placeAt(StaticText1, 55, 250, 346, 20);

    StaticText2 = staticText(GroupBox1, "StaticText2", systemFont(12, true));
    StaticText2->setText(Maker::name());
    setTextColour(StaticText2, kBlack);
    placeAt(StaticText2, 55, 295, 120, 20);

    StaticText3 = staticText(GroupBox1, "StaticText3", system12);
    StaticText3->setText(Maker::homePage());
    StaticText3->setToolTip(QStringLiteral("Click to go to the website"));
    placeAt(StaticText3, 55, 315, 308, 20);

    Canvas1 = new QLabel(GroupBox1);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Canvas1->setFocusPolicy(Qt::NoFocus);
    Canvas1->setPixmap(
            Pictures::pixmap(QStringLiteral("Icon_128.tif"), QStringLiteral("Icon_128_mask.jpg")));
    placeAt(Canvas1, 85, 80, 128, 128);

    StaticText0 = staticText(GroupBox1, "StaticText0", system12);
    setTextColour(StaticText0, kBlack);
    placeAt(StaticText0, 245, 80, 145, 60);

    // Neither the default nor the cancel button: Return and Escape leave it alone.
    CloseAbout = new QPushButton(QStringLiteral("Close"), this);
    CloseAbout->setObjectName(QStringLiteral("CloseAbout"));
    CloseAbout->setFont(systemFont(0));
    CloseAbout->setAutoDefault(false);
    CloseAbout->setDefault(false);
    placeAt(CloseAbout, 187, 445, 80, 20);

    // The filter sends Enter, Leave and press events on this label to the StaticText3_ handlers.
    StaticText3->installEventFilter(this);
    connect(CloseAbout, &QPushButton::clicked, this, &AboutWindow::CloseAbout_Action);
    // StaticText3_Open takes the label's current font and adds an underline, so it must run after
    // the font set above.
    StaticText3_Open();
}

void AboutWindow::Event_Open()
{
    const QString title = App::instance()->AppTitle;
    setWindowTitle(QStringLiteral("About ") + title);
    // StaticText0 shows the window title just set, a blank line, then the version taken from the
    // VIDORIUMX_VERSION macro.
    StaticText0->setText(windowTitle() + QLatin1Char('\n') + QLatin1Char('\n') +
                         QStringLiteral("Version ") + QStringLiteral(VIDORIUMX_VERSION));
    StaticText1->setText(title + QStringLiteral(" is programmed and distributed by"));

    Window1 *main = Window1::instance();
    // Uses this window's width, fixed at 456 by Layout, so the centring is right the first time
    // the box opens.
    move(placement(main->pos(), main->width(), width()));
}

bool AboutWindow::StaticText3_MouseDown(int x, int y)
{
    Q_UNUSED(x)
    Q_UNUSED(y)
    Desktop::openWebAddress(StaticText3->text());
    return true;
}

void AboutWindow::StaticText3_Open()
{
    QFont font = StaticText3->font();
    font.setUnderline(true);
    StaticText3->setFont(font);
    setTextColour(StaticText3, kLinkBlue);
}

void AboutWindow::StaticText3_MouseExit()
{
    StaticText3->setCursor(Qt::ArrowCursor);
}

void AboutWindow::StaticText3_MouseEnter()
{
    StaticText3->setCursor(Qt::PointingHandCursor);
}

void AboutWindow::CloseAbout_Action()
{
    Window1 *main = Window1::instance();
    main->show();
    main->raise();
    main->activateWindow();

    // The pointer is cleared only when this is the current box, so the next instance call builds a
    // fresh window rather than returning one about to be deleted.
    if (s_box == this)
        s_box = nullptr;
    // Set before close() so that closeEvent accepts this close.
    m_closing = true;
    close();
    // deleteLater leaves destruction to the event loop, so this slot finishes before the object
    // goes away.
    deleteLater();
}

bool AboutWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == StaticText3) {
        switch (event->type()) {
        case QEvent::Enter:
            StaticText3_MouseEnter();
            break;
        case QEvent::Leave:
            StaticText3_MouseExit();
            break;
        case QEvent::MouseButtonPress: {
            const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
            // Returning true keeps the press from reaching the label itself.
            return StaticText3_MouseDown(at.x(), at.y());
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The box has no close box: only its Close button ends it. A close asked for by the
// window manager (a key such as Alt+F4) is refused; one asked for by the program (the
// session ending) is accepted.
void AboutWindow::closeEvent(QCloseEvent *event)
{
    // Spontaneous close events come from the window system, while those sent by close() are not
    // spontaneous. m_closing also marks the Close button's path as accepted.
    if (!m_closing && event->spontaneous())
        event->ignore();
    else
        event->accept();
}
