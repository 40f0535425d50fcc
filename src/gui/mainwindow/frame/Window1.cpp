#include "gui/mainwindow/frame/Window1.h"

#include "core/media/FileTypes.h"
#include "core/text/NumberText.h"
#include "core/web/HTTPSocket.h"
#include "core/web/Maker.h"
#include "core/web/VersionCheck.h"
#include "gui/app/App.h"
#include "gui/app/MenuBar1.h"
#include "gui/app/Toolbar1.h"
#include "gui/controls/PreviewCanvas.h"
#include "gui/controls/cSlider.h"
#include "gui/import/DropCanvas.h"
#include "gui/import/MovieImport.h"
#include "gui/mainwindow/browse/EditHandOff.h"
#include "gui/mainwindow/browse/MovieBrowser.h"
#include "gui/mainwindow/browse/OpeningCommands.h"
#include "gui/mainwindow/browse/PanelCommands.h"
#include "gui/mainwindow/browse/RemovalCommands.h"
#include "gui/mainwindow/frame/WebLinks.h"
#include "gui/platform/Canvas.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/FormLayout.h"
#include "gui/platform/ListBox.h"
#include "gui/platform/Pictures.h"
#include "gui/platform/StaticText.h"
#include "gui/preferences/AboutWindow.h"
#include "gui/urlplayer/Window1i.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVideoWidget>

using FormLayout::LockBottom;
using FormLayout::LockLeft;
using FormLayout::LockRight;
using FormLayout::LockTop;
using FormLayout::place;
using FormLayout::setTextSize;

