/*
 * The Preferences window: a fixed-size form with three tabs, whose fields hold the program's
 * settings and five favourite web addresses. One window is kept in s_window. instance() creates
 * and places it without showing it, and takeSettings() fills it from stored values and hides it,
 * so between uses the window lives on hidden. While a number field is typed into, it is wiped once
 * its text can no longer become a number; the whole text is judged when editing ends and again at
 * Close. Hidden mirror fields hold each check box's on/off text. Close fills the mirrors, writes
 * the settings and favourites through Settings, and hides the window. keepInStep() ties some
 * fields to App's current settings, which other windows read.
 */
#include "gui/preferences/WindowP.h"

#include "core/text/Messages.h"
#include "core/text/NumberText.h"
#include "gui/app/App.h"
#include "gui/app/MainWindow.h"
#include "gui/app/MenuBar1.h"
#include "gui/platform/Desktop.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/FormLayout.h"
#include "gui/platform/TitleBarOnly.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>

using FormLayout::place;
using FormLayout::setTextSize;

namespace {

// A plain pointer, cleared by the destructor. Close hides the window rather than deleting it, so
// the pointer normally stays set.
WindowP *s_window = nullptr;

// The content area's size. kWidth is also passed, with the application window's width, to place
// this window in Event_Open().
const int kWidth = 600;
const int kHeight = 430;

QLineEdit *
textField(QWidget *parent, const char *name, const QRect &r, const QString &text = QString())
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setText(text);
    // Black text on a white ground.
    FormLayout::setColours(field, QColor(0x00, 0x00, 0x00), QColor(0xFF, 0xFF, 0xFF));
    place(field, r);
    return field;
}

QLabel *staticText(QWidget *parent, const char *name, const QRect &r, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    FormLayout::setColours(label, QColor(0x00, 0x00, 0x00));
    setTextSize(label, 12);
    place(label, r);
    return label;
}

QGroupBox *groupBox(QWidget *parent, const char *name, const QRect &r, const QString &caption)
{
    auto *box = new QGroupBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    setTextSize(box, 12);
    place(box, r);
    return box;
}

QCheckBox *checkBox(QWidget *parent, const char *name, const QRect &r, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    // Check boxes take no focus, so Tab skips them and a click leaves focus where it was.
    box->setFocusPolicy(Qt::NoFocus);
    setTextSize(box, 12);
    place(box, r);
    return box;
}

QPushButton *pushButton(QWidget *parent, const char *name, const QRect &r, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Neither auto-default nor default, so Return in a field presses no button.
    button->setAutoDefault(false);
    button->setDefault(false);
    setTextSize(button, 12);
    place(button, r);
    return button;
}

// The number fields take no focus ring and no Tab stop.
QLineEdit *
numberField(QWidget *parent, const char *name, const QRect &r, const QString &text = QString())
{
    QLineEdit *field = textField(parent, name, r, text);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Click focus only: Tab never lands on these fields, but a click still lets the user type in
    // them.
    field->setFocusPolicy(Qt::ClickFocus);
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
    return field;
}

QLineEdit *mirrorField(QWidget *parent, const char *name, const QRect &r)
{
    QLineEdit *field = textField(parent, name, r);
    // Hidden and unfocusable. These fields only hold a check box's on/off text for writing out;
    // showSettings() and CloseButton1_Action() set them.
    field->setFocusPolicy(Qt::NoFocus);
    field->setVisible(false);
    return field;
}

// The setting is the field's text from now on, whatever changes it. The application
// object, which holds the setting, outlives the windows.
void keepInStep(QLineEdit *field, QString &setting)
{
    // The setting takes the field's text at once, so it is right before the first change. The
    // field is the connection's context, so the link ends when the field is deleted.
    setting = field->text();
    QObject::connect(
            field, &QLineEdit::textChanged, field, [field, &setting] { setting = field->text(); });
}

} // namespace

WindowP *WindowP::instance()
{
    // Created on first use and placed by Event_Open(), but not shown here.
    if (!s_window) {
        s_window = new WindowP;
        s_window->Event_Open();
    }
    return s_window;
}

bool WindowP::exists()
{
    return s_window != nullptr;
}

WindowP::WindowP()
{
    Layout();
    createControls();
}

WindowP::~WindowP()
{
    FormLayout::disconnectControls(this);
    // Only the kept window clears the pointer; deleting any other instance leaves it alone.
    if (s_window == this)
        s_window = nullptr;
}

