/*
 * Implements the movie information panel, which opens beside the main window. fillContent takes
 * the main window's recorded selection and shows its name. It then checks that the MediaInfo tool
 * is available and that the movie's file can be found. Next it measures the file through
 * MovieChoice::measure, with the hidden OutputField and OutputListbox as working storage. The
 * report's lines, the file's current size and the main window's track counts then go into the
 * labels. The InfoButton canvas swaps its picture on press and release, and a release opens
 * Window1f1 under this panel.
 */
#include "gui/panels/Window1f.h"

#include "core/media/MediaInfo.h"
#include "core/media/MovieFile.h"
#include "core/media/MovieInformation.h"
#include "core/text/Messages.h"
#include "gui/app/MainWindow.h"
#include "gui/import/MovieChoice.h"
#include "gui/panels/Window1f1.h"
#include "gui/platform/BusyCursor.h"
#include "gui/platform/Canvas.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/FormLayout.h"
#include "gui/platform/ListBox.h"
#include "gui/platform/Pictures.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>

#include <functional>

namespace {

QPointer<Window1f> s_panel;

// A 360×440 Rounded panel with start level 80 and File > Close bound, the same frame settings as
// the statistics panel.
const TranslucentPanel::Form kForm{
        QStringLiteral("Window1f"), QSize(360, 440), TranslucentPanel::Kind::Rounded, 80, true};

// The panel's top stands this far above the main window's, its left edge beside the main
// window's right edge.
constexpr int kAbove = 56;

const QColor kWhite(0xFF, 0xFF, 0xFF);

QPixmap infoPicture(bool pressed)
{
    // The pressed and plain pictures share one mask.
    return Pictures::pixmap(pressed ? QStringLiteral("Info2.png") : QStringLiteral("Info.png"),
                            QStringLiteral("Info_mask.jpg"));
}

// The info button: a canvas that reports a press, its release and the pointer leaving.
class InfoButton : public Canvas
{
public:
    using Canvas::Canvas;

    std::function<bool(int, int)> mouseDown;
    std::function<void(int, int)> mouseUp;
    std::function<void()> mouseExit;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // Only a left press that the handler accepts counts as pressed. The three handlers are set
        // in createControls right after construction; calling an unset std::function would throw
        // std::bad_function_call.
        m_pressed = event->button() == Qt::LeftButton &&
                    mouseDown(event->position().toPoint().x(), event->position().toPoint().y());
        event->accept();
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Only a press the handler took receives its release, wherever it ends.
        if (event->button() == Qt::LeftButton && m_pressed) {
            m_pressed = false;
            mouseUp(event->position().toPoint().x(), event->position().toPoint().y());
        }
        event->accept();
    }

    void leaveEvent(QEvent *event) override
    {
        // Leaving restores the plain picture while a press is still held. The press grabbed the
        // mouse, so its release still reaches mouseUp and opens the other panel even outside the
        // button.
        mouseExit();
        Canvas::leaveEvent(event);
    }

private:
    bool m_pressed = false;
};

} // namespace

Window1f *Window1f::instance()
{
    return openedInstance(s_panel, [] { return new Window1f; });
}

bool Window1f::exists()
{
    return isOpen(s_panel);
}

Window1f *Window1f::showInfo()
{
    return shownInstance(s_panel, [] { return new Window1f; });
}

Window1f::Window1f()
    : TranslucentPanel(kForm)
{
    createControls();
}

Window1f::~Window1f()
{
    FormLayout::disconnectControls(this);
}

QLabel *Window1f::addLabel(const char *name, int top, bool followsWidth)
{
    auto *label = new QLabel(content());
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    FormLayout::setColours(label, kWhite);
    FormLayout::setTextSize(label, 10);
    FormLayout::place(label, QRect(30, top, 300, 20));
    // The heading and the report's values keep 30 pixels from both sides as the panel is
    // resized; the size and track lines keep their width.
    if (followsWidth)
        FormLayout::lock(label, FormLayout::LockLeft | FormLayout::LockTop | FormLayout::LockRight);
    return label;
}

