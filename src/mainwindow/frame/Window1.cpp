#include "mainwindow/frame/Window1.h"

#include "core/App.h"

namespace {
Window1 *s_window = nullptr;
}

Window1 *Window1::instance()
{
    if (!s_window)
        s_window = new Window1;
    return s_window;
}

bool Window1::exists()
{
    return s_window != nullptr;
}

Window1::Window1()
{
    setObjectName(QStringLiteral("Window1"));
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("Window1Content"));
    content->setFixedSize(816, 630);
    setCentralWidget(content);
}

Window1::~Window1()
{
    if (s_window == this)
        s_window = nullptr;
}

void Window1::Event_Open()
{
    setWindowTitle(App::instance()->AppTitle);
}
