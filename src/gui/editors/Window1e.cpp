#include "gui/editors/Window1e.h"

#include "core/media/FileTypes.h"
#include "core/platform/Clock.h"
#include "core/store/ProfileEditing.h"
#include "core/text/Messages.h"
#include "gui/app/App.h"
#include "gui/app/MainWindow.h"
#include "gui/app/MenuBar1.h"
#include "gui/import/DropCanvas.h"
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

namespace {

QPointer<Window1e> s_editor;

const QString kNoChange = QStringLiteral("No change has been made to the selected movie profile.");
const QString kToolMissing = Messages::generalError();
// The save's message for a file object that cannot be made, for a screenshot that the system had
// no room to read now.
const QString kScreenshotNotReadNow = Messages::noFileObject();

} // namespace

Window1e *Window1e::instance()
{
    if (!s_editor) {
        s_editor = new Window1e;
        s_editor->MovieDrop_Open();
        s_editor->ScreenDrop_Open();
        s_editor->Event_Open();
        s_editor->show();
    }
    return s_editor;
}

bool Window1e::exists()
{
    return !s_editor.isNull();
}

Window1e::Window1e()
    : ModalDialog(QStringLiteral("Window1e"), QSize(520, 165))
{
    createControls();
}

Window1e::~Window1e()
{
    FormLayout::disconnectControls(this);
}

void Window1e::createControls()
{
    QWidget *content = ModalDialog::content();

    // The path is shown, never typed: only a measured choice changes it.
    TextField1 = new QLineEdit(content);
    TextField1->setObjectName(QStringLiteral("TextField1"));
    FormLayout::place(TextField1, QRect(75, 35, 320, 22));
    TextField1->setEnabled(false);
    TextField1->setFrame(true);
    TextField1->setAttribute(Qt::WA_MacShowFocusRect, false);
    TextField1->setFocusPolicy(Qt::NoFocus);
    FormLayout::setColours(TextField1, Qt::black, Qt::white);

    StaticText1 = new QLabel(QStringLiteral("File:"), content);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    FormLayout::place(StaticText1, QRect(40, 35, 35, 22));
    StaticText1->setTextFormat(Qt::PlainText);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    FormLayout::setColours(StaticText1, Qt::black);

    // No button is a tab stop, nor the default or cancel button: the window's own key
    // handler takes Return and Escape.
    CancelButton1 = new QPushButton(QStringLiteral("Cancel"), content);
    CancelButton1->setObjectName(QStringLiteral("CancelButton1"));
    FormLayout::place(CancelButton1, QRect(169, 100, 76, 20));
    CancelButton1->setFocusPolicy(Qt::NoFocus);
    CancelButton1->setAutoDefault(false);

    ChangeButton1 = new QPushButton(QStringLiteral("Change"), content);
    ChangeButton1->setObjectName(QStringLiteral("ChangeButton1"));
    FormLayout::place(ChangeButton1, QRect(275, 100, 76, 20));
    ChangeButton1->setToolTip(QStringLiteral("Click to change the selected movie profile"));
    ChangeButton1->setFocusPolicy(Qt::NoFocus);
    ChangeButton1->setAutoDefault(false);

    // Outside the window and never shown: movies are chosen with Select only.
    MovieDrop = new DropCanvas(content);
    MovieDrop->setObjectName(QStringLiteral("MovieDrop"));
    FormLayout::place(MovieDrop, QRect(544, -22, 64, 64));
    MovieDrop->setToolTip(QStringLiteral("Drop a movie file"));
    MovieDrop->setVisible(false);

    SelectButton1 = new QPushButton(QStringLiteral("Select"), content);
    SelectButton1->setObjectName(QStringLiteral("SelectButton1"));
    FormLayout::place(SelectButton1, QRect(404, 35, 76, 22));
    SelectButton1->setToolTip(QStringLiteral("Click to select a movie file"));
    SelectButton1->setFocusPolicy(Qt::NoFocus);
    SelectButton1->setAutoDefault(false);

    ScreenDrop = new DropCanvas(content);
    ScreenDrop->setObjectName(QStringLiteral("ScreenDrop"));
    FormLayout::place(ScreenDrop, QRect(414, 69, 64, 64));
    ScreenDrop->setBackdrop(Pictures::pixmap(QStringLiteral("DropFile.png")));
    ScreenDrop->setToolTip(QStringLiteral("Drop a screenshot (bmp, jpg, jp2, pdf, png, tif)"));
    m_screenshotDrop = new ScreenshotDrop(ScreenDrop);

    OutputListbox = new ListBox(content, 2);
    OutputListbox->setObjectName(QStringLiteral("OutputListbox"));
    FormLayout::place(OutputListbox, QRect(544, 172, 290, 116));
    OutputListbox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    OutputListbox->setEnabled(false);
    OutputListbox->setVisible(false);

    OutputField = new QPlainTextEdit(content);
    OutputField->setObjectName(QStringLiteral("OutputField"));
    FormLayout::place(OutputField, QRect(544, 59, 290, 101));
    OutputField->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    OutputField->setEnabled(false);
    OutputField->setVisible(false);

    s2NameField = new QLineEdit(content);
    s2NameField->setObjectName(QStringLiteral("s2NameField"));
    FormLayout::place(s2NameField, QRect(275, 170, 203, 22));
    FormLayout::setTextSize(s2NameField, 12);
    s2NameField->setVisible(false);

    s1NameField = new QLineEdit(content);
    s1NameField->setObjectName(QStringLiteral("s1NameField"));
    FormLayout::place(s1NameField, QRect(275, 195, 203, 22));
    FormLayout::setTextSize(s1NameField, 12);
    s1NameField->setVisible(false);

    watchMouse(
            TextField1, [this] { TextField1_MouseEnter(); }, [this] { TextField1_MouseExit(); });
    connect(CancelButton1, &QPushButton::clicked, this, &Window1e::CancelButton1_Action);
    connect(ChangeButton1, &QPushButton::clicked, this, &Window1e::ChangeButton1_Action);
    connect(SelectButton1, &QPushButton::clicked, this, &Window1e::SelectButton1_Action);
    connect(MovieDrop, &DropCanvas::DropObject, this, &Window1e::MovieDrop_DropObject);
    connect(ScreenDrop, &DropCanvas::DropObject, this, &Window1e::ScreenDrop_DropObject);
    adjustSize();
}