void Window1f::createControls()
{
    StaticTextAlbum = addLabel("StaticTextAlbum", 40, true);
    QFont underlined = StaticTextAlbum->font();
    underlined.setUnderline(true);
    StaticTextAlbum->setFont(underlined);
    DSizeText = addLabel("DSizeText", 100, false);
    DurationText = addLabel("DurationText", 130, true);
    BitrateText = addLabel("BitrateText", 160, true);
    DimensionsText = addLabel("DimensionsText", 190, true);
    FRateText = addLabel("FRateText", 220, true);
    // The track lines start 40 pixels below the frame-rate line, leaving a wider gap than between
    // the other lines.
    vTrackText = addLabel("vTrackText", 260, false);
    sTrackText = addLabel("sTrackText", 290, false);

    auto *button = new InfoButton(content());
    Canvas1 = button;
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    FormLayout::place(Canvas1, QRect(30, 360, 24, 24));
    Canvas1->setBackdrop(infoPicture(false));
    Canvas1->setToolTip(
            QStringLiteral("Click to get more complete information on this movie clip"));
    // NoFocus keeps the button out of keyboard focus; only the mouse works it.
    Canvas1->setFocusPolicy(Qt::NoFocus);
    button->mouseDown = [this](int x, int y) {
        return Canvas1_MouseDown(x, y);
    };
    button->mouseUp = [this](int x, int y) {
        Canvas1_MouseUp(x, y);
    };
    button->mouseExit = [this] {
        Canvas1_MouseExit();
    };

    // Beyond the right edge, never shown: working storage of the report reading.
    OutputField = new QPlainTextEdit(content());
    OutputField->setObjectName(QStringLiteral("OutputField"));
    // x 486 puts the field beyond the 360-pixel content.
    FormLayout::place(OutputField, QRect(486, 71, 290, 101));
    FormLayout::setColours(OutputField, Qt::black, Qt::white);
    OutputField->setEnabled(false);
    OutputField->setVisible(false);

    // A two-column list, disabled and hidden like the field above it.
    OutputListbox = new ListBox(content(), 2);
    OutputListbox->setObjectName(QStringLiteral("OutputListbox"));
    FormLayout::place(OutputListbox, QRect(486, 184, 290, 116));
    OutputListbox->setEnabled(false);
    OutputListbox->setVisible(false);
}

QPoint Window1f::placement() const
{
    // Beside the main window first, then moved only as far as needed to stand whole on that
    // window's screen.
    return wholeOnScreen(besideMainWindow(kAbove));
}

void Window1f::fillContent()
{
    const MainWindow *main = MainWindow::instance();
    // With no recorded selection, a default Profile is used, and its empty fields go to the
    // heading and to MovieFile::find.
    const Catalog::Profile profile =
            main->selectedProfile(MainWindow::Selection::Recorded).value_or(Catalog::Profile());
    StaticTextAlbum->setText(MovieInformation::headingLine(profile.mName));

    // The tool is looked for before the movie.
    if (!MediaInfo::toolAvailable()) {
        Dialogs::message(Messages::generalError());
        return;
    }
    // Cleared so that output from the last measurement does not mix into this one.
    OutputField->clear();

    const MovieFile::Found movie = MovieFile::find(profile.mAddress, Messages::movieFileNotFound());
    if (!movie.found()) {
        Dialogs::message(movie.refusal);
        return;
    }

    std::optional<MediaInfo::Report> report;
    {
        // Scoped so the busy cursor ends with the measurement, before any labels are filled.
        BusyCursor busy;
        report = MovieChoice::measure(
                movie.path, OutputField, OutputListbox, Messages::generalError());
    }
    // Without a report, the labels below the heading stay empty.
    if (!report)
        return;

    // The data size is the file's length now, whatever the catalogue stored at import.
    DSizeText->setText(MovieInformation::dataSizeLine(QFileInfo(movie.path).size()));
    const MovieInformation::ReportLines lines = MovieInformation::reportLines(*report);
    DurationText->setText(lines.duration);
    BitrateText->setText(lines.bitRate);
    DimensionsText->setText(lines.dimensions);
    FRateText->setText(lines.frameRate);
    // The track counts come from the main window, not from this report.
    vTrackText->setText(
            MovieInformation::videoTrackLine(main->trackCount(TrackCounts::Kind::Video)));
    sTrackText->setText(
            MovieInformation::soundTrackLine(main->trackCount(TrackCounts::Kind::Sound)));
}

bool Window1f::Canvas1_MouseDown(int x, int y)
{
    Q_UNUSED(x)
    Q_UNUSED(y)
    Canvas1->setBackdrop(infoPicture(true));
    // Accepting the press is what lets its release reach Canvas1_MouseUp.
    return true;
}

void Window1f::Canvas1_MouseUp(int x, int y)
{
    Q_UNUSED(x)
    Q_UNUSED(y)
    Canvas1->setBackdrop(infoPicture(false));
    // Opens Window1f1 placed relative to this panel.
    Window1f1::showUnder(this);
}

void Window1f::Canvas1_MouseExit()
{
    Canvas1->setBackdrop(infoPicture(false));
}
