#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>
#include <memory>

// The one way a screenshot file is opened as a picture, by every window and thread that shows
// one. It reads what the desktop's image plugins read (JPEG, PNG, TIFF, BMP...), JPEG 2000
// through OpenJPEG, and a PDF's first page through Poppler; the file's content decides which,
// never its name.
//
// A picture is first measured from its header alone, and only then decoded, straight to the
// size it is wanted at: a large picture never exists at full size in memory when its format
// can be decoded scaled (JPEG, JPEG 2000, PDF). A picture whose header announces more than
// PixelBudget pixels is not decoded at all, so that a small file that unpacks to gigabytes
// (a decompression bomb) costs no more than reading its header.
//
// One reader serves one file on one thread; different readers may work at once on any threads.
//
//     PictureReader reader(path);
//     if (reader.failure() == PictureReader::Failure::None)
//         thumbnail = reader.read(QSize(64, 36));
class PictureReader
{
public:
    // The most pixels (width x height, a PDF page at 72 dpi) a picture may have to be decoded.
    static constexpr qint64 PixelBudget = 100'000'000;

    enum class Failure {
        None,
        NoFile,      // no regular file at the path, or one that cannot be opened
        NotAPicture, // no reader knows the file's format
        Damaged,     // a known format whose header or pixels do not decode
        TooLarge,    // the header announces more than PixelBudget pixels
        Stopped,     // its owner set the stop flag before the picture was read
    };

    // Set by the owner of a read that is no longer wanted (a window that closes, a grid that goes
    // away); the reads that share the flag end soon after, and fail with Failure::Stopped.
    using StopFlag = std::shared_ptr<const std::atomic_bool>;

    // Reads the file's header, and nothing more.
    explicit PictureReader(const QString &path, StopFlag stop = {});
    ~PictureReader();
    PictureReader(const PictureReader &) = delete;
    PictureReader &operator=(const PictureReader &) = delete;

    // The picture's size in pixels as its header states it (a PDF: its first page at 72 dpi);
    // invalid when the header could not be read. Known for a picture that is too large too.
    QSize size() const;
    // Why the picture cannot be (or could not be) read; None while it can.
    Failure failure() const;

    // The whole picture scaled to exactly target (each side at least one pixel), without its
    // proportions being kept: the caller chooses them. Null when it cannot be decoded; failure()
    // then says why. Each reader decodes once: a second read gives a null picture.
    QImage read(const QSize &target);

    class Format;

private:
    bool stopped() const;

    Failure m_failure = Failure::None;
    StopFlag m_stop;
    QSize m_size;
    std::unique_ptr<Format> m_format;
};
