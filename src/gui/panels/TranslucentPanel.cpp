/*
 * Builds the shared frame of the translucent panels. The constructor sets the window flags from
 * the form's kind, installs the menu bar with its enable rule, and makes a black content widget at
 * the form's size. It then creates the hidden slider and, only when the form has a start level,
 * the hidden Update button. When the panel opens, it pushes the Update button, which sets the
 * slider to the start level. The slider's change then becomes window opacity through
 * opacityOfLevel. An accepted close marks the panel closed, so the openedInstance helpers build a
 * fresh panel on the next use.
 */
#include "gui/panels/TranslucentPanel.h"

#include "gui/app/App.h"
#include "gui/app/MenuBar1.h"
#include "gui/app/WindowExtensions.h"
#include "gui/platform/FormLayout.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QPushButton>
#include <QSlider>

#include <algorithm>

namespace {

const QSize kMaximumSize(1920, 1200);
const QColor kBlack(0x00, 0x00, 0x00);

// The gap between the main window's right edge and a panel beside it.
constexpr int kBesideGap = 6;

Qt::WindowFlags flagsOf(TranslucentPanel::Kind kind)
{
    // CustomizeWindowHint makes only the listed hints count, so a Floating panel gets a title and
    // a close box but no minimise or zoom buttons.
    if (kind == TranslucentPanel::Kind::Floating)
        return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
               Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint;
    return Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
}

} // namespace

TranslucentPanel::TranslucentPanel(const Form &form)
    : QMainWindow(nullptr)
    , m_form(form)
{
    setObjectName(form.name);
    // Closing deletes the panel, and the QPointer slots that hold it then turn null, which
    // openedInstance treats like a closed panel.
    setAttribute(Qt::WA_DeleteOnClose);
    // A panel is never the window whose closing ends the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowFlags(flagsOf(form.kind));
    if (form.kind == Kind::Floating)
        setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QString());

    MenuBar1::install(this);
    MenuBar1::setEnableMenuItems(this, [this] { Event_EnableMenuItems(); });

    // The form's size is the content's, below the menu bar; the user may resize it.
    m_content = new QWidget(this);
    m_content->setObjectName(form.name + QStringLiteral("Content"));
    m_content->setAutoFillBackground(true);
    QPalette palette = m_content->palette();
    palette.setColor(QPalette::Window, kBlack);
    m_content->setPalette(palette);
    // The form's size is a floor for resizing and kMaximumSize a ceiling: a 360×440 form can grow
    // to at most 1920×1200.
    m_content->setMinimumSize(form.size);
    m_content->setMaximumSize(kMaximumSize);
    setCentralWidget(m_content);
    FormLayout::setContentSize(this, form.size);

    createFrameControls();
    AddMenuHandlers();
}

TranslucentPanel::~TranslucentPanel() = default;

void TranslucentPanel::createFrameControls()
{
    // Both lie above the visible area; the user never sees them.
    Slider1 = new QSlider(Qt::Horizontal, m_content);
    Slider1->setObjectName(QStringLiteral("Slider1"));
    FormLayout::place(Slider1, QRect(0, -60, 155, 16));
    Slider1->setRange(0, 100);
    Slider1->setValue(100);
    Slider1->setSingleStep(1);
    Slider1->setPageStep(20);
    // With tracking off, valueChanged fires when a drag ends or when code calls setValue, so
    // opacity changes once per setting.
    Slider1->setTracking(false);
    Slider1->setTickPosition(QSlider::NoTicks);
    Slider1->setVisible(false);
    connect(Slider1, &QSlider::valueChanged, this, &TranslucentPanel::Slider1_ValueChanged);

    // A form without a start level gets no Update button; UpdateButton1 stays null, and Event_Open
    // checks for that before clicking.
    if (m_form.startLevel != kNoStartLevel) {
        UpdateButton1 = new QPushButton(QStringLiteral("Update"), m_content);
        UpdateButton1->setObjectName(QStringLiteral("UpdateButton1"));
        FormLayout::place(UpdateButton1, QRect(0, -30, 66, 20));
        UpdateButton1->setAutoDefault(false);
        UpdateButton1->setVisible(false);
        connect(UpdateButton1,
                &QPushButton::clicked,
                this,
                &TranslucentPanel::UpdateButton1_Action);
    }
}

float TranslucentPanel::opacityOfLevel(int level, int maximum)
{
    // Level 80 of maximum 100 gives 0.8; level 5 gives 0.05, which the floor raises to 0.1.
    const float quotient = float(level) / float(maximum);
    return std::max(kOpacityFloor, quotient);
}

void TranslucentPanel::Slider1_ValueChanged()
{
    WindowExtensions::setOpacity(this, opacityOfLevel(Slider1->value(), Slider1->maximum()));
}

void TranslucentPanel::UpdateButton1_Action()
{
    // setValue emits valueChanged only when the value differs. The slider starts at 100, so a
    // start level of 80 changes it and sets the opacity to 0.8.
    Slider1->setValue(m_form.startLevel);
}

void TranslucentPanel::AddMenuHandlers()
{
    if (m_form.bindsFileClose)
        MenuBar1::bind(this, QStringLiteral("FileClose"), [this] { return _FileClose_Action(); });
}

bool TranslucentPanel::_FileClose_Action()
{
    // close() goes through closeEvent, which marks the panel closed only if the close is accepted.
    close();
    return false;
}

// A panel in front leaves the profile commands, quitting, album editing and the
// preferences to the main window.
void TranslucentPanel::Event_EnableMenuItems()
{
    MenuBar1::applySecondaryWindowRule(this);
}

void TranslucentPanel::Event_Open()
{
    // Runs after make() has fully built the subclass, so the virtual placement() and fillContent()
    // reach the panel's own versions. Moving before show() makes the panel appear at its place.
    setWindowTitle(App::instance()->AppTitle);
    move(placement());
    if (UpdateButton1)
        UpdateButton1->click();
    fillContent();
}

void TranslucentPanel::showOpened()
{
    // The bar follows the panel's rule from the start, also for a panel that shows without
    // coming to the front.
    MenuBar1::updateMenus(this);
    show();
    raise();
    // Only Rounded panels take activation; Floating panels keep the user's window active, as
    // WA_ShowWithoutActivating intends.
    if (m_form.kind == Kind::Rounded)
        activateWindow();
}

void TranslucentPanel::bringForward()
{
    show();
    raise();
    activateWindow();
}

QPoint TranslucentPanel::overMainWindow(int ownWidth, int above)
{
    return FormLayout::placeOverMainWindow(ownWidth, above);
}

QPoint TranslucentPanel::besideMainWindow(int above)
{
    return FormLayout::placeBesideMainWindow(kBesideGap, above);
}

QPoint TranslucentPanel::wholeOnScreen(const QPoint &place) const
{
    return FormLayout::keepOnMainScreen(place, FormLayout::frameSizeOf(this));
}

void TranslucentPanel::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    // A refused close leaves m_closed false, so the panel stays the one openedInstance returns.
    if (event->isAccepted())
        m_closed = true;
}
