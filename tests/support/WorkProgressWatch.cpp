#include "support/WorkProgressWatch.h"

#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <QTest>

WorkProgressWatch::WorkProgressWatch(QWidget *window, std::function<void(QProgressDialog *)> shown)
    : m_window(window)
    , m_shown(std::move(shown))
{
    qApp->installEventFilter(this);
    m_clock.start();
    connect(&m_timer, &QTimer::timeout, this, &WorkProgressWatch::tick);
    m_timer.start(10);
}

bool WorkProgressWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == m_window)
        ++paints;
    return false;
}

void WorkProgressWatch::tick()
{
    ++ticks;
    if (m_before)
        std::exchange(m_before, nullptr)();
    if (!dialog) {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QStringLiteral("WorkProgress") && widget->isVisible())
                dialog = qobject_cast<QProgressDialog *>(widget);
        }
        if (!dialog)
            return;
        shownAfterMs = m_clock.elapsed();
        label = dialog->labelText();
        modality = dialog->windowModality();
        parent = dialog->parentWidget();
        cancellable = dialog->findChild<QPushButton *>() != nullptr;
        paintsWhenShown = paints;
        m_window->update();
        return;
    }
    // The window drawn again while the work waits.
    if (m_done || paints == paintsWhenShown)
        return;
    m_done = true;
    m_timer.stop();
    if (m_shown)
        m_shown(dialog);
}

void WorkProgressWatch::cancel()
{
    m_sinceCancel.start();
    QTest::mouseClick(dialog->findChild<QPushButton *>(), Qt::LeftButton);
}
