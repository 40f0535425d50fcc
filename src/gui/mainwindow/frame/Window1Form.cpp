/*
 * Builds the main window's form: each control is created on the window's central widget, named,
 * placed and wired to a Window1 handler, and the form then serves as the state those handlers
 * share. createControls makes the visible controls and ends by calling createHiddenControls, which
 * adds the update socket, the table-driven command buttons, the hidden lists, the toolbar and the
 * record fields. A command runs by clicking its named button through push, so menus, the toolbar
 * and other windows reach a handler by the same path as a click. The hidden record fields carry
 * the selected movie: showProfile writes them and selectedProfile reads them back.
 */
#include "gui/mainwindow/frame/Window1Form.h"

#include "core/text/Messages.h"
#include "core/text/NumberText.h"
#include "core/web/HTTPSocket.h"
#include "core/web/Maker.h"
#include "gui/app/Toolbar1.h"
#include "gui/controls/PreviewCanvas.h"
#include "gui/controls/cSlider.h"
#include "gui/import/DropCanvas.h"
#include "gui/mainwindow/frame/Window1.h"
#include "gui/platform/Canvas.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/FormLayout.h"
#include "gui/platform/ListBox.h"
#include "gui/platform/Pictures.h"
#include "gui/platform/StaticText.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVideoWidget>

using FormLayout::LockBottom;
using FormLayout::LockLeft;
using FormLayout::LockRight;
using FormLayout::LockTop;
using FormLayout::place;
using FormLayout::setTextSize;

namespace {

// Every control gets its object name here. button() and push() find a command button only by that
// name, so a name changed in a table must also be changed wherever that command is pushed.
template<typename W>
W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Where the visible drop zone sits on the panel, and where the other one is parked, off
// the panel's left edge.
const QPoint kDropZoneSpot(116, 18);
// With x at -116 and a width of 64, the parked zone's right edge is at -52, so it lies wholly left
// of its parent's edge.
const QPoint kParkedDropZoneSpot(-116, 18);
const QSize kDropZoneSize(64, 64);

// The hidden command buttons: the window's named commands, pushed by the menus, the
// toolbar and the other windows. Most lie above the window's top edge. The five
// favourites' buttons have one action, which takes the favourite's number.
struct CommandButton
{
    // name is the object name push() looks up; caption is the button's text and helpTag its
    // tooltip.
    const char *name;
    const char *caption;
    const char *helpTag;
    // Most rows use y -52, so a 20-pixel-high button ends at -32, above the content's top edge.
    QRect geometry;
    // Only the button's visibility: a hidden button still runs its action when push() clicks it.
    bool visible;
    bool textSize12;
    bool takesFocus;
    // The Window1 handler connected to clicked. It is nullptr for the five favourites, whose
    // buttons are connected separately so that each passes its own number.
    void (Window1::*action)();
};

// The selected-movie record: hidden fields left of the window, in the form's order.
struct RecordField
{
    // name is the object name. at is the top-left corner; createRecordFields gives every field a
    // fixed 40 by 22 size. text is the initial content.
    const char *name;
    QPoint at;
    const char *text;
    const char *helpTag;
    // A pointer to the Window1Form member that receives the created edit, so one loop fills every
    // member named in the table.
    QLineEdit *Window1Form::*field;
};

// clang-format off
const RecordField kRecordFields[] = {
    {"TimeField",      {-58, 542},  "",  "",              &Window1Form::TimeField},
    {"DateField",      {-58, 518},  "",  "",              &Window1Form::DateField},
    {"dSizeField",     {-58, 493},  "",  "",              &Window1Form::dSizeField},
    {"Duration2Field", {-58, 469},  "",  "",              &Window1Form::Duration2Field},
    {"ScrshotField",   {-58, 444},  "",  "",              &Window1Form::ScrshotField},
    {"FPSField",       {-58, 419},  "",  "",              &Window1Form::FPSField},
    {"DurationField",  {-58, 394},  "",  "",              &Window1Form::DurationField},
    {"HeightField",    {-58, 369},  "",  "",              &Window1Form::HeightField},
    {"WidthField",     {-58, 344},  "",  "",              &Window1Form::WidthField},
    {"mOrderField",    {-58, 319},  "0", "mOrder=mNum+1", &Window1Form::mOrderField},
    {"mNameField",     {-58, 269},  "",  "",              &Window1Form::mNameField},
    {"AlbumField",     {-58, 244},  "",  "",              &Window1Form::AlbumField},
    {"IndexField",     {-103, 269}, "",  "Temporarily storing Listbox1 index so that the application will come back to it after importing a movie", &Window1Form::IndexField},
    {"mAddressField",  {-58, 295},  "",  "",              &Window1Form::mAddressField},
};
// clang-format on

} // namespace