namespace {

Window1 *s_window = nullptr;

// The form's size, which Window > Normal restores.
const QSize kFormSize(816, 630);

// The band along the bottom edge, below the lists, and its colour: the darkest tone of
// the panel's backdrop.
const int kBottomBandHeight = 30;
const QColor kPanelDarkTone(0x22, 0x2a, 0x36);

// Where the visible drop zone sits on the panel, and where the other one is parked, off
// the panel's left edge.
const QPoint kDropZoneSpot(116, 18);
const QPoint kParkedDropZoneSpot(-116, 18);
const QSize kDropZoneSize(64, 64);

template<typename W>
W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The hidden command buttons: the window's named commands, pushed by the menus, the
// toolbar and the other windows. Most lie above the window's top edge.
struct CommandButton
{
    const char *name;
    const char *caption;
    const char *helpTag;
    QRect geometry;
    bool visible;
    bool textSize12;
    bool takesFocus;
    void (Window1::*action)();
};

// clang-format off
const CommandButton kCommandButtons[] = {
    // name               caption      help tag                   geometry               visible size12 focus  action
    {"UpdateButton1",    "Update1",   "List1 Albums",            {0, -52, 66, 20},      false, false, false, &Window1::UpdateButton1_Action},
    {"ChangeButton1",    "Change",    "List2 with List1 Change", {400, -52, 66, 20},    false, false, false, &Window1::ChangeButton1_Action},
    {"StatButton1",      "Stat",      "",                        {880, -52, 60, 20},    false, true,  false, &Window1::StatButton1_Action},
    {"LaunchButton1",    "Launch0",   "",                        {160, -52, 66, 20},    false, true,  false, &Window1::LaunchButton1_Action},
    {"LocateButton1",    "Locate0",   "",                        {240, -52, 66, 20},    false, true,  false, &Window1::LocateButton1_Action},
    {"CreateButton1",    "Create0",   "",                        {320, -52, 66, 20},    false, true,  false, &Window1::CreateButton1_Action},
    {"RemoveButton1",    "Remove",    "",                        {720, -52, 66, 20},    false, true,  false, &Window1::RemoveButton1_Action},
    {"ImportButton1",    "Import",    "Open Window1b",           {560, -52, 66, 20},    false, false, false, &Window1::ImportButton1_Action},
    {"DeleteButton1",    "Delete",    "",                        {480, -52, 66, 20},    false, true,  false, &Window1::DeleteButton1_Action},
    {"TrashButton1",     "Trash",     "",                        {800, -52, 66, 20},    false, true,  false, &Window1::TrashButton1_Action},
    {"InfoButton1",      "Info",      "",                        {1028, -52, 60, 20},   false, true,  false, &Window1::InfoButton1_Action},
    {"PlayButton1",      "Play",      "",                        {954, -52, 60, 20},    false, true,  false, &Window1::PlayButton1_Action},
    {"EditButton1",      "Edit",      "",                        {640, -52, 66, 20},    false, true,  false, &Window1::EditButton1_Action},
    // Visible, but outside the window.
    {"VideoButton1",     "vTrack",    "",                        {1102, -52, 66, 20},   true,  true,  true,  &Window1::VideoButton1_Action},
    {"AudioButton1",     "aTrack",    "",                        {1182, -52, 66, 20},   true,  true,  true,  &Window1::AudioButton1_Action},
    {"OpenURLButton1",   "OpenURL1",  "",                        {1262, -52, 76, 20},   false, true,  true,  &Window1::OpenURLButton1_Action},
    {"OpenURLButton2",   "OpenURL2",  "",                        {1352, -52, 76, 20},   false, true,  true,  &Window1::OpenURLButton2_Action},
    {"OpenURLButton3",   "OpenURL3",  "",                        {1442, -52, 76, 20},   false, true,  true,  &Window1::OpenURLButton3_Action},
    {"OpenURLButton4",   "OpenURL4",  "",                        {1532, -52, 76, 20},   false, true,  true,  &Window1::OpenURLButton4_Action},
    {"OpenURLButton5",   "OpenURL5",  "",                        {1622, -52, 76, 20},   false, true,  true,  &Window1::OpenURLButton5_Action},
    {"URLMovieButton1",  "URL Movie", "",                        {1712, -52, 66, 20},   false, true,  false, &Window1::URLMovieButton1_Action},
    {"UpdateButton2",    "Update2",   "List1 Albums",            {80, -52, 66, 20},     false, false, false, &Window1::UpdateButton2_Action},
    {"ExportButton1",    "Export",    "",                        {954, -18, 60, 20},    false, true,  false, &Window1::ExportButton1_Action},
};
// clang-format on

// The selected-movie record: hidden fields left of the window, in the form's order.
struct RecordField
{
    const char *name;
    QPoint at;
    const char *text;
    const char *helpTag;
    QLineEdit *Window1::*field;
};

// clang-format off
const RecordField kRecordFields[] = {
    {"TimeField",      {-58, 542},  "",  "",              &Window1::TimeField},
    {"DateField",      {-58, 518},  "",  "",              &Window1::DateField},
    {"dSizeField",     {-58, 493},  "",  "",              &Window1::dSizeField},
    {"Duration2Field", {-58, 469},  "",  "",              &Window1::Duration2Field},
    {"ScrshotField",   {-58, 444},  "",  "",              &Window1::ScrshotField},
    {"FPSField",       {-58, 419},  "",  "",              &Window1::FPSField},
    {"DurationField",  {-58, 394},  "",  "",              &Window1::DurationField},
    {"HeightField",    {-58, 369},  "",  "",              &Window1::HeightField},
    {"WidthField",     {-58, 344},  "",  "",              &Window1::WidthField},
    {"mOrderField",    {-58, 319},  "0", "mOrder=mNum+1", &Window1::mOrderField},
    {"mNameField",     {-58, 269},  "",  "",              &Window1::mNameField},
    {"AlbumField",     {-58, 244},  "",  "",              &Window1::AlbumField},
    {"IndexField",     {-103, 269}, "",  "Temporarily storing Listbox1 index so that the application will come back to it after importing a movie", &Window1::IndexField},
    {"mAddressField",  {-58, 295},  "",  "",              &Window1::mAddressField},
};
// clang-format on

// The menu items the window handles, with their handlers.
struct MenuBinding
{
    const char *name;
    bool (Window1::*handler)();
};

const MenuBinding kMenuBindings[] = {
        {"FileQuit", &Window1::_FileQuit_Action},
        {"HelpAbout", &Window1::_HelpAbout_Action},
        {"HelpCheckUpdate", &Window1::_HelpCheckUpdate_Action},
        {"HelpDownload", &Window1::_HelpDownload_Action},
        {"HelpGuide", &Window1::_HelpGuide_Action},
        {"HelpPrefs", &Window1::_HelpPrefs_Action},
        {"HelpSupport", &Window1::_HelpSupport_Action},
        {"FileImport", &Window1::_FileImport_Action},
        {"FileNew", &Window1::_FileNew_Action},
        {"AlbumDelete", &Window1::_AlbumDelete_Action},
        {"AlbumNew", &Window1::_AlbumNew_Action},
        {"MovieShowMovieInfo", &Window1::_MovieShowMovieInfo_Action},
        {"WindowFull", &Window1::_WindowFull_Action},
        {"WindowNormal", &Window1::_WindowNormal_Action},
        {"WindowFitScreen", &Window1::_WindowFitScreen_Action},
        {"View50", &Window1::_View50_Action},
        {"View200", &Window1::_View200_Action},
        {"View150", &Window1::_View150_Action},
        {"View25", &Window1::_View25_Action},
        {"ViewNormal", &Window1::_ViewNormal_Action},
        {"OpenURLOpen1", &Window1::_OpenURLOpen1_Action},
        {"OpenURLOpen2", &Window1::_OpenURLOpen2_Action},
        {"OpenURLOpen3", &Window1::_OpenURLOpen3_Action},
        {"OpenURLOpen4", &Window1::_OpenURLOpen4_Action},
        {"OpenURLOpen5", &Window1::_OpenURLOpen5_Action},
        {"OpenURLMovie", &Window1::_OpenURLMovie_Action},
        {"MovieProfileEdit", &Window1::_MovieProfileEdit_Action},
        {"MovieProfileRemove", &Window1::_MovieProfileRemove_Action},
        {"MovieProfileLaunch", &Window1::_MovieProfileLaunch_Action},
        {"MovieProfileLocate", &Window1::_MovieProfileLocate_Action},
        {"MovieProfileTrash", &Window1::_MovieProfileTrash_Action},
        {"MovieProfileExport", &Window1::_MovieProfileExport_Action},
        {"MovieProfilePlay", &Window1::_MovieProfilePlay_Action},
};

// The toolbar items that push a command button.
const char *const kToolbarCommands[][2] = {
        {"ToolItemCreate", "CreateButton1"},
        {"ToolItemDelete", "DeleteButton1"},
        {"ToolItemImport", "ImportButton1"},
        {"ToolItemEdit", "EditButton1"},
        {"ToolItemRemove", "RemoveButton1"},
        {"ToolItemLaunch", "LaunchButton1"},
        {"ToolItemLocate", "LocateButton1"},
        {"ToolItemTrash", "TrashButton1"},
        {"ToolItemStat", "StatButton1"},
        {"ToolItemPlay", "PlayButton1"},
        {"ToolItemInfo", "InfoButton1"},
        {"ToolItemURLMovie", "URLMovieButton1"},
};

} // namespace

