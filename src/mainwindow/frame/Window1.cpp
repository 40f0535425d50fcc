/*
 * Builds and runs the main window, one instance made on first use. The constructor lays out the
 * form, creates the visible controls and then the hidden ones, and installs the menu handlers.
 * Many actions live on hidden QPushButtons placed off the visible area; code reaches them by
 * object name through push, which clicks the button so its connected action runs. open runs the
 * controls' open handlers and then Event_Open, which adds the toolbar, may start the update check,
 * applies the Auto shot preference and fills the lists by pushing UpdateButton1 and UpdateButton2.
 */
#include "mainwindow/frame/Window1.h"

#include "controls/PreviewCanvas.h"
#include "controls/cSlider.h"
#include "core/App.h"
#include "core/FileTypes.h"
#include "core/Maker.h"
#include "core/MenuBar1.h"
#include "core/NumberText.h"
#include "core/Toolbar1.h"
#include "import/DropCanvas.h"
#include "mainwindow/frame/HTTPSocket.h"
#include "platform/Canvas.h"
#include "platform/Dialogs.h"
#include "platform/FormLayout.h"
#include "platform/ListBox.h"
#include "platform/Pictures.h"
#include "platform/StaticText.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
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

// The one window; the destructor clears it, so instance makes a new window after the old one is
// destroyed.
Window1 *s_window = nullptr;

// Applied when the window is built and again in Event_Open, after the toolbar has taken room at
// the top.
const QSize kFormSize(816, 630);

QString &updateCheckBase()
{
    static QString base = QStringLiteral("http://") + Maker::host();
    return base;
}

// The line end of messages.
const QString kLineEnd = QStringLiteral("\n");

// Sets the object name that button and push look up, and returns the widget, so a control can be
// created and named in one expression.
template<typename W>
W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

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

// Layout must come first: it installs the menu bar and the central widget that both control
// builders place their widgets on.
Window1::Window1()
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
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("Window1Content"));
    setCentralWidget(content);
    // These bounds apply to the content area, not to the whole window.
    content->setMinimumSize(410, 400);
    content->setMaximumSize(1920, 1200);
    FormLayout::setContentSize(this, kFormSize);
    setWindowTitle(QString());
}

void Window1::createControls()
{
    QWidget *content = centralWidget();

    // The grid reports back in two ways: by signals (drag, scroll, size, focus) and by callbacks
    // assigned to its members, whose return values the canvas reads.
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

    // This range and these steps hold only until the canvas sends maxScrollValue.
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
    // Cell sizes start at 160 within 60 to 320; maxSizeChanged later replaces the maximum.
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

    // Column 1 holds each album item's absolute path. UpdateButton1 sets it, and it is read when
    // an album is shown.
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

    // DropCanvas0 and DropCanvas1 share the spot at 116, 18. CheckBox1_Action shows one there and
    // parks the other at x = -116.
    DropCanvas0 = named(new DropCanvas(Canvas1), "DropCanvas0");
    place(DropCanvas0, QRect(116, 18, 64, 64));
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
    // ListBox asks through a bool pointer whether the press was handled, and the handler's answer
    // is written back there.
    connect(Listbox1, &ListBox::MouseDown, this, [this](int x, int y, bool *handled) {
        *handled = Listbox1_MouseDown(x, y);
    });
    connect(Listbox1, &ListBox::DoubleClick, this, &Window1::Listbox1_DoubleClick);
    // Toggling swaps which drop zone is live.
    connect(CheckBox1, &QCheckBox::toggled, this, &Window1::CheckBox1_Action);
}

// Creates a 20-pixel-high button on the content widget, named so button and push can find it, and
// neither default nor auto-default. A null action leaves it with no click handler here.
QPushButton *Window1::commandButton(const char *name,
                                    const QString &caption,
                                    const QString &helpTag,
                                    int left,
                                    int top,
                                    int width,
                                    bool visible,
                                    bool textSize12,
                                    void (Window1::*action)())
{
    auto *button = named(new QPushButton(caption, centralWidget()), name);
    place(button, QRect(left, top, width, 20));
    button->setToolTip(helpTag);
    button->setAutoDefault(false);
    button->setDefault(false);
    if (textSize12)
        setTextSize(button, 12);
    button->setVisible(visible);
    if (action)
        connect(button, &QPushButton::clicked, this, action);
    return button;
}