// Creates the visible controls and then the hidden ones. The handlers it connects are Window1's
// private members, reachable here through the form's friendship.
void Window1Form::createControls(Window1 &window)
{
    // The window must already have its central widget. Every control below is placed on it, and
    // button() searches it later.
    m_content = window.centralWidget();
    QWidget *content = m_content;

    PreviewCanvas1 = named(new PreviewCanvas(content), "PreviewCanvas1");
    place(PreviewCanvas1, QRect(205, 5, 590, 350));
    FormLayout::lock(PreviewCanvas1, LockLeft | LockTop | LockRight);
    PreviewCanvas1->setFocusPolicy(Qt::StrongFocus);
    // These callbacks capture the window by reference. The canvas is a child of the window's
    // central widget and is destroyed with it, so a callback cannot run after the window is gone.
    PreviewCanvas1->setOriginalGridRatio = [&window] {
        return window.PreviewCanvas1_setOriginalGridRatio();
    };
    QObject::connect(
            PreviewCanvas1, &PreviewCanvas::MouseDrag, &window, &Window1::PreviewCanvas1_MouseDrag);
    QObject::connect(PreviewCanvas1,
                     &PreviewCanvas::scrollValueChanged,
                     &window,
                     &Window1::PreviewCanvas1_scrollValueChanged);
    QObject::connect(PreviewCanvas1,
                     &PreviewCanvas::maxSizeChanged,
                     &window,
                     &Window1::PreviewCanvas1_maxSizeChanged);
    QObject::connect(PreviewCanvas1,
                     &PreviewCanvas::maxScrollValue,
                     &window,
                     &Window1::PreviewCanvas1_maxScrollValue);
    // ObjectHit and ContextualMenuAction are callbacks rather than signals because they hand the
    // handler's boolean result back to the canvas.
    PreviewCanvas1->ObjectHit =
            [&window](int x, int y, const std::shared_ptr<PreviewableObject> &item) {
                return window.PreviewCanvas1_objectHit(x, y, item);
            };
    PreviewCanvas1->ContextualMenuAction = [&window](QAction *item) {
        return window.PreviewCanvas1_ContextualMenuAction(item);
    };
    QObject::connect(
            PreviewCanvas1, &PreviewCanvas::LostFocus, &window, &Window1::PreviewCanvas1_LostFocus);

    ScrollBar1 = named(new QScrollBar(Qt::Vertical, content), "ScrollBar1");
    place(ScrollBar1, QRect(801, 0, 16, 600));
    FormLayout::lock(ScrollBar1, LockTop | LockRight | LockBottom);
    // Initial range is 0 to 300 with a page step of 20. Tracking makes valueChanged, and so
    // ScrollBar1_ValueChanged, fire on every move during a drag, not only on release.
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
    // The cell-size slider runs from 60 to 320 and starts at 160. With a page step of 20, one page
    // click from 160 gives 180 or 140.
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
    // The album list keeps a selection at all times. refreshAndReselectAlbum later restores its
    // index from IndexField.
    Listbox1->setRequiresSelection(true);
    Listbox1->setDragEnabled(false);

    Canvas1 = named(new Canvas(content), "Canvas1");
    place(Canvas1, QRect(0, 5, 200, 150));
    FormLayout::lock(Canvas1, LockLeft | LockTop);
    // Canvas1 is the parent of both check boxes, StaticText02 and DropCanvas0. Their positions are
    // measured from its corner at (0,5), not from the content's corner.
    Canvas1->setBackdrop(Pictures::pixmap(QStringLiteral("BackgroundS.png")));
    Canvas1->setFocusPolicy(Qt::NoFocus);
    QObject::connect(Canvas1, &Canvas::Paint, &window, &Window1::Canvas1_Paint);

    CheckBox1 = named(new QCheckBox(Canvas1), "CheckBox1");
    place(CheckBox1, QRect(20, 23, 90, 20));
    CheckBox1->setChecked(false);
    setTextSize(CheckBox1, 12);
    CheckBox1->setToolTip(QStringLiteral("Enable it to take a screenshot automatically"));
    CheckBox1->setFocusPolicy(Qt::NoFocus);

    // This label's parent is CheckBox1, unlike StaticText02 whose parent is Canvas1, so its
    // (40,23) is measured from the check box.
    StaticText01 = named(new QLabel(QStringLiteral("Auto shot"), CheckBox1), "StaticText01");
    place(StaticText01, QRect(40, 23, 65, 20));
    FormLayout::setColours(StaticText01, QColor(0xFF, 0xFF, 0xFF));
    StaticText01->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextSize(StaticText01, 12);
    StaticText01->setToolTip(QStringLiteral("Enable it to take a screenshot automatically"));

    // DropCanvas0 starts on the panel at the visible spot. showDropZone later puts it or
    // DropCanvas1 there.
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
    QObject::connect(
            ScrollBar1, &QScrollBar::valueChanged, &window, &Window1::ScrollBar1_ValueChanged);
    QObject::connect(cSlider1, &cSlider::MouseUp, &window, &Window1::cSlider1_MouseUp);
    QObject::connect(cSlider1, &cSlider::ValueChanged, &window, &Window1::cSlider1_ValueChanged);
    QObject::connect(Listbox1, &ListBox::Change, &window, &Window1::Listbox1_Change);
    // The list box reports a mouse-down through a bool out-parameter. The lambda stores the
    // handler's result there, so the list box receives the handler's answer.
    QObject::connect(
            Listbox1, &ListBox::MouseDown, &window, [&window](int x, int y, bool *handled) {
                *handled = window.Listbox1_MouseDown(x, y);
            });
    QObject::connect(Listbox1, &ListBox::DoubleClick, &window, &Window1::Listbox1_DoubleClick);
    QObject::connect(CheckBox1, &QCheckBox::toggled, &window, &Window1::CheckBox1_Action);

    // Hidden controls come last because createHiddenControls connects DropCanvas0, which is
    // created above.
    createHiddenControls(window);
}