Window1 *Window1::instance()
{
    if (!s_window)
        s_window = new Window1;
    return s_window;
}

bool Window1::exists()
{
    return s_window != nullptr;
}

Window1::Window1()
    : m_browser(std::make_unique<MovieBrowser>(*this))
    , m_import(std::make_unique<MovieImport>(*this))
{
    Layout();
    createControls();
    createHiddenControls();
    AddMenuHandlers();
    MenuBar1::setEnableMenuItems(this, [this] { Event_EnableMenuItems(); });
}

Window1::~Window1()
{
    if (s_window == this)
        s_window = nullptr;
}

void Window1::Layout()
{
    setObjectName(QStringLiteral("Window1"));
    MenuBar1::install(this);
    // The window's bottom edge carries the maker's white link and the slider's pictures:
    // it is drawn in the panel's dark tone so that they read on it.
    auto *content = new Canvas(this);
    content->setObjectName(QStringLiteral("Window1Content"));
    connect(content, &Canvas::Paint, this, [content](QPainter *g) {
        g->fillRect(QRect(0,
                          content->height() - kBottomBandHeight,
                          content->width(),
                          kBottomBandHeight),
                    kPanelDarkTone);
    });
    setCentralWidget(content);
    content->setMinimumSize(410, 400);
    content->setMaximumSize(1920, 1200);
    FormLayout::setContentSize(this, kFormSize);
    setWindowTitle(QString());
    FormLayout::setMainWindow(this);
}

void Window1::createControls()
{
    QWidget *content = centralWidget();

    PreviewCanvas1 = named(new PreviewCanvas(content), "PreviewCanvas1");
    place(PreviewCanvas1, QRect(205, 5, 590, 350));
    FormLayout::lock(PreviewCanvas1, LockLeft | LockTop | LockRight);
    PreviewCanvas1->setFocusPolicy(Qt::StrongFocus);
    PreviewCanvas1->setOriginalGridRatio = [this] {
        return PreviewCanvas1_setOriginalGridRatio();
    };
    connect(PreviewCanvas1, &PreviewCanvas::MouseDrag, this, &Window1::PreviewCanvas1_MouseDrag);
    connect(PreviewCanvas1,
            &PreviewCanvas::scrollValueChanged,
            this,
            &Window1::PreviewCanvas1_scrollValueChanged);
    connect(PreviewCanvas1,
            &PreviewCanvas::maxSizeChanged,
            this,
            &Window1::PreviewCanvas1_maxSizeChanged);
    connect(PreviewCanvas1,
            &PreviewCanvas::maxScrollValue,
            this,
            &Window1::PreviewCanvas1_maxScrollValue);
    PreviewCanvas1->ObjectHit =
            [this](int x, int y, const std::shared_ptr<PreviewableObject> &item) {
                return PreviewCanvas1_objectHit(x, y, item);
            };
    PreviewCanvas1->ContextualMenuAction = [this](QAction *item) {
        return PreviewCanvas1_ContextualMenuAction(item);
    };
    connect(PreviewCanvas1, &PreviewCanvas::LostFocus, this, &Window1::PreviewCanvas1_LostFocus);

    ScrollBar1 = named(new QScrollBar(Qt::Vertical, content), "ScrollBar1");
    place(ScrollBar1, QRect(801, 0, 16, 600));
    FormLayout::lock(ScrollBar1, LockTop | LockRight | LockBottom);
    ScrollBar1->setRange(0, 300);
    ScrollBar1->setValue(0);
    ScrollBar1->setSingleStep(1);
    ScrollBar1->setPageStep(20);
    ScrollBar1->setTracking(true);
    ScrollBar1->setFocusPolicy(Qt::StrongFocus);

    cSlider1 = named(new cSlider(content), "cSlider1");
    place(cSlider1, QRect(545, 608, 200, 27));
    FormLayout::lock(cSlider1, LockRight | LockBottom);
    cSlider1->setOrientation(Qt::Horizontal);
    cSlider1->setRange(60, 320);
    cSlider1->setValue(160);
    cSlider1->setSingleStep(1);
    cSlider1->setPageStep(20);
    cSlider1->setTracking(true);
    cSlider1->setTickPosition(QSlider::NoTicks);
    cSlider1->AllowAbort = true;
    cSlider1->HandleDrag = false;
    cSlider1->isRemoteUpdate = false;
    cSlider1->inControlRect = false;

    Listbox1 = named(new ListBox(content, 1, 2), "Listbox1");
    place(Listbox1, QRect(0, 155, 200, 440));
    FormLayout::lock(Listbox1, LockLeft | LockTop | LockBottom);
    Listbox1->setFrameShape(QFrame::NoFrame);
    Listbox1->setRowHeight(22);
    setTextSize(Listbox1, 12);
    Listbox1->setRequiresSelection(true);
    Listbox1->setDragEnabled(false);

    Canvas1 = named(new Canvas(content), "Canvas1");
    place(Canvas1, QRect(0, 5, 200, 150));
    FormLayout::lock(Canvas1, LockLeft | LockTop);
    Canvas1->setBackdrop(Pictures::pixmap(QStringLiteral("BackgroundS.png")));
    Canvas1->setFocusPolicy(Qt::NoFocus);
    connect(Canvas1, &Canvas::Paint, this, &Window1::Canvas1_Paint);

    CheckBox1 = named(new QCheckBox(Canvas1), "CheckBox1");
    place(CheckBox1, QRect(20, 23, 90, 20));
    CheckBox1->setChecked(false);
    setTextSize(CheckBox1, 12);
    CheckBox1->setToolTip(QStringLiteral("Enable it to take a screenshot automatically"));
    CheckBox1->setFocusPolicy(Qt::NoFocus);

    StaticText01 = named(new QLabel(QStringLiteral("Auto shot"), CheckBox1), "StaticText01");
    place(StaticText01, QRect(40, 23, 65, 20));
    FormLayout::setColours(StaticText01, QColor(0xFF, 0xFF, 0xFF));
    StaticText01->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextSize(StaticText01, 12);
    StaticText01->setToolTip(QStringLiteral("Enable it to take a screenshot automatically"));

    DropCanvas0 = named(new DropCanvas(Canvas1), "DropCanvas0");
    place(DropCanvas0, QRect(kDropZoneSpot, kDropZoneSize));
    DropCanvas0->setBackdrop(Pictures::pixmap(QStringLiteral("DropMovbox.png")));

    StaticText02 = named(new QLabel(QStringLiteral("Auto info"), Canvas1), "StaticText02");
    place(StaticText02, QRect(40, 50, 65, 20));
    FormLayout::setColours(StaticText02, QColor(0xFF, 0xFF, 0xFF));
    StaticText02->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextSize(StaticText02, 12);
    StaticText02->setToolTip(QStringLiteral("Enable it to automatically open Movie Info"));

    CheckBox2 = named(new QCheckBox(Canvas1), "CheckBox2");
    place(CheckBox2, QRect(20, 50, 90, 20));
    CheckBox2->setChecked(false);
    setTextSize(CheckBox2, 12);
    CheckBox2->setToolTip(QStringLiteral("Enable it to automatically open Movie Info"));
    CheckBox2->setFocusPolicy(Qt::NoFocus);

    // Events of the visible controls. A value set from code runs the check box's
    // action as a click does.
    connect(ScrollBar1, &QScrollBar::valueChanged, this, &Window1::ScrollBar1_ValueChanged);
    connect(cSlider1, &cSlider::MouseUp, this, &Window1::cSlider1_MouseUp);
    connect(cSlider1, &cSlider::ValueChanged, this, &Window1::cSlider1_ValueChanged);
    connect(Listbox1, &ListBox::Change, this, &Window1::Listbox1_Change);
    connect(Listbox1, &ListBox::MouseDown, this, [this](int x, int y, bool *handled) {
        *handled = Listbox1_MouseDown(x, y);
    });
    connect(Listbox1, &ListBox::DoubleClick, this, &Window1::Listbox1_DoubleClick);
    connect(CheckBox1, &QCheckBox::toggled, this, &Window1::CheckBox1_Action);
}

