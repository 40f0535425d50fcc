#pragma once

#include "gui/platform/ModalDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The new-album dialog: asks for a name and makes the album, its catalogue row and its
// screenshot folder. One dialog at a time; it lives while it is open and every opening
// starts with an empty name. While it is open no other window takes input.
class Window1a : public ModalDialog
{
    Q_OBJECT

public:
    // The open dialog; when there is none, a new one is built, opened and shown.
    static Window1a *instance();
    static bool exists();

    ~Window1a() override;

    void TextField1_MouseExit();
    void TextField1_MouseEnter();
    void CancelButton1_Action();
    void CreateButton1_Action();
    void Event_Open();
    // Escape cancels and Return creates; the key is never reported as handled.
    bool Event_KeyDown(const QString &key) override;

    QLineEdit *TextField1 = nullptr;
    QLabel *StaticText1 = nullptr;
    QPushButton *CancelButton1 = nullptr;
    QPushButton *CreateButton1 = nullptr;

private:
    Window1a();
    void createControls();
};
