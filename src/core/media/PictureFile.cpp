#include "core/media/PictureFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

PictureFile::PictureFile(const QString &path, std::shared_ptr<const std::atomic_bool> stop)
    : m_file(path)
    , m_stop(std::move(stop))
{}

bool PictureFile::openFile(int *error)
{
    // Opened here rather than by QFile, which keeps the system's error to itself: a file that
    // cannot be opened for want of a descriptor or of memory is not one that cannot be read.
    const int fd = ::open(QFile::encodeName(m_file.fileName()).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = errno;
        return false;
    }
    if (!m_file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (error)
            *error = EIO;
        return false;
    }
    return open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void PictureFile::readOnly(const QList<PictureHeaders::Piece> &pieces)
{
    m_pieces = pieces;
    m_piecesSize = 0;
    for (const PictureHeaders::Piece &piece : pieces)
        m_piecesSize += piece.bytes.isEmpty() ? piece.length : piece.bytes.size();
}

qint64 PictureFile::size() const
{
    return m_pieces.isEmpty() ? m_file.size() : m_piecesSize;
}

bool PictureFile::seek(qint64 pos)
{
    if (!m_pieces.isEmpty())
        return pos <= m_piecesSize && QIODevice::seek(pos);
    return QIODevice::seek(pos) && m_file.seek(pos);
}

qint64 PictureFile::readFile(char *data, qint64 from, qint64 count)
{
    if (m_file.pos() != from && !m_file.seek(from))
        return -1;
    return m_file.read(data, count);
}

qint64 PictureFile::readData(char *data, qint64 maxSize)
{
    // A refused read looks like the file's end: every decoder stops there and fails.
    if (m_cut || stopped()) {
        m_cut = true;
        return 0;
    }
    if (m_pieces.isEmpty())
        return m_file.read(data, maxSize);
    // The pieces that the reader's position falls into, as far as the read goes.
    qint64 at = pos();
    qint64 done = 0;
    qint64 start = 0;
    for (const PictureHeaders::Piece &piece : std::as_const(m_pieces)) {
        const qint64 length = piece.bytes.isEmpty() ? piece.length : piece.bytes.size();
        if (done == maxSize)
            break;
        if (at < start + length) {
            const qint64 offset = at - start;
            const qint64 count = std::min(length - offset, maxSize - done);
            qint64 read = count;
            if (piece.bytes.isEmpty())
                read = readFile(data + done, piece.from + offset, count);
            else
                std::memcpy(data + done, piece.bytes.constData() + offset, size_t(count));
            if (read < 0)
                return done > 0 ? done : -1;
            done += read;
            at += read;
            // A file shorter than its pieces say ends the reading there.
            if (read < count)
                break;
        }
        start += length;
    }
    return done;
}

qint64 PictureFile::writeData(const char *, qint64)
{
    return -1;
}
