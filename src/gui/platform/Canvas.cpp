/*
 * Keeps a backdrop pixmap and repaints when it changes. Each paint draws the backdrop at the top
 * left, then emits Paint with the same painter.
 */
#include "gui/platform/Canvas.h"

#include <QPainter>

Canvas::Canvas(QWidget *parent)
    : QWidget(parent)
{}

void Canvas::setBackdrop(const QPixmap &picture)
{
    m_backdrop = picture;
    update();
}

void Canvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_backdrop.isNull())
        painter.drawPixmap(0, 0, m_backdrop);
    Q_EMIT Paint(&painter);
}
