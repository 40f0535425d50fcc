#include "core/media/PictureFile.h"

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
    if (m_cut || stopped()) {
        m_cut = true;
        return 0;
    }
    return m_file.read(data, maxSize);
}

qint64 PictureFile::writeData(const char *, qint64)
{
    return -1;
}
