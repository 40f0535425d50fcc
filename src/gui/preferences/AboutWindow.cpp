/*
 * An about box, kept one at a time through a guarded pointer. instance() builds the box, fills its
 * texts and places it with Event_Open(), then shows it; showAbout() only brings an existing box
 * forward. The Close button clears the pointer, marks the box as closing, closes it and deletes it
 * later. closeEvent() lets through only that close or one the program asks for.
 */
#include "gui/preferences/AboutWindow.h"

#include "core/web/Maker.h"
#include "gui/app/App.h"
#include "gui/app/MainWindow.h"
#include "gui/platform/Desktop.h"
#include "gui/platform/FormLayout.h"
#include "gui/platform/Pictures.h"
#include "gui/platform/StaticText.h"
#include "gui/platform/TitleBarOnly.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

// A QPointer turns null by itself when the box is deleted, so exists() is true only while a box
// lives.
QPointer<AboutWindow> s_box;

const QColor kBlack(0x00, 0x00, 0x00);

// The form's text sizes are in pixels, as in the other windows (FormLayout::setTextSize).
QFont systemFont(int size, bool bold = false)
{
    // A size of 0 or less keeps the application font's own size; the Close button uses this.
    QFont font = QApplication::font();
    if (size > 0)
        font.setPixelSize(size);
    font.setBold(bold);
    return font;
}

QLabel *staticText(QWidget *parent, const char *name, const QFont &font)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // Plain text, so the title and maker strings are shown as written and never read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFont(font);
    return label;
}

} // namespace

AboutWindow *AboutWindow::instance()
{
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
    // Asked before instance(), which creates a missing box. An existing box is brought forward
    // without Event_Open(), so it is not moved.
    const bool existed = exists();
    AboutWindow *box = instance();
    if (existed) {
        box->show();
        box->raise();
        box->activateWindow();
    }
    return box;
}

AboutWindow::AboutWindow()
    : QWidget(nullptr)
{
    // The window is set up before its controls. Texts and placement wait for Event_Open(), which
    // instance() calls after construction.
    Layout();
    CreateControls();
}

AboutWindow::~AboutWindow()
{
    FormLayout::disconnectControls(this);
}

void AboutWindow::Layout()
{
    setObjectName(QStringLiteral("AboutWindow"));
    // A titled window without close box, minimize or maximize button; not resizable, so
    // it keeps its form's size.
    TitleBarOnly::apply(this);
    // The size is fixed, so width() is already final when Event_Open() places the box.
    setFixedSize(456, 500);
    setWindowTitle(QString());
}

void AboutWindow::CreateControls()
{
    const QFont system12 = systemFont(12);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setFont(system12);
    // The box's child controls are placed in the group box's coordinates, not the window's.
    FormLayout::place(GroupBox1, QRect(32, 36, 390, 380));

    StaticText1 = staticText(GroupBox1, "StaticText1", system12);
    FormLayout::setColours(StaticText1, kBlack);
    FormLayout::place(StaticText1, QRect(55, 250, 346, 20));

    StaticText2 = staticText(GroupBox1, "StaticText2", systemFont(12, true));
    StaticText2->setText(Maker::name());
    FormLayout::setColours(StaticText2, kBlack);
    FormLayout::place(StaticText2, QRect(55, 295, 120, 20));

    // The link's text is the home page address itself, and a press opens that text.
    StaticText3 = new StaticText(Maker::homePage(), GroupBox1);
    StaticText3->setObjectName(QStringLiteral("StaticText3"));
    StaticText3->setTextFormat(Qt::PlainText);
    StaticText3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    StaticText3->setFont(system12);
    StaticText3->setToolTip(QStringLiteral("Click to go to the website"));
    FormLayout::place(StaticText3, QRect(55, 315, 308, 20));

    Canvas1 = new QLabel(GroupBox1);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Canvas1->setFocusPolicy(Qt::NoFocus);
    Canvas1->setPixmap(
            Pictures::pixmap(QStringLiteral("Icon_128.tif"), QStringLiteral("Icon_128_mask.jpg")));
    FormLayout::place(Canvas1, QRect(85, 80, 128, 128));

    StaticText0 = staticText(GroupBox1, "StaticText0", system12);
    FormLayout::setColours(StaticText0, kBlack);
    FormLayout::place(StaticText0, QRect(245, 80, 145, 60));

    // Neither the default nor the cancel button: Return and Escape leave it alone.
    CloseAbout = new QPushButton(QStringLiteral("Close"), this);
    CloseAbout->setObjectName(QStringLiteral("CloseAbout"));
    CloseAbout->setFont(systemFont(0));
    CloseAbout->setAutoDefault(false);
    CloseAbout->setDefault(false);
    FormLayout::place(CloseAbout, QRect(187, 445, 80, 20));

    connect(StaticText3, &StaticText::MouseDown, this, &AboutWindow::StaticText3_MouseDown);
    connect(StaticText3, &StaticText::MouseEnter, this, &AboutWindow::StaticText3_MouseEnter);
    connect(StaticText3, &StaticText::MouseExit, this, &AboutWindow::StaticText3_MouseExit);
    connect(CloseAbout, &QPushButton::clicked, this, &AboutWindow::CloseAbout_Action);
    StaticText3_Open();
}

void AboutWindow::Event_Open()
{
    const QString title = App::instance()->AppTitle;
    setWindowTitle(QStringLiteral("About ") + title);
    // Built from the window title set just above, so the order matters. With application title T
    // it reads "About T", a blank line, then "Version" followed by the VIDORIUMX_VERSION string.
    StaticText0->setText(windowTitle() + QLatin1Char('\n') + QLatin1Char('\n') +
                         QStringLiteral("Version ") + QStringLiteral(VIDORIUMX_VERSION));
    StaticText1->setText(title + QStringLiteral(" is programmed and distributed by"));

    move(FormLayout::placeOverMainWindow(width()));
}

bool AboutWindow::StaticText3_MouseDown(int x, int y)
{
    // The press position does not matter: a press anywhere on the link opens the address. Always
    // returns true.
    Q_UNUSED(x)
    Q_UNUSED(y)
    Desktop::openWebAddress(StaticText3->text());
    return true;
}

void AboutWindow::StaticText3_Open()
{
    StaticText3->styleAsLink();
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
    MainWindow::instance()->bringForward();

    // Only the box the pointer holds clears it, so an older box closing never hides a newer one.
    if (s_box == this)
        s_box = nullptr;
    // Set before close(), so closeEvent() accepts this close. The deferred delete runs after the
    // close event has been handled.
    m_closing = true;
    close();
    deleteLater();
}

// The box has no close box: only its Close button ends it. A close asked for by the
// window manager (a key such as Alt+F4) is refused; one asked for by the program (the
// session ending) is accepted.
void AboutWindow::closeEvent(QCloseEvent *event)
{
    // m_closing, set by CloseAbout_Action(), lets that close through even when the event counts as
    // spontaneous.
    if (!m_closing && event->spontaneous())
        event->ignore();
    else
        event->accept();
}