void Window1::createCommandButtons()
{
    for (const CommandButton &c : kCommandButtons) {
        auto *b = named(new QPushButton(QString::fromLatin1(c.caption), centralWidget()), c.name);
        place(b, c.geometry);
        b->setToolTip(QString::fromLatin1(c.helpTag));
        b->setAutoDefault(false);
        b->setDefault(false);
        if (c.textSize12)
            setTextSize(b, 12);
        if (c.takesFocus)
            b->setFocusPolicy(Qt::StrongFocus);
        b->setVisible(c.visible);
        if (c.action)
            connect(b, &QPushButton::clicked, this, c.action);
    }
}

void Window1::createRecordFields()
{
    for (const RecordField &r : kRecordFields) {
        auto *f = named(new QLineEdit(QString::fromLatin1(r.text), centralWidget()), r.name);
        place(f, QRect(r.at, QSize(40, 22)));
        f->setVisible(false);
        f->setToolTip(QString::fromLatin1(r.helpTag));
        setTextSize(f, 12);
        this->*r.field = f;
    }
    // The selection-change event also comes when code sets the text.
    connect(mNameField, &QLineEdit::textChanged, this, &Window1::mNameField_SelChange);
}

void Window1::createHiddenControls()
{
    QWidget *content = centralWidget();

    UpdateCheck = named(new HTTPSocket(this), "UpdateCheck");
    connect(UpdateCheck, &HTTPSocket::Error, this, &Window1::UpdateCheck_Error);
    connect(UpdateCheck, &HTTPSocket::PageReceived, this, &Window1::UpdateCheck_PageReceived);

    createCommandButtons();

    Listbox1X = named(new ListBox(content, 5), "Listbox1X");
    place(Listbox1X, QRect(828, 120, 467, 67));
    Listbox1X->setHeadings(Catalog::albumColumns());
    Listbox1X->setToolTip(QStringLiteral("Albums"));
    setTextSize(Listbox1X, 12);
    Listbox1X->setVisible(false);

    DropCanvas1 = named(new DropCanvas(content), "DropCanvas1");
    place(DropCanvas1, QRect(828, 48, 64, 64));
    DropCanvas1->setBackdrop(Pictures::pixmap(QStringLiteral("DropMovbox.png")));
    DropCanvas1->setVisible(false);
    connect(DropCanvas1, &DropCanvas::DropObject, this, &Window1::DropCanvas1_DropObject);
    connect(DropCanvas0, &DropCanvas::DropObject, this, &Window1::DropCanvas0_DropObject);

    Listbox2X = named(new ListBox(content, Catalog::MovieColumnCount), "Listbox2X");
    place(Listbox2X, QRect(828, 195, 590, 47));
    Listbox2X->setHeadings(Catalog::movieColumns());
    Listbox2X->setToolTip(QStringLiteral("Movies"));
    setTextSize(Listbox2X, 12);
    Listbox2X->setVisible(false);

    // Made visible across the top of the window when the window opens.
    Toolbar1 = named(new ::Toolbar1(this), "Toolbar1");
    Toolbar1->setVisible(false);
    connect(Toolbar1, &::Toolbar1::Action, this, &Window1::Toolbar1_Action);
    connect(Toolbar1, &::Toolbar1::DropDownMenuAction, this, &Window1::Toolbar1_DropDownMenuAction);

    OutputField = named(new QPlainTextEdit(content), "OutputField");
    place(OutputField, QRect(828, 366, 290, 101));
    OutputField->setEnabled(false);
    OutputField->setVisible(false);
    OutputField->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    OutputField->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    OutputListbox = named(new ListBox(content, 2), "OutputListbox");
    place(OutputListbox, QRect(828, 479, 290, 116));
    OutputListbox->setEnabled(false);
    OutputListbox->setVisible(false);

    SizeACanvas = named(new Canvas(content), "SizeACanvas");
    place(SizeACanvas, QRect(510, 606, 20, 18));
    FormLayout::lock(SizeACanvas, LockRight | LockBottom);
    SizeACanvas->setBackdrop(
            Pictures::pixmap(QStringLiteral("SizeA.png"), QStringLiteral("SizeA_mask.jpg")));

    SizeBCanvas = named(new Canvas(content), "SizeBCanvas");
    place(SizeBCanvas, QRect(760, 601, 35, 31));
    FormLayout::lock(SizeBCanvas, LockRight | LockBottom);
    SizeBCanvas->setBackdrop(
            Pictures::pixmap(QStringLiteral("SizeB.png"), QStringLiteral("SizeB_mask.jpg")));

    Listbox2 = named(new ListBox(content, 7), "Listbox2");
    place(Listbox2, QRect(205, 360, 590, 235));
    FormLayout::lock(Listbox2, LockLeft | LockTop | LockRight | LockBottom);
    Listbox2->setHeadings({QStringLiteral("Album"),
                           QStringLiteral("Movie"),
                           QStringLiteral("Width"),
                           QStringLiteral("Height"),
                           QStringLiteral("Duration"),
                           QStringLiteral("FPS"),
                           QStringLiteral("Size")});
    Listbox2->setColumnWidths(QStringLiteral("22%,25%,9%,9%,13%,9%,"));
    Listbox2->setRowHeight(22);
    setTextSize(Listbox2, 12);
    Listbox2->setDragEnabled(false);
    connect(Listbox2, &ListBox::Change, this, &Window1::Listbox2_Change);
    connect(Listbox2, &ListBox::MouseDown, this, [this](int x, int y, bool *handled) {
        *handled = Listbox2_MouseDown(x, y);
    });

    KQZTText = named(new StaticText(Maker::name(), content), "KQZTText");
    place(KQZTText, QRect(0, 606, 100, 20));
    FormLayout::lock(KQZTText, LockLeft | LockBottom);
    FormLayout::setColours(KQZTText, QColor(0xFF, 0xFF, 0xFF));
    KQZTText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextSize(KQZTText, 10);
    KQZTText->setToolTip(QStringLiteral("Click to visit Quillsby's website"));
    connect(KQZTText, &StaticText::MouseDown, this, &Window1::KQZTText_MouseDown);
    connect(KQZTText, &StaticText::MouseEnter, this, &Window1::KQZTText_MouseEnter);
    connect(KQZTText, &StaticText::MouseExit, this, &Window1::KQZTText_MouseExit);

    createRecordFields();

    MoviePlayer1 = named(new QVideoWidget(content), "MoviePlayer1");
    place(MoviePlayer1, QRect(828, 254, 100, 100));
    MoviePlayer1->setVisible(false);

    m_resizeEnd = new QTimer(this);
    m_resizeEnd->setSingleShot(true);
    m_resizeEnd->setInterval(250);
    connect(m_resizeEnd, &QTimer::timeout, this, &Window1::Event_Resized);
}

