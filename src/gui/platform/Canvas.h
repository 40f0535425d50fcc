#pragma once

#include <QPixmap>
#include <QWidget>

// A canvas: a control that shows a backdrop picture and lets its owner draw over it.
class Canvas : public QWidget
{
    Q_OBJECT

public:
    explicit Canvas(QWidget *parent = nullptr);

    void setBackdrop(const QPixmap &picture);
    QPixmap backdrop() const { return m_backdrop; }

Q_SIGNALS:
    // Raised after the backdrop is drawn, for the owner's own drawing.
    void Paint(QPainter *painter);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_backdrop;
};