// Builds each command button from one table row, then wires the favourites. The table loop must
// run first, because the favourites' loop finds those buttons by name through button().
void Window1Form::createCommandButtons(Window1 &window)
{
    // clang-format off
    static const CommandButton kCommandButtons[] = {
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
        {"OpenURLButton1",   "OpenURL1",  "",                        {1262, -52, 76, 20},   false, true,  true,  nullptr},
        {"OpenURLButton2",   "OpenURL2",  "",                        {1352, -52, 76, 20},   false, true,  true,  nullptr},
        {"OpenURLButton3",   "OpenURL3",  "",                        {1442, -52, 76, 20},   false, true,  true,  nullptr},
        {"OpenURLButton4",   "OpenURL4",  "",                        {1532, -52, 76, 20},   false, true,  true,  nullptr},
        {"OpenURLButton5",   "OpenURL5",  "",                        {1622, -52, 76, 20},   false, true,  true,  nullptr},
        {"URLMovieButton1",  "URL Movie", "",                        {1712, -52, 66, 20},   false, true,  false, &Window1::URLMovieButton1_Action},
        {"UpdateButton2",    "Update2",   "List1 Albums",            {80, -52, 66, 20},     false, false, false, &Window1::UpdateButton2_Action},
        {"ExportButton1",    "Export",    "",                        {954, -18, 60, 20},    false, true,  false, &Window1::ExportButton1_Action},
    };
    // clang-format on

    for (const CommandButton &c : kCommandButtons) {
        // Parenting on m_content is what lets button() find the button, since it searches only the
        // content's direct children.
        auto *b = named(new QPushButton(QString::fromLatin1(c.caption), m_content), c.name);
        place(b, c.geometry);
        b->setToolTip(QString::fromLatin1(c.helpTag));
        b->setAutoDefault(false);
        b->setDefault(false);
        if (c.textSize12)
            setTextSize(b, 12);
        if (c.takesFocus)
            b->setFocusPolicy(Qt::StrongFocus);
        // Hidden unless the row says visible. Visibility does not stop push() from clicking the
        // button.
        b->setVisible(c.visible);
        // Rows with a null action get no connection here.
        if (c.action)
            QObject::connect(b, &QPushButton::clicked, &window, c.action);
    }
    // The favourites' buttons, each by its number.
    for (int k = 1; k <= 5; ++k) {
        // Each lambda captures its own k by value, so OpenURLButton3's click calls
        // openFavourite(3).
        QObject::connect(button(QStringLiteral("OpenURLButton%1").arg(k)),
                         &QPushButton::clicked,
                         &window,
                         [&window, k] { window.openFavourite(k); });
    }
}

