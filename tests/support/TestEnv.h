#pragma once

#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

// The environment every test runs in: a temporary HOME (with the XDG folders inside it,
// so the Documents folder and the Trash are the test's own), the offscreen platform,
// dialogs answered through the dialog seam and desktop hand-offs recorded.
namespace TestEnv {

// Called by VX_TEST_MAIN before the QApplication exists.
void prepareProcess();
// Called by VX_TEST_MAIN at the end: removes the temporary HOME.
void finishProcess();

QString home();
QString documents();  // $HOME/Documents
QString dataFolder(); // $HOME/Documents/VidoriumX
// The screenshot store and the paths in it, built from the test's own data folder rather
// than asked of the application.
QString store();                                                   // <data folder>/Screenshots
QString albumFolder(const QString &album);                         // <store>/<album>
QString screenshotPath(const QString &album, const QString &name); // <store>/<album>/<name>
QString scratch(); // a folder for the test's own files, outside the data folder

// CTest's limit on a test program, in milliseconds, as its environment hands it to Qt's test
// library (QTEST_FUNCTION_TIMEOUT): the longest wait for an event whose behaviour puts no limit
// on its time (a picture decoded, a movie opened from a server that answers, a helper that ends
// once the system has counted its processor time). Such a wait has no limit of the test's own, on
// a busy machine as on a quiet one; only a test whose event never comes ends there.
int untilCTestEndsMs();

// Removes the data folder, so the next start-up is a first run.
void removeDataFolder();
// Writes the settings file with these lines, each followed by a line end.
void writeSettings(const QStringList &lines);

// A real movie made by the real ffmpeg: testsrc for the given seconds at the size and
// rate given, into path (the container follows the extension). Empty on success, else
// ffmpeg's output.
QString makeMovie(const QString &path,
                  double seconds = 3.0,
                  const QSize &size = QSize(320, 240),
                  int rate = 25);

// A real movie with sound: testsrc pictures and soundTracks sine tones, each tone its own
// sound track, for the given seconds (the container follows the extension). Empty on
// success, else ffmpeg's output.
QString makeMovieWithSound(const QString &path, int soundTracks, double seconds = 1.0);

// Writes the file whole with these bytes; false when it cannot.
bool writeFile(const QString &path, const QByteArray &content);

// Every item of a folder by name, hidden and special ones included (no "." and "..").
QStringList folderItems(const QString &folder);

// A small real image file (its format follows the extension).
bool makeImage(const QString &path, const QSize &size, unsigned colour = 0xff3366cc);

// A JPEG 2000 file (JP2) of one colour, written by the real ffmpeg in RGB, or subsampled in
// YCbCr (as ffmpeg writes a movie's frame; its colours then shift a little, ffmpeg's video
// range being written as the full one). Empty on success, else ffmpeg's output.
QString makeJpeg2000(const QString &path,
                     const QSize &size,
                     unsigned colour = 0xff3366cc,
                     bool subsampled = false);

// A one-page PDF whose page is size points (pixels at 72 dpi) filled with one colour, written
// as the PDF's own text.
bool makePdf(const QString &path, const QSizeF &size, unsigned colour = 0xff3366cc);

// A PDF of these objects, numbered from 1 on, the first of them its catalogue, with the table of
// where each starts.
QByteArray pdfOf(const QList<QByteArray> &objects);
// A PDF stream object: its dictionary's entries (without "<<" and ">>"), its length and data.
QByteArray pdfStream(const QByteArray &entries, const QByteArray &data);

// A PNG chunk of that type and data, with its length and CRC.
QByteArray pngChunk(const QByteArray &type, const QByteArray &data);

// A small PNG file whose header announces a picture of the given size, as a decompression bomb
// does: its pixels are those of a 200 x 150 picture, so it never decodes at that size.
bool makeAnnouncingPng(const QString &path, const QSize &announced);

} // namespace TestEnv

#include <QGuiApplication>
#include <QTest>

// The main of a test of the widget-free core: no windows, so no widget application.
#define VX_CORE_TEST_MAIN(TestObject)                                                              \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        TestEnv::prepareProcess();                                                                 \
        QGuiApplication app(argc, argv);                                                           \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        const int result = QTest::qExec(&tc, argc, argv);                                          \
        TestEnv::finishProcess();                                                                  \
        return result;                                                                             \
    }