QList<QLineEdit *> Window1::recordFields() const
{
    return {AlbumField,
            mNameField,
            mAddressField,
            mOrderField,
            WidthField,
            HeightField,
            DurationField,
            FPSField,
            ScrshotField,
            Duration2Field,
            dSizeField,
            DateField,
            TimeField};
}

void Window1::showProfile(const Catalog::Profile &profile)
{
    const QStringList values = profile.values();
    const QList<QLineEdit *> fields = recordFields();
    for (int k = 0; k < fields.size(); ++k)
        fields.at(k)->setText(values.at(k));
    m_recordID = profile.id;
}

QPushButton *Window1::button(const QString &name) const
{
    return centralWidget()->findChild<QPushButton *>(name, Qt::FindDirectChildrenOnly);
}

std::optional<int> Window1::selectedMovieRow() const
{
    const int row = Listbox2->ListIndex();
    if (row < 0 || mNameField->text().isEmpty() || m_recordID == 0 ||
        Listbox2X->RowTag(row).toLongLong() != m_recordID)
        return std::nullopt;
    return row;
}

void Window1::refreshAndReselectAlbum()
{
    push(QStringLiteral("UpdateButton1"));
    push(QStringLiteral("UpdateButton2"));
    Listbox1->setListIndex(toInt(numberValue(IndexField->text())));
}