void Window1e::TextField1_MouseExit()
{
    TextField1->setCursor(Qt::ArrowCursor);
}

void Window1e::TextField1_MouseEnter()
{
    TextField1->setCursor(Qt::IBeamCursor);
}

void Window1e::CancelButton1_Action()
{
    close();
}

void Window1e::ChangeButton1_Action()
{
    // The save waits for what may take long (a picture dropped and still being read, the check
    // of the picture it stores), the windows drawn: a push meanwhile starts no second save.
    if (m_saving)
        return;
    const QPointer<Window1e> alive(this);
    m_saving = true;
    // A picture dropped is the replacement only once it is read, and its outcome decides.
    const ScreenshotDrop::Finished drop = m_screenshotDrop->finishDrop();
    if (!alive)
        return;
    m_saving = false;
    // Cancelled, or the editor closed meanwhile: nothing is saved, and an open editor keeps its
    // edit.
    if (drop == ScreenshotDrop::Finished::GivenUp || !isVisible())
        return;
    // The picture dropped could not be read now: nothing is saved, and the editor keeps its edit,
    // for Change to be pushed again.
    if (drop == ScreenshotDrop::Finished::NotNow) {
        Dialogs::message(kScreenshotNotReadNow);
        return;
    }

    MainWindow *main = MainWindow::instance();
    const Catalog::Profile profile =
            main->selectedProfile(MainWindow::Selection::Recorded).value_or(Catalog::Profile());
    const bool movieChanged = TextField1->text() != profile.mAddress;
    const bool screenshotChanged = !s2NameField->text().isEmpty();
    if (!movieChanged && !screenshotChanged) {
        Dialogs::message(kNoChange);
        return;
    }

    ProfileEditing::Edit edit;
    edit.profileId = profile.id;
    edit.moviePath = TextField1->text();
    if (movieChanged)
        edit.movie =
                ProfileEditing::ChosenMovie{f, fMWidth, fMHeight, fMDuration, fMFrame, fMdatasize};
    if (screenshotChanged)
        edit.screenshot = s;

    m_saving = true;
    const ProfileEditing::Outcome outcome = ProfileEditing::save(edit, Clock::now());
    if (alive)
        m_saving = false;
    switch (outcome.result) {
    case ProfileEditing::Outcome::Result::Refused:
        // Nothing was written: the user may choose again, drop again or cancel.
        Dialogs::message(outcome.message);
        return;
    case ProfileEditing::Outcome::Result::Cancelled:
        return;
    case ProfileEditing::Outcome::Result::DatabaseError:
        App::instance()->DisplayDatabaseError(false);
        return;
    case ProfileEditing::Outcome::Result::NotFound:
        Dialogs::message(outcome.message);
        break;
    case ProfileEditing::Outcome::Result::Saved:
        if (!outcome.message.isEmpty())
            Dialogs::message(outcome.message);
        break;
    }
    main->refreshAndReselectAlbum();
    if (alive)
        close();
}

void Window1e::MovieDrop_Open()
{
    for (const FileType *type : FileTypes::movieDropZoneTypes())
        MovieDrop->AcceptFileDrop(*type);
}

void Window1e::MovieDrop_DropObject(const QStringList &) {}

void Window1e::SelectButton1_Action()
{
    const QString chosen = MovieChoice::askForMovieFile();
    if (chosen.isEmpty())
        return;
    if (MovieChoice::isHidden(chosen)) {
        Dialogs::message(MovieChoice::hiddenFileMessage());
        return;
    }
    std::optional<MediaInfo::Report> report;
    {
        const BusyCursor busy;
        report = MovieChoice::measure(chosen, OutputField, OutputListbox, kToolMissing);
    }
    if (!report)
        return;

    // The file and every value come from this one measurement: a value the report lacks
    // is left empty rather than taken over from an earlier choice of another file.
    const QFileInfo file(chosen);
    f = file.absoluteFilePath();
    TextField1->setText(f);
    fMDuration = report->duration;
    fMWidth = report->width;
    fMHeight = report->height;
    fMFrame = report->frameRate;
    fMdatasize = QString::number(file.size());
}

void Window1e::ScreenDrop_Open()
{
    for (const FileType *type : FileTypes::screenshotDropZoneTypes())
        ScreenDrop->AcceptFileDrop(*type);
}

void Window1e::ScreenDrop_DropObject(const QStringList &paths)
{
    m_screenshotDrop->drop(paths, [this](const QString &picture) {
        s = picture;
        s2NameField->setText(QFileInfo(picture).fileName());
    });
}

void Window1e::Event_Open()
{
    setWindowTitle(App::instance()->AppTitle + QStringLiteral(": Editing a movie profile - ") +
                   MainWindow::instance()
                           ->selectedProfile(MainWindow::Selection::Recorded)
                           .value_or(Catalog::Profile())
                           .mName);
    move(FormLayout::placeOverMainWindow(width(), 56));
}

bool Window1e::Event_KeyDown(const QString &key)
{
    if (key == QChar(27))
        CancelButton1->click();
    if (key == QChar(13))
        ChangeButton1->click();
    return false;
}
