#include "gui/panels/Window1h.h"

#include "gui/platform/FormLayout.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QTimer>

namespace {

QPointer<Window1h> s_notice;

const TranslucentPanel::Form kForm{QStringLiteral("Window1h"),
                                   QSize(260, 60),
                                   TranslucentPanel::Kind::Floating,
                                   TranslucentPanel::kNoStartLevel,
                                   false};

constexpr int kLifetimeMs = 2000;

} // namespace

Window1h *Window1h::instance()
{
    return openedInstance(s_notice, [] { return new Window1h; });
}

bool Window1h::exists()
{
    return isOpen(s_notice);
}

Window1h *Window1h::showTrashed(const QString &displayName)
{
    Window1h *notice = instance();
    notice->StaticText1->setText(trashedText(displayName));
    return notice;
}

QString Window1h::trashedText(const QString &displayName)
{
    return QLatin1Char('"') + displayName + QLatin1Char('"') + QStringLiteral(" trashed...");
}

Window1h::Window1h()
    : TranslucentPanel(kForm)
{
    createControls();
}

Window1h::~Window1h()
{
    FormLayout::disconnectControls(this);
}

void Window1h::createControls()
{
    StaticText1 = new QLabel(content());
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setTextFormat(Qt::PlainText);
    StaticText1->setWordWrap(false);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    FormLayout::setColours(StaticText1, QColor(0xFF, 0xFF, 0xFF));
    FormLayout::setTextSize(StaticText1, 10);
    FormLayout::place(StaticText1, QRect(20, 20, 220, 20));
    // Locked to the left and bottom edges, and kept 20 pixels from both side edges when
    // the notice is resized (its width is the notice's less 40): together, a lock to the
    // left, right and bottom edges.
    FormLayout::lock(StaticText1,
                     FormLayout::LockLeft | FormLayout::LockRight | FormLayout::LockBottom);

    // Repeating, but its first tick closes the notice, which ends the timer with it.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(false);
    Timer1->setInterval(kLifetimeMs);
    // A coarse timer may fire up to a twentieth early; the notice lasts its two seconds.
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &Window1h::Timer1_Action);
    Timer1->start();
}

QPoint Window1h::placement() const
{
    return wholeOnScreen(besideMainWindow(0));
}

void Window1h::Timer1_Action()
{
    if (isClosed())
        return;
    Slider1->setValue(0);
    close();
}

void Window1h::closeEvent(QCloseEvent *event)
{
    TranslucentPanel::closeEvent(event);
    if (event->isAccepted())
        Timer1->stop();
}
