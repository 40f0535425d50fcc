#include "support/TestEnv.h"

#include "platform/ToolRunner.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdlib>

namespace TestEnv {
namespace {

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
    qunsetenv("XDG_DOCUMENTS_DIR");
    QDir().mkpath(h + QStringLiteral("/.runtime"));
    QFile::setPermissions(h + QStringLiteral("/.runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir().mkpath(h + QStringLiteral("/scratch"));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        setEnv("QT_QPA_PLATFORM", QStringLiteral("offscreen"));
    // The offscreen platform's screen is the size of the desktop the windows are laid out
    // for, 1600 x 1200, rather than the platform's own small default.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        const QString config = h + QStringLiteral("/offscreen.json");
        writeFile(config,
                  "{\"screens\": [{\"name\": \"test\", \"x\": 0, \"y\": 0, "
                  "\"width\": 1600, \"height\": 1200}]}");
        setEnv("QT_QPA_PLATFORM", QStringLiteral("offscreen:configfile=") + config);
    }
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

QString scratch()
{
    return home() + QStringLiteral("/scratch");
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
    QTextStream out(&file);
    for (const QString &line : lines)
        out << line << '\n';
}

QString makeMovie(const QString &path, double seconds, const QSize &size, int rate)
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

QString makeMovieWithSound(const QString &path, int soundTracks, double seconds)
{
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
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor::fromRgba(colour));
    QPainter p(&image);
    p.setPen(Qt::white);
    p.drawLine(0, 0, size.width() - 1, size.height() - 1);
    p.end();
    return image.save(path);
}

} // namespace TestEnv
