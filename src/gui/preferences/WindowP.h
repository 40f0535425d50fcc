#pragma once

#include "core/catalogue/Settings.h"

#include <QMainWindow>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The preferences window. Its controls are where the settings are edited while the
// application runs: the settings read at start fill them, the application's current
// settings (App::currentSettings), which the other windows read, follow them as they
// change, and "Close" writes them to "Preferences.txt" (and the favourites to
// "Favorites.txt"). Created hidden once, never destroyed.
class WindowP : public QMainWindow
{
    Q_OBJECT

public:
    // The single instance; the first touch creates it hidden and runs its opening.
    static WindowP *instance();
    static bool exists();
    ~WindowP() override;

    QTabWidget *TabPanel1 = nullptr;
    QPushButton *CloseButton1 = nullptr;
    // Settings tab
    QGroupBox *GroupBox3 = nullptr;
    QLabel *StaticText3 = nullptr;
    QLineEdit *ExField1 = nullptr;
    QLabel *StaticText4 = nullptr;
    QLineEdit *ExField2 = nullptr;
    QPushButton *PushButton1 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    QLineEdit *ExField3 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QCheckBox *CheckBox3 = nullptr;
    QGroupBox *GroupBox4 = nullptr;
    QCheckBox *CheckBox4 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QLabel *StaticText2 = nullptr;
    QLineEdit *EditFieldA = nullptr;
    QLineEdit *EditFieldB = nullptr;
    QLineEdit *EditFieldC = nullptr;
    QLineEdit *EditFieldD = nullptr;
    // URLs tab
    QLabel *StaticText7 = nullptr;
    QLabel *URLText[5] = {};
    QLineEdit *LabelField[5] = {};
    QLineEdit *URLField[5] = {};
    // System files tab
    QLineEdit *AddressField = nullptr;
    QPushButton *OpenButton = nullptr;

    // Favourite k (1 to 5): the label and address fields.
    QLineEdit *labelField(int k) const { return LabelField[k - 1]; }
    QLineEdit *urlField(int k) const { return URLField[k - 1]; }

    // The settings as read at start (App::settingsRead), into the window, which the first
    // touch creates: it stands at place, hidden, and shows the values and the favourites.
    static void takeSettings(const Settings::Values &values, const QPoint &place);

    // The settings as read at start, into the controls: the fields, the four boxes (whose
    // actions mirror "Auto shot" and "Auto info" into the main window) and the mirrors of
    // the update and preview switches.
    void showSettings(const Settings::Values &values);
    void showFavourite(int k, const QString &label, const QString &url);

    void CloseButton1_Action();
    void OpenButton_Action();
    void PushButton1_Action();
    void ExField1_SelChange();
    void ExField2_SelChange();
    void CheckBox2_Action();
    void ExField3_SelChange();
    void CheckBox3_Action();

    void Event_Open();
    void Event_EnableMenuItems();

    // The whole text is a number (blanks around it allowed); the number fields keep only such
    // texts once they are edited.
    static bool isNumberText(const QString &text);
    // The text is a number or the beginning of one ("-", "+", ".", "-.", "1e", "1e-"): what a
    // number field keeps while it is typed into.
    static bool isNumberBeginning(const QString &text);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    WindowP();
    void Layout();
    void createControls();
    void RecordSettings();
    void wipeIfNotNumber(QLineEdit *field);
    void wipeIfNoNumberBeginning(QLineEdit *field);
};
