#pragma once

#include "gui/platform/ModalDialog.h"
#include <QString>
#include <QStringList>

class DropCanvas;
class ListBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class ScreenshotDrop;

// The movie-profile editor: points the profile selected in the main window at another
// movie file, gives it another screenshot, and saves both into its catalogue row. One
// editor at a time, built afresh for every edit and gone when it closes, so nothing of an
// earlier edit carries over. While it is open no other window takes input, so the main
// window's record of the profile stays as the Edit command left it.
class Window1e : public ModalDialog
{
    Q_OBJECT

public:
    // The open editor; when there is none, a new one is built, opened and shown.
    static Window1e *instance();
    static bool exists();

    ~Window1e() override;

    void TextField1_MouseExit();
    void TextField1_MouseEnter();
    void CancelButton1_Action();
    // The save: stores what changed and hands back to the main window.
    void ChangeButton1_Action();
    void MovieDrop_Open();
    void MovieDrop_DropObject(const QStringList &paths);
    // The choice of another movie file, which is measured at once.
    void SelectButton1_Action();
    void ScreenDrop_Open();
    // A dropped image that is big enough becomes the replacement screenshot, once it is read.
    void ScreenDrop_DropObject(const QStringList &paths);
    void Event_Open();
    // Escape cancels and Return saves; the key is never reported as handled.
    bool Event_KeyDown(const QString &key) override;

    QLineEdit *TextField1 = nullptr;
    QLabel *StaticText1 = nullptr;
    QPushButton *CancelButton1 = nullptr;
    QPushButton *ChangeButton1 = nullptr;
    DropCanvas *MovieDrop = nullptr;
    QPushButton *SelectButton1 = nullptr;
    DropCanvas *ScreenDrop = nullptr;
    ListBox *OutputListbox = nullptr;
    QPlainTextEdit *OutputField = nullptr;
    // The display name of a dropped replacement screenshot; empty while there is none.
    QLineEdit *s2NameField = nullptr;
    // The display name of the profile's current screenshot file.
    QLineEdit *s1NameField = nullptr;

    // The editor's screenshot file: the profile's current one (set by the Edit command),
    // or the dropped replacement.
    QString s;
    // The chosen movie file and what its measurement gave; empty until a choice was
    // measured. A choice that is refused or cannot be measured changes none of them.
    QString f;
    QString fMFrame;
    QString fMHeight;
    QString fMWidth;
    QString fMDuration;
    QString fMdatasize;

    // The reading of what ScreenDrop shows: a dropped picture, or the current screenshot's
    // thumbnail that the Edit command asks for. A drop stops a read still in progress.
    ScreenshotDrop *screenshotDrop() const { return m_screenshotDrop; }

private:
    Window1e();
    void createControls();

    ScreenshotDrop *m_screenshotDrop = nullptr;
    // Set while Change waits for the screenshot dropped.
    bool m_saving = false;
};
