#pragma once

#include <QLabel>

// A static text that reports the mouse: a press, the pointer entering and leaving.
class StaticText : public QLabel
{
    Q_OBJECT

public:
    explicit StaticText(const QString &text = QString(), QWidget *parent = nullptr);

    // Shows the text as a web link: blue (#0000FF) and underlined.
    void styleAsLink();

Q_SIGNALS:
    void MouseDown(int x, int y);
    void MouseEnter();
    void MouseExit();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
};
