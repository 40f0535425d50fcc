#pragma once

#include "gui/panels/TranslucentPanel.h"

class QPlainTextEdit;

// The full media-information report of the movie selected in the main window, as the tool
// printed it, green on a dark panel right below the movie information panel. The report
// is read once, when the panel opens; a later request only brings it forward.
class Window1f1 : public TranslucentPanel
{
    Q_OBJECT

public:
    // Opens a new panel under the information panel, 22 pixels below its height, level
    // with its left edge (moved in as far as it must to stand whole on the screen); an open
    // panel is brought forward as it is.
    static Window1f1 *showUnder(const QWidget *infoPanel);
    static bool exists();

    ~Window1f1() override;

    QPlainTextEdit *OutputArea = nullptr;

protected:
    QPoint placement() const override;
    void fillContent() override;

private:
    explicit Window1f1(const QPoint &at);
    void createControls();

    QPoint m_at;
};
