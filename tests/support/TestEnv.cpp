/*
 * Gives each test process a home of its own and writes the files tests read. prepareProcess makes
 * a temporary folder, points HOME and the XDG variables into it, and sets the platform, sound and
 * bus variables. Every path helper builds on home(), so it needs prepareProcess to have run and
 * finishProcess, which removes the folder, not to have run yet. The other functions write test
 * inputs: movies and JPEG 2000 images through ffmpeg (each kind of movie cached once and then
 * copied), images through QImage, and PDFs and PNG chunks built byte by byte.
 */
#include "support/TestEnv.h"

#include "core/platform/ToolRunner.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdlib>

namespace TestEnv {
namespace {

// Owned here: created by prepareProcess and deleted by finishProcess, which removes the folder
// along with whatever tests left in it.
QTemporaryDir *s_home = nullptr;

void setEnv(const char *name, const QString &value)
{
    qputenv(name, value.toLocal8Bit());
}

} // namespace

void prepareProcess()
{
    s_home = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/vidoriumx-test-XXXXXX"));
    const QString h = s_home->path();
    setEnv("HOME", h);
    setEnv("XDG_CONFIG_HOME", h + QStringLiteral("/.config"));
    setEnv("XDG_DATA_HOME", h + QStringLiteral("/.local/share"));
    setEnv("XDG_CACHE_HOME", h + QStringLiteral("/.cache"));
    setEnv("XDG_RUNTIME_DIR", h + QStringLiteral("/.runtime"));
    // Cleared so that no Documents location from the caller's environment is passed on;
    // documents() is built from home() alone.
    qunsetenv("XDG_DOCUMENTS_DIR");
    QDir().mkpath(h + QStringLiteral("/.runtime"));
    // Owner-only rights, the mode expected of an XDG runtime folder.
    QFile::setPermissions(h + QStringLiteral("/.runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir().mkpath(h + QStringLiteral("/scratch"));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        setEnv("QT_QPA_PLATFORM", QStringLiteral("offscreen"));
    // The offscreen platform's screen is the size of the desktop the windows are laid out
    // for, 1600 x 1200, rather than the platform's own small default.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        // Reached only when the variable reads exactly offscreen, so a caller's own offscreen:...
        // options stay as given. The screen file lives in the temporary home and is removed with
        // it.
        const QString config = h + QStringLiteral("/offscreen.json");
        writeFile(config,
                  "{\"screens\": [{\"name\": \"test\", \"x\": 0, \"y\": 0, "
                  "\"width\": 1600, \"height\": 1200}]}");
        setEnv("QT_QPA_PLATFORM", QStringLiteral("offscreen:configfile=") + config);
    }
    // A test machine has no sound server, and GStreamer tries each audio output in turn before
    // it plays into none. The JACK output's library (also behind OpenAL's) leaves a thread of
    // its failed client that, on a busy machine, sometimes runs on into freed memory and ends the
    // test: those two are not tried. Where a sound server runs, the usual output plays first.
    if (qEnvironmentVariableIsEmpty("GST_PLUGIN_FEATURE_RANK"))
        setEnv("GST_PLUGIN_FEATURE_RANK", QStringLiteral("jackaudiosink:NONE,openalsink:NONE"));
    // No session bus in tests: the file manager is never asked.
    setEnv("DBUS_SESSION_BUS_ADDRESS", QStringLiteral("disabled:"));
}

void finishProcess()
{
    delete s_home;
    s_home = nullptr;
}

QString home()
{
    return s_home->path();
}

QString documents()
{
    return home() + QStringLiteral("/Documents");
}

QString dataFolder()
{
    return documents() + QStringLiteral("/VidoriumX");
}

QString store()
{
    return dataFolder() + QStringLiteral("/Screenshots");
}

QString albumFolder(const QString &album)
{
    return store() + QLatin1Char('/') + album;
}

QString screenshotPath(const QString &album, const QString &name)
{
    return albumFolder(album) + QLatin1Char('/') + name;
}

QString scratch()
{
    return home() + QStringLiteral("/scratch");
}

int untilCTestEndsMs()
{
    // Run by hand, without CTest, a test has the limit CTest would give it.
    bool given = false;
    // An unset, non-numeric, zero or negative value falls back to VX_TEST_TIMEOUT_MS.
    const int limit = qEnvironmentVariableIntValue("QTEST_FUNCTION_TIMEOUT", &given);
    return given && limit > 0 ? limit : VX_TEST_TIMEOUT_MS;
}

void removeDataFolder()
{
    QDir(dataFolder()).removeRecursively();
}

void writeSettings(const QStringList &lines)
{
    QDir().mkpath(dataFolder());
    QFile file(dataFolder() + QStringLiteral("/Preferences.txt"));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // The stream is declared after the file, so it is destroyed first and flushes its text before
    // the file closes. An existing settings file is truncated.
    QTextStream out(&file);
    for (const QString &line : lines)
        out << line << '\n';
}

namespace {

// Runs ffmpeg on a testsrc movie into path; empty on success, else its output.
QString runMakeMovie(const QString &path, double seconds, const QSize &size, int rate)
{
    const QString source = QStringLiteral("testsrc=duration=%1:size=%2x%3:rate=%4")
                                   .arg(seconds)
                                   .arg(size.width())
                                   .arg(size.height())
                                   .arg(rate);
    QStringList args{QStringLiteral("-nostdin"),
                     QStringLiteral("-y"),
                     QStringLiteral("-loglevel"),
                     QStringLiteral("error"),
                     QStringLiteral("-f"),
                     QStringLiteral("lavfi"),
                     QStringLiteral("-i"),
                     source};
    // The suffix check ignores case. These four containers get H.264 in yuv420p at the fastest
    // preset. Any other extension keeps ffmpeg's default codec for its container.
    if (path.endsWith(QStringLiteral(".mp4"), Qt::CaseInsensitive) ||
        path.endsWith(QStringLiteral(".mov"), Qt::CaseInsensitive) ||
        path.endsWith(QStringLiteral(".m4v"), Qt::CaseInsensitive) ||
        path.endsWith(QStringLiteral(".mkv"), Qt::CaseInsensitive)) {
        args << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-pix_fmt")
             << QStringLiteral("yuv420p") << QStringLiteral("-preset")
             << QStringLiteral("ultrafast");
    }
    args << path;
    const ToolRunner::Result result = ToolRunner::runTool(QStringLiteral("ffmpeg"), args);
    if (result.finished && result.exitCode == 0 && QFile::exists(path))
        return QString();
    return result.output.isEmpty() ? QStringLiteral("ffmpeg failed") : result.output;
}

} // namespace

QString makeMovie(const QString &path, double seconds, const QSize &size, int rate)
{
    // Each kind of movie is made once in a test's run and copied wherever it is asked for:
    // on a busy machine the encoder takes seconds, a copy none. The movies made lie outside
    // the test's home, which tests empty and look through.
    static QTemporaryDir made(QDir::tempPath() + QStringLiteral("/vidoriumx-movies-XXXXXX"));
    // The cache folder is made on the first call and kept for the whole run. With no suffix, or no
    // usable folder, the movie is encoded straight into path.
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.isEmpty() || !made.isValid())
        return runMakeMovie(path, seconds, size, rate);
    // Every argument is part of the cached name: 3 seconds at 320x240 and 25 frames for a.mp4
    // becomes 3s-320x240-25.mp4. The suffix keeps its case, so .MP4 and .mp4 are made separately.
    const QString original = made.filePath(QStringLiteral("%1s-%2x%3-%4.%5")
                                                   .arg(seconds)
                                                   .arg(size.width())
                                                   .arg(size.height())
                                                   .arg(rate)
                                                   .arg(suffix));
    if (!QFileInfo::exists(original)) {
        const QString failure = runMakeMovie(original, seconds, size, rate);
        if (!failure.isEmpty())
            return failure;
    }
    // QFile::copy does not overwrite an existing file, so whatever is at path is removed first.
    QFile::remove(path);
    QFile copy(original);
    if (!copy.copy(path))
        return QStringLiteral("the movie made cannot be copied to %1: %2")
                .arg(path, copy.errorString());
    return QString();
}

QString makeMovieWithSound(const QString &path, int soundTracks, double seconds)
{
    // Input 0 is the 320x240 test picture and input 1 a single tone. -map 0:v takes the picture,
    // and the loop adds one -map 1:a per track. So 2 gives two identical sound tracks, and 0 gives
    // a movie with none.
    QStringList args{QStringLiteral("-nostdin"),
                     QStringLiteral("-y"),
                     QStringLiteral("-loglevel"),
                     QStringLiteral("error"),
                     QStringLiteral("-f"),
                     QStringLiteral("lavfi"),
                     QStringLiteral("-i"),
                     QStringLiteral("testsrc=duration=%1:size=320x240:rate=25").arg(seconds),
                     QStringLiteral("-f"),
                     QStringLiteral("lavfi"),
                     QStringLiteral("-i"),
                     QStringLiteral("sine=frequency=440:duration=%1").arg(seconds),
                     QStringLiteral("-map"),
                     QStringLiteral("0:v")};
    // One tone, mapped once per sound track.
    for (int i = 0; i < soundTracks; ++i)
        args << QStringLiteral("-map") << QStringLiteral("1:a");
    if (path.endsWith(QStringLiteral(".mp4"), Qt::CaseInsensitive) ||
        path.endsWith(QStringLiteral(".mov"), Qt::CaseInsensitive) ||
        path.endsWith(QStringLiteral(".m4v"), Qt::CaseInsensitive) ||
        path.endsWith(QStringLiteral(".mkv"), Qt::CaseInsensitive)) {
        args << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-pix_fmt")
             << QStringLiteral("yuv420p") << QStringLiteral("-preset")
             << QStringLiteral("ultrafast") << QStringLiteral("-c:a") << QStringLiteral("aac");
    }
    args << path;
    const ToolRunner::Result result = ToolRunner::runTool(QStringLiteral("ffmpeg"), args);
    if (result.finished && result.exitCode == 0 && QFile::exists(path))
        return QString();
    return result.output.isEmpty() ? QStringLiteral("ffmpeg failed") : result.output;
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // True only when the file opens and every byte is written. Empty content gives an empty file
    // and counts as success.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(content) == content.size();
}

QStringList folderItems(const QString &folder)
{
    return QDir(folder).entryList(
            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

bool makeImage(const QString &path, const QSize &size, unsigned colour)
{
    // RGB32 has no alpha, so the colour's alpha byte is lost. The white diagonal from corner to
    // corner keeps the picture from being one plain colour. save() picks the format from the
    // extension.
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor::fromRgba(colour));
    QPainter p(&image);
    p.setPen(Qt::white);
    p.drawLine(0, 0, size.width() - 1, size.height() - 1);
    p.end();
    return image.save(path);
}

QString makeJpeg2000(const QString &path, const QSize &size, unsigned colour, bool subsampled)
{
    // The alpha byte is masked off and the rest written as six zero-padded hex digits: the default
    // 0xff3366cc becomes color=c=0x3366cc.
    const QString source = QStringLiteral("color=c=0x%1:size=%2x%3")
                                   .arg(colour & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                                   .arg(size.width())
                                   .arg(size.height());
    // One frame only, in rgb24, or yuv420p when subsampled. It is encoded as JPEG 2000 and written
    // by the image2 muxer as a single file at path.
    const ToolRunner::Result result =
            ToolRunner::runTool(QStringLiteral("ffmpeg"),
                                {QStringLiteral("-nostdin"),
                                 QStringLiteral("-y"),
                                 QStringLiteral("-loglevel"),
                                 QStringLiteral("error"),
                                 QStringLiteral("-f"),
                                 QStringLiteral("lavfi"),
                                 QStringLiteral("-i"),
                                 source,
                                 QStringLiteral("-frames:v"),
                                 QStringLiteral("1"),
                                 QStringLiteral("-pix_fmt"),
                                 subsampled ? QStringLiteral("yuv420p") : QStringLiteral("rgb24"),
                                 QStringLiteral("-c:v"),
                                 QStringLiteral("jpeg2000"),
                                 QStringLiteral("-f"),
                                 QStringLiteral("image2"),
                                 path});
    if (result.finished && result.exitCode == 0 && QFile::exists(path))
        return QString();
    return result.output.isEmpty() ? QStringLiteral("ffmpeg failed") : result.output;
}

bool makePdf(const QString &path, const QSizeF &size, unsigned colour)
{
    const QColor fill = QColor::fromRgba(colour);
    const QByteArray page =
            QByteArray::number(size.width()) + ' ' + QByteArray::number(size.height());
    // The colour in PDF's 0-to-1 terms. 0xff3366cc gives "0.2 0.4 0.8 rg 0 0 W H re f", which sets
    // the fill, draws a rectangle over the whole page and fills it; alpha is not used.
    const QByteArray content = QByteArray::number(fill.redF()) + ' ' +
                               QByteArray::number(fill.greenF()) + ' ' +
                               QByteArray::number(fill.blueF()) + " rg 0 0 " + page + " re f\n";
    // pdfOf numbers these objects 1 to 4 in list order, so 2 0 R, 3 0 R and 4 0 R name the page
    // tree, the page and the content stream.
    return writeFile(path,
                     pdfOf({"<< /Type /Catalog /Pages 2 0 R >>",
                            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + page +
                                    "] /Contents 4 0 R /Resources << >> >>",
                            pdfStream(QByteArray(), content)}));
}

QByteArray pdfOf(const QList<QByteArray> &objects)
{
    QByteArray pdf("%PDF-1.4\n");
    QList<qsizetype> offsets;
    for (qsizetype k = 0; k < objects.size(); ++k) {
        // Each offset is taken before its object is appended. The header is 9 bytes, so object 1
        // starts at offset 9.
        offsets.append(pdf.size());
        pdf += QByteArray::number(k + 1) + " 0 obj\n" + objects.at(k) + "\nendobj\n";
    }
    const qsizetype table = pdf.size();
    // Entry 0 is the free head of the table, so the table and /Size count one more than the
    // objects. Each entry is 20 bytes, with offsets padded to ten digits: 9 becomes 0000000009
    // 00000 n.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n";
    return pdf;
}

QByteArray pdfStream(const QByteArray &entries, const QByteArray &data)
{
    // /Length is the data's byte count. A space follows the entries only when there are any.
    return "<< " + entries + (entries.isEmpty() ? "" : " ") + "/Length " +
           QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

namespace {

// The CRC of a PNG chunk, over its type and data.
quint32 pngCrc(const QByteArray &bytes)
{
    // Bitwise CRC-32 with the reflected polynomial 0xEDB88320, as PNG uses. 0u - (crc & 1u) is all
    // ones when the low bit is set and zero otherwise, so the polynomial is xored in only then.
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

void putBigEndian(QByteArray &bytes, qsizetype at, quint32 value)
{
    // Most significant byte first, into four bytes that must already exist: 400 becomes 00 00 01
    // 90.
    for (int k = 0; k < 4; ++k)
        bytes[at + k] = char(value >> (24 - 8 * k));
}

} // namespace

QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    // The length counts the data alone. The CRC covers type and data, not the length, and fills
    // the last four bytes.
    QByteArray chunk(4, '\0');
    putBigEndian(chunk, 0, quint32(data.size()));
    chunk += type + data + QByteArray(4, '\0');
    putBigEndian(chunk, chunk.size() - 4, pngCrc(type + data));
    return chunk;
}

bool makeAnnouncingPng(const QString &path, const QSize &announced)
{
    QImage image(200, 150, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return false;
    // The signature (8 bytes), then the IHDR chunk: length, type, width and height, ..., CRC.
    if (png.size() < 33 || png.mid(12, 4) != "IHDR")
        return false;
    // IHDR's data starts at byte 16: width at 16 and height at 20. Five one-byte fields follow,
    // then the CRC at 29, which the size check above keeps inside the file. The pixels stay those
    // of 200 x 150.
    putBigEndian(png, 16, quint32(announced.width()));
    putBigEndian(png, 20, quint32(announced.height()));
    // The CRC is recomputed over the type and the 13 data bytes, 17 bytes from offset 12, so the
    // altered header is not rejected as corrupt.
    putBigEndian(png, 29, pngCrc(png.mid(12, 17)));
    return writeFile(path, png);
}

} // namespace TestEnv
