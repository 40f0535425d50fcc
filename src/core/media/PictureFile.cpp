#include "core/media/PictureFile.h"

#include <algorithm>

PictureFile::PictureFile(const QString &path, std::shared_ptr<const std::atomic_bool> stop)
    : m_file(path)
    , m_stop(std::move(stop))
{}

bool PictureFile::openFile()
{
    if (!m_file.open(QIODevice::ReadOnly))
        return false;
    return open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void PictureFile::limitTo(qint64 msecs)
{
    m_limit = msecs;
    m_clock.start();
}

qint64 PictureFile::remaining() const
{
    if (m_limit < 0)
        return -1;
    return std::max<qint64>(0, m_limit - m_clock.elapsed());
}

qint64 PictureFile::size() const
{
    return m_file.size();
}

bool PictureFile::seek(qint64 pos)
{
    return QIODevice::seek(pos) && m_file.seek(pos);
}

qint64 PictureFile::readData(char *data, qint64 maxSize)
{
    // A refused read looks like the file's end: every decoder stops there and fails.
    if (m_cut || stopped() || remaining() == 0) {
        m_cut = true;
        return 0;
    }
    return m_file.read(data, maxSize);
}

qint64 PictureFile::writeData(const char *, qint64)
{
    return -1;
}