void WindowP::Layout()
{
    setObjectName(QStringLiteral("WindowP"));
    // Installs the shared menu bar on this window. Its items are enabled by the rule for secondary
    // windows whenever the menu asks.
    MenuBar1::install(this);
    MenuBar1::setEnableMenuItems(this, [this] { Event_EnableMenuItems(); });
    setWindowTitle(QStringLiteral("Preferences"));
    // A title bar with the title, no close box, no minimise or zoom box.
    TitleBarOnly::apply(this);
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("WindowPContent"));
    // Together with the layout's fixed-size constraint below, this makes the window take the
    // content's size and stay unresizable.
    content->setFixedSize(kWidth, kHeight);
    setCentralWidget(content);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void WindowP::createControls()
{
    QWidget *content = centralWidget();

    TabPanel1 = new QTabWidget(content);
    TabPanel1->setObjectName(QStringLiteral("TabPanel1"));
    setTextSize(TabPanel1, 12);
    place(TabPanel1, QRect(40, 30, 520, 310));
    // The tab pages are created without a parent; addTab() reparents each one to the tab panel.
    auto *settingsTab = new QWidget;
    settingsTab->setObjectName(QStringLiteral("SettingsTab"));
    auto *urlsTab = new QWidget;
    urlsTab->setObjectName(QStringLiteral("URLsTab"));
    auto *systemTab = new QWidget;
    systemTab->setObjectName(QStringLiteral("SystemFilesTab"));
    TabPanel1->addTab(settingsTab, QStringLiteral("Settings"));
    TabPanel1->addTab(urlsTab, QStringLiteral("URLs"));
    TabPanel1->addTab(systemTab, QStringLiteral("System files"));
    // The window opens on the Settings tab.
    TabPanel1->setCurrentIndex(0);

    CloseButton1 =
            pushButton(content, "CloseButton1", QRect(262, 375, 76, 20), QStringLiteral("Close"));
    CloseButton1->setFocusPolicy(Qt::NoFocus);
    connect(CloseButton1, &QPushButton::clicked, this, &WindowP::CloseButton1_Action);

    // Settings tab. A group box lies below the controls it frames.
    GroupBox3 = groupBox(
            settingsTab, "GroupBox3", QRect(63, 80, 145, 130), QStringLiteral("Window position"));
    GroupBox3->setToolTip(QStringLiteral(
            "Control the position of each window.  If you set each of the horizontal and vertical "
            "positions to 0, then the application window will open at the top left corner of the "
            "desktop.  Other windows will follow accordingly."));
    StaticText3 =
            staticText(settingsTab, "StaticText3", QRect(93, 112, 20, 22), QStringLiteral("H:"));
    ExField1 = numberField(settingsTab, "ExField1", QRect(123, 112, 50, 22));
    StaticText4 =
            staticText(settingsTab, "StaticText4", QRect(93, 137, 20, 22), QStringLiteral("V:"));
    ExField2 = numberField(settingsTab, "ExField2", QRect(123, 137, 50, 20));
    PushButton1 = pushButton(
            settingsTab, "PushButton1", QRect(102, 172, 66, 20), QStringLiteral("Default"));
    PushButton1->setFocusPolicy(Qt::NoFocus);
    PushButton1->setToolTip(QStringLiteral("Default values and 480 pixels and 360 pixels"));

    GroupBox1 = groupBox(
            settingsTab, "GroupBox1", QRect(228, 80, 145, 130), QStringLiteral("Auto shot"));
    CheckBox2 = checkBox(
            settingsTab, "CheckBox2", QRect(259, 114, 100, 20), QStringLiteral("Auto shot"));
    CheckBox2->setToolTip(QStringLiteral(
            "Enable it to take a screenshot automatically for DV (.dv), QuickTime (.mov) and MP4 "
            "(.mp4, .m4v) movie files"));
    // Starts with the default shot second; showSettings() later replaces it with the stored value.
    ExField3 = numberField(
            settingsTab, "ExField3", QRect(279, 146, 50, 22), Settings::DefaultShotSecond);
    ExField3->setToolTip(QStringLiteral(
            "Set it to 0 in order to take a screenshot randomly or enter the number of seconds "
            "(integer) where to take a screenshot"));

    GroupBox2 = groupBox(
            settingsTab, "GroupBox2", QRect(393, 80, 145, 72), QStringLiteral("Auto info"));
    CheckBox3 = checkBox(
            settingsTab, "CheckBox3", QRect(424, 114, 100, 20), QStringLiteral("Auto info"));
    CheckBox3->setToolTip(QStringLiteral("Enable it to automatically open Movie Info"));

    GroupBox4 =
            groupBox(settingsTab, "GroupBox4", QRect(393, 170, 145, 72), QStringLiteral("Preview"));
    CheckBox4 = checkBox(
            settingsTab, "CheckBox4", QRect(424, 204, 105, 20), QStringLiteral("Send Preview"));
    CheckBox4->setToolTip(
            QStringLiteral("Enable it to automatically send the taken screenshot to Preview"));

    CheckBox1 = checkBox(settingsTab,
                         "CheckBox1",
                         QRect(70, 240, 260, 22),
                         QStringLiteral("Run update notification upon startup"));
    CheckBox1->setToolTip(QStringLiteral(
            "Check this box if you want to run the update notification function automatically"));

    StaticText2 = staticText(
            settingsTab,
            "StaticText2",
            QRect(70, 285, 380, 20),
            QStringLiteral("Changing settings may require that you restart the application."));
    FormLayout::setColours(StaticText2, QColor(0x00, 0x80, 0x00));

    // EditFieldA to EditFieldD mirror CheckBox1 to CheckBox4 in that order, which is how
    // CloseButton1_Action() pairs them.
    EditFieldA = mirrorField(settingsTab, "EditFieldA", QRect(340, 240, 30, 22));
    EditFieldB = mirrorField(settingsTab, "EditFieldB", QRect(225, 112, 30, 22));
    EditFieldC = mirrorField(settingsTab, "EditFieldC", QRect(382, 112, 30, 22));
    EditFieldD = mirrorField(settingsTab, "EditFieldD", QRect(382, 202, 30, 22));

    // URLs tab. The text's line ends are carriage returns; a label breaks lines only at line
    // feeds, so it is given those: the example then stands on its own line after a blank one.
    const QString introduction =
            QStringLiteral("Label and then enter URLs to access your favorite websites to "
                           "download movies and movie screenshots.") +
            QChar(13) + QChar(13) +
            QStringLiteral("Example: Apple Movie Trailers        http://trailers.apple.com/");
    // QString(introduction) is a copy, because replace() changes its string in place and
    // introduction is const.
    StaticText7 = staticText(urlsTab,
                             "StaticText7",
                             QRect(70, 90, 450, 60),
                             QString(introduction).replace(QChar(13), QChar(10)));
    StaticText7->setWordWrap(true);
    StaticText7->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The object names of the five row labels, in row order.
    const char *rowLabels[] = {"URLText1", "URLText2", "URLText11", "URLText21", "URLText211"};
    for (int k = 0; k < 5; ++k) {
        // Rows are 30 pixels apart: k from 0 to 4 gives tops of 170, 200, 230, 260 and 290.
        const int top = 170 + 30 * k;
        URLText[k] = staticText(
                urlsTab, rowLabels[k], QRect(70, top, 45, 22), QStringLiteral("URL%1").arg(k + 1));
        // The fields are named LabelField1 to LabelField5 and URLField1 to URLField5, counting
        // from one, while the arrays count from zero.
        LabelField[k] = textField(urlsTab,
                                  QStringLiteral("LabelField%1").arg(k + 1).toLatin1().constData(),
                                  QRect(115, top, 140, 22));
        LabelField[k]->setToolTip(QStringLiteral("Label the URL"));
        setTextSize(LabelField[k], 12);
        // Each address field starts with the k-th default favourite address; takeSettings() then
        // puts the stored one in.
        URLField[k] = textField(urlsTab,
                                QStringLiteral("URLField%1").arg(k + 1).toLatin1().constData(),
                                QRect(267, top, 253, 22),
                                Settings::DefaultFavouriteUrls.at(k));
        URLField[k]->setToolTip(QStringLiteral("Enter a URL"));
        setTextSize(URLField[k], 12);
    }

    // System files tab.
    AddressField = textField(systemTab, "AddressField", QRect(70, 100, 460, 22));
    // Holds the system folder's path and takes focus only by a click, so Tab passes it by.
    AddressField->setFocusPolicy(Qt::ClickFocus);
    OpenButton =
            pushButton(systemTab, "OpenButton", QRect(70, 134, 76, 20), QStringLiteral("Open"));
    OpenButton->setToolTip(QStringLiteral("Click to open the system folder"));

    // Only the tab panel, "Open" and the ten favourite fields take part in the Tab order.
    TabPanel1->setFocusPolicy(Qt::TabFocus);
    // The chain starts at the tab panel, goes through each row's label and then its address, and
    // ends at Open.
    QWidget *previous = TabPanel1;
    for (int k = 0; k < 5; ++k) {
        setTabOrder(previous, LabelField[k]);
        setTabOrder(LabelField[k], URLField[k]);
        previous = URLField[k];
    }
    setTabOrder(previous, OpenButton);

    connect(OpenButton, &QPushButton::clicked, this, &WindowP::OpenButton_Action);
    connect(PushButton1, &QPushButton::clicked, this, &WindowP::PushButton1_Action);
    // The selection-change event also comes when code sets the text. While a field is typed
    // into it keeps the beginning of a number; when its editing ends the whole text is judged.
    for (QLineEdit *field : {ExField1, ExField2, ExField3}) {
        // Picks the matching handler; each handler checks only its own field.
        void (WindowP::*handler)() = field == ExField1   ? &WindowP::ExField1_SelChange
                                     : field == ExField2 ? &WindowP::ExField2_SelChange
                                                         : &WindowP::ExField3_SelChange;
        connect(field, &QLineEdit::textChanged, this, handler);
        connect(field, &QLineEdit::cursorPositionChanged, this, handler);
        connect(field, &QLineEdit::selectionChanged, this, handler);
        // When editing ends, the text must be a whole number or empty. A lone "-" left over from
        // typing is wiped here.
        connect(field, &QLineEdit::editingFinished, this, [this, field] {
            wipeIfNotNumber(field);
        });
    }
    // Code that sets a box runs its action as a click does.
    connect(CheckBox2, &QCheckBox::toggled, this, &WindowP::CheckBox2_Action);
    connect(CheckBox3, &QCheckBox::toggled, this, &WindowP::CheckBox3_Action);

    // The settings the other windows read follow the fields that hold them.
    Settings::Current &current = App::instance()->currentSettings;
    // Every change of these seven fields reaches App's current settings at once, not only at
    // Close.
    keepInStep(ExField3, current.shotSecond);
    keepInStep(EditFieldD, current.sendPreview);
    for (int k = 0; k < 5; ++k)
        keepInStep(URLField[k], current.favouriteUrls[k]);
}