// Hidden 40 x 22 line edits that hold the selected movie's record; other methods read these texts.
QLineEdit *Window1::recordField(
        const char *name, int left, int top, const QString &text, const QString &helpTag)
{
    auto *field = named(new QLineEdit(text, centralWidget()), name);
    place(field, QRect(left, top, 40, 22));
    field->setVisible(false);
    field->setToolTip(helpTag);
    setTextSize(field, 12);
    return field;
}

void Window1::createHiddenControls()
{
    QWidget *content = centralWidget();

    // Answers come later through these signals, and only after startUpdateCheck has called Get.
    UpdateCheck = named(new HTTPSocket(this), "UpdateCheck");
    connect(UpdateCheck, &HTTPSocket::Error, this, &Window1::UpdateCheck_Error);
    connect(UpdateCheck, &HTTPSocket::PageReceived, this, &Window1::UpdateCheck_PageReceived);

    // Hidden action buttons sit at y = -52, above the content area, and are reached through push.
    commandButton("UpdateButton1",
                  QStringLiteral("Update1"),
                  QStringLiteral("List1 Albums"),
                  0,
                  -52,
                  66,
                  false,
                  false,
                  &Window1::UpdateButton1_Action);
    commandButton("ChangeButton1",
                  QStringLiteral("Change"),
                  QStringLiteral("List2 with List1 Change"),
                  400,
                  -52,
                  66,
                  false,
                  false,
                  &Window1::ChangeButton1_Action);

    // Five columns in the Albums query's order: column 0 is aName and column 1 is nkName, the
    // folder name.
    Listbox1X = named(new ListBox(content, 5), "Listbox1X");
    place(Listbox1X, QRect(828, 120, 467, 67));
    Listbox1X->setHeadings({QStringLiteral("aName"),
                            QStringLiteral("nkName"),
                            QStringLiteral("aOrder"),
                            QStringLiteral("theDate"),
                            QStringLiteral("theTime")});
    Listbox1X->setToolTip(QStringLiteral("Albums"));
    setTextSize(Listbox1X, 12);
    Listbox1X->setVisible(false);

    // Starts hidden and outside the window's width; Event_Open or CheckBox1_Action moves it into
    // the drop spot.
    DropCanvas1 = named(new DropCanvas(content), "DropCanvas1");
    place(DropCanvas1, QRect(828, 48, 64, 64));
    DropCanvas1->setBackdrop(Pictures::pixmap(QStringLiteral("DropMovbox.png")));
    DropCanvas1->setVisible(false);
    connect(DropCanvas1, &DropCanvas::DropObject, this, &Window1::DropCanvas1_DropObject);

    // Thirteen columns in the order of recordFields, one row for each Listbox2 row.
    Listbox2X = named(new ListBox(content, 13), "Listbox2X");
    place(Listbox2X, QRect(828, 195, 590, 47));
    Listbox2X->setHeadings({QStringLiteral("aName"),
                            QStringLiteral("mName"),
                            QStringLiteral("mAddress"),
                            QStringLiteral("mOrder"),
                            QStringLiteral("mWidth"),
                            QStringLiteral("mHeight"),
                            QStringLiteral("mDuration"),
                            QStringLiteral("mFPS"),
                            QStringLiteral("sName"),
                            QStringLiteral("mDuration2"),
                            QStringLiteral("dSize"),
                            QStringLiteral("theDate"),
                            QStringLiteral("theTime")});
    Listbox2X->setToolTip(QStringLiteral("Movies"));
    setTextSize(Listbox2X, 12);
    Listbox2X->setVisible(false);

    // Made visible across the top of the window when the window opens.
    Toolbar1 = named(new ::Toolbar1(this), "Toolbar1");
    Toolbar1->setVisible(false);
    connect(Toolbar1, &::Toolbar1::Action, this, &Window1::Toolbar1_Action);
    connect(Toolbar1, &::Toolbar1::DropDownMenuAction, this, &Window1::Toolbar1_DropDownMenuAction);

    // Buttons made with a null action get no click handler from commandButton.
    commandButton(
            "StatButton1", QStringLiteral("Stat"), QString(), 880, -52, 60, false, true, nullptr);
    commandButton("LaunchButton1",
                  QStringLiteral("Launch0"),
                  QString(),
                  160,
                  -52,
                  66,
                  false,
                  true,
                  nullptr);
    commandButton("LocateButton1",
                  QStringLiteral("Locate0"),
                  QString(),
                  240,
                  -52,
                  66,
                  false,
                  true,
                  nullptr);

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

    commandButton("CreateButton1",
                  QStringLiteral("Create0"),
                  QString(),
                  320,
                  -52,
                  66,
                  false,
                  true,
                  &Window1::CreateButton1_Action);
    commandButton("RemoveButton1",
                  QStringLiteral("Remove"),
                  QString(),
                  720,
                  -52,
                  66,
                  false,
                  true,
                  nullptr);
    commandButton("ImportButton1",
                  QStringLiteral("Import"),
                  QStringLiteral("Open Window1b"),
                  560,
                  -52,
                  66,
                  false,
                  false,
                  nullptr);
    commandButton("DeleteButton1",
                  QStringLiteral("Delete"),
                  QString(),
                  480,
                  -52,
                  66,
                  false,
                  true,
                  nullptr);
    commandButton(
            "TrashButton1", QStringLiteral("Trash"), QString(), 800, -52, 66, false, true, nullptr);
    commandButton(
            "InfoButton1", QStringLiteral("Info"), QString(), 1028, -52, 60, false, true, nullptr);
    commandButton(
            "PlayButton1", QStringLiteral("Play"), QString(), 954, -52, 60, false, true, nullptr);
    commandButton(
            "EditButton1", QStringLiteral("Edit"), QString(), 640, -52, 66, false, true, nullptr);
    // Visible, but outside the window.
    commandButton(
            "VideoButton1", QStringLiteral("vTrack"), QString(), 1102, -52, 66, true, true, nullptr)
            ->setFocusPolicy(Qt::StrongFocus);
    commandButton(
            "AudioButton1", QStringLiteral("aTrack"), QString(), 1182, -52, 66, true, true, nullptr)
            ->setFocusPolicy(Qt::StrongFocus);

    // Locked to the right and bottom edges like the slider, so both stay in place beside it on
    // resize.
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

    // Five OpenURL buttons, 90 pixels apart from x = 1262. k picks the name, caption, position and
    // action, so k = 2 gives "OpenURLButton3" at 1442.
    const int urlButtonLefts[] = {1262, 1352, 1442, 1532, 1622};
    for (int k = 0; k < 5; ++k) {
        const QByteArray name = "OpenURLButton" + QByteArray::number(k + 1);
        void (Window1::*actions[])() = {&Window1::OpenURLButton1_Action,
                                        &Window1::OpenURLButton2_Action,
                                        &Window1::OpenURLButton3_Action,
                                        &Window1::OpenURLButton4_Action,
                                        &Window1::OpenURLButton5_Action};
        commandButton(name.constData(),
                      QStringLiteral("OpenURL%1").arg(k + 1),
                      QString(),
                      urlButtonLefts[k],
                      -52,
                      76,
                      false,
                      true,
                      actions[k])
                ->setFocusPolicy(Qt::StrongFocus);
    }
    commandButton("URLMovieButton1",
                  QStringLiteral("URL Movie"),
                  QString(),
                  1712,
                  -52,
                  66,
                  false,
                  true,
                  &Window1::URLMovieButton1_Action);

    // Six columns come from the movie query; UpdateButton2 fills the seventh, Size, from
    // Listbox2X.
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

    commandButton("UpdateButton2",
                  QStringLiteral("Update2"),
                  QStringLiteral("List1 Albums"),
                  80,
                  -52,
                  66,
                  false,
                  false,
                  &Window1::UpdateButton2_Action);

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

    commandButton("ExportButton1",
                  QStringLiteral("Export"),
                  QString(),
                  954,
                  -18,
                  60,
                  false,
                  true,
                  nullptr);

    // Positions at x = -58 lie left of the content area. The creation order here is layout only;
    // recordFields fixes the column order.
    TimeField = recordField("TimeField", -58, 542);
    DateField = recordField("DateField", -58, 518);
    dSizeField = recordField("dSizeField", -58, 493);
    Duration2Field = recordField("Duration2Field", -58, 469);
    ScrshotField = recordField("ScrshotField", -58, 444);
    FPSField = recordField("FPSField", -58, 419);
    DurationField = recordField("DurationField", -58, 394);
    HeightField = recordField("HeightField", -58, 369);
    WidthField = recordField("WidthField", -58, 344);
    // The import stores Listbox2X's row count plus one as mOrder.
    mOrderField = recordField(
            "mOrderField", -58, 319, QStringLiteral("0"), QStringLiteral("mOrder=mNum+1"));
    mNameField = recordField("mNameField", -58, 269);
    AlbumField = recordField("AlbumField", -58, 244);
    // The import writes the selected album row here and reads it back to reselect that row once
    // the lists have reloaded.
    IndexField = recordField(
            "IndexField",
            -103,
            269,
            QString(),
            QStringLiteral("Temporarily storing Listbox1 index so that the application will "
                           "come back to it after importing a movie"));
    mAddressField = recordField("mAddressField", -58, 295);
    // The selection-change event also comes when code sets the text.
    connect(mNameField, &QLineEdit::textChanged, this, &Window1::mNameField_SelChange);

    MoviePlayer1 = named(new QVideoWidget(content), "MoviePlayer1");
    place(MoviePlayer1, QRect(828, 254, 100, 100));
    MoviePlayer1->setVisible(false);

    // Each resize restarts this single-shot timer, so Event_Resized runs once, 250 ms after the
    // last size change.
    m_resizeEnd = new QTimer(this);
    m_resizeEnd->setSingleShot(true);
    m_resizeEnd->setInterval(250);
    connect(m_resizeEnd, &QTimer::timeout, this, &Window1::Event_Resized);
}

