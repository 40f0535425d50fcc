#pragma once

#include "core/media/PictureHeaders.h"

#include <QFile>
#include <QIODevice>
#include <QList>

#include <atomic>
#include <memory>

// A picture file opened for reading by a decoder (Qt's image plugins, OpenJPEG), whose reads end
// as at the file's end once the owner of the read sets its stop flag. Every decoder in the
// process reads its file only through it, so a decode that is no longer wanted ends at the
// decoder's next read instead of running to its end. It may show a decoder only pieces of the
// file (readOnly), so that the decoder never sees what it would keep for nothing. Read-only,
// unbuffered, seekable; one thread.
class PictureFile : public QIODevice
{
public:
    PictureFile(const QString &path, std::shared_ptr<const std::atomic_bool> stop);

    // Opens the file; false when it cannot be read, and then the system's error in error, if
    // given.
    bool openFile(int *error = nullptr);
    // From now on, reads the pieces one after the other, as if the file held them alone (its
    // positions and size are theirs); empty: the whole file, as at first.
    void readOnly(const QList<PictureHeaders::Piece> &pieces);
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
    // Reads from the file at from, at most count bytes; what was read.
    qint64 readFile(char *data, qint64 from, qint64 count);

    QFile m_file;
    std::shared_ptr<const std::atomic_bool> m_stop;
    QList<PictureHeaders::Piece> m_pieces;
    qint64 m_piecesSize = 0;
    bool m_cut = false;
};
