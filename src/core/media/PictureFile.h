#pragma once

#include <QFile>
#include <QIODevice>

#include <atomic>
#include <memory>

// A picture file opened for reading by a decoder (Qt's image plugins, OpenJPEG), whose reads end
// as at the file's end once the owner of the read sets its stop flag. Every decoder in the
// process reads its file only through it, so a decode that is no longer wanted ends at the
// decoder's next read instead of running to its end. Read-only, unbuffered, seekable; one thread.
class PictureFile : public QIODevice
{
public:
    PictureFile(const QString &path, std::shared_ptr<const std::atomic_bool> stop);

    // Opens the file; false when it cannot be read.
    bool openFile();
    // The open file's descriptor, for a helper process that reads the file itself.
    int handle() const { return m_file.handle(); }
    // Whether a read was refused because of the stop flag.
    bool cut() const { return m_cut; }
    bool stopped() const { return m_stop && m_stop->load(); }

    bool isSequential() const override { return false; }
    qint64 size() const override;
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    QFile m_file;
    std::shared_ptr<const std::atomic_bool> m_stop;
    bool m_cut = false;
};
