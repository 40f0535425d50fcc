#pragma once

class Window1Form;

// The main window's Edit command: hands the selected movie profile to the profile editor
// with its movie path, its screenshot file and that screenshot's thumbnail. The editor
// refreshes the main window itself once it has stored an edit.
class EditHandOff
{
public:
    explicit EditHandOff(Window1Form &form);

    // Opens the editor on the profile in the main window's record. The screenshot's thumbnail
    // is read after the command has returned; the editor comes to the front when it is shown.
    // A profile whose screenshot cannot be shown still opens, after a beep, with the editor's
    // drop picture.
    void run();

private:
    Window1Form &w; // the main window's form
};
