/*
 * Builds the table of named file types from a constant array on first use and hands the entries
 * out by fixed row or by name. The entries live in a static registry. Every accessor goes through
 * entry(), and byName() makes the same check, so either one runs _Initialize() when the registry
 * is not yet built and no caller has to call it first. The drop-zone lists and the dialog filter
 * are made from the accessors. dialogNameFilter() then turns a ';'-joined list of names back into
 * '*' patterns through byName().
 */
#include "core/media/FileTypes.h"

#include <QHash>

#include <array>

namespace {

struct Row
{
    const char *name;
    const char *extensions;
    const char *macType;
    const char *macCreator;
};

// In creation order: the two special entries, then the 32 with accessors.
constexpr std::array<Row, 34> kTable{{
        {"special/any", "????", "????", ""},
        {"special/folder", "", "fold", "MACS"},
        {"video/3gpp", ".3gp;.3gpp", "3gpp", "TVOD"},
        {"video/3gpp2", ".3g2;.3gp2", "3gp2", "TVOD"},
        {"video/avi", ".avi;.vfw;.avi", "VfW ", "TVOD"},
        {"video/flc", ".flc;.fli;.cel", "FLI ", "TVOD"},
        {"video/mp4", ".mp4", "mpg4", "TVOD"},
        {"video/mpeg",
         ".mpe;.mpeg;.mpg;.m1s;.m1v;.m1a;.m75;.m15;.mp2;.mpm;.mpv;.mpa",
         "MPEG",
         "TVOD"},
        {"video/msvideo", ".avi;.vfw;.avi", "VfW ", "TVOD"},
        {"video/quicktime", ".moov;.mov;.qt;.mqv", "MooV", "TVOD"},
        {"video/sd-video", ".sdv", "sdv ", "TVOD"},
        {"video/x-dv", ".dv;.dif", "dvc!", "TVOD"},
        {"video/x-m4v", ".m4v", "M4V ", "hook"},
        {"video/x-mpeg", ".mpeg;.mpg;.m1s;.m1v;.m1a;.m75;.m15;.mp2;.mpm;.mpv;.mpa", "MPEG", "TVOD"},
        {"video/x-ms-asf", ".wmv;.wma;.wm;.asf;.ass;.wvx;.wmx;.wax;.asx", "ASF_", "TVOD"},
        {"video/x-ms-asx", ".wmv;.wma;.wm;.asf;.ass;.wvx;.wmx;.wax;.asx", "ASF_", "TVOD"},
        {"video/x-ms-wm", ".wmv;.wma;.wm;.asf;.ass;.wvx;.wmx;.wax;.asx", "ASF_", "TVOD"},
        {"video/x-ms-wmv", ".wmv;.wma;.wm;.asf;.ass;.wvx;.wmx;.wax;.asx", "ASF_", "TVOD"},
        {"video/x-ms-wmx", ".wmv;.wma;.wm;.asf;.ass;.wvx;.wmx;.wax;.asx", "ASF_", "TVOD"},
        {"video/x-ms-wvx", ".wmv;.wma;.wm;.asf;.ass;.wvx;.wmx;.wax;.asx", "ASF_", "TVOD"},
        {"video/x-msvideo", ".avi;.vfw;.avi", "VfW ", "TVOD"},
        {"image/jpeg", ".jfif;.jpe;.jpeg;.jpg", "JPEG", "prvw"},
        {"image/jpeg2000", ".jp2", "jp2 ", "ogle"},
        {"image/png", ".png", "PNGf", "ogle"},
        {"image/tiff", ".jfx;.tif;.tiff", "TIFF", "????"},
        {"image/x-bmp", ".bmp;.dib", "BMPf", "ogle"},
        {"image/x-jpeg2000-image", ".jp2", "jp2 ", "ogle"},
        {"image/x-png", ".png", "PNGf", "ogle"},
        {"image/x-tiff", ".tif;.tiff", "TIFF", "ogle"},
        {"video/mkv", ".mkv", "MKV", ""},
        {"Image/PDF", ".pdf", "PDF", ""},
        {"video/swf", ".swf", "SWF", ""},
        {"video/flv", ".flv", "FLV", ""},
        {"video/divx", ".divx", "DIVX", ""},
}};

// The QString form of kTable: entries follows kTable row for row, so a row number means the same
// in both, and byName points into entries.
struct Registry
{
    std::array<FileType, kTable.size()> entries;
    // Keyed by the exact Name, letter case included; no two names in kTable are equal, so no
    // insert replaces another.
    QHash<QString, const FileType *> byName;
    bool built = false;
};

// A function-local static, so the registry is there on the first call whatever order other files'
// statics are made in.
Registry &registry()
{
    static Registry r;
    return r;
}

// The row is a kTable index below kTable.size(). Rows 0 and 1 are the special entries: they have
// no accessor and are reached only through all() or byName().
const FileType &entry(int row)
{
    Registry &r = registry();
    if (!r.built)
        FileTypes::_Initialize();
    return r.entries[row];
}

} // namespace

