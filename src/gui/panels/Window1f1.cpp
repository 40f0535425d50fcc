/*
 * Builds and fills the panel with the full media-information report. showUnder works out a point
 * just below the given information panel and hands a factory to shownInstance, with s_panel as the
 * one open panel. The constructor keeps that point and creates the single text area, and
 * placement() passes it through wholeOnScreen. fillContent() finds the movie now selected and
 * recorded, checks that the tool is present, and reads its report into the area under a busy
 * cursor. Each failure shows one message and leaves the area as it was built.
 */
#include "gui/panels/Window1f1.h"

#include "core/media/MediaInfo.h"
#include "core/media/MovieFile.h"
#include "core/text/Messages.h"
#include "gui/app/MainWindow.h"
#include "gui/platform/BusyCursor.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/FormLayout.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

namespace {

// A guarded pointer that reads null once the panel is deleted, so exists() and showUnder() never
// reach a panel that has gone.
QPointer<Window1f1> s_panel;

const TranslucentPanel::Form kForm{
        QStringLiteral("Window1f1"), QSize(360, 440), TranslucentPanel::Kind::Rounded, 85, true};

// The gap below the information panel.
constexpr int kBelow = 22;

} // namespace

Window1f1 *Window1f1::showUnder(const QWidget *infoPanel)
{
    // Example: an information panel at (100, 50) that is 300 pixels tall gives (100, 50 + 300 +
    // 22) = (100, 372).
    const QPoint at(infoPanel->x(), infoPanel->y() + infoPanel->height() + kBelow);
    return shownInstance(s_panel, [at] { return new Window1f1(at); });
}

bool Window1f1::exists()
{
    return isOpen(s_panel);
}

Window1f1::Window1f1(const QPoint &at)
    : TranslucentPanel(kForm)
    , m_at(at)
{
    createControls();
}

Window1f1::~Window1f1()
{
    FormLayout::disconnectControls(this);
}

void Window1f1::createControls()
{
    OutputArea = new QPlainTextEdit(content());
    OutputArea->setObjectName(QStringLiteral("OutputArea"));
    // The area covers the whole 360 by 440 form and is locked to all four edges, so it keeps
    // filling the panel when the panel is resized.
    FormLayout::place(OutputArea, QRect(0, 0, 360, 440));
    FormLayout::lock(OutputArea,
                     FormLayout::LockLeft | FormLayout::LockTop | FormLayout::LockRight |
                             FormLayout::LockBottom);
    FormLayout::setColours(OutputArea, QColor(0x00, 0xFF, 0x00), QColor(0x19, 0x19, 0x19));
    FormLayout::setTextSize(OutputArea, 10);
    OutputArea->setFrameShape(QFrame::NoFrame);
    OutputArea->setAttribute(Qt::WA_MacShowFocusRect, false);
    OutputArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    OutputArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    OutputArea->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab moves the focus on rather than typing a tab.
    OutputArea->setTabChangesFocus(true);
}

QPoint Window1f1::placement() const
{
    return wholeOnScreen(m_at);
}

void Window1f1::fillContent()
{
    // The movie selected in the main window now, not the one the information panel shows.
    const MovieFile::Found movie =
            MovieFile::find(MainWindow::instance()
                                    ->selectedProfile(MainWindow::Selection::Recorded)
                                    .value_or(Catalog::Profile())
                                    .mAddress,
                            Messages::fileMissing());
    // A missing file or an empty selection shows the refusal text that find produced, and no
    // report is read.
    if (!movie.found()) {
        Dialogs::message(movie.refusal);
        return;
    }
    // The tool's path can always be named; only its presence is in question.
    if (!MediaInfo::toolAvailable()) {
        Dialogs::message(Messages::fileMissing());
        return;
    }

    OutputArea->clear();
    BusyCursor busy;
    // The read blocks the window's thread until the tool has answered. The busy cursor shows for
    // that whole time and goes back to the arrow when busy goes out of scope at return.
    OutputArea->setPlainText(MediaInfo::read(movie.path).text);
}