bool Window1::push(const QString &buttonName)
{
    QPushButton *b = button(buttonName);
    if (!b)
        return false;
    b->click();
    return true;
}

void Window1::open()
{
    PreviewCanvas1->Event_Open();
    DropCanvas0_Open();
    DropCanvas1_Open();
    Toolbar1_Open();
    Listbox2_Open();
    Event_Open();
    show();
}

void Window1::Event_Open()
{
    App *app = App::instance();

    setWindowTitle(app->AppTitle);

    // The toolbar across the top of the window.
    addToolBar(Qt::TopToolBarArea, Toolbar1);
    Toolbar1->setMovable(false);
    Toolbar1->setVisible(true);
    // The form's size is the content's, below the menu bar and the toolbar.
    FormLayout::setContentSize(this, kFormSize);

    if (flagIsOn(app->MyText04))
        startUpdateCheck();

    // The frame the preferences window centres itself on.
    app->AppLeft = x();
    app->AppTop = y();
    app->AppWidth = width();

    if (flagIsOn(app->MyText05)) {
        CheckBox1->setChecked(true);
        showDropZone(true);
    }

    push(QStringLiteral("UpdateButton1"));
    push(QStringLiteral("UpdateButton2"));

    // The favourites' labels name the Open URL menu's items.
    for (int k = 1; k <= 5; ++k) {
        if (QAction *item = MenuBar1::item(this, QStringLiteral("OpenURLOpen%1").arg(k)))
            item->setText(MenuBar1::menuText(app->favouriteLabel(k)));
    }
}

void Window1::Event_Close()
{
    App::instance()->requestQuit(0);
}

void Window1::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        Event_Close();
}

void Window1::Event_Resizing()
{
    PreviewCanvas1->repaint(-1);
}

void Window1::Event_Resized()
{
    PreviewCanvas1->update();
}

void Window1::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (!isVisible())
        return;
    Event_Resizing();
    // The resize has ended once no further size comes for a moment.
    m_resizeEnd->start();
}

void Window1::startUpdateCheck()
{
    UpdateCheck->Get(VersionCheck::address());
}

void Window1::UpdateCheck_Error(int)
{
    Dialogs::message(VersionCheck::failureMessage());
}

void Window1::UpdateCheck_PageReceived(const QString &,
                                       int,
                                       const QString &,
                                       const QString &content)
{
    App *app = App::instance();
    Dialogs::message(VersionCheck::answerMessage(app->LongVersion, content, app->AppTitle));
}

void Window1::showDropZone(bool autoShot)
{
    DropCanvas *shown = autoShot ? DropCanvas1 : DropCanvas0;
    DropCanvas *parked = autoShot ? DropCanvas0 : DropCanvas1;
    place(shown, QRect(kDropZoneSpot, kDropZoneSize));
    shown->setEnabled(true);
    shown->setVisible(true);
    place(parked, QRect(kParkedDropZoneSpot, kDropZoneSize));
    parked->setEnabled(false);
    parked->setVisible(false);
}

void Window1::CheckBox1_Action()
{
    showDropZone(CheckBox1->isChecked());
}

void Window1::Canvas1_Paint(QPainter *) {}

void Window1::DropCanvas0_Open()
{
    for (const FileType *type : FileTypes::mainDropZoneTypes())
        DropCanvas0->AcceptFileDrop(*type);
}

void Window1::DropCanvas1_Open()
{
    for (const FileType *type : FileTypes::autoShotDropZoneTypes())
        DropCanvas1->AcceptFileDrop(*type);
}

void Window1::AddMenuHandlers()
{
    for (const MenuBinding &b : kMenuBindings) {
        const auto handler = b.handler;
        MenuBar1::bind(
                this, QString::fromLatin1(b.name), [this, handler] { return (this->*handler)(); });
    }
}

void Window1::Event_EnableMenuItems()
{
    const auto item = [this](const char *name) {
        return MenuBar1::item(this, QString::fromLatin1(name));
    };

    // The movie list pops the profile menu up as its contextual menu instead.
    item("AlbumEdit")->setVisible(false);
    item("MovieMenu2")->setVisible(false);

    for (const char *name : {"AlbumEdit", "AlbumNew", "AlbumDelete", "MovieShowMovieInfo"})
        item(name)->setEnabled(true);

    item("WindowFull")->setEnabled(!isFullScreen());

    // A disabled menu takes its entries, and their shortcuts, with it.
    for (const char *name :
         {"FileImport", "MovieMenu", "HelpCheckUpdate", "HelpDownload", "HelpGuide"})
        item(name)->setEnabled(false);
}

bool Window1::_FileQuit_Action()
{
    App::instance()->requestQuit(0);
    return false;
}

