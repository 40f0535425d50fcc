#pragma once

#include <QHash>
#include <QMainWindow>
#include <QSize>
#include <QString>

#include <functional>

// A movable modal dialog (the new-album dialog, the import window, the profile editor): a
// window of its own with the shared menu bar, modal for the whole application while it is
// shown but never run in a loop of its own, so the command that opens it goes on to fill
// it; deleted when it closes. Its form is a content area of a fixed size below the menu
// bar. Every key reaches Event_KeyDown as its character first (Escape as character 27,
// Return as 13, the keypad's Enter as 3); while it is in front the menu bar follows the
// rule of secondary windows.
class ModalDialog : public QMainWindow
{
    Q_OBJECT

public:
    // What gives a new dialog the application's menu bar and the menu rule of secondary
    // windows. The menu bar belongs to the application, a layer above this one, so the
    // start-up sets it here before any dialog is made.
    using MenuInstaller = std::function<void(QMainWindow *dialog)>;
    static void setMenuInstaller(MenuInstaller install);

    // The dialog's key handler: true when it handled the key, which then goes no further.
    virtual bool Event_KeyDown(const QString &key);

    // The key of an event as the character the dialogs test for.
    static QString keyCharacter(const QKeyEvent *event);

protected:
    // name is the window's objectName; formSize the content area's fixed size.
    ModalDialog(const QString &name, const QSize &formSize);

    // The content area the form's controls are placed on.
    QWidget *content() const { return centralWidget(); }

    // Runs enter and exit when the mouse enters and leaves the control.
    void watchMouse(QWidget *control, std::function<void()> enter, std::function<void()> exit);

    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct MouseHandlers
    {
        std::function<void()> enter;
        std::function<void()> exit;
    };
    QHash<QObject *, MouseHandlers> m_watched;
};