// Creates the hidden profile fields, each hidden and 40 by 22, and stores them in their members
// through the table's member pointers.
void Window1Form::createRecordFields(Window1 &window)
{
    for (const RecordField &r : kRecordFields) {
        auto *f = named(new QLineEdit(QString::fromLatin1(r.text), m_content), r.name);
        place(f, QRect(r.at, QSize(40, 22)));
        f->setVisible(false);
        f->setToolTip(QString::fromLatin1(r.helpTag));
        setTextSize(f, 12);
        // For the mNameField row this sets this->mNameField. The connect below dereferences it, so
        // that connect must follow the loop.
        this->*r.field = f;
    }
    // The selection-change event also comes when code sets the text.
    QObject::connect(mNameField, &QLineEdit::textChanged, &window, &Window1::mNameField_SelChange);
}

// The socket and command buttons come first, then the hidden lists, drop zone, toolbar, output
// controls, size pictures, movie list, maker text, record fields and player. recordFields() and
// selectedProfile() depend on the record fields, and the DropCanvas0 connect depends on
// createControls having created it.
void Window1Form::createHiddenControls(Window1 &window)
{
    QWidget *content = m_content;

    // The socket is parented to the window, not the content. Its Error and PageReceived signals go
    // to the update-check handlers.
    UpdateCheck = named(new HTTPSocket(&window), "UpdateCheck");
    QObject::connect(UpdateCheck, &HTTPSocket::Error, &window, &Window1::UpdateCheck_Error);
    QObject::connect(
            UpdateCheck, &HTTPSocket::PageReceived, &window, &Window1::UpdateCheck_PageReceived);

    createCommandButtons(window);

    Listbox1X = named(new ListBox(content, 5), "Listbox1X");
    place(Listbox1X, QRect(828, 120, 467, 67));
    // The hidden lists sit at x 828, right of the scroll bar, which ends at x 817.
    Listbox1X->setHeadings(Catalog::albumColumns());
    Listbox1X->setToolTip(QStringLiteral("Albums"));
    setTextSize(Listbox1X, 12);
    Listbox1X->setVisible(false);

    DropCanvas1 = named(new DropCanvas(content), "DropCanvas1");
    place(DropCanvas1, QRect(828, 48, 64, 64));
    DropCanvas1->setBackdrop(Pictures::pixmap(QStringLiteral("DropMovbox.png")));
    DropCanvas1->setVisible(false);
    QObject::connect(
            DropCanvas1, &DropCanvas::DropObject, &window, &Window1::DropCanvas1_DropObject);
    QObject::connect(
            DropCanvas0, &DropCanvas::DropObject, &window, &Window1::DropCanvas0_DropObject);

    // One column per catalog movie column. selectedMovieRow compares this list's row tag with the
    // record id at Listbox2's selected row, so the two lists' rows must line up.
    Listbox2X = named(new ListBox(content, Catalog::MovieColumnCount), "Listbox2X");
    place(Listbox2X, QRect(828, 195, 590, 47));
    Listbox2X->setHeadings(Catalog::movieColumns());
    Listbox2X->setToolTip(QStringLiteral("Movies"));
    setTextSize(Listbox2X, 12);
    Listbox2X->setVisible(false);

    // Made visible across the top of the window when the window opens.
    Toolbar1 = named(new ::Toolbar1(&window), "Toolbar1");
    Toolbar1->setVisible(false);
    QObject::connect(Toolbar1, &::Toolbar1::Action, &window, &Window1::Toolbar1_Action);
    QObject::connect(Toolbar1,
                     &::Toolbar1::DropDownMenuAction,
                     &window,
                     &Window1::Toolbar1_DropDownMenuAction);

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

    // SizeACanvas (x 510 to 530) and SizeBCanvas (x 760 to 795) flank the slider at x 545 to 745.
    // Like the slider, they are locked right and bottom, and each is drawn from a picture with a
    // mask.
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
    QObject::connect(Listbox2, &ListBox::Change, &window, &Window1::Listbox2_Change);
    QObject::connect(
            Listbox2, &ListBox::MouseDown, &window, [&window](int x, int y, bool *handled) {
                *handled = window.Listbox2_MouseDown(x, y);
            });

    // Locked left and bottom, opposite the slider. Its mouse-down, enter and exit events go to the
    // KQZTText handlers.
    KQZTText = named(new StaticText(Maker::name(), content), "KQZTText");
    place(KQZTText, QRect(0, 606, 100, 20));
    FormLayout::lock(KQZTText, LockLeft | LockBottom);
    FormLayout::setColours(KQZTText, QColor(0xFF, 0xFF, 0xFF));
    KQZTText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextSize(KQZTText, 10);
    KQZTText->setToolTip(QStringLiteral("Click to visit Quillsby's website"));
    QObject::connect(KQZTText, &StaticText::MouseDown, &window, &Window1::KQZTText_MouseDown);
    QObject::connect(KQZTText, &StaticText::MouseEnter, &window, &Window1::KQZTText_MouseEnter);
    QObject::connect(KQZTText, &StaticText::MouseExit, &window, &Window1::KQZTText_MouseExit);

    createRecordFields(window);

    MoviePlayer1 = named(new QVideoWidget(content), "MoviePlayer1");
    place(MoviePlayer1, QRect(828, 254, 100, 100));
    MoviePlayer1->setVisible(false);
}

