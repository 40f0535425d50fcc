// The one picture reader: the size of every kind of screenshot from its header, its pixels
// decoded straight to the size asked for, and the reasons a file is not read, on real files
// (Qt's own formats written by Qt, JPEG 2000 written by the real ffmpeg and by OpenJPEG's own
// encoder, PDF written as text, hostile files written byte by byte); what a thumbnail of a large
// picture costs, read from the process's peak memory, against what the reader told beforehand;
// what hostile files cost a read in a process of its own and in the PDF page helper it starts,
// and what a read does when the memory runs out; that no helper outlives the application, nor
// its time, nor the reader that started it, and that a helper has nothing of the application but
// the file it reads; and the gate that holds the decodes of all threads within the memory budget,
// first come first served, with a share the windows' reads never wait for and one the grid's PDF
// helpers never pass.

#include "core/media/PdfPageTalk.h"
#include "core/media/PictureReader.h"
#include "core/platform/HelperProcess.h"
#include "core/platform/WorkerThreads.h"
#include "support/HeldWorkerThreads.h"
#include "support/HostilePictures.h"
#include "support/PageHelpers.h"
#include "support/PeakMemory.h"
#include "support/SanitizerBuild.h"
#include "support/ShortOf.h"
#include "support/TestEnv.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QProcess>

#include <atomic>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <future>
#include <optional>
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <unistd.h>

namespace {

const unsigned kColour = 0xff3366cc;

QString scratchFile(const QString &name)
{
    return TestEnv::scratch() + QLatin1Char('/') + name;
}

// Whether the colour is the fixtures' within what a lossy coding changes.
bool nearColour(QRgb found, int tolerance = 6)
{
    return qAbs(qRed(found) - qRed(kColour)) <= tolerance &&
           qAbs(qGreen(found) - qGreen(kColour)) <= tolerance &&
           qAbs(qBlue(found) - qBlue(kColour)) <= tolerance;
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

qint64 megabytes(qint64 bytes)
{
    return bytes / (1024 * 1024);
}

// The fields of a process's /proc/<pid>/stat from its state on (the third field is the first).
QList<QByteArray> statOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2).split(' ');
}

qint64 ticksToMs(qint64 ticks)
{
    return ticks * 1000 / ::sysconf(_SC_CLK_TCK);
}

// The processor time a process has used, in milliseconds.
qint64 processorMs(qint64 pid)
{
    const QList<QByteArray> fields = statOf(pid);
    return fields.size() > 12 ? ticksToMs(fields.at(11).toLongLong() + fields.at(12).toLongLong())
                              : -1;
}

// How long ago a process started, in milliseconds.
qint64 ageMs(qint64 pid)
{
    const QList<QByteArray> fields = statOf(pid);
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (fields.size() < 20 || !uptime.open(QIODevice::ReadOnly))
        return -1;
    const double up = uptime.readAll().split(' ').value(0).toDouble();
    return qint64(up * 1000) - ticksToMs(fields.at(19).toLongLong());
}

// The descriptors a process has open, each with what it names; nothing when they cannot be
// listed (a process that is not dumpable lists them to root alone).
std::optional<QMap<int, QString>> descriptorsOf(qint64 pid)
{
    const QString folder = QStringLiteral("/proc/%1/fd").arg(pid);
    if (!QFileInfo(folder).isReadable())
        return std::nullopt;
    QMap<int, QString> found;
    for (const QString &entry : QDir(folder).entryList(QDir::Files | QDir::System))
        found.insert(entry.toInt(), QFile::symLinkTarget(folder + QLatin1Char('/') + entry));
    return found;
}

// A read in a process of its own (tests/support/readpicture), as it went.
struct ChildRead
{
    bool ended = false; // the process ended by itself and told what it read
    PictureReader::Failure failure = PictureReader::Failure::None;
    QSize picture;
    qint64 grown = -1;   // the growth of its peak memory while it read
    qint64 helpers = -1; // the peak memory of the largest helper it ran
};

QString readPictureProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/vx_readpicture");
}

// What a process of vx_readpicture told of each picture it read, once it has ended by itself; as
// many reads as pictures, each not ended when the process did not end well or told nothing of it.
QList<ChildRead> toldBy(QProcess &process, qsizetype pictures)
{
    QList<ChildRead> reads(pictures);
    if (process.state() != QProcess::NotRunning)
        process.waitForFinished(120000);
    if (process.state() != QProcess::NotRunning || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return reads;
    const QList<QByteArray> lines = process.readAllStandardOutput().trimmed().split('\n');
    for (qsizetype k = 0; k < pictures && k < lines.size(); ++k) {
        const QList<QByteArray> told = lines.at(k).split(' ');
        if (told.size() != 5)
            continue;
        ChildRead &read = reads[k];
        read.ended = true;
        read.failure = PictureReader::Failure(told.at(0).toInt());
        const QList<QByteArray> picture = told.at(2).split('x');
        read.picture = QSize(picture.value(0).toInt(), picture.value(1).toInt());
        read.grown = told.at(3).toLongLong();
        read.helpers = told.at(4).toLongLong();
    }
    return reads;
}

// options: those of vx_readpicture (--limit BYTES, --starve).
ChildRead readInAChild(const QString &path, const QSize &target, const QStringList &options = {})
{
    const QStringList arguments =
            options +
            QStringList{QString::number(target.width()), QString::number(target.height()), path};
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(readPictureProgram(), arguments);
    return toldBy(process, 1).first();
}

// A read in a process of its own (tests/support/readpicture) that waits, once its reader is set
// up (a PDF's helper has told its page's size), until it is told to go on; killed when it goes.
class PausedRead
{
public:
    // options: those of vx_readpicture (--page-limit MS).
    explicit PausedRead(const QString &path, const QStringList &options = {})
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(readPictureProgram(),
                        options + QStringList{QStringLiteral("--pause"),
                                              QStringLiteral("64"),
                                              QStringLiteral("48"),
                                              path});
    }
    ~PausedRead()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_process.processId()), SIGCONT);
        m_process.kill();
        m_process.waitForFinished();
    }
    PausedRead(const PausedRead &) = delete;
    PausedRead &operator=(const PausedRead &) = delete;

    // Waits until the reader is set up: the process has said so.
    bool waitUntilOpened()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(60000))
                return false;
        }
        return m_process.readLine() == "opened\n";
    }
    void goOn()
    {
        m_process.write("\n");
        m_process.waitForBytesWritten();
    }
    // What it told once it has read the picture and ended.
    ChildRead read() { return toldBy(m_process, 1).first(); }
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
};

// Runs its work when it goes: a test that fails part-way still lets its threads end, instead of
// leaving them waiting for ever in the futures that wait for them.
class AtEnd
{
public:
    explicit AtEnd(std::function<void()> work)
        : m_work(std::move(work))
    {}
    ~AtEnd() { m_work(); }
    AtEnd(const AtEnd &) = delete;
    AtEnd &operator=(const AtEnd &) = delete;

private:
    std::function<void()> m_work;
};

// Writes the hostile picture of kind to path; the empty text on success.
QString makeHostile(const QString &kind, const QString &path)
{
    const auto written = [&path](const QByteArray &bytes) {
        if (bytes.isEmpty())
            return QStringLiteral("nothing made");
        return TestEnv::writeFile(path, bytes) ? QString() : QStringLiteral("not written");
    };
    if (kind == QLatin1String("stray jpeg"))
        return written(HostilePictures::strayBytesJpeg(kColour));
    if (kind == QLatin1String("stray ff jpeg"))
        return written(HostilePictures::strayBytesJpeg(QByteArray("\x00\xff\x00\x17", 4), kColour));
    if (kind == QLatin1String("fill jpeg"))
        return written(HostilePictures::strayBytesJpeg(QByteArray("\xff\xff"), kColour));
    if (kind == QLatin1String("adobe jpeg"))
        return written(HostilePictures::adobeJpeg(kColour));
    if (kind == QLatin1String("icc jpeg"))
        return written(HostilePictures::iccJpeg(400, 65533, kColour));
    if (kind == QLatin1String("trailing text png"))
        return written(HostilePictures::trailingTextPng(40, 4 * 1024 * 1024, kColour));
    if (kind == QLatin1String("two-picture ico")) {
        // The picture that is read, then a small one of another colour.
        const auto png = [](const QSize &size, unsigned colour) {
            QImage picture(size, QImage::Format_RGB32);
            picture.fill(colour);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            return QImageWriter(&buffer, "png").write(picture) ? bytes : QByteArray();
        };
        return written(HostilePictures::icoOf(
                {png(QSize(400, 300), kColour), png(QSize(16, 16), 0xff000000)}));
    }
    if (kind == QLatin1String("comments jpeg"))
        return written(HostilePictures::commentedJpeg(400, 65533, kColour));
    if (kind == QLatin1String("text png"))
        return written(HostilePictures::textPng(40, 4 * 1024 * 1024, kColour));
    if (kind == QLatin1String("tile tiff"))
        return written(HostilePictures::hugeTileTiff());
    if (kind == QLatin1String("endless pdf"))
        return written(HostilePictures::endlessPdf());
    if (kind == QLatin1String("jbig2 pdf"))
        return written(HostilePictures::jbig2Pdf(QSize(1048576, 16000)));
    if (kind == QLatin1String("jpx pdf"))
        return HostilePictures::jpxPdf(path, QSize(4000, 4000));
    return QStringLiteral("no such kind");
}

} // namespace

class TestPictureReader : public QObject
{
    Q_OBJECT

