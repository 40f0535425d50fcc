#include "gui/import/Window1b.h"

#include "core/import/ImportEngine.h"
#include "core/media/FileTypes.h"
#include "core/media/MediaInfo.h"
#include "core/platform/Clock.h"
#include "core/text/Messages.h"
#include "gui/app/App.h"
#include "gui/app/MainWindow.h"
#include "gui/app/MenuBar1.h"
#include "gui/import/DropCanvas.h"
#include "gui/import/ImportOutcome.h"
#include "gui/import/MovieChoice.h"
#include "gui/import/ScreenshotDrop.h"
#include "gui/platform/BusyCursor.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/FormLayout.h"
#include "gui/platform/ListBox.h"
#include "gui/platform/Pictures.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

using FormLayout::place;

namespace {

QPointer<Window1b> s_window;

const QString kNothingMeasured = Messages::noFileObject();
const QString kToolFailed = Messages::generalError();
// The store's message for a file object that cannot be made, for a screenshot that the system
// had no room to read now.
const QString kScreenshotNotReadNow = Messages::noFileObject();

template<typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

Window1b *Window1b::instance()
{
    if (!s_window) {
        s_window = new Window1b;
        s_window->MovieDrop_Open();
        s_window->ScreenDrop_Open();
        s_window->Event_Open();
        s_window->show();
        s_window->raise();
        s_window->activateWindow();
    }
    return s_window;
}

bool Window1b::exists()
{
    return !s_window.isNull();
}

Window1b::Window1b()
    : ModalDialog(QStringLiteral("Window1b"), QSize(520, 165))
{
    createControls();
}

Window1b::~Window1b()
{
    FormLayout::disconnectControls(this);
}

void Window1b::createControls()
{
    QWidget *content = ModalDialog::content();

    // The movie's path, for the user to read; only Select and the manual drop set it.
    TextField1 = named(new QLineEdit(content), "TextField1");
    place(TextField1, QRect(75, 35, 320, 22));
    TextField1->setEnabled(false);
    TextField1->setFrame(true);
    FormLayout::setColours(TextField1, Qt::black, Qt::white);

    StaticText1 = named(new QLabel(QStringLiteral("File:"), content), "StaticText1");
    place(StaticText1, QRect(40, 35, 35, 22));
    StaticText1->setTextFormat(Qt::PlainText);
    FormLayout::setColours(StaticText1, Qt::black);

    // Neither button is the default or cancel button: the window's own key handler takes
    // Return and Escape.
    CancelButton1 = named(new QPushButton(QStringLiteral("Cancel"), content), "CancelButton1");
    place(CancelButton1, QRect(169, 100, 76, 20));
    CancelButton1->setAutoDefault(false);

    ImportButton1 = named(new QPushButton(QStringLiteral("Import"), content), "ImportButton1");
    place(ImportButton1, QRect(275, 100, 76, 20));
    ImportButton1->setToolTip(QStringLiteral("Click to import the movie"));
    ImportButton1->setAutoDefault(false);

    StaticText2 =
            named(new QLabel(QStringLiteral("User brought to this window from DropBox0"), content),
                  "StaticText2");
    place(StaticText2, QRect(0, -45, 350, 20));
    StaticText2->setTextFormat(Qt::PlainText);
    FormLayout::setTextSize(StaticText2, 12);
    FormLayout::setColours(StaticText2, Qt::black);
    StaticText2->setVisible(false);

    MovieDrop = named(new DropCanvas(content), "MovieDrop");
    place(MovieDrop, QRect(544, -22, 64, 64));
    MovieDrop->setToolTip(QStringLiteral("Drop a movie file"));
    MovieDrop->setVisible(false);

    SelectButton1 = named(new QPushButton(QStringLiteral("Select"), content), "SelectButton1");
    place(SelectButton1, QRect(404, 35, 76, 22));
    SelectButton1->setToolTip(QStringLiteral("Click to select a movie file"));
    SelectButton1->setAutoDefault(false);

    ScreenDrop = named(new DropCanvas(content), "ScreenDrop");
    place(ScreenDrop, QRect(414, 69, 64, 64));
    ScreenDrop->setToolTip(QStringLiteral("Drop a screenshot (bmp, jpg, jp2, pdf, png, tif)"));
    ScreenDrop->setBackdrop(Pictures::pixmap(QStringLiteral("DropFile.png")));
    m_screenshotDrop = new ScreenshotDrop(ScreenDrop);

    ScreenshotText = named(new QLabel(content), "ScreenshotText");
    place(ScreenshotText, QRect(75, 61, 262, 20));
    ScreenshotText->setTextFormat(Qt::PlainText);
    FormLayout::setTextSize(ScreenshotText, 12);
    FormLayout::setColours(ScreenshotText, Qt::black);

    OutputListbox = named(new ListBox(content, 2), "OutputListbox");
    place(OutputListbox, QRect(544, 172, 290, 116));
    OutputListbox->setEnabled(false);
    OutputListbox->setVisible(false);

    OutputField = named(new QPlainTextEdit(content), "OutputField");
    place(OutputField, QRect(544, 59, 290, 101));
    OutputField->setEnabled(false);
    OutputField->setVisible(false);
    OutputField->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    OutputField->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    watchMouse(
            TextField1, [this] { TextField1_MouseEnter(); }, [this] { TextField1_MouseExit(); });
    connect(CancelButton1, &QPushButton::clicked, this, &Window1b::CancelButton1_Action);
    connect(ImportButton1, &QPushButton::clicked, this, &Window1b::ImportButton1_Action);
    connect(MovieDrop, &DropCanvas::DropObject, this, &Window1b::MovieDrop_DropObject);
    connect(SelectButton1, &QPushButton::clicked, this, &Window1b::SelectButton1_Action);
    connect(ScreenDrop, &DropCanvas::DropObject, this, &Window1b::ScreenDrop_DropObject);
    adjustSize();
}

void Window1b::takeMovie(const QString &file, const QString &name, const MediaInfo::Report &report)
{
    const QFileInfo movie(file);
    f = movie.absoluteFilePath();
    MName = name;
    MAddress = movie.absoluteFilePath();
    DataSize = QString::number(movie.size());
    MDuration = report.duration;
    MWidth = report.width;
    MHeight = report.height;
    MFrame = report.frameRate;
    TextField1->setText(movie.absoluteFilePath());
}

void Window1b::forgetMovie()
{
    for (QString *item : {&f, &MName, &MAddress, &DataSize, &MDuration, &MWidth, &MHeight, &MFrame})
        item->clear();
}

void Window1b::TextField1_MouseExit()
{
    TextField1->setCursor(Qt::ArrowCursor);
}

void Window1b::TextField1_MouseEnter()
{
    TextField1->setCursor(Qt::IBeamCursor);
}

void Window1b::CancelButton1_Action()
{
    close();
}

void Window1b::ImportButton1_Action()
{
    if (TextField1->text().isEmpty())
        return;
    // The field may still show a movie whose choice was refused or cancelled since.
    if (f.isEmpty()) {
        Dialogs::message(kNothingMeasured);
        return;
    }
    // The screenshot stored is the one the user dropped last, even when its picture is still
    // being read: the store waits for the read and takes what the drop gives. Should Import be
    // pushed again meanwhile, the read's outcome goes to one of the two pushes only, and the
    // other stores nothing.
    const QPointer<Window1b> alive(this);
    const ScreenshotDrop::Finished drop = m_screenshotDrop->finishDrop();
    if (!alive)
        return;
    // Cancelled, or the window closed meanwhile (or before: a push that reaches a window already
    // closed): nothing is stored, and an open window keeps its record.
    if (drop == ScreenshotDrop::Finished::GivenUp || !isVisible())
        return;
    // The screenshot dropped could not be read now: nothing is stored in its stead, and the
    // window keeps its record, for Import to be pushed again.
    if (drop == ScreenshotDrop::Finished::NotNow) {
        Dialogs::message(kScreenshotNotReadNow);
        return;
    }

    MainWindow *main = MainWindow::instance();
    const ImportEngine engine(MAlbum, Clock::now());
    const ImportEngine::Outcome outcome = engine.importWithScreenshot(
            {f, MName, DataSize}, {MWidth, MHeight, MDuration, MFrame}, s, main->nextMovieOrder());
    // On a failure the window stays open with its record, and the user may try again.
    if (ImportOutcome::show(outcome, *main))
        close();
}

void Window1b::MovieDrop_Open()
{
    for (const FileType *type : FileTypes::movieDropZoneTypes())
        MovieDrop->AcceptFileDrop(*type);
}

void Window1b::MovieDrop_DropObject(const QStringList &) {}

void Window1b::SelectButton1_Action()
{
    const QString chosen = MovieChoice::askForMovieFile();
    // Only a movie that was measured is imported: a choice that stops on the way leaves
    // none behind, not even the one chosen before.
    forgetMovie();
    if (chosen.isEmpty())
        return;
    TextField1->setText(QFileInfo(chosen).absoluteFilePath());
    if (MovieChoice::isHidden(chosen)) {
        Dialogs::message(MovieChoice::hiddenFileMessage());
        return;
    }

    MAlbum = MainWindow::instance()->targetAlbum();
    const BusyCursor busy;
    const std::optional<MediaInfo::Report> report =
            MovieChoice::measure(chosen, OutputField, OutputListbox, kToolFailed);
    if (!report)
        return;
    // The desktop shows a file by its name.
    takeMovie(chosen, QFileInfo(chosen).fileName(), *report);
}

void Window1b::ScreenDrop_Open()
{
    for (const FileType *type : FileTypes::screenshotDropZoneTypes())
        ScreenDrop->AcceptFileDrop(*type);
}

void Window1b::ScreenDrop_DropObject(const QStringList &paths)
{
    m_screenshotDrop->drop(paths, [this](const QString &picture) { s = picture; });
}

void Window1b::Event_Open()
{
    setWindowTitle(App::instance()->AppTitle + QStringLiteral(": Importing a movie..."));
    move(FormLayout::placeOverMainWindow(width(), 56));
}

bool Window1b::Event_KeyDown(const QString &key)
{
    if (key == QChar(27))
        CancelButton1->click();
    if (key == QChar(13))
        ImportButton1->click();
    return false;
}