// The movie table's column order: index k matches column k of the profiles query, of the grid's
// query and of Listbox2X.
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

// Looks only among direct children of the content widget, where commandButton puts every button;
// returns null for an unknown name.
QPushButton *Window1::button(const QString &name) const
{
    return centralWidget()->findChild<QPushButton *>(name, Qt::FindDirectChildrenOnly);
}

// click emits clicked, so the connected action runs before push returns. Returns false only when
// no button has that name.
bool Window1::push(const QString &buttonName)
{
    QPushButton *b = button(buttonName);
    if (!b)
        return false;
    b->click();
    return true;
}

// The controls' open handlers run before Event_Open, so the drop zones know their file types and
// Listbox2's columns are set before the lists are filled; show comes last.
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

    // 1.
    setWindowTitle(app->AppTitle);

    // 2. The toolbar across the top of the window.
    addToolBar(Qt::TopToolBarArea, Toolbar1);
    Toolbar1->setMovable(false);
    Toolbar1->setVisible(true);
    // The form's size is the content's, below the menu bar and the toolbar.
    FormLayout::setContentSize(this, kFormSize);

    // 3.
    if (flagIsOn(app->MyText04))
        startUpdateCheck();

    // 4. The frame the preferences window centres itself on.
    app->AppLeft = x();
    app->AppTop = y();
    app->AppWidth = width();

    // 5.
    if (flagIsOn(app->MyText05)) {
        // The same swap as CheckBox1_Action. setChecked also emits toggled when the box was off,
        // which runs that action as well.
        CheckBox1->setChecked(true);
        place(DropCanvas1, QRect(116, 18, 64, 64));
        DropCanvas1->setEnabled(true);
        DropCanvas1->setVisible(true);
        place(DropCanvas0, QRect(-116, 18, 64, 64));
        DropCanvas0->setEnabled(false);
        DropCanvas0->setVisible(false);
    }

    // 6.
    push(QStringLiteral("UpdateButton1"));
    // UpdateButton1 fills the album lists first, because UpdateButton2 reads Listbox1 to fill the
    // grid.
    push(QStringLiteral("UpdateButton2"));

    // 7. Qt resizes live.

    // 8.
    for (int k = 1; k <= 5; ++k) {
        // The menu items OpenURLOpen1 to OpenURLOpen5 take the favourite labels; a missing item is
        // skipped.
        if (QAction *item = MenuBar1::item(this, QStringLiteral("OpenURLOpen%1").arg(k)))
            item->setText(MenuBar1::menuText(app->favouriteLabel(k)));
    }
}