    // Makes the fixture named by a table row; the empty text on success.
    static QString make(const QString &kind, const QString &path, const QSize &size)
    {
        if (kind == QLatin1String("jp2") || kind == QLatin1String("jp2 ycc"))
            return TestEnv::makeJpeg2000(path, size, kColour, kind != QLatin1String("jp2"));
        if (kind == QLatin1String("pdf"))
            return TestEnv::makePdf(path, size, kColour) ? QString() : QStringLiteral("no PDF");
        if (kind == QLatin1String("announcing"))
            return TestEnv::makeAnnouncingPng(path, size) ? QString() : QStringLiteral("no PNG");
        return TestEnv::makeImage(path, size, kColour) ? QString() : QStringLiteral("no image");
    }

private Q_SLOTS:
    // Each test starts with no work left from the one before: no helper, no read on a worker
    // thread, nothing held of the gate (a helper ends at its time limit at the latest).
    void init()
    {
        QTRY_COMPARE_WITH_TIMEOUT(pdfPageHelpers(), QList<qint64>(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(WorkerThreads::working(), 0, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(DecodeGate::held(), 0, 20000);
    }

    // Every kind a screenshot drop zone takes, and pictures beyond what Qt's image plugins
    // decode at full size (128 MB): the header's size, then a small picture of the whole.
    void sizeAndScaledPicture_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::newRow("JPEG 7000 x 5000") << "image"
                                          << "large.jpg" << QSize(7000, 5000);
        QTest::newRow("JPEG 8000 x 6000") << "image"
                                          << "larger.jpg" << QSize(8000, 6000);
        QTest::newRow("PNG 6000 x 6000") << "image"
                                         << "large.png" << QSize(6000, 6000);
        QTest::newRow("BMP") << "image"
                             << "shot.bmp" << QSize(320, 240);
        QTest::newRow("TIFF") << "image"
                              << "shot.tif" << QSize(320, 240);
        QTest::newRow("JPEG 2000") << "jp2"
                                   << "shot.jp2" << QSize(200, 150);
        QTest::newRow("JPEG 2000, YCbCr 4:2:0") << "jp2 ycc"
                                                << "ycc.jp2" << QSize(200, 150);
        QTest::newRow("PDF page of 200 x 150 pt") << "pdf"
                                                  << "shot.pdf" << QSize(200, 150);
    }

    void sizeAndScaledPicture()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QSize, size);
        const QString path = scratchFile(name);
        QCOMPARE(make(kind, path, size), QString());

        PictureReader reader(path);
        QCOMPARE(reader.failure(), PictureReader::Failure::None);
        QCOMPARE(reader.size(), size);
        const QImage picture = reader.read(QSize(64, 48));
        QCOMPARE(reader.failure(), PictureReader::Failure::None);
        QCOMPARE(picture.size(), QSize(64, 48));
        const QRgb colour = picture.pixel(50, 12);
        QVERIFY2(nearColour(colour, kind == QLatin1String("jp2 ycc") ? 16 : 6),
                 qPrintable(QColor(colour).name()));
    }

