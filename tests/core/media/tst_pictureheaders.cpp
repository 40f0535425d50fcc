// Our own reading of picture headers, on real files of every kind the picture reader takes: a
// walk over a header takes only what its reads returned. A file whose reads end before the walk
// does (a read its owner stopped, a file cut short or rewritten while it is read, a disk that
// stops answering) is a damaged or stopped file at whichever read it ends, never a read past
// what a read returned.

#include "core/media/PictureFile.h"
#include "core/media/PictureHeaders.h"
#include "support/HostilePictures.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QHash>

#include <atomic>
#include <climits>
#include <memory>

namespace {

using PictureHeaders::Kind;

// How the reads of a file end early.
enum class Ending {
    Ends,    // the reads give nothing more, as at the file's end, though its size says more
    Stopped, // the owner of the read sets its stop flag
    // The file is cut to nothing on the disk. What the file's own buffer already holds is
    // still read: a walk whose bytes all came before the cut finds what the file held.
    Cut,
};

// A picture file read as the picture reader reads it, whose reads end in one way once it has
// made a given number of them.
class EndingFile : public PictureFile
{
public:
    EndingFile(const QString &path, Ending ending, int reads)
        : EndingFile(path, ending, reads, std::make_shared<std::atomic_bool>(false))
    {}

    // The reads asked of it so far, those that came after the end included.
    int reads() const { return m_reads; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_reads++ >= m_readsBeforeEnd) {
            switch (m_ending) {
            case Ending::Ends:
                return 0;
            case Ending::Stopped:
                m_stop->store(true);
                break;
            case Ending::Cut:
                if (!m_wasCut)
                    m_wasCut = QFile::resize(m_path, 0);
                break;
            }
        }
        return PictureFile::readData(data, maxSize);
    }

private:
    EndingFile(const QString &path,
               Ending ending,
               int reads,
               const std::shared_ptr<std::atomic_bool> &stop)
        : PictureFile(path, stop)
        , m_path(path)
        , m_ending(ending)
        , m_readsBeforeEnd(reads)
        , m_stop(stop)
    {}

    QString m_path;
    Ending m_ending;
    int m_readsBeforeEnd;
    std::shared_ptr<std::atomic_bool> m_stop;
    int m_reads = 0;
    bool m_wasCut = false;
};

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a walk found, as text that a comparison shows: nothing, or the picture its header
// describes and what its decoder is to read.
QString found(const std::optional<PictureHeaders::QtDecode> &decode)
{
    if (!decode)
        return QString();
    QString text = QStringLiteral("%1 %2x%3, %4 bytes, read:")
                           .arg(QString::fromLatin1(decode->format))
                           .arg(decode->size.width())
                           .arg(decode->size.height())
                           .arg(decode->fixedBytes + decode->wholeBytes + decode->partBytes);
    for (const PictureHeaders::Piece &piece : decode->pieces)
        text += QStringLiteral(" %1+%2").arg(piece.from).arg(piece.length + piece.bytes.size());
    return text;
}

QString found(const std::optional<PictureHeaders::Jpeg2000> &header)
{
    if (!header)
        return QString();
    return QStringLiteral("%1 tiles of %2 components, palette of %3 columns")
            .arg(header->tiles)
            .arg(header->components)
            .arg(header->paletteColumns);
}

} // namespace

Q_DECLARE_METATYPE(Ending)

class TestPictureHeaders : public QObject
{
    Q_OBJECT

    // The file of kind, small and whole; the empty text on success, else why it was not made.
    static QString make(const QString &kind, QByteArray &bytes)
    {
        const QString made = TestEnv::scratch() + QStringLiteral("/made");
        QString failure;
        // Qt's own formats, written by Qt: the name's extension says which.
        static const QHash<QString, QString> written{
                {QStringLiteral("JPEG"), QStringLiteral("jpg")},
                {QStringLiteral("PNG"), QStringLiteral("png")},
                {QStringLiteral("BMP"), QStringLiteral("bmp")},
                {QStringLiteral("PPM"), QStringLiteral("ppm")},
                {QStringLiteral("TIFF"), QStringLiteral("tif")},
                {QStringLiteral("ICO of a bitmap"), QStringLiteral("ico")}};
        if (written.contains(kind)) {
            const QString path = made + QLatin1Char('.') + written.value(kind);
            if (!TestEnv::makeImage(path, QSize(32, 24)))
                failure = QStringLiteral("not written");
            bytes = contentOf(path);
        } else if (kind == QLatin1String("JPEG with comments of 30000 bytes")) {
            bytes = HostilePictures::commentedJpeg(3, 30000);
        } else if (kind == QLatin1String("ICO of a PNG")) {
            bytes = HostilePictures::ico(HostilePictures::palettePng(QSize(32, 24)));
        } else if (kind == QLatin1String("GIF")) {
            // With a graphic control extension (transparency, disposal) before its frame.
            bytes = HostilePictures::gif(QSize(200, 150));
            bytes.insert(13 + 6, QByteArray("\x21\xf9\x04\x0d\x00\x00\x00\x00", 8));
        } else if (kind == QLatin1String("JP2")) {
            failure = HostilePictures::jpeg2000(made, QSize(32, 24), 2);
        } else if (kind == QLatin1String("JP2 with a palette")) {
            failure = HostilePictures::paletteJpeg2000(made, QSize(32, 24), 3, 2);
        } else if (kind == QLatin1String("codestream")) {
            failure = HostilePictures::manyTiles(made, 64, 64);
        } else if (kind == QLatin1String("PDF after a line of text")) {
            if (!TestEnv::makePdf(made, QSizeF(32, 24)))
                failure = QStringLiteral("no PDF");
        }
        if (failure.isEmpty() && bytes.isEmpty())
            bytes = contentOf(made);
        if (failure.isEmpty() && kind.startsWith(QLatin1String("PDF")))
            bytes.prepend("From a mail of 3 May\n");
        return failure.isEmpty() && bytes.isEmpty() ? QStringLiteral("nothing written") : failure;
    }

