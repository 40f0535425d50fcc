#include "gui/controls/cSlider.h"

#include "gui/controls/MouseUpTimer.h"

#include <QGuiApplication>
#include <QMouseEvent>

cSlider::cSlider(Qt::Orientation orientation, QWidget *parent)
    : QSlider(orientation, parent)
{
    // Mouse moves without a press are events of their own.
    setMouseTracking(true);
    m_settleTimer = new QTimer(this);
    m_settleTimer->setSingleShot(true);
    m_settleTimer->setInterval(SettleTime);
    connect(m_settleTimer, &QTimer::timeout, this, &cSlider::settled);
    // A step is announced before the value moves, so the change it makes finds the timer on.
    connect(this, &QAbstractSlider::actionTriggered, this, &cSlider::stepTaken);
    connect(this, &QAbstractSlider::valueChanged, this, &cSlider::Event_ValueChanged);
}

void cSlider::stepTaken(int action)
{
    // The steps of a drag end with its release.
    if (action == SliderNoAction || IsDown)
        return;
    m_settleTimer->start();
}

void cSlider::settled()
{
    const bool changed = m_settleChanged;
    m_settleChanged = false;
    if (IsDown || !changed)
        return;
    Q_EMIT MouseUp(-99999, -99999, true);
}

cSlider::cSlider(QWidget *parent)
    : cSlider(Qt::Horizontal, parent)
{}

void cSlider::Event_Open()
{
    if (m_opened)
        return;
    m_opened = true;
    InitialValue = value();
    EndTimer = new MouseUpTimer(this);
    Q_EMIT Open();
}

void cSlider::MouseUpAction()
{
    finishTracking();
    DoMouseUp(m_lastDownPos.x(), m_lastDownPos.y(), Changed);
}

void cSlider::finishTracking()
{
    // The slider never saw the release: it lets go of the thumb where it last saw the button
    // down (without live scrolling, the value is set here).
    if (HandleDrag)
        return;
    QMouseEvent release(QEvent::MouseButtonRelease,
                        m_lastDownPos,
                        mapToGlobal(m_lastDownPos),
                        Qt::LeftButton,
                        Qt::NoButton,
                        Qt::NoModifier);
    QSlider::mouseReleaseEvent(&release);
}

void cSlider::Set(int newValue)
{
    if (value() == newValue)
        return;
    Updating = true;
    InitialValue = newValue;
    setValue(newValue);
    Updating = false;
}

void cSlider::RemoteUpdate(int newValue)
{
    if (value() == newValue)
        return;
    isRemoteUpdate = true;
    setValue(newValue);
    DoMouseUp(-99999, -99999, true);
    isRemoteUpdate = false;
}

bool cSlider::buttonIsUp()
{
    return QGuiApplication::mouseButtons() == Qt::NoButton;
}

void cSlider::Event_MouseExit()
{
    if (!IsDown) {
        Q_EMIT MouseExit();
        return;
    }
    if (!buttonIsUp())
        return;
    EndTimer->Stop();
    MouseUpAction();
}

void cSlider::Event_MouseMove(int x, int y)
{
    if (!IsDown) {
        Q_EMIT MouseMove(x, y);
        return;
    }
    if (!buttonIsUp())
        return;
    IsDown = false;
    EndTimer->Stop();
    finishTracking();
    DoMouseUp(m_lastDownPos.x(), m_lastDownPos.y(), Changed);
}

void cSlider::Event_MouseUp(int x, int y)
{
    IsDown = false;
    DoMouseUp(x, y, Changed);
    HandleDrag = false;
}

void cSlider::Event_ValueChanged()
{
    if (Updating) {
        Updating = false;
        return;
    }
    if (isRemoteUpdate)
        Changed = value() != InitialValue;
    else
        Changed = hasTracking() || value() != InitialValue;
    if (!Changed)
        return;
    if (m_settleTimer->isActive() && !IsDown)
        m_settleChanged = true;
    Q_EMIT ValueChanged();
}

bool cSlider::Event_MouseDown(int x, int y)
{
    // A wheel or key change still settling is ended by this drag's release instead.
    m_settleTimer->stop();
    m_settleChanged = false;
    Changed = false;
    IsDown = true;
    InitialValue = value();
    const bool handled = MouseDown ? MouseDown(x, y) : false;
    if (handled)
        HandleDrag = true;
    else
        EndTimer->Start(this);
    return handled;
}

void cSlider::DoMouseUp(int x, int y, bool changed)
{
    inControlRect = x >= 0 && x < width() && y >= 0 && y < height();
    const bool abandoned = hasTracking() && AllowAbort && !inControlRect && !isRemoteUpdate &&
                           !HandleDrag && value() != InitialValue;
    if (abandoned) {
        Updating = true;
        setValue(InitialValue);
        // A value outside the range may come back as the current one, with no notification
        // to clear the flag; the next real change must not be swallowed.
        Updating = false;
        Changed = false;
        Q_EMIT ValueChanged();
        IsDown = false;
        return;
    }
    IsDown = false;
    HandleDrag = false;
    Q_EMIT MouseUp(x, y, changed);
}

void cSlider::showEvent(QShowEvent *event)
{
    QSlider::showEvent(event);
    Event_Open();
}

void cSlider::mousePressEvent(QMouseEvent *event)
{
    Event_Open();
    const QPoint at = event->position().toPoint();
    m_lastDownPos = at;
    const bool handled = Event_MouseDown(at.x(), at.y());
    if (!handled)
        QSlider::mousePressEvent(event);
    // The press stays with the slider, so that its release comes back here.
    event->accept();
}

void cSlider::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (IsDown && event->buttons() != Qt::NoButton) {
        m_lastDownPos = at;
        if (!HandleDrag)
            QSlider::mouseMoveEvent(event);
        return;
    }
    Event_MouseMove(at.x(), at.y());
    if (!IsDown)
        QSlider::mouseMoveEvent(event);
}

void cSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (!IsDown) {
        QSlider::mouseReleaseEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    if (HandleDrag) {
        Event_MouseUp(at.x(), at.y());
        return;
    }
    // The slider finishes its own tracking first: without live scrolling the value is set here.
    QSlider::mouseReleaseEvent(event);
    if (!IsDown)
        return;
    EndTimer->Stop();
    IsDown = false;
    DoMouseUp(at.x(), at.y(), Changed);
}

void cSlider::leaveEvent(QEvent *event)
{
    QSlider::leaveEvent(event);
    Event_MouseExit();
}