void WindowP::Event_Open()
{
    App *app = App::instance();
    // Placed from the application window's stored left, top and width; takeSettings() may move it
    // afterwards.
    move(FormLayout::placeOver(QPoint(app->AppLeft, app->AppTop), app->AppWidth, kWidth));
    // The path is shown as an absolute path, resolved against the working directory when dFdr is
    // relative.
    AddressField->setText(QFileInfo(app->dFdr).absoluteFilePath());
}

void WindowP::Event_EnableMenuItems()
{
    MenuBar1::applySecondaryWindowRule(this);
}

bool WindowP::isNumberText(const QString &text)
{
    // Matches one whole number, with optional blanks around it, a sign, a point and an exponent.
    // "12", " -3.5 ", ".5", "4." and "1e3" pass; "e3", "1e" and "-" do not.
    static const QRegularExpression number(
            QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    return number.match(text).hasMatch();
}

bool WindowP::isNumberBeginning(const QString &text)
{
    // A sign, a point, or a mantissa with the start of an exponent: each can still become a
    // number. Blanks may only trail a whole number.
    static const QRegularExpression beginning(
            QStringLiteral("^\\s*[+-]?(\\.|(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d*)?)?$"));
    return isNumberText(text) || beginning.match(text).hasMatch();
}

void WindowP::wipeIfNotNumber(QLineEdit *field)
{
    // Empty text is left alone; RecordSettings() later fills it with a default.
    if (!field->text().isEmpty() && !isNumberText(field->text()))
        field->setText(QString());
}

void WindowP::wipeIfNoNumberBeginning(QLineEdit *field)
{
    // Empty text counts as a beginning. So setting the text to empty here fires textChanged once
    // more, that check passes, and it stops there.
    if (!isNumberBeginning(field->text()))
        field->setText(QString());
}

void WindowP::ExField1_SelChange()
{
    // Runs on text, cursor and selection changes alike, so the field is checked whatever moved.
    wipeIfNoNumberBeginning(ExField1);
}

void WindowP::ExField2_SelChange()
{
    wipeIfNoNumberBeginning(ExField2);
}

void WindowP::ExField3_SelChange()
{
    wipeIfNoNumberBeginning(ExField3);
}

void WindowP::CheckBox2_Action()
{
    // The box's new state goes to the main window at once, not only at Close.
    MainWindow::instance()->setAutoShot(CheckBox2->isChecked());
}

void WindowP::CheckBox3_Action()
{
    MainWindow::instance()->setAutoInfo(CheckBox3->isChecked());
}

void WindowP::PushButton1_Action()
{
    // Setting the text runs each field's checks as typing does, so the defaults must pass them.
    ExField1->setText(Settings::DefaultWindowLeft);
    ExField2->setText(Settings::DefaultWindowTop);
}

void WindowP::takeSettings(const Settings::Values &values, const QPoint &place)
{
    // Creates the window when needed, so the stored settings are loaded into it even if it was
    // never shown.
    WindowP *prefs = instance();
    // The given place overrides the one Event_Open() chose.
    prefs->move(place);
    prefs->showSettings(values);
    App *app = App::instance();
    // Favourites are numbered 1 to 5, both here and in labelField() and urlField().
    for (int k = 1; k <= 5; ++k)
        prefs->showFavourite(k, app->favouriteLabel(k), app->favouriteUrl(k));
    // The window stays alive but hidden, keeping the values for its next showing and for Close.
    prefs->hide();
}

void WindowP::showSettings(const Settings::Values &values)
{
    ExField1->setText(values.windowLeft);
    ExField2->setText(values.windowTop);
    ExField3->setText(values.shotSecond);
    // setChecked() on CheckBox2 and CheckBox3 also reaches the main window, through their toggled
    // connections, whenever a box's state changes.
    CheckBox1->setChecked(flagIsOn(values.updateAtStart));
    EditFieldA->setText(Settings::switchText(flagIsOn(values.updateAtStart)));
    CheckBox2->setChecked(flagIsOn(values.autoShot));
    CheckBox3->setChecked(flagIsOn(values.autoInfo));
    CheckBox4->setChecked(flagIsOn(values.sendPreview));
    // EditFieldD's new text reaches App's sendPreview setting through keepInStep().
    EditFieldD->setText(Settings::switchText(flagIsOn(values.sendPreview)));
}

void WindowP::showFavourite(int k, const QString &label, const QString &url)
{
    labelField(k)->setText(label);
    urlField(k)->setText(url);
}

void WindowP::OpenButton_Action()
{
    const QString folder = App::instance()->dFdr;
    // Nothing happens when the folder has no name or is not a directory.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        Desktop::launch(folder);
}

void WindowP::CloseButton1_Action()
{
    // "Close" takes no focus, so a field may still hold a number's beginning ("-"): the whole
    // text is judged before it is written.
    for (QLineEdit *field : {ExField1, ExField2, ExField3})
        wipeIfNotNumber(field);
    // Index i pairs each check box with the mirror in the same position: CheckBox1 with
    // EditFieldA, and so on to CheckBox4 with EditFieldD.
    QCheckBox *boxes[] = {CheckBox1, CheckBox2, CheckBox3, CheckBox4};
    QLineEdit *mirrors[] = {EditFieldA, EditFieldB, EditFieldC, EditFieldD};
    for (int i = 0; i < 4; ++i)
        mirrors[i]->setText(Settings::switchText(boxes[i]->isChecked()));
    // Written after the mirrors are set, because the mirrors are what gets saved for the four
    // boxes.
    RecordSettings();
    MainWindow *main = MainWindow::instance();
    main->bringForward();
    // The main window comes forward and redraws its toolbar. This window is then hidden, not
    // deleted.
    main->redrawToolbar();
    hide();
}

void WindowP::RecordSettings()
{
    // A field left empty, by the user or by a wipe, is saved as its default. A left field holding
    // only "-" at Close is wiped and becomes DefaultWindowLeft.
    if (ExField3->text().isEmpty())
        ExField3->setText(Settings::DefaultShotSecond);
    if (ExField1->text().isEmpty())
        ExField1->setText(Settings::DefaultWindowLeft);
    if (ExField2->text().isEmpty())
        ExField2->setText(Settings::DefaultWindowTop);

    // The values in order: left, top, shot second, then the four mirrors A to D.
    const Settings::Values values{ExField1->text(),
                                  ExField2->text(),
                                  ExField3->text(),
                                  EditFieldA->text(),
                                  EditFieldB->text(),
                                  EditFieldC->text(),
                                  EditFieldD->text()};
    Settings::Favourites favourites;
    for (int k = 1; k <= 5; ++k) {
        favourites.labels[k - 1] = labelField(k)->text();
        favourites.urls[k - 1] = urlField(k)->text();
    }
    App *app = App::instance();
    // Both files are written before the check, so a failure of the first does not stop the second,
    // and either failure gives a single message.
    const bool settingsSaved = Settings::write(app->dFdr2, values);
    const bool favouritesSaved = Settings::writeFavourites(app->dFdr4, favourites);
    if (!settingsSaved || !favouritesSaved)
        Dialogs::message(Messages::noFileObject());
}

void WindowP::closeEvent(QCloseEvent *event)
{
    // The window has no close box; a close from the window manager is "Close".
    event->ignore();
    // The close is always refused, so the window is never closed this way. While the window shows,
    // the request acts as Close does; while it is hidden, nothing happens.
    if (isVisible())
        CloseButton1_Action();
}