    // The walk the picture reader makes over a file of format: what the header describes, or for
    // a PDF, whose pages its helper reads, the format alone, which the first bytes tell.
    static QString walk(Kind format, PictureFile &file)
    {
        switch (format) {
        case Kind::Pdf:
            return PictureHeaders::kindOf(file.read(PictureHeaders::HeadBytes)) == Kind::Pdf
                           ? QStringLiteral("PDF")
                           : QString();
        case Kind::Jp2:
        case Kind::Codestream:
            return found(PictureHeaders::jpeg2000(format, file));
        default:
            return found(PictureHeaders::qtDecode(format, file));
        }
    }

private Q_SLOTS:
    // A small valid file of each kind, whose reads end after the first k reads of its walk, for
    // every k up to the walk's end: before its end the walk finds nothing (a damaged file, or a
    // stopped one, which the device tells), and from its end on what it finds in the whole file.
    void readsEndEarly_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Ending>("ending");
        // The commented JPEG's walk reads beyond what the file's buffer takes at its first read.
        const QStringList kinds{QStringLiteral("JPEG"),
                                QStringLiteral("JPEG with comments of 30000 bytes"),
                                QStringLiteral("PNG"),
                                QStringLiteral("GIF"),
                                QStringLiteral("BMP"),
                                QStringLiteral("PPM"),
                                QStringLiteral("TIFF"),
                                QStringLiteral("ICO of a bitmap"),
                                QStringLiteral("ICO of a PNG"),
                                QStringLiteral("JP2"),
                                QStringLiteral("JP2 with a palette"),
                                QStringLiteral("codestream"),
                                QStringLiteral("PDF after a line of text")};
        const std::pair<const char *, Ending> endings[] = {
                {"reads end", Ending::Ends},
                {"stop flag set", Ending::Stopped},
                {"file cut to nothing", Ending::Cut},
        };
        for (const QString &kind : kinds) {
            for (const auto &[name, ending] : endings)
                QTest::addRow("%s, %s", qPrintable(kind), name) << kind << ending;
        }
    }

    void readsEndEarly()
    {
        QFETCH(QString, kind);
        QFETCH(Ending, ending);
        QByteArray bytes;
        const QString failure = make(kind, bytes);
        if (!failure.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no %1 file: %2").arg(kind, failure)));
        const QString path = TestEnv::scratch() + QStringLiteral("/walked");
        QVERIFY(TestEnv::writeFile(path, bytes));
        const Kind format = PictureHeaders::kindOf(bytes);
        QVERIFY(format != Kind::Unknown);

        EndingFile whole(path, ending, INT_MAX);
        QVERIFY(whole.openFile());
        const QString all = walk(format, whole);
        const int reads = whole.reads();
        QVERIFY2(!all.isEmpty(), "the whole file is read");
        QVERIFY(reads > 0);

        for (int k = 0; k <= reads; ++k) {
            QVERIFY(TestEnv::writeFile(path, bytes));
            EndingFile file(path, ending, k);
            QVERIFY(file.openFile());
            const QString part = walk(format, file);
            const QByteArray where = "after read " + QByteArray::number(k) + " of " +
                                     QByteArray::number(reads) + ", found: " + part.toUtf8();
            if (k == reads)
                QVERIFY2(part == all, where.constData());
            else if (ending != Ending::Cut)
                QVERIFY2(part.isEmpty(), where.constData());
            else // what was read before the cut may be all the walk needs
                QVERIFY2(part.isEmpty() || part == all, where.constData());
            if (ending == Ending::Stopped)
                QVERIFY2(file.cut() == (k < reads), where.constData());
        }
    }
};

VX_CORE_TEST_MAIN(TestPictureHeaders)
#include "tst_pictureheaders.moc"
