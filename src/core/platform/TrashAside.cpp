#include "core/platform/TrashAside.h"

#include "core/platform/Trash.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <unistd.h>

using namespace FileCalls;

namespace {

// The private name an item is taken aside under, followed by a random number; and how many such
// names are tried.
const QByteArray kAsidePrefix = QByteArrayLiteral(".vx-removing-");
constexpr int kAsideTries = 16;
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

// Puts back what a removal cut short (the application killed, the machine down) left aside in
// the folder under asideName, as its note in notesFd says: only what is provably such a leftover
// of ours, a regular file or a link of the user's under that naming, in the folder the note
// names, that no removal under way holds (a file locked; a link while any removal holds the note
// folder, which alone says it does not); under the name the note gives, only when nothing is
// there, never through a link, with its times. Its note goes with it. False when it stays.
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
        item = Fd(::openat(
                folderFd, asideName.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
        if (!item.isOpen() || ::flock(item.get(), LOCK_EX | LOCK_NB) != 0)
            return false;
    } else if (S_ISLNK(looked.st_mode) && alone) {
        item = Fd(::openat(folderFd, asideName.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    }
    struct stat held;
    struct stat st;
    if (!item.isOpen() || ::fstat(item.get(), &held) != 0 || held.st_uid != ::getuid() ||
        (held.st_mode & S_IFMT) != (looked.st_mode & S_IFMT) ||
        ::fstatat(folderFd, asideName.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !sameItem(st, held) ||
        renameHeld(folderFd, asideName, folderFd, note->name, item.get()) != 0)
        return false;
    ::unlinkat(notesFd, asideName.constData(), 0);
    return true;
}

} // namespace

std::unique_ptr<AsideName>
AsideName::take(int folderFd, const QByteArray &name, int heldFd, bool *timesSet)
{
    const QByteArray folderPath = pathOfOpen(folderFd);
    struct stat folder;
    Fd notes = noteFolder(true);
    if (folderPath.isEmpty() || ::fstat(folderFd, &folder) != 0 || !notes.isOpen()) {
        errno = ENOTSUP;
        return nullptr;
    }
    const QByteArray noteText = folderIdentity(folder) + ':' + folderPath + '/' + name;
    // Shared with other removals for as long as anything of this one may lie aside: the put-back
    // of a link, and the start's taking away of the notes of items it finds nowhere, wait until
    // they hold the note folder alone.
    ::flock(notes.get(), LOCK_SH);
    for (int attempt = 1; attempt <= kAsideTries; ++attempt) {
        const QByteArray aside =
                kAsidePrefix + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
        if (::symlinkat(noteText.constData(), notes.get(), aside.constData()) != 0) {
            if (errno == EEXIST)
                continue;
            return nullptr;
        }
        if (::fsync(notes.get()) == 0 &&
            renameHeld(folderFd, name, folderFd, aside, heldFd, timesSet) == 0)
            return std::unique_ptr<AsideName>(
                    new AsideName(folderFd, aside, name, std::move(notes)));
        const int error = errno;
        ::unlinkat(notes.get(), aside.constData(), 0);
        errno = error;
        if (error != EEXIST)
            return nullptr;
    }
    errno = EBUSY;
    return nullptr;
}

AsideName::AsideName(int folderFd, const QByteArray &name, const QByteArray &original, Fd notes)
    : m_folderFd(folderFd)
    , m_name(name)
    , m_original(original)
    , m_notes(std::move(notes))
{}

AsideName::~AsideName()
{
    const int error = errno;
    if (nothingAt(m_folderFd, m_name))
        ::unlinkat(m_notes.get(), m_name.constData(), 0);
    errno = error;
}

bool AsideName::putBack(int heldFd)
{
    struct stat atName;
    struct stat held;
    return renameHeld(m_folderFd, m_name, m_folderFd, m_original, heldFd) == 0 &&
           ::fstatat(m_folderFd, m_original.constData(), &atName, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstat(heldFd, &held) == 0 && sameItem(atName, held);
}

AsideName::WrittenBack AsideName::writeBack(int heldFd, const struct stat &as)
{
    const Fd written = copyOpenFile(heldFd, m_folderFd, m_name, as);
    if (!written.isOpen())
        return WrittenBack::Failed;
    return putBack(written.get()) ? WrittenBack::AtName : WrittenBack::Elsewhere;
}

namespace TrashAside {

void putBackIn(int folderFd)
{
    const QList<QByteArray> asideNames = namesIn(folderFd, kAsidePrefix);
    if (asideNames.isEmpty())
        return;
    const Fd notes = noteFolder(false);
    if (!notes.isOpen())
        return;
    // Let go when the notes are closed, at the end.
    const bool alone = ::flock(notes.get(), LOCK_EX | LOCK_NB) == 0;
    for (const QByteArray &asideName : asideNames)
        putBackAside(folderFd, notes.get(), asideName, alone);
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
        struct stat st;
        if (alone && !note->folderIdentity.isEmpty() && ::fstat(folder.get(), &st) == 0 &&
            folderIdentity(st) == note->folderIdentity && nothingAt(folder.get(), name))
            ::unlinkat(notes.get(), name.constData(), 0);
    }
}

} // namespace TrashAside
