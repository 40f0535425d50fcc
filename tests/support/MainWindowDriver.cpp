/*
 * Gives tests one handle on the application's single main window. Controls are found by object
 * name under the window, the window's state is read through its form, and its handlers are called
 * directly, as a user's action would call them. A few helpers go further: they find a point on a
 * thumbnail by scanning the grid and click it with QTest. Getters return references into the form
 * where the tests need to set values.
 */
#include "support/MainWindowDriver.h"

#include "gui/app/Toolbar1.h"
#include "gui/controls/PreviewCanvas.h"
#include "gui/controls/PreviewableObject.h"
#include "gui/controls/cSlider.h"
#include "gui/import/DropCanvas.h"
#include "gui/mainwindow/frame/Window1.h"
#include "gui/platform/Canvas.h"
#include "gui/platform/ListBox.h"
#include "gui/platform/StaticText.h"
#include "support/TestWindows.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

MainWindowDriver::MainWindowDriver()
    : m_window(Window1::instance())
{}

Window1Form &MainWindowDriver::form() const
{
    return m_window->m_form;
}

template<typename T>
T *MainWindowDriver::control(const char *name) const
{
    // findChild searches the whole tree under the window, and both the name and the type must
    // match. qFatal ends the whole test run, not just the current test.
    T *found = m_window->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("The main window has no control named %s of that kind", name);
    return found;
}

PreviewCanvas *MainWindowDriver::PreviewCanvas1() const
{
    return control<PreviewCanvas>("PreviewCanvas1");
}

QScrollBar *MainWindowDriver::ScrollBar1() const
{
    return control<QScrollBar>("ScrollBar1");
}

cSlider *MainWindowDriver::cSlider1() const
{
    return control<cSlider>("cSlider1");
}

ListBox *MainWindowDriver::Listbox1() const
{
    return control<ListBox>("Listbox1");
}

Canvas *MainWindowDriver::Canvas1() const
{
    return control<Canvas>("Canvas1");
}

QCheckBox *MainWindowDriver::CheckBox1() const
{
    return control<QCheckBox>("CheckBox1");
}

QLabel *MainWindowDriver::StaticText01() const
{
    return control<QLabel>("StaticText01");
}

DropCanvas *MainWindowDriver::DropCanvas0() const
{
    return control<DropCanvas>("DropCanvas0");
}

QCheckBox *MainWindowDriver::CheckBox2() const
{
    return control<QCheckBox>("CheckBox2");
}

DropCanvas *MainWindowDriver::DropCanvas1() const
{
    return control<DropCanvas>("DropCanvas1");
}

Toolbar1 *MainWindowDriver::Toolbar1() const
{
    // The qualifier names the global class, which this member function's own name hides inside the
    // class.
    return control<::Toolbar1>("Toolbar1");
}

Canvas *MainWindowDriver::SizeACanvas() const
{
    return control<Canvas>("SizeACanvas");
}

Canvas *MainWindowDriver::SizeBCanvas() const
{
    return control<Canvas>("SizeBCanvas");
}

ListBox *MainWindowDriver::Listbox2() const
{
    return control<ListBox>("Listbox2");
}

StaticText *MainWindowDriver::KQZTText() const
{
    return control<StaticText>("KQZTText");
}

ListBox *MainWindowDriver::Listbox1X() const
{
    return control<ListBox>("Listbox1X");
}

ListBox *MainWindowDriver::Listbox2X() const
{
    return control<ListBox>("Listbox2X");
}

QPlainTextEdit *MainWindowDriver::OutputField() const
{
    return control<QPlainTextEdit>("OutputField");
}

ListBox *MainWindowDriver::OutputListbox() const
{
    return control<ListBox>("OutputListbox");
}

QPushButton *MainWindowDriver::button(const QString &name) const
{
    return form().button(name);
}

QLineEdit *MainWindowDriver::AlbumField() const
{
    return control<QLineEdit>("AlbumField");
}

QLineEdit *MainWindowDriver::mNameField() const
{
    return control<QLineEdit>("mNameField");
}

QLineEdit *MainWindowDriver::mAddressField() const
{
    return control<QLineEdit>("mAddressField");
}

QLineEdit *MainWindowDriver::mOrderField() const
{
    return control<QLineEdit>("mOrderField");
}

QLineEdit *MainWindowDriver::ScrshotField() const
{
    return control<QLineEdit>("ScrshotField");
}

QLineEdit *MainWindowDriver::Duration2Field() const
{
    return control<QLineEdit>("Duration2Field");
}

QLineEdit *MainWindowDriver::dSizeField() const
{
    return control<QLineEdit>("dSizeField");
}

