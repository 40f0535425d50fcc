#pragma once

#include "gui/panels/TranslucentPanel.h"

class QLabel;
class QTimer;

// The trash notice: one line naming the movie file just moved to the Trash, in a small
// floating panel level with the main window's top and beside its right edge (moved in as far
// as it must to stand whole on the screen). It shows at
// full opacity and closes itself at the first tick of its timer, two seconds after it was
// created; a notice that is still open is reused by the next trash, keeping its place and
// its timer.
class Window1h : public TranslucentPanel
{
    Q_OBJECT

public:
    // The open notice; when there is none, a new one is built, opened and shown.
    static Window1h *instance();
    static bool exists();

    // What the trash command calls once the file really is in the Trash: the notice
    // `"name" trashed...` for the file's display name, in the open notice or a new one.
    static Window1h *showTrashed(const QString &displayName);
    static QString trashedText(const QString &displayName);

    ~Window1h() override;

    QLabel *StaticText1 = nullptr;
    QTimer *Timer1 = nullptr;

    void Timer1_Action();

protected:
    QPoint placement() const override;
    void closeEvent(QCloseEvent *event) override;

private:
    Window1h();
    void createControls();
};