bool Window1::_HelpAbout_Action()
{
    AboutWindow::showAbout();
    return false;
}

bool Window1::_HelpCheckUpdate_Action()
{
    startUpdateCheck();
    return false;
}

bool Window1::_HelpDownload_Action()
{
    WebLinks::openDownloadPage();
    return false;
}

bool Window1::_HelpGuide_Action()
{
    WebLinks::openUsersGuide();
    return false;
}

bool Window1::_HelpPrefs_Action()
{
    WebLinks::showPreferences(this);
    return false;
}

bool Window1::_HelpSupport_Action()
{
    WebLinks::openSupportForum();
    return false;
}

bool Window1::_FileImport_Action()
{
    push(QStringLiteral("ImportButton1"));
    return false;
}

bool Window1::_FileNew_Action()
{
    push(QStringLiteral("CreateButton1"));
    return false;
}

bool Window1::_AlbumDelete_Action()
{
    push(QStringLiteral("DeleteButton1"));
    return false;
}

bool Window1::_AlbumNew_Action()
{
    push(QStringLiteral("CreateButton1"));
    return false;
}

bool Window1::_MovieShowMovieInfo_Action()
{
    push(QStringLiteral("InfoButton1"));
    return false;
}

void Window1::rememberNormalPosition()
{
    if (!isFullScreen() && !isMaximized())
        m_normalGeometry = saveGeometry();
}

bool Window1::_WindowFull_Action()
{
    rememberNormalPosition();
    showFullScreen();
    return false;
}

bool Window1::_WindowNormal_Action()
{
    // A maximized window keeps its size until it is restored, so it is restored as well.
    // Window managers differ in where a window comes back from full screen; it comes
    // back where the user had it.
    if (isFullScreen() || isMaximized()) {
        showNormal();
        if (!m_normalGeometry.isEmpty())
            restoreGeometry(m_normalGeometry);
    }
    FormLayout::setContentSize(this, kFormSize);
    return false;
}

bool Window1::_WindowFitScreen_Action()
{
    rememberNormalPosition();
    if (isFullScreen())
        showNormal();
    showMaximized();
    return false;
}

bool Window1::_View50_Action()
{
    PreviewCanvas1->setGridSize(80);
    return false;
}

bool Window1::_View200_Action()
{
    PreviewCanvas1->setGridSize(320);
    return false;
}

bool Window1::_View150_Action()
{
    PreviewCanvas1->setGridSize(240);
    return false;
}

bool Window1::_View25_Action()
{
    PreviewCanvas1->setGridSize(40);
    return false;
}

bool Window1::_ViewNormal_Action()
{
    PreviewCanvas1->setGridSize(160);
    return false;
}

bool Window1::_OpenURLOpen1_Action()
{
    push(QStringLiteral("OpenURLButton1"));
    return false;
}

bool Window1::_OpenURLOpen2_Action()
{
    push(QStringLiteral("OpenURLButton2"));
    return false;
}

bool Window1::_OpenURLOpen3_Action()
{
    push(QStringLiteral("OpenURLButton3"));
    return false;
}

bool Window1::_OpenURLOpen4_Action()
{
    push(QStringLiteral("OpenURLButton4"));
    return false;
}

bool Window1::_OpenURLOpen5_Action()
{
    push(QStringLiteral("OpenURLButton5"));
    return false;
}

bool Window1::_OpenURLMovie_Action()
{
    push(QStringLiteral("URLMovieButton1"));
    return false;
}

bool Window1::_MovieProfileEdit_Action()
{
    push(QStringLiteral("EditButton1"));
    return false;
}

bool Window1::_MovieProfileRemove_Action()
{
    push(QStringLiteral("RemoveButton1"));
    return false;
}

bool Window1::_MovieProfileLaunch_Action()
{
    push(QStringLiteral("LaunchButton1"));
    return false;
}

bool Window1::_MovieProfileLocate_Action()
{
    push(QStringLiteral("LocateButton1"));
    return false;
}

bool Window1::_MovieProfileTrash_Action()
{
    push(QStringLiteral("TrashButton1"));
    return false;
}

bool Window1::_MovieProfileExport_Action()
{
    push(QStringLiteral("ExportButton1"));
    return false;
}

bool Window1::_MovieProfilePlay_Action()
{
    push(QStringLiteral("PlayButton1"));
    return false;
}

void Window1::Toolbar1_Open()
{
    Toolbar1->Append(WebLinks::favouritesDropDown(Toolbar1));
}

void Window1::Toolbar1_Action(const QString &itemName)
{
    if (itemName == QLatin1String("ToolItemPreferences")) {
        WebLinks::showPreferences(this);
        return;
    }
    for (const auto &command : kToolbarCommands) {
        if (itemName == QLatin1String(command[0])) {
            push(QString::fromLatin1(command[1]));
            return;
        }
    }
}

void Window1::Toolbar1_DropDownMenuAction(QAction *item, QAction *chosen)
{
    Q_UNUSED(item)
    if (chosen)
        WebLinks::openChosenFavourite(chosen->text());
}

void Window1::OpenURLButton1_Action()
{
    WebLinks::openFavourite(1);
}

void Window1::OpenURLButton2_Action()
{
    WebLinks::openFavourite(2);
}

void Window1::OpenURLButton3_Action()
{
    WebLinks::openFavourite(3);
}

