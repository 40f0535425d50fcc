#pragma once

#include <QMainWindow>

#include <memory>

class Movie;
class QLabel;
class QLineEdit;
class QPushButton;

// The Open URL Movie dialog: takes the address of a movie on the network (http:// or
// rtsp://), opens it, hands it to the player window and hides itself. One dialog at a
// time; hiding keeps it with its address and movie, closing ends both.
class Window1i : public QMainWindow
{
    Q_OBJECT

public:
    // The dialog; when there is none, a new one is built, opened and shown.
    static Window1i *instance();
    static bool exists();
    // The main window's command: a new dialog, or the one there is shown again as it was.
    static void showDialog();
    // Closes the dialog, hidden or not, when there is one.
    static void closeDialog();

    ~Window1i() override;

    QLabel *StaticText1 = nullptr;
    QLineEdit *URLField = nullptr;
    QPushButton *OpenButton1 = nullptr;
    QPushButton *CancelButton1 = nullptr;

    // The movie the last Open that passed the address check gave; nothing when that open
    // failed, or before the first one.
    std::shared_ptr<Movie> URLMovie;

    void URLField_TextChange();
    // A contextual click pops the Edit menu up; the field still gets the click.
    bool URLField_MouseDown(int x, int y, bool contextual);
    void OpenButton1_Action();
    void CancelButton1_Action();
    // Return opens and Escape cancels; the key is never reported as handled.
    bool Event_KeyDown(const QString &key);
    void Event_Open();
    void Event_EnableMenuItems();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Window1i();
    void createControls();

    bool m_opening = false;
};