// The order in which profile values are read and written, which differs from the creation table's
// order. IndexField is not among them, so showProfile never overwrites the saved album index.
QList<QLineEdit *> Window1Form::recordFields() const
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

// Writes value k into field k. profile.values() must return at least as many values as the 13
// fields, because at() past the end is undefined.
void Window1Form::showProfile(const Catalog::Profile &profile)
{
    const QStringList values = profile.values();
    const QList<QLineEdit *> fields = recordFields();
    for (int k = 0; k < fields.size(); ++k)
        fields.at(k)->setText(values.at(k));
    // The id is stored after the texts. If the name changes, mNameField's textChanged fires during
    // the loop, and mNameField_SelChange runs while m_recordID still holds the previous id.
    m_recordID = profile.id;
}

QPushButton *Window1Form::button(const QString &name) const
{
    // Only direct children of m_content are searched, so a button parented elsewhere, such as on
    // Canvas1, is not found. Returns nullptr when no child has that name.
    return m_content->findChild<QPushButton *>(name, Qt::FindDirectChildrenOnly);
}

std::optional<int> Window1Form::selectedMovieRow() const
{
    // Example: with row 3 selected, a non-empty name and m_recordID 42, the row is returned only
    // if Listbox2X's row 3 tag reads 42. A tag of 41, or no selection (-1), gives nullopt.
    const int row = Listbox2->ListIndex();
    if (row < 0 || mNameField->text().isEmpty() || m_recordID == 0 ||
        Listbox2X->RowTag(row).toLongLong() != m_recordID)
        return std::nullopt;
    return row;
}

std::optional<Catalog::Profile> Window1Form::selectedProfile(MainWindow::Selection selection) const
{
    // Listed needs a list row that matches the record. Any other selection needs only a non-empty
    // name field. Values are read back in recordFields order and paired with m_recordID.
    const bool selected = selection == MainWindow::Selection::Listed
                                  ? selectedMovieRow().has_value()
                                  : !mNameField->text().isEmpty();
    if (!selected)
        return std::nullopt;
    QStringList values;
    for (const QLineEdit *field : recordFields())
        values.append(field->text());
    return Catalog::Profile::fromValues(values, m_recordID);
}

std::optional<Catalog::Profile> Window1Form::movieForCommand(MainWindow::Selection selection) const
{
    std::optional<Catalog::Profile> movie = selectedProfile(selection);
    // With nothing selected, the user gets the select-movie message and the caller gets nullopt,
    // so a command handler only has to return.
    if (!movie)
        Dialogs::message(Messages::selectMovie());
    return movie;
}

void Window1Form::refreshAndReselectAlbum() const
{
    // click() runs the connected handlers before returning, so both lists are rebuilt before the
    // album index saved in IndexField is set again.
    push(QStringLiteral("UpdateButton1"));
    push(QStringLiteral("UpdateButton2"));
    Listbox1->setListIndex(toInt(numberValue(IndexField->text())));
}

bool Window1Form::push(const QString &buttonName) const
{
    QPushButton *b = button(buttonName);
    if (!b)
        return false;
    // click() works on a hidden button but does nothing on a disabled one. In that case push still
    // returns true, so true means only that the button exists.
    b->click();
    return true;
}

void Window1Form::showDropZone(bool autoShot) const
{
    // With autoShot on, DropCanvas1 takes the visible spot and DropCanvas0 is parked. With it off,
    // the roles are reversed. The parked zone is also disabled and hidden.
    DropCanvas *shown = autoShot ? DropCanvas1 : DropCanvas0;
    DropCanvas *parked = autoShot ? DropCanvas0 : DropCanvas1;
    place(shown, QRect(kDropZoneSpot, kDropZoneSize));
    shown->setEnabled(true);
    shown->setVisible(true);
    place(parked, QRect(kParkedDropZoneSpot, kDropZoneSize));
    parked->setEnabled(false);
    parked->setVisible(false);
}