    // Why a file is not read, and that a picture over the budget is judged by its header alone:
    // the pixels of the announcing files would not decode, so only the header can have said
    // "too large".
    void failures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<PictureReader::Failure>("header");
        QTest::addColumn<PictureReader::Failure>("afterRead");
        using F = PictureReader::Failure;
        QTest::newRow("missing") << "missing"
                                 << "gone.png" << QSize() << F::NoFile << F::NoFile;
        QTest::newRow("folder") << "folder"
                                << "folder.png" << QSize() << F::NoFile << F::NoFile;
        QTest::newRow("text named like a picture")
                << "text"
                << "notes.png" << QSize() << F::NotAPicture << F::NotAPicture;
        QTest::newRow("PNG cut short") << "cut"
                                       << "cut.png" << QSize() << F::Damaged << F::Damaged;
        QTest::newRow("PDF marker and nothing else")
                << "text %PDF"
                << "broken.pdf" << QSize() << F::Damaged << F::Damaged;
        QTest::newRow("PDF marker in the middle of a line")
                << "text, then %PDF"
                << "notes.pdf" << QSize() << F::NotAPicture << F::NotAPicture;
        QTest::newRow("PDF after a line of text")
                << "line, then pdf"
                << "mailed.pdf" << QSize(200, 150) << F::None << F::None;
        QTest::newRow("JP2 signature and nothing else")
                << "jp2 signature"
                << "broken.jp2" << QSize() << F::Damaged << F::Damaged;
        QTest::newRow("PNG announcing 20000 x 20000")
                << "announcing"
                << "bomb.png" << QSize(20000, 20000) << F::TooLarge << F::TooLarge;
        QTest::newRow("PNG announcing the budget itself")
                << "announcing"
                << "budget.png" << QSize(10000, 10000) << F::None << F::Damaged;
        QTest::newRow("PNG announcing one row more")
                << "announcing"
                << "over.png" << QSize(10000, 10001) << F::TooLarge << F::TooLarge;
        QTest::newRow("PDF page of 12000 x 12000 pt")
                << "pdf"
                << "poster.pdf" << QSize(12000, 12000) << F::TooLarge << F::TooLarge;
    }

    void failures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(PictureReader::Failure, header);
        QFETCH(PictureReader::Failure, afterRead);
        const QString path = scratchFile(name);
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == QLatin1String("text")) {
            QVERIFY(TestEnv::writeFile(path, "not a picture"));
        } else if (kind == QLatin1String("text %PDF")) {
            QVERIFY(TestEnv::writeFile(path, "%PDF-1.4\nnothing follows\n"));
        } else if (kind == QLatin1String("text, then %PDF")) {
            QVERIFY(TestEnv::writeFile(path, "notes on %PDF-1.4 files\n"));
        } else if (kind == QLatin1String("line, then pdf")) {
            QVERIFY(TestEnv::makePdf(path, size, kColour));
            QVERIFY(TestEnv::writeFile(path, "From a mail of 3 May\n" + contentOf(path)));
        } else if (kind == QLatin1String("jp2 signature")) {
            QVERIFY(TestEnv::writeFile(path, QByteArray("\x00\x00\x00\x0cjP  \r\n\x87\n", 12)));
        } else if (kind == QLatin1String("cut")) {
            QVERIFY(TestEnv::makeImage(path, QSize(400, 300)));
            QVERIFY(TestEnv::writeFile(path, contentOf(path).left(40)));
        } else if (kind != QLatin1String("missing")) {
            QCOMPARE(make(kind, path, size), QString());
        }

        PictureReader reader(path);
        QCOMPARE(reader.failure(), header);
        QCOMPARE(reader.size(), size);
        QVERIFY(reader.read(QSize(64, 48)).isNull() == (afterRead != PictureReader::Failure::None));
        QCOMPARE(reader.failure(), afterRead);
    }

    // The content decides, never the name: a PDF named .jpg, a JPEG 2000 named .png.
    void contentDecides()
    {
        const QString pdf = scratchFile(QStringLiteral("page.jpg"));
        const QString jp2 = scratchFile(QStringLiteral("shot.png"));
        QVERIFY(TestEnv::makePdf(pdf, QSizeF(300, 200)));
        QCOMPARE(TestEnv::makeJpeg2000(scratchFile(QStringLiteral("made.jp2")), QSize(160, 120)),
                 QString());
        QVERIFY(QFile::copy(scratchFile(QStringLiteral("made.jp2")), jp2));
        QCOMPARE(PictureReader(pdf).size(), QSize(300, 200));
        QCOMPARE(PictureReader(jp2).size(), QSize(160, 120));
    }

    // The grid's threads read pictures of every kind at once.
    void readersOnSeveralThreads()
    {
        const QStringList paths{scratchFile(QStringLiteral("t.jpg")),
                                scratchFile(QStringLiteral("t.jp2")),
                                scratchFile(QStringLiteral("t.pdf")),
                                scratchFile(QStringLiteral("t.png"))};
        QVERIFY(TestEnv::makeImage(paths.at(0), QSize(640, 480)));
        QCOMPARE(TestEnv::makeJpeg2000(paths.at(1), QSize(640, 480)), QString());
        QVERIFY(TestEnv::makePdf(paths.at(2), QSizeF(640, 480)));
        QVERIFY(TestEnv::makeImage(paths.at(3), QSize(640, 480)));
        auto giveUp = std::make_shared<std::atomic_bool>(false);
        // Each thread's reads that went wrong, each saying which file, round and picture.
        std::vector<std::future<QStringList>> made;
        for (int t = 0; t < 16; ++t) {
            made.push_back(std::async(std::launch::async, [&paths, giveUp, t] {
                QStringList wrong;
                const QString &path = paths.at(t % paths.size());
                for (int round = 0; round < 5; ++round) {
                    PictureReader reader(path, giveUp);
                    const QImage picture = reader.read(QSize(156, 117));
                    if (picture.size() == QSize(156, 117) && nearColour(picture.pixel(100, 20)))
                        continue;
                    wrong.append(
                            QStringLiteral("%1 on thread %2, round %3: %4 x %5, failure %6, %7")
                                    .arg(QFileInfo(path).fileName())
                                    .arg(t)
                                    .arg(round)
                                    .arg(picture.width())
                                    .arg(picture.height())
                                    .arg(int(reader.failure()))
                                    .arg(picture.isNull() ? QStringLiteral("no picture")
                                                          : QColor(picture.pixel(100, 20)).name()));
                }
                return wrong;
            }));
        }
        // Should the reads not end, they are stopped: the test fails instead of waiting for ever.
        const AtEnd stop([&] { giveUp->store(true); });
        for (int t = 0; t < int(made.size()); ++t) {
            QVERIFY2(made[t].wait_for(std::chrono::seconds(120)) == std::future_status::ready,
                     qPrintable(QStringLiteral("the reads of thread %1 of %2 did not end")
                                        .arg(t)
                                        .arg(QFileInfo(paths.at(t % paths.size())).fileName())));
            const QStringList wrong = made[t].get();
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
        }
    }

    // Files as a hostile user gives them: each is read or refused for what its decoder would
    // really make, never crashes the reader, and is never taken for a format it does not start
    // with. The size is that of the picture the decoder makes (a GIF's screen, an ICO's embedded
    // picture).
    void hostile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSize>("target");
        QTest::addColumn<PictureReader::Failure>("header");
        QTest::addColumn<PictureReader::Failure>("afterRead");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("coloured"); // the picture shows the fixture's colour
        using F = PictureReader::Failure;
        const QSize shot(400, 300);
        QTest::newRow("JPEG 2000 of one level, whole")
                << "one-level jp2" << shot << F::None << F::None << shot << true;
        QTest::newRow("JPEG 2000 of one level, at half")
                << "one-level jp2" << QSize(200, 150) << F::None << F::None << shot << true;
        QTest::newRow("JPEG 2000 of one level, at an eighth")
                << "one-level jp2" << QSize(50, 37) << F::None << F::None << shot << true;
        QTest::newRow("JPEG 2000 of two levels, at an eighth")
                << "two-level jp2" << QSize(50, 37) << F::None << F::None << shot << true;
        QTest::newRow("JPEG 2000 with a palette of 3 columns")
                << "palette 3" << QSize(64, 48) << F::None << F::None << shot << true;
        QTest::newRow("JPEG 2000 with a palette of 255 columns")
                << "palette 255" << QSize(64, 48) << F::Damaged << F::Damaged << QSize() << false;
        QTest::newRow("JPEG 2000 codestream of 65535 tiles")
                << "tiles" << QSize(64, 48) << F::Damaged << F::Damaged << QSize() << false;
        QTest::newRow("GIF of a 200 x 150 frame on a 13800 x 13800 screen")
                << "gif 13800" << QSize(64, 48) << F::TooLarge << F::TooLarge << QSize(13800, 13800)
                << false;
        QTest::newRow("GIF of a 200 x 150 frame on a 600 x 400 screen")
                << "gif 600" << QSize(64, 48) << F::None << F::None << QSize(600, 400) << false;
        QTest::newRow("ICO listing 256 x 256, holding a PNG of 13000 x 13000")
                << "ico 13000" << QSize(64, 48) << F::TooLarge << F::TooLarge << QSize(13000, 13000)
                << false;
        QTest::newRow("ICO listing 256 x 256, holding a PNG of 400 x 300")
                << "ico 400" << QSize(64, 48) << F::None << F::None << shot << true;
        QTest::newRow("ICNS") << "icns" << QSize(64, 48) << F::NotAPicture << F::NotAPicture
                              << QSize() << false;
        QTest::newRow("progressive JPEG")
                << "progressive" << QSize(64, 48) << F::None << F::None << shot << true;
        QTest::newRow("PNG of 16 bits a sample")
                << "deep png" << QSize(64, 48) << F::None << F::None << shot << true;
        QTest::newRow("BMP announcing 60000 x 60000")
                << "bmp 60000" << QSize(64, 48) << F::TooLarge << F::TooLarge << QSize(60000, 60000)
                << false;
        QTest::newRow("PPM announcing 60000 x 60000")
                << "ppm 60000" << QSize(64, 48) << F::TooLarge << F::TooLarge << QSize(60000, 60000)
                << false;
        QTest::newRow("JPEG with a PDF header in its comment")
                << "jpeg %PDF" << QSize(64, 48) << F::None << F::None << QSize(320, 240) << true;
        QTest::newRow("PNG with a PDF header in its text")
                << "png %PDF" << QSize(64, 48) << F::None << F::None << QSize(320, 240) << true;
        QTest::newRow("PDF page of 0.4 x 0.4 pt")
                << "pdf 0.4" << QSize(64, 48) << F::None << F::None << QSize(1, 1) << true;
        QTest::newRow("PDF header on an 8 GB sparse file")
                << "sparse pdf" << QSize(64, 48) << F::Damaged << F::Damaged << QSize() << false;
        QTest::newRow("JPEG with stray bytes between two segments")
                << "stray jpeg" << QSize(64, 48) << F::None << F::None << QSize(320, 240) << true;
        QTest::newRow("JPEG with stray bytes 00 FF 00 17 between two segments")
                << "stray ff jpeg" << QSize(64, 48) << F::None << F::None << QSize(320, 240)
                << true;
        QTest::newRow("JPEG with fill bytes FF FF before a marker")
                << "fill jpeg" << QSize(64, 48) << F::None << F::None << QSize(320, 240) << true;
        QTest::newRow("Adobe JPEG whose samples are RGB")
                << "adobe jpeg" << QSize(64, 48) << F::None << F::None << QSize(320, 240) << true;
        QTest::newRow("ICO of two PNGs")
                << "two-picture ico" << QSize(64, 48) << F::None << F::None << shot << true;
        QTest::newRow("JPEG of 400 comments of 64 KB")
                << "comments jpeg" << QSize(64, 48) << F::None << F::None << QSize(320, 240)
                << true;
        QTest::newRow("PNG of 40 compressed texts of 4 MB")
                << "text png" << QSize(64, 48) << F::None << F::None << QSize(320, 240) << true;
        QTest::newRow("TIFF of 640 x 480 in tiles of 65535 x 65535")
                << "tile tiff" << QSize(64, 48) << F::Damaged << F::Damaged << QSize() << false;
        QTest::newRow("PDF page that never ends drawing")
                << "endless pdf" << QSize(64, 48) << F::None << F::Damaged << QSize(200, 150)
                << false;
        // These two are drawn without their image, which cannot be decoded within the helper's
        // memory (the JPX image would take 192 MB).
        QTest::newRow("PDF of a JBIG2 image whose page announces 1048576 x 16000")
                << "jbig2 pdf" << QSize(64, 48) << F::None << F::None << QSize(200, 150) << false;
        QTest::newRow("PDF of a JPX image announcing 4000 x 4000")
                << "jpx pdf" << QSize(64, 48) << F::None << F::None << QSize(200, 150) << false;
    }

    void hostile()
    {
        QFETCH(QString, kind);
        QFETCH(QSize, target);
        QFETCH(PictureReader::Failure, header);
        QFETCH(PictureReader::Failure, afterRead);
        QFETCH(QSize, size);
        QFETCH(bool, coloured);
        const QString path = scratchFile(QStringLiteral("hostile"));
        QFile::remove(path);
        const QSize shot(400, 300);
        if (kind == QLatin1String("one-level jp2") || kind == QLatin1String("two-level jp2")) {
            QCOMPARE(HostilePictures::jpeg2000(path, shot, kind.startsWith("one") ? 1 : 2, kColour),
                     QString());
        } else if (kind.startsWith(QLatin1String("palette"))) {
            QCOMPARE(HostilePictures::paletteJpeg2000(path, shot, kind.mid(8).toInt(), 6, kColour),
                     QString());
        } else if (kind == QLatin1String("tiles")) {
            QCOMPARE(HostilePictures::manyTiles(path), QString());
        } else if (kind.startsWith(QLatin1String("gif"))) {
            const int side = kind.mid(4).toInt();
            QVERIFY(TestEnv::writeFile(
                    path, HostilePictures::gif(QSize(side, side == 600 ? 400 : side))));
        } else if (kind == QLatin1String("ico 13000")) {
            QVERIFY(TestEnv::writeFile(
                    path,
                    HostilePictures::ico(HostilePictures::announcingPng(QSize(13000, 13000)))));
        } else if (kind == QLatin1String("ico 400")) {
            QVERIFY(TestEnv::makeImage(path + QStringLiteral(".png"), shot, kColour));
            QVERIFY(TestEnv::writeFile(
                    path, HostilePictures::ico(contentOf(path + QStringLiteral(".png")))));
        } else if (kind == QLatin1String("icns")) {
            QImage picture(128, 128, QImage::Format_ARGB32);
            picture.fill(kColour);
            QVERIFY(QImageWriter(path, "icns").write(picture));
        } else if (kind == QLatin1String("progressive")) {
            QVERIFY(HostilePictures::progressiveJpeg(path, shot, kColour));
        } else if (kind == QLatin1String("deep png")) {
            QVERIFY(HostilePictures::deepPng(path, shot, kColour));
        } else if (kind.endsWith(QLatin1String(" 60000"))) {
            QVERIFY(TestEnv::writeFile(
                    path,
                    HostilePictures::announcing(kind.left(3).toLatin1(), QSize(60000, 60000))));
        } else if (kind.endsWith(QLatin1String(" %PDF"))) {
            const QByteArray format = kind.startsWith(QLatin1String("jpeg")) ? "jpeg" : "png";
            QVERIFY(TestEnv::writeFile(path, HostilePictures::withPdfMarker(format, kColour)));
        } else if (kind == QLatin1String("pdf 0.4")) {
            QVERIFY(TestEnv::makePdf(path, QSizeF(0.4, 0.4), kColour));
        } else if (kind == QLatin1String("sparse pdf")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write("%PDF-1.4\n") == 9);
            QVERIFY(file.resize(qint64(8) * 1024 * 1024 * 1024));
        } else {
            QCOMPARE(makeHostile(kind, path), QString());
        }

        const bool pdfImage =
                kind == QLatin1String("jbig2 pdf") || kind == QLatin1String("jpx pdf");
        if (pdfImage && !HelperProcess::LimitsAddressSpace)
            QSKIP(SanitizerBuild::kNoAddressLimit);
        // A PDF given up for its time reaches it well before any clock, at any load.
        const bool givenUpForItsTime =
                kind == QLatin1String("endless pdf") || kind == QLatin1String("sparse pdf");
        std::optional<PageTimeLimit> pageTime;
        if (givenUpForItsTime)
            pageTime.emplace();
        QElapsedTimer clock;
        clock.start();
        PictureReader reader(path);
        QCOMPARE(reader.failure(), header);
        QCOMPARE(reader.size(), size);
        const QImage picture = reader.read(target);
        QCOMPARE(reader.failure(), afterRead);
        QCOMPARE(picture.isNull(), afterRead != PictureReader::Failure::None);
        if (!picture.isNull())
            QCOMPARE(picture.size(), target);
        if (coloured) {
            // Away from the white diagonal some fixtures have.
            const QRgb colour = picture.pixel(target.width() / 4, target.height() * 3 / 4);
            QVERIFY2(nearColour(colour), qPrintable(QColor(colour).name()));
        }
        // A PDF that does not load or draw within its processor time is given up once that is
        // used (it is Damaged, not Stalled), not read to its end (which takes minutes for a sparse
        // file of this size, and never comes for a page that never ends drawing); a busy machine
        // gives it those seconds more slowly, but never more slowly than the backstop allows.
        // Its time runs from its helper's start, in the reader's set-up, and the helper is killed
        // and reaped at once then.
        if (givenUpForItsTime) {
            QVERIFY2(clock.elapsed() < PictureReader::PdfBackstopMs,
                     qPrintable(QString::number(clock.elapsed())));
        }
        // A read that is over, however it ended, keeps neither a helper nor bytes of the gate.
        QCOMPARE(pdfPageHelpers(), QList<qint64>());
        QCOMPARE(DecodeGate::held(), 0);
        QFile::remove(path);
    }

    // What a PNG's chunks before its pixels say of its colours reaches its decoder, though the
    // decoder is given only some of the chunks: a palette, and a colour that is transparent.
    // The picture's left half is the fixtures' colour; its right half the same, or transparent.
    void pngColours_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("transparentHalf");
        QTest::newRow("PNG of a palette") << "palette" << false;
        QTest::newRow("PNG of a palette whose second colour is transparent")
                << "palette, white transparent" << true;
        QTest::newRow("PNG of red, green and blue whose white is transparent")
                << "rgb, white transparent" << true;
    }

    void pngColours()
    {
        QFETCH(QString, kind);
        QFETCH(bool, transparentHalf);
        const QString path = scratchFile(QStringLiteral("colours.png"));
        const QSize size(400, 300);
        const QByteArray png =
                kind == QLatin1String("rgb, white transparent")
                        ? HostilePictures::transparentWhitePng(size, kColour)
                        : HostilePictures::palettePng(size, kColour, transparentHalf);
        QVERIFY(!png.isEmpty());
        QVERIFY(TestEnv::writeFile(path, png));

        PictureReader reader(path);
        const QImage picture = reader.read(QSize(64, 48));
        QCOMPARE(reader.failure(), PictureReader::Failure::None);
        const QRgb left = picture.pixel(16, 24);
        const QRgb right = picture.pixel(48, 24);
        QVERIFY2(nearColour(left) && qAlpha(left) == 255, qPrintable(QString::number(left, 16)));
        if (transparentHalf)
            QVERIFY2(qAlpha(right) == 0, qPrintable(QString::number(right, 16)));
        else
            QVERIFY2(nearColour(right) && qAlpha(right) == 255,
                     qPrintable(QString::number(right, 16)));
        QFile::remove(path);
    }

    // What hostile files cost a read, in a process of its own: the decoders in the process never
    // see a JPEG's comments or a PNG's text (read whole, they cost several times the file), and
    // a PDF's images are decoded only in its helper, whose memory stays within its share of the
    // budget however much the image announces (before: 2 GB for the JBIG2 image, 1.2 GB for a
    // JPX one of 10000 x 10000, in the application itself).
    void hostileCost_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<PictureReader::Failure>("failure");
        using F = PictureReader::Failure;
        QTest::newRow("JPEG of 400 comments of 64 KB") << "comments jpeg" << F::None;
        QTest::newRow("PNG of 40 compressed texts of 4 MB") << "text png" << F::None;
        QTest::newRow("PNG of 40 compressed texts of 4 MB after its pixels")
                << "trailing text png" << F::None;
        QTest::newRow("JPEG of 400 ICC profile parts of 64 KB") << "icc jpeg" << F::None;
        QTest::newRow("PDF of a JBIG2 image announcing 1048576 x 16000") << "jbig2 pdf" << F::None;
        QTest::newRow("PDF of a JPX image announcing 4000 x 4000") << "jpx pdf" << F::None;
    }

    void hostileCost()
    {
        QFETCH(QString, kind);
        QFETCH(PictureReader::Failure, failure);
        if (kind.endsWith(QLatin1String(" pdf")) && !HelperProcess::LimitsAddressSpace)
            QSKIP(SanitizerBuild::kNoAddressLimit);
        if (!SanitizerBuild::kPeakTellsTheDecoders)
            QSKIP(SanitizerBuild::kAllocator);
        const QString path = scratchFile(QStringLiteral("costly"));
        QCOMPARE(makeHostile(kind, path), QString());
        const ChildRead read = readInAChild(path, QSize(64, 48));
        QVERIFY(read.ended);
        qInfo("the read grew by %lld MB, its helper took %lld MB",
              megabytes(read.grown),
              megabytes(read.helpers));
        QCOMPARE(read.failure, failure);
        QVERIFY2(read.grown < qint64(24) * 1024 * 1024,
                 qPrintable(QStringLiteral("%1 MB").arg(megabytes(read.grown))));
        // The helper's program and libraries, which the process shares with others, beside its
        // share of the budget.
        QVERIFY2(read.helpers < PictureReader::PdfHelperBytes + qint64(64) * 1024 * 1024,
                 qPrintable(QStringLiteral("%1 MB").arg(megabytes(read.helpers))));
        QFile::remove(path);
    }

    // A decode whose memory runs out (a process limited to a little more than it takes at its
    // start) is a picture that cannot be decoded, whatever the decoder, never the end of the
    // process.
    void memoryRunsOut_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<PictureReader::Failure>("failure");
        using F = PictureReader::Failure;
        QTest::newRow("progressive JPEG 4000 x 4000") << "progressive" << F::Damaged;
        QTest::newRow("PNG 3000 x 3000 of 16 bits a sample") << "deep png" << F::Damaged;
        QTest::newRow("TIFF 4000 x 4000") << "tiff" << F::Damaged;
        QTest::newRow("JPEG 2000 3000 x 3000 of one level") << "jp2" << F::Damaged;
        QTest::newRow("PDF page, whose helper cannot take its share") << "pdf" << F::Damaged;
        // Its comments are never read, so it needs no more than any small picture.
        QTest::newRow("JPEG of 400 comments of 64 KB") << "comments jpeg" << F::None;
        // Not a byte to be had while the reader is set up: its first allocation fails.
        QTest::newRow("PDF page, no allocation while its reader is set up")
                << "starved pdf" << F::Damaged;
    }

    void memoryRunsOut()
    {
        QFETCH(QString, kind);
        QFETCH(PictureReader::Failure, failure);
        if (!HelperProcess::LimitsAddressSpace)
            QSKIP(SanitizerBuild::kNoAddressLimit);
        const QString path = scratchFile(QStringLiteral("large"));
        if (kind == QLatin1String("progressive")) {
            QVERIFY(HostilePictures::progressiveJpeg(path, QSize(4000, 4000), kColour));
        } else if (kind == QLatin1String("deep png")) {
            QVERIFY(HostilePictures::deepPng(path, QSize(3000, 3000), kColour));
        } else if (kind == QLatin1String("tiff")) {
            QImage picture(4000, 4000, QImage::Format_RGB32);
            picture.fill(kColour);
            QImageWriter writer(path, "tiff");
            writer.setCompression(1);
            QVERIFY(writer.write(picture));
        } else if (kind == QLatin1String("jp2")) {
            QCOMPARE(HostilePictures::jpeg2000(path, QSize(3000, 3000), 1, kColour), QString());
        } else if (kind == QLatin1String("pdf") || kind == QLatin1String("starved pdf")) {
            QVERIFY(TestEnv::makePdf(path, QSizeF(640, 480), kColour));
        } else {
            QCOMPARE(makeHostile(kind, path), QString());
        }
        const QStringList options =
                kind == QLatin1String("starved pdf")
                        ? QStringList{QStringLiteral("--starve")}
                        : QStringList{QStringLiteral("--limit"), QString::number(16 * 1024 * 1024)};
        const ChildRead read = readInAChild(path, QSize(64, 48), options);
        QVERIFY(read.ended);
        QCOMPARE(read.failure, failure);
        QCOMPARE(read.picture.isValid() && !read.picture.isEmpty(),
                 failure == PictureReader::Failure::None);
        QFile::remove(path);
    }

    // A PDF's helper goes with the application, even one that is killed while its helper draws
    // (a second after it began, long before the helper's own clock would end it), or one that
    // stops taking its turns: killed, the system ends the helper then; stopped, the helper ends
    // on its own clock, a little after the backstop (PdfBackstopMs and 3 s from its start), even
    // while it waits for the application to ask for its picture and uses no processor time.
    void helperGoesWithTheApplication_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("draws");  // the application has asked for the picture
        QTest::addColumn<bool>("killed"); // else stopped (SIGSTOP)
        QTest::newRow("killed while its helper draws") << "endless pdf" << true << true;
        QTest::newRow("stopped while its helper waits to be asked") << "pdf" << false << false;
    }

    void helperGoesWithTheApplication()
    {
        QFETCH(QString, kind);
        QFETCH(bool, draws);
        QFETCH(bool, killed);
        const QString path = scratchFile(QStringLiteral("page.pdf"));
        if (kind == QLatin1String("pdf"))
            QVERIFY(TestEnv::makePdf(path, QSizeF(200, 150), kColour));
        else
            QCOMPARE(makeHostile(kind, path), QString());
        PausedRead application(path);
        QVERIFY(application.waitUntilOpened());
        const QList<qint64> helpers = pdfPageHelpers(application.process().processId());
        QCOMPARE(helpers.size(), 1);
        const qint64 helper = helpers.first();
        if (draws) {
            // It draws once it has been asked: it uses the processor then, as it never does
            // while it waits.
            const qint64 loaded = processorMs(helper);
            application.goOn();
            QTRY_VERIFY_WITH_TIMEOUT(processorMs(helper) > loaded + 20, 20000);
        }
        if (killed) {
            // The row's own moment: a second into the drawing.
            QTest::qWait(1000);
            ::kill(pid_t(application.process().processId()), SIGKILL);
            QVERIFY(application.process().waitForFinished());
            QTRY_VERIFY_WITH_TIMEOUT(!processRunning(helper), 2000);
        } else {
            ::kill(pid_t(application.process().processId()), SIGSTOP);
            const qint64 left = PictureReader::PdfBackstopMs + 3000 - ageMs(helper);
            // What the kernel needs to end it once its clock rings, on a busy machine.
            QTRY_VERIFY_WITH_TIMEOUT(!processRunning(helper), int(std::max<qint64>(left, 0) + 500));
        }
    }

    // A page that never ends drawing is Damaged even when the process that reads it is stopped
    // while its helper draws, and stays stopped until the system has ended the helper for its
    // processor time: what ended the helper is what the system tells of its end once the reader
    // goes on, not what the reader last saw of it. The page has a time it reaches well before
    // any clock, at any load.
    void pageOverItsTimeWhileItsReaderIsStopped()
    {
        const QString path = scratchFile(QStringLiteral("endless.pdf"));
        QCOMPARE(makeHostile(QStringLiteral("endless pdf"), path), QString());
        PausedRead application(
                path, {QStringLiteral("--page-limit"), QString::number(kEndlessPageLimitMs)});
        QVERIFY(application.waitUntilOpened());
        const qint64 reader = application.process().processId();
        const QList<qint64> helpers = pdfPageHelpers(reader);
        QCOMPARE(helpers.size(), 1);
        const qint64 helper = helpers.first();
        const qint64 loaded = processorMs(helper);
        application.goOn();
        QTRY_VERIFY_WITH_TIMEOUT(processorMs(helper) > loaded + 20, 20000);
        QVERIFY(stopProcess(reader));
        // Ended, and left for its stopped reader to reap, once it has had its processor time,
        // however long a busy machine takes to give it that.
        QTRY_VERIFY_WITH_TIMEOUT(!processRunning(helper),
                                 int(PictureReader::PdfBackstopMs) + 20000);
        QCOMPARE(::kill(pid_t(reader), SIGCONT), 0);
        const ChildRead read = application.read();
        QVERIFY(read.ended);
        QCOMPARE(read.failure, PictureReader::Failure::Damaged);
    }

    // A page whose helper the system has no room to start, no process for its user or no
    // descriptor for the process, says nothing of the file: it is not Damaged, no helper ran, and
    // the same page is drawn at the next read once the process can start one. Read in a process
    // of its own, short of that for its first read only; what binds an ordinary user alone is
    // taken from the nobody user's process when the test runs as root.
    void pageWhoseHelperCannotStart_data()
    {
        QTest::addColumn<QString>("scarce");
        QTest::newRow("no process to spare") << ShortOf::nameOf(Scarce::Processes);
        QTest::newRow("no descriptor to spare") << ShortOf::nameOf(Scarce::Descriptors);
    }

    void pageWhoseHelperCannotStart()
    {
        QFETCH(QString, scarce);
        const QString folder = folderForAnyUser();
        QVERIFY(!folder.isEmpty());
        const QString path = folder + QStringLiteral("/page.pdf");
        QVERIFY(TestEnv::makePdf(path, QSizeF(200, 150), kColour));
        const bool ordinary = ShortOf::named(scarce) == Scarce::Processes;

        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (ordinary) {
            process.setChildProcessModifier([] {
                if (!becomeOrdinaryUser())
                    ::_exit(6);
            });
        }
        process.start(readPictureProgram(),
                      {QStringLiteral("--short-of"),
                       scarce,
                       QStringLiteral("64"),
                       QStringLiteral("48"),
                       path,
                       path});
        QVERIFY(process.waitForFinished(120000));
        if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 6)
            QSKIP("Root cannot make a process of the nobody user here, which this row needs");
        if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 5)
            QSKIP(process.readAllStandardOutput().trimmed().constData());
        const QList<ChildRead> reads = toldBy(process, 2);
        QVERIFY(reads.at(0).ended && reads.at(1).ended);
        QCOMPARE(reads.at(0).failure, PictureReader::Failure::NotStarted);
        QCOMPARE(reads.at(0).helpers, 0);
        QCOMPARE(reads.at(1).failure, PictureReader::Failure::None);
        QCOMPARE(reads.at(1).picture, QSize(64, 48));
    }

    // A page that needs little of the processor is drawn however long its helper waits for it:
    // stopped for longer than its processor time on the clock, then let go; or read on one core
    // beside busy threads of the test's own, which leave it so small a part of that core that
    // its processor time stretches to about twice its limit on the clock (the busy threads are
    // as many as that takes, from what the page took alone). Its outcome is the same picture as
    // on a quiet machine.
    void pageDrawnHoweverBusy_data()
    {
        QTest::addColumn<bool>("stopped"); // else beside busy threads
        QTest::newRow("its helper stopped past its processor time on the clock") << true;
        QTest::newRow("read on one core beside busy threads") << false;
    }

    void pageDrawnHoweverBusy()
    {
        QFETCH(bool, stopped);
        const QString path = scratchFile(QStringLiteral("page.pdf"));
        QVERIFY(TestEnv::makePdf(path, QSizeF(200, 150), kColour));
        const QSize target(64, 48);

        std::atomic_bool spinning{true};
        std::vector<std::thread> busy;
        const AtEnd calm([&] {
            spinning = false;
            for (std::thread &thread : busy)
                thread.join();
        });
        cpu_set_t core;
        CPU_ZERO(&core);
        if (!stopped) {
            // What the page's helper takes of the processor alone; the helpers are reaped
            // children of the test, whose times the system adds up.
            const std::optional<qint64> drawn = pageHelperMs(path, target);
            QVERIFY(drawn);
            const qint64 pageMs = std::max<qint64>(*drawn, 10);
            const int threads = int(std::min<qint64>(2 * PictureReader::PdfLimitMs / pageMs, 400));
            qInfo("the page takes %lld ms of processor time: %d busy threads", pageMs, threads);
            cpu_set_t allowed;
            QCOMPARE(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
            int first = 0;
            while (first < CPU_SETSIZE && !CPU_ISSET(first, &allowed))
                ++first;
            QVERIFY(first < CPU_SETSIZE);
            CPU_SET(first, &core);
            for (int t = 0; t < threads; ++t) {
                busy.emplace_back([&spinning, core] {
                    ::pthread_setaffinity_np(::pthread_self(), sizeof core, &core);
                    while (spinning.load(std::memory_order_relaxed)) {
                    }
                });
            }
        }

        // The reading thread's core is its helper's. Once its reader is set up, its helper
        // waits to be asked for the picture: the row may stop it then.
        std::promise<void> opened;
        std::promise<void> goOn;
        std::atomic_bool wentOn{false};
        const auto letGo = [&] {
            if (!wentOn.exchange(true))
                goOn.set_value();
        };
        auto drawn =
                std::async(std::launch::async,
                           [&path, &target, &opened, asked = goOn.get_future(), core, stopped] {
                               if (!stopped)
                                   ::pthread_setaffinity_np(::pthread_self(), sizeof core, &core);
                               PictureReader reader(path);
                               opened.set_value();
                               asked.wait();
                               const QImage picture = reader.read(target);
                               return std::make_pair(picture, reader.failure());
                           });
        std::optional<qint64> suspended;
        const AtEnd ended([&] {
            if (suspended)
                ::kill(pid_t(*suspended), SIGCONT);
            letGo();
        });
        if (stopped) {
            QCOMPARE(opened.get_future().wait_for(std::chrono::seconds(60)),
                     std::future_status::ready);
            const QList<qint64> helpers = pdfPageHelpers();
            QCOMPARE(helpers.size(), 1);
            const qint64 helper = helpers.first();
            QCOMPARE(::kill(pid_t(helper), SIGSTOP), 0);
            suspended = helper;
            letGo();
            // The row's own moment: its processor time, and a second more, gone by on the clock
            // since it started; unless it is killed before, which the outcome tells.
            QTRY_VERIFY_WITH_TIMEOUT(!processRunning(helper) ||
                                             ageMs(helper) > PictureReader::PdfLimitMs + 1000,
                                     int(PictureReader::PdfLimitMs) + 20000);
            ::kill(pid_t(helper), SIGCONT);
            suspended.reset();
        } else {
            letGo();
        }
        QCOMPARE(drawn.wait_for(std::chrono::milliseconds(PictureReader::PdfBackstopMs + 20000)),
                 std::future_status::ready);
        const auto [picture, failure] = drawn.get();
        QCOMPARE(failure, PictureReader::Failure::None);
        QCOMPARE(picture.size(), target);
        QVERIFY(nearColour(picture.pixel(target.width() / 4, target.height() * 3 / 4)));
    }

    // A PDF's helper has the file it reads and its standard streams, nothing more of the
    // application: not a descriptor the application inherited without close-on-exec from what
    // started it, whether it is numbered below the file the helper reads or above it.
    void helperHasOnlyItsFile_data()
    {
        QTest::addColumn<bool>("above"); // numbered above the file the helper reads
        QTest::newRow("inherited below its file") << false;
        QTest::newRow("inherited above its file") << true;
    }

    void helperHasOnlyItsFile()
    {
        QFETCH(bool, above);
        const QString path = scratchFile(QStringLiteral("page.pdf"));
        const QString inherited = scratchFile(QStringLiteral("inherited"));
        QVERIFY(TestEnv::makePdf(path, QSizeF(200, 150), kColour));
        QVERIFY(TestEnv::writeFile(inherited, "a file of the shell that started the application"));
        int fd = ::open(QFile::encodeName(inherited).constData(), O_RDONLY);
        QVERIFY(fd >= 3);
        if (above) {
            // The reader opens its file at the lowest free number, well below this one; a
            // duplicate made so has no close-on-exec either.
            const int high = ::fcntl(fd, F_DUPFD, 512);
            ::close(fd);
            fd = high;
            QVERIFY(fd >= 512);
        }
        const AtEnd closed([fd] { ::close(fd); });

        PictureReader reader(path);
        QCOMPARE(reader.failure(), PictureReader::Failure::None);
        const QList<qint64> helpers = pdfPageHelpers();
        QCOMPARE(helpers.size(), 1);
        const std::optional<QMap<int, QString>> listed = descriptorsOf(helpers.first());
        if (!listed)
            QSKIP("The helper is not dumpable, so that a PDF that crashes it leaves no core "
                  "file: only root may list its descriptors");
        const QMap<int, QString> &open = *listed;
        QCOMPARE(open.keys().mid(0, 3), (QList<int>{0, 1, 2}));
        QCOMPARE(open.size(), 4);
        QCOMPARE(open.last(), QFileInfo(path).canonicalFilePath());
    }

    // A page is too large by its pixels at 72 dpi, however many it has a side: one whose side
    // no QSize holds is too large as one of more than 100 million pixels is, and the message of
    // a screenshot refused names its sides whole.
    void largePagesAreTooLarge_data()
    {
        QTest::addColumn<qint64>("width");
        QTest::addColumn<qint64>("height");
        QTest::addColumn<QSize>("size");
        QTest::newRow("3000000000 x 1 pt") << qint64(3000000000) << qint64(1) << QSize(INT_MAX, 1);
        QTest::newRow("1000000000 x 100 pt")
                << qint64(1000000000) << qint64(100) << QSize(1000000000, 100);
        QTest::newRow("100000001 x 1 pt") << qint64(100000001) << qint64(1) << QSize(100000001, 1);
    }

    void largePagesAreTooLarge()
    {
        QFETCH(qint64, width);
        QFETCH(qint64, height);
        QFETCH(QSize, size);
        const QString path = scratchFile(QStringLiteral("large.pdf"));
        QVERIFY(TestEnv::writeFile(path, HostilePictures::pageOfPoints(width, height)));
        PictureReader reader(path);
        QCOMPARE(reader.failure(), PictureReader::Failure::TooLarge);
        QCOMPARE(reader.size(), size);
        QCOMPARE(reader.sides().width, width);
        QCOMPARE(reader.sides().height, height);
        QCOMPARE(pdfPageHelpers(), QList<qint64>());
    }

    // A PDF's reader holds its helper's share of the gate from its set-up on, and gives it back
    // only once its helper has been killed and reaped, so that a helper never runs beside bytes
    // the gate has given to another read.
    void readerHoldsItsShareUntilItsHelperIsReaped()
    {
        const QString path = scratchFile(QStringLiteral("page.pdf"));
        QVERIFY(TestEnv::makePdf(path, QSizeF(200, 150), kColour));
        auto reader = std::make_unique<PictureReader>(path);
        QCOMPARE(reader->failure(), PictureReader::Failure::None);
        QCOMPARE(DecodeGate::held(), PictureReader::PdfHelperBytes);
        const QList<qint64> helpers = pdfPageHelpers();
        QCOMPARE(helpers.size(), 1);

        // Looks at the helper the moment the share is back.
        std::atomic_bool watching{true};
        std::atomic_bool reapedFirst{false};
        std::thread watch([&] {
            while (watching && DecodeGate::held() != 0) {
            }
            reapedFirst = processReaped(helpers.first());
        });
        reader.reset();
        watching = false;
        watch.join();
        QVERIFY(reapedFirst);
        QCOMPARE(DecodeGate::held(), 0);
    }

    // A PDF's reader that fails keeps neither its helper nor its share of the gate, whether it
    // failed while it was set up or when it was read: a page too large, a document that does
    // not load, a picture asked beyond what the helper's share holds.
    void failedReaderKeepsNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSize>("target"); // empty: not read
        QTest::addColumn<PictureReader::Failure>("failure");
        using F = PictureReader::Failure;
        QTest::newRow("page of 12000 x 12000 pt") << "poster" << QSize() << F::TooLarge;
        QTest::newRow("document that does not load") << "broken" << QSize() << F::Damaged;
        QTest::newRow("page asked at 6000 x 6000") << "page" << QSize(6000, 6000) << F::TooLarge;
    }

    void failedReaderKeepsNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QSize, target);
        QFETCH(PictureReader::Failure, failure);
        const QString path = scratchFile(QStringLiteral("page.pdf"));
        if (kind == QLatin1String("poster"))
            QVERIFY(TestEnv::makePdf(path, QSizeF(12000, 12000), kColour));
        else if (kind == QLatin1String("broken"))
            QVERIFY(TestEnv::writeFile(path, "%PDF-1.4\nnothing follows\n"));
        else
            QVERIFY(TestEnv::makePdf(path, QSizeF(200, 150), kColour));
        PictureReader reader(path);
        if (!target.isEmpty()) {
            QCOMPARE(reader.failure(), PictureReader::Failure::None);
            QVERIFY(reader.read(target).isNull());
        }
        QCOMPARE(reader.failure(), failure);
        QCOMPARE(pdfPageHelpers(), QList<qint64>());
        QCOMPARE(DecodeGate::held(), 0);
    }

    // The helper itself refuses a request for a picture beyond the bytes the request gives it,
    // whatever its address-space limit would let it allocate (a sanitizer build has none).
    void helperRefusesPictureBeyondItsBytes_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("64 x 48 in 16 MB") << QSize(64, 48) << qint64(16) * 1024 * 1024 << true;
        QTest::newRow("2000 x 2000 in 1 MB") << QSize(2000, 2000) << qint64(1024 * 1024) << false;
        QTest::newRow("64 x 48 in a byte less")
                << QSize(64, 48) << qint64(64 * 48 * 4 - 1) << false;
    }

    void helperRefusesPictureBeyondItsBytes()
    {
        QFETCH(QSize, size);
        QFETCH(qint64, bytes);
        QFETCH(bool, drawn);
        const QString path = scratchFile(QStringLiteral("page.pdf"));
        QVERIFY(TestEnv::makePdf(path, QSizeF(200, 150), kColour));
        // Handed to the helper under its number, as the reader hands it.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        QVERIFY(fd >= 3);
        const AtEnd closed([fd] { ::close(fd); });
        QProcess helper;
        helper.start(PictureReader::pdfHelper(),
                     {QString::number(fd), QString::number(PictureReader::PdfHelperBytes)});
        QVERIFY(helper.waitForStarted());
        helper.write(PdfPageTalk::requestLine({size, bytes}));
        helper.closeWriteChannel();
        QVERIFY(helper.waitForFinished(60000));
        const QByteArray told = helper.readAllStandardOutput();
        const QByteArray sizeLine = PdfPageTalk::sizeLine(QSizeF(200, 150));
        QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
        QCOMPARE(helper.exitCode() == 0, drawn);
        QVERIFY(told.startsWith(sizeLine));
        QCOMPARE(told.size() - sizeLine.size(), drawn ? PdfPageTalk::pictureBytes(size) : 0);
    }

    // The cost of a thumbnail of a large picture, for every format the reader decodes scaled:
    // the growth of the process's peak memory stays far below what the picture takes whole
    // (4000 x 3000 JPEG 2000: 190 MB at full resolution; 8000 x 6000 JPEG: 190 MB; a page of
    // 9000 x 9000 pt: 320 MB at 72 dpi).
    void thumbnailCost_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSize>("size");
        QTest::newRow("JPEG 2000 4000 x 3000") << "jp2" << QSize(4000, 3000);
        QTest::newRow("JPEG 8000 x 6000") << "jpeg" << QSize(8000, 6000);
        QTest::newRow("PDF page 9000 x 9000 pt") << "pdf" << QSize(9000, 9000);
    }

    void thumbnailCost()
    {
        QFETCH(QString, kind);
        QFETCH(QSize, size);
        if (!SanitizerBuild::kPeakTellsTheDecoders)
            QSKIP(SanitizerBuild::kAllocator);
        const QString small = scratchFile(QStringLiteral("small.") + kind);
        const QString large = scratchFile(QStringLiteral("large.") + kind);
        if (kind == QLatin1String("jp2")) {
            QCOMPARE(HostilePictures::jpeg2000(small, QSize(320, 240), 6, kColour), QString());
            QCOMPARE(HostilePictures::jpeg2000(large, size, 6, kColour), QString());
        } else if (kind == QLatin1String("pdf")) {
            QVERIFY(TestEnv::makePdf(small, QSizeF(320, 240), kColour));
            QVERIFY(TestEnv::makePdf(large, size, kColour));
        } else {
            QVERIFY(TestEnv::makeImage(small, QSize(320, 240), kColour));
            QVERIFY(TestEnv::makeImage(large, size, kColour));
        }
        // The decoder's own set-up (its library's first use) is not the thumbnail's cost.
        QVERIFY(!PictureReader(small).read(QSize(156, 117)).isNull());

        QVERIFY(PeakMemory::reset());
        const qint64 before = PeakMemory::bytes();
        PictureReader reader(large);
        const QImage thumbnail = reader.read(QSize(156, 117));
        const qint64 growth = PeakMemory::bytes() - before;
        QCOMPARE(reader.failure(), PictureReader::Failure::None);
        QCOMPARE(thumbnail.size(), QSize(156, 117));
        QVERIFY(nearColour(thumbnail.pixel(100, 20)));
        QVERIFY2(growth < qint64(48) * 1024 * 1024,
                 qPrintable(QStringLiteral("%1 MB").arg(growth / (1024 * 1024))));
    }

    // What the reader tells a read will cost before it starts is at least what the read then
    // takes (the growth of the process's peak memory), for each format decoded scaled, at the
    // sizes where a model goes wrong most easily: a JPEG decoded at the next larger eighth when
    // the target lies just over one, a palette that the JPEG 2000 decoder expands into a
    // component a column, a progressive JPEG's coefficients, a PNG read by rows.
    void costModel_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("target");
        QTest::newRow("JPEG 8000 x 6000 at just over three eighths")
                << "jpeg" << QSize(8000, 6000) << QSize(3001, 2251);
        QTest::newRow("JPEG 8000 x 6000 at just over an eighth")
                << "jpeg" << QSize(8000, 6000) << QSize(1001, 751);
        QTest::newRow("grey JPEG 8000 x 6000 at just over half")
                << "grey jpeg" << QSize(8000, 6000) << QSize(4001, 3001);
        QTest::newRow("progressive JPEG 4000 x 3000")
                << "progressive" << QSize(4000, 3000) << QSize(156, 117);
        QTest::newRow("PNG 4000 x 3000, read by rows")
                << "png" << QSize(4000, 3000) << QSize(156, 117);
        QTest::newRow("PNG 2000 x 2000 of 16 bits a sample")
                << "deep png" << QSize(2000, 2000) << QSize(156, 156);
        QTest::newRow("JPEG 2000 2000 x 2000 of one level, with a palette of 3 columns")
                << "palette" << QSize(2000, 2000) << QSize(156, 156);
        QTest::newRow("JPEG 2000 4000 x 3000 of one level")
                << "jp2" << QSize(4000, 3000) << QSize(156, 117);
        QTest::newRow("TIFF 3000 x 3000") << "tiff" << QSize(3000, 3000) << QSize(156, 156);
        QTest::newRow("progressive JPEG with 16 MB of comments between its scans")
                << "progressive, comments between scans" << QSize(640, 480) << QSize(156, 117);
        QTest::newRow("TIFF with a description of 4 MB")
                << "tiff, described" << QSize(320, 240) << QSize(156, 117);
    }

    void costModel()
    {
        QFETCH(QString, kind);
        QFETCH(QSize, size);
        QFETCH(QSize, target);
        if (!SanitizerBuild::kPeakTellsTheDecoders)
            QSKIP(SanitizerBuild::kAllocator);
        const auto make = [](const QString &kind, const QString &path, const QSize &pictureSize) {
            if (kind == QLatin1String("grey jpeg")) {
                QImage picture(pictureSize, QImage::Format_Grayscale8);
                picture.fill(100);
                return QImageWriter(path, "jpeg").write(picture);
            }
            if (kind == QLatin1String("progressive"))
                return HostilePictures::progressiveJpeg(path, pictureSize, kColour);
            if (kind == QLatin1String("progressive, comments between scans"))
                return TestEnv::writeFile(path,
                                          HostilePictures::progressiveCommentedJpeg(
                                                  pictureSize, 256, 65533, kColour));
            if (kind == QLatin1String("tiff, described"))
                return TestEnv::writeFile(
                        path,
                        HostilePictures::describedTiff(pictureSize, 4 * 1024 * 1024, kColour));
            if (kind == QLatin1String("deep png"))
                return HostilePictures::deepPng(path, pictureSize, kColour);
            if (kind == QLatin1String("palette"))
                return HostilePictures::paletteJpeg2000(path, pictureSize, 3, 1, kColour).isEmpty();
            if (kind == QLatin1String("jp2"))
                return HostilePictures::jpeg2000(path, pictureSize, 1, kColour).isEmpty();
            const QByteArray format = kind == QLatin1String("tiff") ? "tiff" : kind.toLatin1();
            QImage picture(pictureSize, QImage::Format_RGB32);
            picture.fill(kColour);
            return QImageWriter(path, format).write(picture);
        };
        const QString small = scratchFile(QStringLiteral("small"));
        const QString large = scratchFile(QStringLiteral("large"));
        // The decoder's own set-up (its library's first use) is not the read's cost: it is made
        // on a small picture of the kind's format (before a comma; what follows it is what the
        // large one holds beside its pixels).
        QVERIFY(make(kind.section(QStringLiteral(", "), 0, 0), small, QSize(320, 240)));
        QVERIFY(make(kind, large, size));
        QVERIFY(!PictureReader(small).read(QSize(156, 117)).isNull());

        QVERIFY(PeakMemory::reset());
        const qint64 before = PeakMemory::bytes();
        PictureReader reader(large);
        const qint64 told = reader.cost(target);
        const QImage picture = reader.read(target);
        const qint64 taken = PeakMemory::bytes() - before;
        QCOMPARE(reader.failure(), PictureReader::Failure::None);
        QCOMPARE(picture.size(), target);
        qInfo("told %lld MB, taken %lld MB", megabytes(told), megabytes(taken));
        QVERIFY2(taken <= told, qPrintable(QStringLiteral("%1 bytes over").arg(taken - told)));
        QFile::remove(small);
        QFile::remove(large);
    }

    // Headers a real file never has are refused before anything is decoded: a PNG with more
    // chunks before its pixels than any real one, and a JPEG 2000 codestream whose tiles, each
    // counted whole however little of it the picture covers, would make its decoder keep too
    // much.
    void headersRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<PictureReader::Failure>("failure");
        using F = PictureReader::Failure;
        QTest::newRow("PNG of 9990 chunks before its pixels") << "chunks 9990" << F::None;
        QTest::newRow("PNG of 10001 chunks before its pixels") << "chunks 10001" << F::Damaged;
        // 2632 tiles take just under what may be held; half a tile more counts as a tile.
        QTest::newRow("JPEG 2000 of 5264 x 64 in tiles 2 wide") << "tiles 5264" << F::None;
        QTest::newRow("JPEG 2000 of 5265 x 64 in tiles 2 wide") << "tiles 5265" << F::Damaged;
    }

    void headersRefused()
    {
        QFETCH(QString, kind);
        QFETCH(PictureReader::Failure, failure);
        const QString path = scratchFile(QStringLiteral("header"));
        const int count = kind.section(QLatin1Char(' '), 1).toInt();
        if (kind.startsWith(QLatin1String("chunks")))
            QVERIFY(TestEnv::writeFile(path, HostilePictures::textPng(count, 1, kColour)));
        else
            QCOMPARE(HostilePictures::manyTiles(path, count, 2), QString());
        QCOMPARE(PictureReader(path).failure(), failure);
        QFile::remove(path);
    }

    // The decodes of all threads wait for the bytes they need; a read whose owner stops it
    // while it waits ends at once, without having decoded anything.
    void gateHoldsDecodes()
    {
        const QString path = scratchFile(QStringLiteral("waiting.png"));
        QVERIFY(TestEnv::makeImage(path, QSize(640, 480), kColour));
        auto stop = std::make_shared<std::atomic_bool>(false);
        auto giveUp = std::make_shared<std::atomic_bool>(false);
        auto read = [path](PictureReader::StopFlag flag) {
            PictureReader reader(path, std::move(flag));
            const QImage picture = reader.read(QSize(64, 48));
            return std::make_pair(picture, reader.failure());
        };
        std::optional<DecodeGate::Pass> everything(
                std::in_place, PictureReader::MemoryBudget, nullptr);
        QVERIFY(everything->held());
        auto waiting = std::async(std::launch::async, read, giveUp);
        auto stopped = std::async(std::launch::async, read, stop);
        // Should a check fail, the reads still end: the test fails instead of waiting for ever.
        const AtEnd release([&] {
            stop->store(true);
            giveUp->store(true);
            everything.reset();
        });
        // Both wait at the gate.
        QTRY_COMPARE(DecodeGate::waiting(), 2);
        QCOMPARE(waiting.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
        QCOMPARE(stopped.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);

        stop->store(true);
        QCOMPARE(stopped.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        const auto [nothing, why] = stopped.get();
        QVERIFY(nothing.isNull());
        QCOMPARE(why, PictureReader::Failure::Stopped);
        QCOMPARE(waiting.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);

        everything.reset();
        QCOMPARE(waiting.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        const auto [picture, failure] = waiting.get();
        QCOMPARE(failure, PictureReader::Failure::None);
        QCOMPARE(picture.size(), QSize(64, 48));
    }

    // First come, first served: a large decode that waits for bytes to be given back is not
    // passed by a small one that came after it, though the small one would fit.
    void gateServesInTurn()
    {
        const qint64 half = PictureReader::MemoryBudget / 2;
        auto giveUp = std::make_shared<std::atomic_bool>(false);
        std::optional<DecodeGate::Pass> held(std::in_place, half, nullptr);
        QVERIFY(held->held());
        std::atomic_int order{0};
        auto take = [&](qint64 bytes) {
            const DecodeGate::Pass pass(bytes, giveUp);
            return pass.held() ? ++order : 0;
        };
        // The large one fits only once the first is given back, and the small one beside the
        // first but not beside the large one: so it comes in only once the large one is done.
        const AtEnd release([&] {
            giveUp->store(true);
            held.reset();
        });
        auto large =
                std::async(std::launch::async, take, PictureReader::MemoryBudget - 1024 * 1024);
        QTRY_COMPARE(DecodeGate::waiting(), 1);
        auto small = std::async(std::launch::async, take, 2 * 1024 * 1024);
        QTRY_COMPARE(DecodeGate::waiting(), 2);
        QCOMPARE(small.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
        QCOMPARE(large.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);

        held.reset();
        QCOMPARE(large.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        QCOMPARE(small.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        QCOMPARE(large.get(), 1);
        QCOMPARE(small.get(), 2);
    }

    // A read stopped while its decoder works ends at the decoder's next read of the file: a
    // sparse PDF, which loads for as long as it is let, ends long before its time is up.
    void stopEndsALoad()
    {
        const QString path = scratchFile(QStringLiteral("endless.pdf"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write("%PDF-1.4\n") == 9);
            QVERIFY(file.resize(qint64(8) * 1024 * 1024 * 1024));
        }
        auto stop = std::make_shared<std::atomic_bool>(false);
        auto load =
                std::async(std::launch::async, [&] { return PictureReader(path, stop).failure(); });
        const AtEnd stopped([&] { stop->store(true); });
        // Its helper loads.
        QTRY_COMPARE(pdfPageHelpers().size(), 1);
        QElapsedTimer clock;
        clock.start();
        stop->store(true);
        QCOMPARE(load.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        // The stop flag is looked at every 20 ms and the helper is killed then, far within its
        // time (which would end it 5 s after its start): what is left is a busy machine's delay.
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(load.get(), PictureReader::Failure::Stopped);
        QCOMPARE(pdfPageHelpers(), QList<qint64>());
        QFile::remove(path);
    }

    // A picture decoded whole is scaled a band of rows at a time: the bands make the whole
    // picture, of a palette or of 32 bits, each part in its place.
    void scaledInBands_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSize>("target");
        QTest::newRow("BMP of 2000 x 2000, of a palette") << "palette" << QSize(156, 156);
        QTest::newRow("BMP of 2000 x 1500, its upper half another colour")
                << "halves" << QSize(156, 117);
        QTest::newRow("the same, to a picture taller than wide") << "halves" << QSize(40, 300);
    }

    void scaledInBands()
    {
        QFETCH(QString, kind);
        QFETCH(QSize, target);
        const QString path = scratchFile(QStringLiteral("whole.bmp"));
        const QRgb upper = qRgb(0xee, 0x22, 0x11);
        if (kind == QLatin1String("palette")) {
            QImage picture(2000, 2000, QImage::Format_Indexed8);
            picture.setColorTable({kColour});
            picture.fill(0);
            QVERIFY(QImageWriter(path, "bmp").write(picture));
        } else {
            QImage picture(2000, 1500, QImage::Format_RGB32);
            picture.fill(kColour);
            for (int y = 0; y < 750; ++y) {
                auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
                std::fill(line, line + picture.width(), upper);
            }
            QVERIFY(QImageWriter(path, "bmp").write(picture));
        }
        PictureReader reader(path);
        const QImage picture = reader.read(target);
        QCOMPARE(reader.failure(), PictureReader::Failure::None);
        QCOMPARE(picture.size(), target);
        // Away from the middle row, where the two halves meet.
        for (int y : {0, target.height() / 4, target.height() / 2 + 2, target.height() - 1}) {
            for (int x : {0, target.width() / 2, target.width() - 1}) {
                const QRgb found = picture.pixel(x, y);
                const bool inUpper = kind == QLatin1String("halves") && y < target.height() / 2;
                QVERIFY2(inUpper ? (found & 0xffffff) == (upper & 0xffffff) : nearColour(found),
                         qPrintable(QStringLiteral("%1 at %2, %3")
                                            .arg(QColor(found).name())
                                            .arg(x)
                                            .arg(y)));
            }
        }
    }

    // A read stopped after its decoder has read its last byte ends at once, and gives its bytes
    // of the gate back then: a run-length bitmap of 9999 x 9999 pixels is 20 KB, whose decoder
    // fills 100 million pixels in a blink, then takes seconds of scaling to a thumbnail. The
    // read is stopped as soon as it holds its bytes (its decode then begins); what it does after
    // the stop is measured in its thread's processor time, which a busy machine does not
    // stretch: a band of scaling and what is left of the decode (tens of milliseconds), against
    // more than 5 s for the whole; the bound leaves room for a sanitizer's or a Debug build's
    // slower code, and still tells the two apart.
    void stopEndsTheScaling()
    {
        const QString path = scratchFile(QStringLiteral("runs.bmp"));
        QVERIFY(TestEnv::writeFile(path, HostilePictures::runLengthBmp(QSize(9999, 9999))));
        auto stop = std::make_shared<std::atomic_bool>(false);
        std::atomic<qint64> endedAt{-1};
        PictureReader::Failure failure = PictureReader::Failure::None;
        const auto processorNs = [](clockid_t clock) {
            struct timespec now = {};
            ::clock_gettime(clock, &now);
            return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
        };
        std::thread read([&] {
            PictureReader reader(path, stop);
            reader.read(QSize(156, 117));
            failure = reader.failure();
            endedAt = processorNs(CLOCK_THREAD_CPUTIME_ID);
        });
        const AtEnd joined([&] {
            stop->store(true);
            read.join();
        });
        clockid_t readClock = 0;
        QCOMPARE(::pthread_getcpuclockid(read.native_handle(), &readClock), 0);
        QTRY_VERIFY(DecodeGate::held() > 0 || endedAt >= 0);
        const qint64 stoppedAt = processorNs(readClock);
        stop->store(true);
        QTRY_COMPARE(DecodeGate::held(), 0);
        QTRY_VERIFY(endedAt >= 0);
        QCOMPARE(failure, PictureReader::Failure::Stopped);
        const qint64 afterTheStop = (endedAt - stoppedAt) / 1000000;
        qInfo("%lld ms of processor time after the stop", afterTheStop);
        QVERIFY2(afterTheStop < 2000, qPrintable(QString::number(afterTheStop)));
    }

    // The windows' reads never wait for the grid's: with the grid holding all it may hold (its
    // part of the budget, the helpers' share in it), and a read of the grid that would take more
    // kept out, a picture and a PDF page read for a window are read at once. The grid's reads
    // are those of its worker threads.
    void windowsReadsNeverWaitForTheGrid()
    {
        const QString png = scratchFile(QStringLiteral("shot.png"));
        const QString pdf = scratchFile(QStringLiteral("shot.pdf"));
        QVERIFY(TestEnv::makeImage(png, QSize(640, 480), kColour));
        QVERIFY(TestEnv::makePdf(pdf, QSizeF(200, 150), kColour));
        const qint64 gridPart = DecodeGate::Budget - DecodeGate::WindowsShare;
        auto giveUp = std::make_shared<std::atomic_bool>(true);
        std::vector<std::unique_ptr<DecodeGate::Pass>> grid;
        std::promise<bool> moreKeptOut;
        WorkerThreads::start(WorkerThreads::Pool::Grid, [&] {
            grid.push_back(std::make_unique<DecodeGate::Pass>(
                    DecodeGate::HelpersShare, nullptr, DecodeGate::Hold::Helper));
            grid.push_back(std::make_unique<DecodeGate::Pass>(gridPart - DecodeGate::HelpersShare,
                                                              nullptr));
            // Given up at once when it does not fit.
            moreKeptOut.set_value(!DecodeGate::Pass(1024 * 1024, giveUp).held());
        });
        QVERIFY(moreKeptOut.get_future().get());
        QCOMPARE(DecodeGate::held(), gridPart);

        for (const QString &path : {png, pdf}) {
            auto read = std::async(std::launch::async, [path] {
                PictureReader reader(path);
                return reader.read(QSize(64, 48)).size();
            });
            // Should the read wait, the grid's bytes are given back: the test fails instead of
            // waiting for ever.
            const AtEnd release([&] {
                if (read.valid() &&
                    read.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
                    grid.clear();
            });
            QCOMPARE(read.wait_for(std::chrono::seconds(60)), std::future_status::ready);
            QCOMPARE(read.get(), QSize(64, 48));
            QCOMPARE(DecodeGate::held(), gridPart);
        }
        grid.clear();
    }

    // A window's read goes before every read of the grid that waits, though the grid's reads
    // came first: with the gate full and reads of the grid waiting, a window's read comes to wait
    // too. Bytes are given back that a read of the grid could take but the window's read could
    // not: the first read of the grid, asked to go or give up, gives up. Once the window's read
    // has room, it comes in, while the next read of the grid still waits.
    void windowReadGoesBeforeWaitingGridReads()
    {
        const qint64 gridPart = DecodeGate::Budget - DecodeGate::WindowsShare;
        const qint64 piece = qint64(16) * 1024 * 1024;
        auto giveUp = std::make_shared<std::atomic_bool>(false);
        auto firstGivesUp = std::make_shared<std::atomic_bool>(false);
        // The windows hold their share, the grid its part: nothing fits.
        std::optional<DecodeGate::Pass> windows(
                std::in_place, DecodeGate::WindowsShare - piece, nullptr);
        std::optional<DecodeGate::Pass> windowsPiece(std::in_place, piece, nullptr);
        std::vector<std::unique_ptr<DecodeGate::Pass>> grid;
        std::promise<void> gridFull;
        WorkerThreads::start(WorkerThreads::Pool::Grid, [&] {
            grid.push_back(std::make_unique<DecodeGate::Pass>(gridPart - piece, nullptr));
            grid.push_back(std::make_unique<DecodeGate::Pass>(piece, nullptr));
            gridFull.set_value();
        });
        gridFull.get_future().get();
        QCOMPARE(DecodeGate::held(), DecodeGate::Budget);
        // Should a check fail, the reads end before what they use goes.
        const AtEnd release([&] {
            giveUp->store(true);
            firstGivesUp->store(true);
            windows.reset();
            windowsPiece.reset();
            grid.clear();
            while (WorkerThreads::working() > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        });

        // The grid's reads of a piece each, one on each of two of its threads where it has two.
        const auto take = [](qint64 bytes, PictureReader::StopFlag stop) {
            return DecodeGate::Pass(bytes, stop).held();
        };
        const int gridReads = std::min(2, WorkerThreads::maxThreadCount(WorkerThreads::Pool::Grid));
        std::promise<bool> first;
        std::promise<bool> second;
        // In this order: the first is the first in line.
        WorkerThreads::start(WorkerThreads::Pool::Grid,
                             [&] { first.set_value(take(piece, firstGivesUp)); });
        QTRY_COMPARE(DecodeGate::waiting(), 1);
        if (gridReads > 1) {
            WorkerThreads::start(WorkerThreads::Pool::Grid,
                                 [&] { second.set_value(take(piece, giveUp)); });
        }
        QTRY_COMPARE(DecodeGate::waiting(), gridReads);
        std::promise<bool> window;
        WorkerThreads::start(WorkerThreads::Pool::Windows,
                             [&] { window.set_value(take(2 * piece, giveUp)); });
        QTRY_COMPARE(DecodeGate::waiting(), gridReads + 1);

        // A piece comes back to the grid's part: the first read of the grid fits, the window's
        // does not. Asked to give up, the first read looks once more whether it may go.
        grid.pop_back();
        firstGivesUp->store(true);
        auto firstWent = first.get_future();
        QCOMPARE(firstWent.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        QVERIFY2(!firstWent.get(), "a read of the grid went while a window's read waited");
        QCOMPARE(DecodeGate::waiting(), gridReads);

        // A piece more: the window's read has room, and comes in before the grid's.
        windowsPiece.reset();
        auto windowWent = window.get_future();
        QCOMPARE(windowWent.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        QVERIFY(windowWent.get());
        if (gridReads > 1) {
            auto secondWent = second.get_future();
            QCOMPARE(secondWent.wait_for(std::chrono::seconds(20)), std::future_status::ready);
            QVERIFY(secondWent.get());
        }
    }

    // On a thread of the grid whose work takes its items up again later, a page that would wait
    // for its turn is put off at once, holding nothing and starting no helper: when the grid's
    // helpers hold their whole share, and when as many threads as may wait away from the pool are
    // away already. Once they are given back, the page is read there.
    void pageWithoutATurnIsPutOff_data()
    {
        QTest::addColumn<bool>("share"); // else the places away
        QTest::newRow("the helpers' share held") << true;
        QTest::newRow("every place away from the pool held") << false;
    }

    void pageWithoutATurnIsPutOff()
    {
        QFETCH(bool, share);
        const QString path = scratchFile(QStringLiteral("page.pdf"));
        QVERIFY(TestEnv::makePdf(path, QSizeF(200, 150), kColour));
        std::optional<HeldHelpersShare> helpers;
        std::optional<HeldAwayPlaces> places;
        if (share) {
            helpers.emplace();
            QVERIFY(helpers->holding());
        } else {
            places.emplace(WorkerThreads::Pool::Grid);
            QVERIFY(places->holding());
        }
        const qint64 held = DecodeGate::held();

        struct Told
        {
            PictureReader::Failure failure = PictureReader::Failure::None;
            bool putOff = false;
            qint64 held = 0;
            QList<qint64> helpers;
            QSize picture;
        };
        const auto readOnTheGrid = [&path] {
            auto told = std::make_shared<std::promise<Told>>();
            WorkerThreads::start(WorkerThreads::Pool::Grid, [path, told] {
                WorkerThreads::allowPuttingOff(true);
                PictureReader reader(path);
                Told what;
                what.held = DecodeGate::held();
                what.helpers = pdfPageHelpers();
                what.picture = reader.read(QSize(64, 48)).size();
                what.failure = reader.failure();
                what.putOff = WorkerThreads::takePutOff();
                told->set_value(what);
            });
            return told->get_future();
        };
        auto first = readOnTheGrid();
        QCOMPARE(first.wait_for(std::chrono::seconds(60)), std::future_status::ready);
        const Told putOff = first.get();
        QCOMPARE(putOff.failure, PictureReader::Failure::PutOff);
        QVERIFY(putOff.putOff);
        QCOMPARE(putOff.held, held);
        QCOMPARE(putOff.helpers, QList<qint64>());
        QVERIFY(!putOff.picture.isValid() || putOff.picture.isEmpty());

        helpers.reset();
        places.reset();
        QTRY_COMPARE(DecodeGate::held(), 0);
        auto second = readOnTheGrid();
        QCOMPARE(second.wait_for(std::chrono::seconds(60)), std::future_status::ready);
        const Told read = second.get();
        QCOMPARE(read.failure, PictureReader::Failure::None);
        QVERIFY(!read.putOff);
        QCOMPARE(read.picture, QSize(64, 48));
    }

    // The grid's PDF helpers hold at most their share together: one more waits, and the grid's
    // ordinary pictures pass it, so that pictures in view never wait behind pages that never end.
    void gridPicturesPassWaitingHelpers()
    {
        if (WorkerThreads::maxThreadCount(WorkerThreads::Pool::Grid) < 2)
            QSKIP("The grid has one worker thread here: a helper that waits would hold it");
        const QString png = scratchFile(QStringLiteral("shot.png"));
        QVERIFY(TestEnv::makeImage(png, QSize(640, 480), kColour));
        auto giveUp = std::make_shared<std::atomic_bool>(false);
        std::vector<std::unique_ptr<DecodeGate::Pass>> helpers;
        std::promise<void> held;
        WorkerThreads::start(WorkerThreads::Pool::Grid, [&] {
            while (DecodeGate::held() + PictureReader::PdfHelperBytes <= DecodeGate::HelpersShare)
                helpers.push_back(std::make_unique<DecodeGate::Pass>(
                        PictureReader::PdfHelperBytes, nullptr, DecodeGate::Hold::Helper));
            held.set_value();
        });
        held.get_future().get();
        QCOMPARE(DecodeGate::held(), DecodeGate::HelpersShare);
        std::promise<bool> oneMore;
        WorkerThreads::start(WorkerThreads::Pool::Grid, [&] {
            oneMore.set_value(DecodeGate::Pass(PictureReader::PdfHelperBytes,
                                               giveUp,
                                               DecodeGate::Hold::Helper)
                                      .held());
        });
        // Should a check fail, the works end before what they use goes.
        const AtEnd release([&] {
            giveUp->store(true);
            helpers.clear();
            while (WorkerThreads::working() > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        });
        QTRY_COMPARE(DecodeGate::waiting(), 1);

        std::promise<QSize> picture;
        WorkerThreads::start(WorkerThreads::Pool::Grid, [&] {
            PictureReader reader(png, giveUp);
            picture.set_value(reader.read(QSize(64, 48)).size());
        });
        auto read = picture.get_future();
        QCOMPARE(read.wait_for(std::chrono::seconds(60)), std::future_status::ready);
        QCOMPARE(read.get(), QSize(64, 48));
        QCOMPARE(DecodeGate::waiting(), 1);

        // Once a helper is gone, the one that waited comes in.
        helpers.pop_back();
        auto came = oneMore.get_future();
        QCOMPARE(came.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        QVERIFY(came.get());
        helpers.clear();
    }
};

VX_CORE_TEST_MAIN(TestPictureReader)
#include "tst_picturereader.moc"