void Window1::OpenURLButton4_Action()
{
    WebLinks::openFavourite(4);
}

void Window1::OpenURLButton5_Action()
{
    WebLinks::openFavourite(5);
}

void Window1::URLMovieButton1_Action()
{
    Window1i::showDialog();
}

bool Window1::KQZTText_MouseDown(int x, int y)
{
    Q_UNUSED(x)
    Q_UNUSED(y)
    WebLinks::openMakersHomePage();
    return true;
}

void Window1::KQZTText_MouseEnter()
{
    KQZTText->setCursor(Qt::PointingHandCursor);
}

void Window1::KQZTText_MouseExit()
{
    KQZTText->setCursor(Qt::ArrowCursor);
}

// --- Browse ------------------------------------------------------------------------

void Window1::UpdateButton1_Action()
{
    m_browser->reloadAlbums();
}

void Window1::Listbox1_Change()
{
    push(QStringLiteral("ChangeButton1"));
}

void Window1::ChangeButton1_Action()
{
    m_browser->changeAlbum();
}

void Window1::UpdateButton2_Action()
{
    m_browser->reloadMovies();
}

void Window1::CreateButton1_Action()
{
    m_browser->createAlbum();
}

bool Window1::Listbox1_MouseDown(int, int)
{
    return false;
}

void Window1::Listbox1_DoubleClick() {}

void Window1::Listbox2_Open()
{
    m_browser->prepareMovieList();
}

void Window1::Listbox2_Change()
{
    m_browser->selectListedMovie();
}

bool Window1::Listbox2_MouseDown(int x, int y)
{
    if (Listbox2->lastPressIsContextual()) {
        if (QMenu *profileMenu = MenuBar1::menu(this, QStringLiteral("MovieMenu2")))
            profileMenu->popup(Listbox2->viewport()->mapToGlobal(QPoint(x, y)));
    }
    return false;
}

void Window1::mNameField_SelChange()
{
    setWindowTitle(App::instance()->AppTitle + QStringLiteral(": ") + mNameField->text());
}

float Window1::PreviewCanvas1_setOriginalGridRatio()
{
    return 0.75f;
}

void Window1::PreviewCanvas1_maxScrollValue(int max, int pageStep, int lineStep)
{
    ScrollBar1->setMaximum(max);
    ScrollBar1->setPageStep(pageStep);
    ScrollBar1->setSingleStep(lineStep);
}

void Window1::PreviewCanvas1_scrollValueChanged(int value)
{
    ScrollBar1->setValue(value);
}

void Window1::PreviewCanvas1_maxSizeChanged(int size)
{
    cSlider1->setMaximum(size);
}

void Window1::ScrollBar1_ValueChanged()
{
    PreviewCanvas1->setScrollValue(ScrollBar1->value());
}

void Window1::cSlider1_ValueChanged()
{
    PreviewCanvas1->setGridSize(cSlider1->value());
}

void Window1::cSlider1_MouseUp(int, int, bool)
{
    PreviewCanvas1->update();
}

bool Window1::PreviewCanvas1_objectHit(int, int, const std::shared_ptr<PreviewableObject> &item)
{
    if (m_browser->selectThumbnail(item) && CheckBox2->isChecked())
        push(QStringLiteral("InfoButton1"));
    return false;
}

QMimeData *Window1::thumbnailDragData(const std::shared_ptr<PreviewableObject> &item) const
{
    return MovieBrowser::thumbnailDragData(item);
}

void Window1::PreviewCanvas1_MouseDrag(int x, int y, std::shared_ptr<PreviewableObject> item)
{
    m_browser->dragThumbnail(x, y, item);
}

bool Window1::PreviewCanvas1_ContextualMenuAction(QAction *)
{
    return false;
}

void Window1::PreviewCanvas1_LostFocus() {}

// --- Import ------------------------------------------------------------------------

void Window1::DropCanvas1_DropObject(const QStringList &paths)
{
    m_import->dropWithAutoShot(paths);
}

void Window1::DropCanvas0_DropObject(const QStringList &paths)
{
    m_import->dropWithoutAutoShot(paths);
}

void Window1::ImportButton1_Action()
{
    m_import->openImportWindow();
}

// --- Profile and album commands ------------------------------------------------------

void Window1::StatButton1_Action()
{
    PanelCommands(*this).showStatistics();
}

void Window1::InfoButton1_Action()
{
    PanelCommands(*this).showMovieInfo();
}

void Window1::VideoButton1_Action()
{
    PanelCommands(*this).countVideoTracks();
}

void Window1::AudioButton1_Action()
{
    PanelCommands(*this).countSoundTracks();
}

void Window1::RemoveButton1_Action()
{
    RemovalCommands(*this).removeProfile();
}

void Window1::DeleteButton1_Action()
{
    RemovalCommands(*this).deleteAlbum();
}

void Window1::TrashButton1_Action()
{
    RemovalCommands(*this).trashMovieFile();
}

void Window1::LaunchButton1_Action()
{
    OpeningCommands(*this).launch();
}

void Window1::LocateButton1_Action()
{
    OpeningCommands(*this).locate();
}

void Window1::PlayButton1_Action()
{
    OpeningCommands(*this).play();
}

void Window1::ExportButton1_Action()
{
    OpeningCommands(*this).exportScreenshot();
}

void Window1::EditButton1_Action()
{
    EditHandOff(*this).run();
}