// Splits on ';' and drops empty pieces, so special/folder gives an empty list; repeated pieces,
// such as the second ".avi" of video/avi, are kept.
QStringList FileType::extensionList() const
{
    return Extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// The name must be longer than the extension, so ".mp4" alone matches nothing, while "a.mp4" and
// "A.MP4" both match.
bool FileType::matches(const QString &fileName) const
{
    const QStringList extensions = extensionList();
    for (const QString &extension : extensions) {
        if (extension.startsWith(QLatin1Char('.')) && fileName.length() > extension.length() &&
            fileName.endsWith(extension, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Returns at once once built, so repeated calls add nothing. Each entry is filled in place in the
// static array, which never moves, so the addresses put in byName stay valid.
void FileTypes::_Initialize()
{
    Registry &r = registry();
    if (r.built)
        return;
    for (size_t i = 0; i < kTable.size(); ++i) {
        FileType &type = r.entries[i];
        type.Name = QString::fromLatin1(kTable[i].name);
        type.Extensions = QString::fromLatin1(kTable[i].extensions);
        type.MacType = QString::fromLatin1(kTable[i].macType);
        type.MacCreator = QString::fromLatin1(kTable[i].macCreator);
        r.byName.insert(type.Name, &type);
    }
    r.built = true;
}

// Each accessor returns a fixed kTable row, counted from the two special entries, so 2 is
// video/3gpp; a row added or moved in kTable shifts these numbers.
const FileType &FileTypes::Video3gpp()
{
    return entry(2);
}
const FileType &FileTypes::Video3gpp2()
{
    return entry(3);
}
const FileType &FileTypes::VideoAvi()
{
    return entry(4);
}
const FileType &FileTypes::VideoFlc()
{
    return entry(5);
}
const FileType &FileTypes::VideoMp4()
{
    return entry(6);
}
const FileType &FileTypes::VideoMpeg()
{
    return entry(7);
}
const FileType &FileTypes::VideoMsvideo()
{
    return entry(8);
}
const FileType &FileTypes::VideoQuicktime()
{
    return entry(9);
}
const FileType &FileTypes::VideoSdVideo()
{
    return entry(10);
}
const FileType &FileTypes::VideoXDv()
{
    return entry(11);
}
const FileType &FileTypes::VideoXM4v()
{
    return entry(12);
}
const FileType &FileTypes::VideoXMpeg()
{
    return entry(13);
}
const FileType &FileTypes::VideoXMsAsf()
{
    return entry(14);
}
const FileType &FileTypes::VideoXMsAsx()
{
    return entry(15);
}
const FileType &FileTypes::VideoXMsWm()
{
    return entry(16);
}
const FileType &FileTypes::VideoXMsWmv()
{
    return entry(17);
}
const FileType &FileTypes::VideoXMsWmx()
{
    return entry(18);
}
const FileType &FileTypes::VideoXMsWvx()
{
    return entry(19);
}
const FileType &FileTypes::VideoXMsvideo()
{
    return entry(20);
}
const FileType &FileTypes::ImageJpeg()
{
    return entry(21);
}
const FileType &FileTypes::ImageJpeg2000()
{
    return entry(22);
}
const FileType &FileTypes::ImagePng()
{
    return entry(23);
}
const FileType &FileTypes::ImageTiff()
{
    return entry(24);
}
const FileType &FileTypes::ImageXBmp()
{
    return entry(25);
}
const FileType &FileTypes::ImageXJpeg2000Image()
{
    return entry(26);
}
const FileType &FileTypes::ImageXPng()
{
    return entry(27);
}
const FileType &FileTypes::ImageXTiff()
{
    return entry(28);
}
const FileType &FileTypes::VideoMkv()
{
    return entry(29);
}
// Row 30 is named "Image/PDF" with a capital I, so byName() finds it only with that spelling.
const FileType &FileTypes::ImagePDF()
{
    return entry(30);
}
const FileType &FileTypes::VideoSwf()
{
    return entry(31);
}
const FileType &FileTypes::VideoFlv()
{
    return entry(32);
}
const FileType &FileTypes::VideoDivx()
{
    return entry(33);
}

// Holds pointers into the registry in kTable order, the two special entries included.
FileTypeList FileTypes::all()
{
    FileTypeList list;
    for (int i = 0; i < int(kTable.size()); ++i)
        list.append(&entry(i));
    return list;
}

// An unknown name, or one in another letter case, gives nullptr.
const FileType *FileTypes::byName(const QString &name)
{
    Registry &r = registry();
    if (!r.built)
        _Initialize();
    return r.byName.value(name, nullptr);
}

// Every one of the 23 video entries in row order, and no image or special entry.
FileTypeList FileTypes::mainDropZoneTypes()
{
    return {&Video3gpp(),   &Video3gpp2(),   &VideoAvi(),       &VideoFlc(),      &VideoMp4(),
            &VideoMpeg(),   &VideoMsvideo(), &VideoQuicktime(), &VideoSdVideo(),  &VideoXDv(),
            &VideoXM4v(),   &VideoXMpeg(),   &VideoXMsAsf(),    &VideoXMsAsx(),   &VideoXMsWm(),
            &VideoXMsWmv(), &VideoXMsWmx(),  &VideoXMsWvx(),    &VideoXMsvideo(), &VideoMkv(),
            &VideoSwf(),    &VideoFlv(),     &VideoDivx()};
}

// Leaves out flc, sd-video, swf and flv; accepts() gives the same answer whatever the order.
FileTypeList FileTypes::autoShotDropZoneTypes()
{
    // In the order the automatic-screenshot zone registers them.
    return {&Video3gpp(),
            &Video3gpp2(),
            &VideoMp4(),
            &VideoQuicktime(),
            &VideoXDv(),
            &VideoXM4v(),
            &VideoMkv(),
            &VideoAvi(),
            &VideoMpeg(),
            &VideoXMpeg(),
            &VideoMsvideo(),
            &VideoXMsAsf(),
            &VideoXMsAsx(),
            &VideoXMsWm(),
            &VideoXMsWmv(),
            &VideoXMsWmx(),
            &VideoXMsWvx(),
            &VideoXMsvideo(),
            &VideoDivx()};
}

// Every video entry except mkv and divx: 21 in all.
FileTypeList FileTypes::movieDropZoneTypes()
{
    return {&Video3gpp(),   &Video3gpp2(),   &VideoAvi(),       &VideoFlc(),      &VideoMp4(),
            &VideoMpeg(),   &VideoMsvideo(), &VideoQuicktime(), &VideoSdVideo(),  &VideoXDv(),
            &VideoXM4v(),   &VideoXMpeg(),   &VideoXMsAsf(),    &VideoXMsAsx(),   &VideoXMsWm(),
            &VideoXMsWmv(), &VideoXMsWmx(),  &VideoXMsWvx(),    &VideoXMsvideo(), &VideoSwf(),
            &VideoFlv()};
}

// The eight image entries and the PDF entry, so a ".pdf" file is taken here.
FileTypeList FileTypes::screenshotDropZoneTypes()
{
    return {&ImageJpeg(),
            &ImageJpeg2000(),
            &ImagePng(),
            &ImageTiff(),
            &ImageXBmp(),
            &ImageXJpeg2000Image(),
            &ImageXPng(),
            &ImageXTiff(),
            &ImagePDF()};
}

// The names of mainDropZoneTypes() without divx, joined as "video/3gpp;video/3gpp2;...". They are
// names, not patterns; dialogNameFilter() makes the patterns from them.
QString FileTypes::openDialogFilter()
{
    const FileTypeList types = {
            &Video3gpp(),   &Video3gpp2(),   &VideoAvi(),       &VideoFlc(),      &VideoMp4(),
            &VideoMpeg(),   &VideoMsvideo(), &VideoQuicktime(), &VideoSdVideo(),  &VideoXDv(),
            &VideoXM4v(),   &VideoXMpeg(),   &VideoXMsAsf(),    &VideoXMsAsx(),   &VideoXMsWm(),
            &VideoXMsWmv(), &VideoXMsWmx(),  &VideoXMsWvx(),    &VideoXMsvideo(), &VideoMkv(),
            &VideoSwf(),    &VideoFlv()};
    QStringList names;
    for (const FileType *type : types)
        names.append(type->Name);
    return names.join(QLatin1Char(';'));
}

QString FileTypes::dialogNameFilter(const QString &filterText, const QString &label)
{
    QStringList patterns;
    const QStringList names = filterText.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &name : names) {
        const FileType *type = byName(name);
        if (!type)
            continue;
        for (const QString &extension : type->extensionList()) {
            const QString pattern = QLatin1Char('*') + extension;
            if (!patterns.contains(pattern))
                patterns.append(pattern);
        }
    }
    return label + QLatin1String(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// Null pointers in the list are skipped, and an empty list takes no file.
bool FileTypes::accepts(const FileTypeList &types, const QString &fileName)
{
    for (const FileType *type : types) {
        if (type && type->matches(fileName))
            return true;
    }
    return false;
}
