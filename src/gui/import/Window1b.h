#pragma once

#include "gui/platform/ModalDialog.h"
#include <QString>

class DropCanvas;
class ListBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class ScreenshotDrop;

namespace MediaInfo {
struct Report;
}

// The import window: one movie profile put together by hand before it is stored. The
// movie comes from the main window's manual drop zone or from Select, the screenshot from
// a drop on ScreenDrop (or, without one, the default picture), and Import stores both in
// the album the window was opened for.
//
// One window at a time; it lives while it is open, and every opening starts with an empty
// import record. It is modal for the application, but it is only shown, never waited for:
// the command that opens it goes on to fill it.
class Window1b : public ModalDialog
{
    Q_OBJECT

public:
    // The open window; when there is none, a new one is built, opened and shown.
    static Window1b *instance();
    static bool exists();

    ~Window1b() override;

    // --- The import record -------------------------------------------------------------
    // f is the movie to import. It is set only together with the values measured from it,
    // so an empty f means that no movie is ready to be stored.
    QString MDuration;
    QString MAddress;
    QString MWidth;
    QString MHeight;
    QString MAlbum; // the target album: its Albums name, which is also its folder's name
    QString MName;
    QString f;
    QString MFrame;
    QString DataSize;

    // Takes a measured movie into the record under the name the profile will show: its
    // path, its length now and the report's four values (empty where the report has none);
    // the field shows the path.
    void takeMovie(const QString &file, const QString &name, const MediaInfo::Report &report);
    // Forgets the movie and its values; the field keeps its text.
    void forgetMovie();

    // The screenshot dropped last; empty when none was.
    QString pendingScreenshot() const { return s; }
    // The reading of a picture dropped on ScreenDrop, which ends after the drop's handler.
    ScreenshotDrop *screenshotDrop() const { return m_screenshotDrop; }

    // --- Controls ----------------------------------------------------------------------
    QLineEdit *TextField1 = nullptr;
    QLabel *StaticText1 = nullptr;
    QPushButton *CancelButton1 = nullptr;
    QPushButton *ImportButton1 = nullptr;
    QLabel *StaticText2 = nullptr;
    DropCanvas *MovieDrop = nullptr;
    QPushButton *SelectButton1 = nullptr;
    DropCanvas *ScreenDrop = nullptr;
    QLabel *ScreenshotText = nullptr;
    ListBox *OutputListbox = nullptr;
    QPlainTextEdit *OutputField = nullptr;

    // --- Handlers ------------------------------------------------------------------------
    void TextField1_MouseExit();
    void TextField1_MouseEnter();
    void CancelButton1_Action();
    // Stores the profile and closes the window; on any failure the window stays open
    // with its record.
    void ImportButton1_Action();
    void MovieDrop_Open();
    void MovieDrop_DropObject(const QStringList &paths);
    void SelectButton1_Action();
    void ScreenDrop_Open();
    void ScreenDrop_DropObject(const QStringList &paths);
    void Event_Open();
    // Escape cancels and Return imports; the key is never reported as handled.
    bool Event_KeyDown(const QString &key) override;

private:
    Window1b();
    void createControls();

    QString s; // the pending screenshot
    ScreenshotDrop *m_screenshotDrop = nullptr;
};