QLineEdit *MainWindowDriver::IndexField() const
{
    return control<QLineEdit>("IndexField");
}

QList<QLineEdit *> MainWindowDriver::recordFields() const
{
    return form().recordFields();
}

QStringList MainWindowDriver::record() const
{
    QStringList texts;
    // The texts come in the order the form's recordFields gives.
    for (QLineEdit *field : recordFields())
        texts << field->text();
    return texts;
}

void MainWindowDriver::showProfile(const Catalog::Profile &profile) const
{
    form().showProfile(profile);
}

qint64 MainWindowDriver::recordID() const
{
    return form().recordID();
}

std::optional<int> MainWindowDriver::selectedMovieRow() const
{
    return form().selectedMovieRow();
}

// A reference into the form, so a test can set the value as well as read it.
QString &MainWindowDriver::fMovie() const
{
    return form().fMovie;
}

qint32 &MainWindowDriver::vTrackNum() const
{
    return form().vTrackNum;
}

qint32 &MainWindowDriver::sTrackNum() const
{
    return form().sTrackNum;
}

QString MainWindowDriver::MWidth() const
{
    return form().MWidth;
}

QString MainWindowDriver::MHeight() const
{
    return form().MHeight;
}

QString MainWindowDriver::MDuration() const
{
    return form().MDuration;
}

QString MainWindowDriver::MFrame() const
{
    return form().MFrame;
}

std::shared_ptr<MacIcon> MainWindowDriver::Icon() const
{
    return form().Icon;
}

QMimeData *MainWindowDriver::thumbnailDragData(const std::shared_ptr<PreviewableObject> &item) const
{
    return m_window->thumbnailDragData(item);
}

void MainWindowDriver::Toolbar1_Action(const QString &itemName) const
{
    m_window->Toolbar1_Action(itemName);
}

void MainWindowDriver::CheckBox1_Action() const
{
    m_window->CheckBox1_Action();
}

void MainWindowDriver::DropCanvas0_DropObject(const QStringList &paths) const
{
    m_window->DropCanvas0_DropObject(paths);
}

void MainWindowDriver::DropCanvas1_DropObject(const QStringList &paths) const
{
    m_window->DropCanvas1_DropObject(paths);
}

bool MainWindowDriver::KQZTText_MouseDown(int x, int y) const
{
    return m_window->KQZTText_MouseDown(x, y);
}

bool MainWindowDriver::_HelpCheckUpdate_Action() const
{
    return m_window->_HelpCheckUpdate_Action();
}

bool MainWindowDriver::_WindowFitScreen_Action() const
{
    return m_window->_WindowFitScreen_Action();
}

bool MainWindowDriver::_WindowNormal_Action() const
{
    return m_window->_WindowNormal_Action();
}

void MainWindowDriver::startUpdateCheck() const
{
    m_window->startUpdateCheck();
}

void MainWindowDriver::selectAlbum(int row) const
{
    Listbox1()->setListIndex(row);
}

QPoint MainWindowDriver::thumbnailPoint(int index) const
{
    PreviewCanvas *grid = PreviewCanvas1();
    // Gives (-1, -1) when the grid's pictures cannot be shown.
    if (!TestEnv::showGridPictures(grid))
        return QPoint(-1, -1);
    // Scans row by row from the top left in steps of 3 pixels and returns the first lattice point
    // that hits the thumbnail.
    for (int y = 0; y < grid->height(); y += 3) {
        for (int x = 0; x < grid->width(); x += 3) {
            if (grid->objectAt(index)->hit(x, y))
                return QPoint(x, y);
        }
    }
    return QPoint(-1, -1);
}

void MainWindowDriver::clickThumbnail(int index) const
{
    const QPoint at = thumbnailPoint(index);
    // A failing QVERIFY2 returns only from this function, so callers check
    // QTest::currentTestFailed themselves.
    QVERIFY2(at.x() >= 0, "the thumbnail is drawn");
    QTest::mouseClick(PreviewCanvas1(), Qt::LeftButton, {}, at);
}

void MainWindowDriver::selectMovie(int index) const
{
    QVERIFY2(index >= 0 && index < PreviewCanvas1()->ObjectCount(),
             "the screenshot is in the grid");
    clickThumbnail(index);
    // The failure inside clickThumbnail does not end this function, so it stops here.
    if (QTest::currentTestFailed())
        return;
    // Selecting a movie is expected to fill mNameField, and a non-empty name is the sign that the
    // click selected one.
    QVERIFY(!mNameField()->text().isEmpty());
}
