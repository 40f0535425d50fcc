#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One named file type: the text form of an entry is its name.
struct FileType
{
    QString Name;
    QString Extensions; // each with its leading ".", joined by ";"
    QString MacType;
    QString MacCreator;

    QStringList extensionList() const;
    // True when the file name ends in one of the extensions, whatever the letter case.
    bool matches(const QString &fileName) const;
    operator QString() const { return Name; }
};

using FileTypeList = QList<const FileType *>;

// The fixed table of named file types that tells the drop zones and the open dialogs
// which files to take. Built once at start-up, read-only afterwards.
class FileTypes
{
public:
    static void _Initialize();

    static const FileType &Video3gpp();
    static const FileType &Video3gpp2();
    static const FileType &VideoAvi();
    static const FileType &VideoFlc();
    static const FileType &VideoMp4();
    static const FileType &VideoMpeg();
    static const FileType &VideoMsvideo();
    static const FileType &VideoQuicktime();
    static const FileType &VideoSdVideo();
    static const FileType &VideoXDv();
    static const FileType &VideoXM4v();
    static const FileType &VideoXMpeg();
    static const FileType &VideoXMsAsf();
    static const FileType &VideoXMsAsx();
    static const FileType &VideoXMsWm();
    static const FileType &VideoXMsWmv();
    static const FileType &VideoXMsWmx();
    static const FileType &VideoXMsWvx();
    static const FileType &VideoXMsvideo();
    static const FileType &ImageJpeg();
    static const FileType &ImageJpeg2000();
    static const FileType &ImagePng();
    static const FileType &ImageTiff();
    static const FileType &ImageXBmp();
    static const FileType &ImageXJpeg2000Image();
    static const FileType &ImageXPng();
    static const FileType &ImageXTiff();
    static const FileType &VideoMkv();
    static const FileType &ImagePDF();
    static const FileType &VideoSwf();
    static const FileType &VideoFlv();
    static const FileType &VideoDivx();

    // The whole table in creation order (34 entries, the two special ones first).
    static FileTypeList all();
    // The registry: the entry of a name, or none.
    static const FileType *byName(const QString &name);

    // The accept sets of the drop zones.
    static FileTypeList mainDropZoneTypes();     // import without an automatic screenshot
    static FileTypeList autoShotDropZoneTypes(); // import with an automatic screenshot
    static FileTypeList movieDropZoneTypes();    // movie zones of the import window and editor
    static FileTypeList screenshotDropZoneTypes();

    // The filter text of the movie open dialogs: 22 video names joined by ";".
    static QString openDialogFilter();
    // The same filter as a file dialog's name filter ("Movies (*.3gp *.3gpp ...)").
    static QString dialogNameFilter(const QString &filterText, const QString &label);

    // True when the file matches one of the entries.
    static bool accepts(const FileTypeList &types, const QString &fileName);
};
