#include "core/store/ScreenshotStore.h"

#include "core/catalogue/DataFolder.h"
#include "core/platform/Shortage.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <future>
#include <system_error>
#include <vector>

namespace ScreenshotStore {

namespace {

// Whether a name from the catalogue names one item of a folder and nothing beyond it.
bool namesOneItem(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

} // namespace

QString folder()
{
    return DataFolder::paths().screenshotFolder;
}

bool nameLess(QStringView a, QStringView b)
{
    const int folded = a.compare(b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a.compare(b) < 0;
}

namespace {

// A name with its first 16 characters folded into two numbers, when they are ASCII (whose
// folding is the lower case): two such keys that differ order their names as nameLess
// does, and most names differ early, so most comparisons look at the keys alone.
struct SortKey
{
    quint64 head[2] = {0, 0};
    const QChar *name = nullptr;
    quint32 length = 0;
    bool exact = false; // the whole name is in the key
    bool ascii = true;  // its first 16 characters are ASCII: the key may be compared

    QStringView view() const { return QStringView(name, length); }
};

const int kKeyCharacters = 16;

void fold(SortKey &key)
{
    const qsizetype length = qMin<qsizetype>(key.length, kKeyCharacters);
    for (qsizetype k = 0; k < length; ++k) {
        char16_t unit = key.name[k].unicode();
        if (unit >= 0x80) {
            key.ascii = false;
            break;
        }
        if (unit >= 'A' && unit <= 'Z')
            unit += 'a' - 'A';
        // A name holds no null character, so a shorter name's key ends in zeros and comes
        // first, as a shorter name does.
        key.head[k / 8] |= quint64(unit) << (8 * (7 - k % 8));
    }
    key.exact = key.ascii && key.length <= kKeyCharacters;
}

bool keyLess(const SortKey &a, const SortKey &b)
{
    if (a.ascii && b.ascii) {
        if (a.head[0] != b.head[0])
            return a.head[0] < b.head[0];
        if (a.head[1] != b.head[1])
            return a.head[1] < b.head[1];
        if (a.exact && b.exact)
            return a.view().compare(b.view()) < 0;
    }
    return nameLess(a.view(), b.view());
}

// Puts the keys of names in the store's name order. A long list is folded and sorted in
// parts, on threads of their own, which are then merged.
void sortKeys(std::vector<SortKey> &keys)
{
    const qsizetype count = qsizetype(keys.size());
    const int parts = count < 8192 ? 1 : qBound(1, QThread::idealThreadCount(), 4);
    QList<qsizetype> bounds;
    for (int k = 0; k <= parts; ++k)
        bounds.append(count * k / parts);
    const auto sortPart = [&keys, &bounds](int k) {
        for (qsizetype i = bounds.at(k); i < bounds.at(k + 1); ++i)
            fold(keys[i]);
        std::sort(keys.begin() + bounds.at(k), keys.begin() + bounds.at(k + 1), keyLess);
    };
    std::vector<std::future<void>> sorting;
    for (int k = 1; k < parts; ++k) {
        try {
            sorting.push_back(std::async(std::launch::async, sortPart, k));
        } catch (const std::system_error &) {
            sortPart(k);
        }
    }
    sortPart(0);
    for (std::future<void> &part : sorting)
        part.get();
    for (int k = 1; k < parts; ++k)
        std::inplace_merge(keys.begin(),
                           keys.begin() + bounds.at(k),
                           keys.begin() + bounds.at(k + 1),
                           keyLess);
}

} // namespace

void sortByName(QStringList &names)
{
    std::vector<SortKey> keys(names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        keys[i].name = names.at(i).constData();
        keys[i].length = quint32(names.at(i).size());
    }
    sortKeys(keys);
    QStringList sorted;
    sorted.reserve(names.size());
    for (const SortKey &key : keys)
        sorted.append(key.view().toString());
    names = sorted;
}

QFileInfoList albumItems()
{
    const QString store = folder();
    if (store.isEmpty())
        return {};
    QStringList names = QDir(store).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    names.removeAll(QStringLiteral(".DS_Store"));
    sortByName(names);
    QFileInfoList items;
    items.reserve(names.size());
    const QDir storeDir(store);
    for (const QString &name : names)
        items.append(QFileInfo(storeDir, name));
    return items;
}

QString albumFolderPath(const QString &albumName)
{
    const QString store = folder();
    if (store.isEmpty() || !namesOneItem(albumName))
        return QString();
    return QDir(store).absoluteFilePath(albumName);
}

QString screenshotPath(const QString &albumName, const QString &screenshotName)
{
    const QString album = albumFolderPath(albumName);
    if (album.isEmpty() || !namesOneItem(screenshotName))
        return QString();
    return album + QLatin1Char('/') + screenshotName;
}

namespace {

// Whether the path, with every link resolved, lies inside the store at storeFolder.
bool insideStoreAt(const QString &path, const QString &storeFolder)
{
    const QString store = QFileInfo(storeFolder).canonicalFilePath();
    const QString target = QFileInfo(path).canonicalFilePath();
    if (store.isEmpty() || target.isEmpty())
        return false;
    return target == store || target.startsWith(store + QLatin1Char('/'));
}

} // namespace

bool insideStore(const QString &path)
{
    return insideStoreAt(path, folder());
}

QString existingAlbumFolder(const QString &albumName)
{
    // A link to the store itself would put an album's files among the album folders.
    const QString path = albumFolderPath(albumName);
    const bool usable =
            !path.isEmpty() && QFileInfo(path).isDir() && insideStore(path) &&
            QFileInfo(path).canonicalFilePath() != QFileInfo(folder()).canonicalFilePath();
    return usable ? path : QString();
}

FolderNames screenshotListing(const QString &albumFolder, const QString &storeFolder, bool *notNow)
{
    if (notNow)
        *notNow = false;
    const QString folder = QDir(albumFolder).absolutePath();
    if (!insideStoreAt(albumFolder, storeFolder) || !QFileInfo(albumFolder).isDir())
        return FolderNames(folder);
    DIR *dir = opendir(QFile::encodeName(albumFolder).constData());
    if (!dir) {
        if (notNow)
            *notNow = isShortage(errno);
        return FolderNames(folder);
    }
    const int dirFd = dirfd(dir);
    const QString prefix = folder + QLatin1Char('/');
    // The names as the file system gives them, each ended by a null character (which no
    // name holds), to be made one text at once.
    QByteArray given;
    qsizetype count = 0;
    while (const dirent *entry = readdir(dir)) {
        // Hidden items, "." and ".." among them, are not shown.
        if (entry->d_name[0] == '.')
            continue;
        // The listing tells most items' kind; a file system that does not is asked.
        unsigned char kind = entry->d_type;
        struct stat item;
        if (kind == DT_UNKNOWN) {
            if (fstatat(dirFd, entry->d_name, &item, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            kind = S_ISREG(item.st_mode)   ? DT_REG
                   : S_ISDIR(item.st_mode) ? DT_DIR
                   : S_ISLNK(item.st_mode) ? DT_LNK
                                           : DT_UNKNOWN;
        }
        if (kind == DT_LNK) {
            if (fstatat(dirFd, entry->d_name, &item, 0) != 0 ||
                !(S_ISREG(item.st_mode) || S_ISDIR(item.st_mode)) ||
                !insideStoreAt(prefix + QFile::decodeName(entry->d_name), storeFolder))
                continue;
        } else if (kind != DT_REG && kind != DT_DIR) {
            continue;
        }
        given.append(entry->d_name, qsizetype(std::strlen(entry->d_name)) + 1);
        ++count;
    }
    closedir(dir);

    // The names stay where they are in the text; only the places where they begin are sorted.
    const QString text = QFile::decodeName(given);
    std::vector<SortKey> keys;
    keys.reserve(count);
    for (qsizetype start = 0, end = 0; (end = text.indexOf(QChar(0), start)) >= 0;
         start = end + 1) {
        SortKey key;
        key.name = text.constData() + start;
        key.length = quint32(end - start);
        keys.push_back(key);
    }
    sortKeys(keys);
    QList<qsizetype> starts;
    starts.reserve(qsizetype(keys.size()));
    for (const SortKey &key : keys)
        starts.append(key.name - text.constData());
    return FolderNames(folder, text, starts);
}

QStringList screenshotNames(const QString &albumFolder)
{
    return screenshotListing(albumFolder, folder()).toList();
}

} // namespace ScreenshotStore
