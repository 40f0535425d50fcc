/*
 * A label that turns a mouse press, the pointer entering and the pointer leaving into signals;
 * styleAsLink() changes only its look.
 */
#include "gui/platform/StaticText.h"

#include "gui/platform/FormLayout.h"

#include <QMouseEvent>

StaticText::StaticText(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{}

void StaticText::styleAsLink()
{
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    FormLayout::setColours(this, QColor(0x00, 0x00, 0xFF));
}

void StaticText::mousePressEvent(QMouseEvent *event)
{
    // The coordinates are the label's own. The press is accepted, so it does not pass on to the
    // parent.
    const QPoint at = event->position().toPoint();
    Q_EMIT MouseDown(at.x(), at.y());
    event->accept();
}

void StaticText::enterEvent(QEnterEvent *event)
{
    QLabel::enterEvent(event);
    Q_EMIT MouseEnter();
}

void StaticText::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    Q_EMIT MouseExit();
}
