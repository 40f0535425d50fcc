#pragma once

#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;
class StaticText;

// The about box: the product's icon, title and version, the maker and the maker's home
// page as a link. One box at a time; Close destroys it, and the next About makes a new
// one, placed anew over the main window. It shows no menu bar.
class AboutWindow : public QWidget
{
    Q_OBJECT

public:
    // The box, created, opened and shown when there is none.
    static AboutWindow *instance();
    static bool exists();
    // The main window's About command: shows the box, or brings the existing one forward
    // without placing it again.
    static AboutWindow *showAbout();

    ~AboutWindow() override;

    void Event_Open();
    bool StaticText3_MouseDown(int x, int y);
    void StaticText3_Open();
    void StaticText3_MouseExit();
    void StaticText3_MouseEnter();
    void CloseAbout_Action();

    QGroupBox *GroupBox1 = nullptr;
    QLabel *StaticText1 = nullptr;
    QLabel *StaticText2 = nullptr;
    StaticText *StaticText3 = nullptr;
    QLabel *Canvas1 = nullptr;
    QLabel *StaticText0 = nullptr;
    QPushButton *CloseAbout = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    AboutWindow();
    void Layout();
    void CreateControls();

    bool m_closing = false;
};
