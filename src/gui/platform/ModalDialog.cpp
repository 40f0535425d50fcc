/*
 * Builds each modal dialog as a top-level window that is deleted on close, with the menu bar from
 * one process-wide installer and a fixed-size content area. Key presses go through keyCharacter to
 * Event_KeyDown before the window's default handling. Watched controls report mouse entry and exit
 * through this window's event filter.
 */
#include "gui/platform/ModalDialog.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLayout>

namespace {

ModalDialog::MenuInstaller &menuInstaller()
{
    // Empty until setMenuInstaller runs, so a dialog made before then is skipped at the check
    // below and gets no menu bar.
    static ModalDialog::MenuInstaller install;
    return install;
}

} // namespace

void ModalDialog::setMenuInstaller(MenuInstaller install)
{
    menuInstaller() = std::move(install);
}

ModalDialog::ModalDialog(const QString &name, const QSize &formSize)
    : QMainWindow(nullptr)
{
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose);
    // A movable modal dialog with a close box and a minimise button, no maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QString());
    if (menuInstaller())
        menuInstaller()(this);

    auto *form = new QWidget(this);
    form->setObjectName(name + QStringLiteral("Content"));
    form->setFixedSize(formSize);
    setCentralWidget(form);
    // The layout's fixed-size constraint sizes the window to the content plus the menu bar and
    // keeps it from being resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

bool ModalDialog::Event_KeyDown(const QString &)
{
    return false;
}

QString ModalDialog::keyCharacter(const QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        return QString(QChar(27));
    if (event->key() == Qt::Key_Return)
        return QString(QChar(13));
    if (event->key() == Qt::Key_Enter)
        return QString(QChar(3));
    return event->text();
}

void ModalDialog::keyPressEvent(QKeyEvent *event)
{
    // The base Event_KeyDown returns false, so keys reach QMainWindow unless a subclass handles
    // them.
    if (!Event_KeyDown(keyCharacter(event)))
        QMainWindow::keyPressEvent(event);
}

void ModalDialog::watchMouse(QWidget *control,
                             std::function<void()> enter,
                             std::function<void()> exit)
{
    // Watching the same control again replaces its earlier handlers.
    m_watched.insert(control, {std::move(enter), std::move(exit)});
    control->installEventFilter(this);
}

bool ModalDialog::eventFilter(QObject *watched, QEvent *event)
{
    const auto it = m_watched.constFind(watched);
    if (it != m_watched.constEnd()) {
        if (event->type() == QEvent::Enter && it->enter)
            it->enter();
        else if (event->type() == QEvent::Leave && it->exit)
            it->exit();
    }
    // The filter never consumes the event, so the control still receives it.
    return QMainWindow::eventFilter(watched, event);
}
