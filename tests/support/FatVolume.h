#pragma once

#include <QString>
#include <QtGlobal>

// A FAT or exFAT volume, as a memory card or a USB stick holds, mounted empty on a folder
// through FUSE: FAT by fusefat on an image file, exFAT by exfat-fuse on a loop device over one.
// Neither keeps a change time of its own (it reads as the modification time, which a user may
// set back), and on FAT through FUSE a rename gives the file the moment of the rename as its
// modification time. Unmounted, its loop device let go and its image removed when the object
// goes. When this machine cannot have one (no FUSE, no loop device, not root, a tool missing),
// isSet() is false and reason() says why, for QSKIP.
class FatVolume
{
public:
    enum class Kind { Fat, ExFat };

    FatVolume(Kind kind, const QString &folder, qint64 bytes = 64 * 1024 * 1024);
    ~FatVolume();
    FatVolume(const FatVolume &) = delete;
    FatVolume &operator=(const FatVolume &) = delete;

    bool isSet() const { return m_set; }
    QString reason() const { return m_reason; }

private:
    bool mount(Kind kind);

    QString m_folder;
    QString m_image;
    QString m_loopDevice;
    bool m_set = false;
    QString m_reason;
};