// Closing the main window ends the application with exit code 0.
void Window1::Event_Close()
{
    App::instance()->requestQuit(0);
}

void Window1::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    // Event_Close runs only for an accepted close, so a refused close keeps the application
    // running.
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
    // Size changes while the window is hidden, as during building, neither repaint nor start the
    // timer.
    if (!isVisible())
        return;
    Event_Resizing();
    // The resize has ended once no further size comes for a moment.
    m_resizeEnd->start();
}

QString Window1::updateCheckAddress()
{
    return updateCheckBase() +
           QStringLiteral("/quicktime/eng/apps/updates/vidorium_versioncheck.txt");
}

// Replaces the scheme and host for every later check address.
void Window1::setUpdateCheckBase(const QString &base)
{
    updateCheckBase() = base;
}

// Get drops any check still on its way.
void Window1::startUpdateCheck()
{
    UpdateCheck->Get(updateCheckAddress());
}

// The code is ignored, so every failure gives the same message; PageReceived calls this with 0 for
// a page that is not five characters long.
void Window1::UpdateCheck_Error(int)
{
    Dialogs::message(QStringLiteral("An error occured") + kLineEnd + kLineEnd +
                     QStringLiteral("Failed to check for new updates."));
}

void Window1::UpdateCheck_PageReceived(const QString &,
                                       int,
                                       const QString &,
                                       const QString &content)
{
    App *app = App::instance();
    const QString own = app->LongVersion;
    // Both versions must be exactly five characters. A page with a trailing line break has six and
    // is reported as a failed check.
    if (own.length() != 5) {
        Dialogs::message(QStringLiteral("An error has occured.") + kLineEnd + kLineEnd +
                         QStringLiteral("Failed to check for new updates..."));
        return;
    }
    if (content.length() != 5) {
        UpdateCheck_Error(0);
        return;
    }
    // Removing the dots makes the texts numbers: "1.2.3" gives 123 and "1.3.0" gives 130, so 123 <
    // 130 reports 1.3.0 as available.
    const double current = numberValue(QString(own).remove(QLatin1Char('.')));
    const double offered = numberValue(QString(content).remove(QLatin1Char('.')));
    if (current < offered) {
        Dialogs::message(app->AppTitle + QStringLiteral(" Version ") + content +
                         QStringLiteral(" is available."));
    } else {
        Dialogs::message(QStringLiteral("There is no update available.  You are currently running "
                                        "the latest version of ") +
                         app->AppTitle);
    }
}

void Window1::CheckBox1_Action()
{
    // The live zone moves to 116, 18 and is enabled; the other is hidden, disabled and moved to x
    // = -116, so only one zone takes drops.
    DropCanvas *shown = CheckBox1->isChecked() ? DropCanvas1 : DropCanvas0;
    DropCanvas *parked = CheckBox1->isChecked() ? DropCanvas0 : DropCanvas1;
    place(shown, QRect(116, 18, 64, 64));
    shown->setEnabled(true);
    shown->setVisible(true);
    place(parked, QRect(-116, 18, 64, 64));
    parked->setEnabled(false);
    parked->setVisible(false);
}

void Window1::Canvas1_Paint(QPainter *) {}

// The plain drop zone takes FileTypes::mainDropZoneTypes, while DropCanvas1_Open gives the Auto
// shot zone its own list; open sets both.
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
