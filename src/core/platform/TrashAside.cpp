#include "core/platform/TrashAside.h"

#include "core/platform/ChangeWatch.h"
#include "core/platform/FileStamp.h"
#include "core/platform/Trash.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <unistd.h>

using namespace FileCalls;

namespace {

using TrashAside::kAsidePrefix;
using TrashAside::kWriteBackPrefix;

// How many random names are tried for a file of ours under a private name.
constexpr int kNameTries = 16;
// When a name is numbered or shortened, what follows its last period stays at its end, if it is no
// longer than this; a longer one is taken as part of the name.
constexpr qsizetype kLongestExtension = 32;
// How many times a copy of a held file is made again when a write came to the file meanwhile.
constexpr int kCopyTries = 3;
// The folder in the home Trash that holds a note for each item under such a name.
const QByteArray kNoteFolder = QByteArrayLiteral(".vx-removing");

// The folder of the notes, in the home Trash; made when asked and missing. Not open when it cannot
// be had.
Fd noteFolder(bool make)
{
    const QString data = QFileInfo(Trash::homeTrash()).path();
    const Fd dataFolder(
            ::open(QFile::encodeName(data).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!dataFolder.isOpen())
        return Fd();
    if (make) {
        const Fd trash = ownFolder(dataFolder.get(), "Trash");
        return trash.isOpen() ? ownFolder(trash.get(), kNoteFolder) : Fd();
    }
    Fd notes(::openat(dataFolder.get(),
                      QByteArray("Trash/" + kNoteFolder).constData(),
                      O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (!notes.isOpen() || ::fstat(notes.get(), &st) != 0 || st.st_uid != ::getuid())
        return Fd();
    return notes;
}

QByteArray randomName(const char *prefix)
{
    return prefix + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
}

// Which folder a note was written for: its device and file number, as its target gives them
// before the path.
QByteArray folderIdentity(const struct stat &folder)
{
    return QByteArray::number(quint64(folder.st_dev), 16) + '.' +
           QByteArray::number(quint64(folder.st_ino), 16);
}

// What a note says: the path the item had, and the identity of its folder (empty in a note that
// holds none, which then never proves its folder).
struct Note
{
    QByteArray original;
    QByteArray folder;
    QByteArray name;
    QByteArray folderIdentity;
};

std::optional<Note> readNote(int notesFd, const QByteArray &note)
{
    QByteArray target(PATH_MAX, '\0');
    const ssize_t length =
            ::readlinkat(notesFd, note.constData(), target.data(), size_t(target.size()));
    if (length <= 0 || length >= target.size())
        return std::nullopt;
    target.truncate(length);
    Note read;
    read.original = target;
    if (!target.startsWith('/')) {
        const qsizetype colon = target.indexOf(':');
        read.folderIdentity = target.left(qMax(colon, qsizetype(0)));
        read.original = target.mid(colon + 1);
    }
    const qsizetype slash = read.original.lastIndexOf('/');
    if (!read.original.startsWith('/') || slash >= read.original.size() - 1)
        return std::nullopt;
    read.folder = read.original.left(qMax(slash, qsizetype(1)));
    read.name = read.original.mid(slash + 1);
    return read;
}

// Whether a note speaks of this very folder: its path, and its device and file number.
bool namesFolder(const Note &note, int folderFd)
{
    struct stat st;
    return !note.folderIdentity.isEmpty() && note.folder == pathOfOpen(folderFd) &&
           ::fstat(folderFd, &st) == 0 && folderIdentity(st) == note.folderIdentity;
}

// Writes the note of a private name, on the disk before anything takes that name. False, with
// errno set (EEXIST when a note of that name is there), when it cannot.
bool writeNote(int notesFd, const QByteArray &name, const QByteArray &text)
{
    if (::symlinkat(text.constData(), notesFd, name.constData()) != 0)
        return false;
    if (::fsync(notesFd) == 0)
        return true;
    const int error = errno;
    ::unlinkat(notesFd, name.constData(), 0);
    errno = error;
    return false;
}

// A note goes once nothing lies under its private name in its folder.
void dropNote(int notesFd, int folderFd, const QByteArray &name)
{
    const int error = errno;
    if (nothingAt(folderFd, name))
        ::unlinkat(notesFd, name.constData(), 0);
    errno = error;
}

// Renames the item held open at heldFd from the private name from in the folder to name, never
// over anything, with its times; where another item took name meanwhile, to the first free
// numbered name beside it, so that nothing of the user's stays under a private name. The name it
// took; empty, with errno set, when it took none.
QByteArray putBackNear(int folderFd, const QByteArray &from, const QByteArray &name, int heldFd)
{
    const long limit = ::fpathconf(folderFd, _PC_NAME_MAX);
    const qsizetype longestName = limit > 0 ? qsizetype(limit) : NAME_MAX;
    for (int number = 1; number <= TrashAside::kNumberedNames; ++number) {
        const QByteArray to = TrashAside::numberedName(name, number, longestName);
        if (to.isEmpty())
            break;
        if (renameHeld(folderFd, from, folderFd, to, heldFd) == 0)
            return to;
        if (errno != EEXIST)
            return QByteArray();
    }
    errno = EEXIST;
    return QByteArray();
}

// Puts back what a removal cut short (the application killed, the machine down) left aside in
// the folder under asideName, as its note in notesFd says: only what is provably such a leftover
// of ours, a regular file or a link of the user's under that naming, in the folder the note
// names, that no removal under way holds (a file locked; a link while any removal holds the note
// folder, which alone says it does not); under the name the note gives, never over anything (beside
// it, where that is taken), never through a link, with its times. Its note goes with it. False
// when it stays.
bool putBackAside(int folderFd, int notesFd, const QByteArray &asideName, bool alone)
{
    const std::optional<Note> note = readNote(notesFd, asideName);
    if (!note || note->folder != pathOfOpen(folderFd))
        return false;
    struct stat looked;
    if (::fstatat(folderFd, asideName.constData(), &looked, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    Fd item;
    if (S_ISREG(looked.st_mode)) {
        item = TrashAside::lockLeftover(folderFd, asideName);
    } else if (S_ISLNK(looked.st_mode) && alone) {
        item = Fd(::openat(folderFd, asideName.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    }
    struct stat held;
    struct stat st;
    if (!item.isOpen() || ::fstat(item.get(), &held) != 0 || held.st_uid != ::getuid() ||
        (held.st_mode & S_IFMT) != (looked.st_mode & S_IFMT) ||
        ::fstatat(folderFd, asideName.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !sameItem(st, held) || putBackNear(folderFd, asideName, note->name, item.get()).isEmpty())
        return false;
    ::unlinkat(notesFd, asideName.constData(), 0);
    return true;
}

// Clears the write-back that a removal cut short left in the folder under name: torn, or never
// looked at against its file, it is not the item, whose whole copy the Trash keeps. Only what a
// note of ours names in this very folder, a regular file of the user's whose lock is free, and
// only while no removal holds the note folder (alone), which no write-back is made without. Its
// note goes once nothing lies under the name.
void clearWriteBack(int folderFd, int notesFd, const QByteArray &name, bool alone)
{
    const std::optional<Note> note = readNote(notesFd, name);
    if (!alone || !note || !namesFolder(*note, folderFd))
        return;
    const Fd leftover = TrashAside::lockLeftover(folderFd, name);
    if (leftover.isOpen())
        removeOwn(folderFd, name, leftover.get());
    dropNote(notesFd, folderFd, name);
}

} // namespace

std::unique_ptr<AsideName>
AsideName::take(Fd notes, int folderFd, const QByteArray &name, int heldFd, bool *timesSet)
{
    const QByteArray folderPath = pathOfOpen(folderFd);
    struct stat folder;
    if (folderPath.isEmpty() || ::fstat(folderFd, &folder) != 0 || !notes.isOpen()) {
        errno = ENOTSUP;
        return nullptr;
    }
    const QByteArray noteText = folderIdentity(folder) + ':' + folderPath + '/' + name;
    // Locked for as long as it may lie aside, so that no put-back takes it meanwhile. Where
    // another program holds it locked, or the file system has no locks, a put-back could: the
    // item is then no longer the one under the private name, and stays.
    ::flock(heldFd, LOCK_EX | LOCK_NB);
    for (int attempt = 1; attempt <= kNameTries; ++attempt) {
        const QByteArray aside = randomName(kAsidePrefix);
        if (!writeNote(notes.get(), aside, noteText)) {
            if (errno == EEXIST)
                continue;
            return nullptr;
        }
        if (renameHeld(folderFd, name, folderFd, aside, heldFd, timesSet) == 0)
            return std::unique_ptr<AsideName>(
                    new AsideName(folderFd, aside, name, noteText, std::move(notes)));
        const int error = errno;
        ::unlinkat(notes.get(), aside.constData(), 0);
        errno = error;
        if (error != EEXIST)
            return nullptr;
    }
    errno = EBUSY;
    return nullptr;
}

AsideName::AsideName(int folderFd,
                     const QByteArray &name,
                     const QByteArray &original,
                     const QByteArray &noteText,
                     Fd notes)
    : m_folderFd(folderFd)
    , m_name(name)
    , m_original(original)
    , m_noteText(noteText)
    , m_notes(std::move(notes))
{}

AsideName::~AsideName()
{
    dropNote(m_notes.get(), m_folderFd, m_name);
}

QByteArray AsideName::putBack(int heldFd)
{
    const QByteArray back = putBackNear(m_folderFd, m_name, m_original, heldFd);
    if (back.isEmpty() || isHeldAt(m_folderFd, back, heldFd))
        return back;
    errno = ESTALE;
    return QByteArray();
}

QByteArray
AsideName::writeBack(int heldFd, ChangeWatch &watch, const std::function<void(qint64)> &eachPart)
{
    for (int attempt = 1; attempt <= kNameTries; ++attempt) {
        const QByteArray name = randomName(kWriteBackPrefix);
        // Named by its note before it is made, and by nothing else: a file of that name without
        // a note is none of ours.
        if (!writeNote(m_notes.get(), name, m_noteText)) {
            if (errno == EEXIST)
                continue;
            return QByteArray();
        }
        const auto noteGoes = qScopeGuard([&] { dropNote(m_notes.get(), m_folderFd, name); });
        const Fd written = TrashAside::copyUntouched(heldFd, watch, m_folderFd, name, eachPart);
        if (!written.isOpen()) {
            if (errno == EEXIST)
                continue;
            return QByteArray();
        }
        const QByteArray at = putBackNear(m_folderFd, name, m_original, written.get());
        if (at.isEmpty())
            removeOwn(m_folderFd, name, written.get());
        return at;
    }
    return QByteArray();
}

namespace TrashAside {

QByteArray numberedName(const QByteArray &name, int number, qsizetype room)
{
    if (number == 1 && name.size() <= room)
        return name;
    QByteArray stem = name;
    QByteArray extension;
    const qsizetype period = name.lastIndexOf('.');
    if (period > 0 && period < name.size() - 1 && name.size() - period <= kLongestExtension) {
        stem = name.left(period);
        extension = name.mid(period);
    }
    const QByteArray counter = number > 1 ? '.' + QByteArray::number(number) : QByteArray();
    qsizetype cut = qMin(stem.size(), room - counter.size() - extension.size());
    // A UTF-8 character's later bytes are 10xxxxxx: never cut before one.
    while (cut > 0 && cut < stem.size() && (uchar(stem.at(cut)) & 0xC0) == 0x80)
        --cut;
    if (cut <= 0)
        return QByteArray();
    return stem.left(cut) + counter + extension;
}

Fd copyUntouched(int heldFd,
                 ChangeWatch &watch,
                 int folderFd,
                 const QByteArray &name,
                 const std::function<void(qint64)> &eachPart)
{
    for (int attempt = 1; attempt <= kCopyTries; ++attempt) {
        // What came before this copy began is in the file as it is now.
        watch.take();
        struct stat began;
        if (::fstat(heldFd, &began) != 0)
            return Fd();
        CopyChecks checks;
        checks.afterPart = [&](qint64 copied) {
            // A write ends this copy as soon as it is known, rather than after the rest.
            if (watch.take().any()) {
                errno = ESTALE;
                return false;
            }
            if (eachPart)
                eachPart(copied);
            return true;
        };
        Fd copy = copyOpenFile(heldFd, folderFd, name, began, checks);
        if (copy.isOpen()) {
            struct stat now;
            if (!watch.take().any() && ::fstat(heldFd, &now) == 0 &&
                FileStamp::of(now) == FileStamp::of(began))
                return copy;
            removeOwn(folderFd, name, copy.get());
            errno = ESTALE;
        }
        if (errno != ESTALE)
            return Fd();
    }
    return Fd();
}

Fd holdNoteFolder()
{
    Fd notes = noteFolder(true);
    // Shared with other removals for as long as anything of one may lie under a private name: the
    // put-back of a link, the clearing of write-backs, and the start's taking away of the notes of
    // items it finds nowhere, wait until they hold the note folder alone.
    if (notes.isOpen())
        ::flock(notes.get(), LOCK_SH);
    return notes;
}

Fd lockLeftover(int folderFd, const QByteArray &name)
{
    Fd item(::openat(folderFd, name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    struct stat held;
    struct stat atName;
    if (!item.isOpen() || ::flock(item.get(), LOCK_EX | LOCK_NB) != 0 ||
        ::fstat(item.get(), &held) != 0 || !S_ISREG(held.st_mode) || held.st_uid != ::getuid() ||
        ::fstatat(folderFd, name.constData(), &atName, AT_SYMLINK_NOFOLLOW) != 0 ||
        !sameItem(atName, held))
        return Fd();
    return item;
}

void putBackIn(int folderFd)
{
    const QList<QByteArray> asideNames = namesIn(folderFd, kAsidePrefix);
    const QList<QByteArray> writeBacks = namesIn(folderFd, kWriteBackPrefix);
    if (asideNames.isEmpty() && writeBacks.isEmpty())
        return;
    const Fd notes = noteFolder(false);
    if (!notes.isOpen())
        return;
    // Let go when the notes are closed, at the end.
    const bool alone = ::flock(notes.get(), LOCK_EX | LOCK_NB) == 0;
    for (const QByteArray &asideName : asideNames)
        putBackAside(folderFd, notes.get(), asideName, alone);
    for (const QByteArray &writeBack : writeBacks)
        clearWriteBack(folderFd, notes.get(), writeBack, alone);
}

void putBackAll()
{
    const Fd notes = noteFolder(false);
    if (!notes.isOpen())
        return;
    const bool alone = ::flock(notes.get(), LOCK_EX | LOCK_NB) == 0;
    for (const QByteArray &name : namesIn(notes.get(), kAsidePrefix)) {
        const std::optional<Note> note = readNote(notes.get(), name);
        if (!note)
            continue;
        // A folder that does not open now (a volume not mounted, a folder renamed away) may open
        // at a later start: its note stays.
        const Fd folder(::open(note->folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!folder.isOpen() || putBackAside(folder.get(), notes.get(), name, alone))
            continue;
        // Held alone, no removal has anything aside: nothing under the private name in the very
        // folder the note was written for is an item whose removal ended before its note could go.
        if (alone && namesFolder(*note, folder.get()) && nothingAt(folder.get(), name))
            ::unlinkat(notes.get(), name.constData(), 0);
    }
    for (const QByteArray &name : namesIn(notes.get(), kWriteBackPrefix)) {
        const std::optional<Note> note = readNote(notes.get(), name);
        const Fd folder(note ? ::open(note->folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC)
                             : -1);
        if (folder.isOpen())
            clearWriteBack(folder.get(), notes.get(), name, alone);
    }
}

} // namespace TrashAside
