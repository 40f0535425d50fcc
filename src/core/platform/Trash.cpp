#include "core/platform/Trash.h"

#include "core/platform/ChangeWatch.h"
#include "core/platform/Clock.h"
#include "core/platform/FileCalls.h"
#include "core/platform/FileStamp.h"
#include "core/platform/FileSystemRef.h"
#include "core/platform/LongWork.h"
#include "core/platform/ReadLease.h"
#include "core/platform/TrashAside.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace FileCalls;

namespace {

// What follows a trashed item's name in its record's name.
constexpr char kRecordEndingText[] = ".trashinfo";
const QByteArray kRecordEnding(kRecordEndingText);
using TrashAside::kPartPrefix;
static_assert(sizeof(kPartPrefix) <= sizeof(kRecordEndingText));
// A record larger than this is none of ours.
constexpr qint64 kLargestRecord = 64 * 1024;
// How long an empty record may stay reserved before it counts as a leftover of a move cut short:
// whoever reserves a record writes it at once.
constexpr time_t kReservationLifetimeSeconds = 10 * 60;

Trash::CopyObserver &copyObserver()
{
    static Trash::CopyObserver observer;
    return observer;
}

void observe(Trash::CopyStep step, qint64 copied)
{
    if (const Trash::CopyObserver &observer = copyObserver())
        observer(step, copied);
}

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

QString joined(const QString &folder, const QString &name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// An absolute path without "." or ".." parts and without a trailing "/", so that it names
// one item whatever the current folder and whatever links lie on the way (a trailing "/"
// would name what a link points to instead of the link).
bool isPlainAbsolute(const QString &path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || path.contains(QChar(0)))
        return false;
    const QStringList parts = path.split(QLatin1Char('/'));
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    return true;
}

// The folder a path lies in, with every link resolved; empty when it is not there.
QString realFolderOf(const QString &path)
{
    return QFileInfo(QFileInfo(path).path()).canonicalFilePath();
}

// A Trash ready to take items: its files/ and info/ folders open.
struct OpenTrash
{
    QString folder;
    // The top of the volume whose Trash it is, which its records' paths are relative to;
    // empty for the home Trash, whose records hold absolute paths.
    QString topdir;
    Fd files;
    Fd info;
};

std::optional<OpenTrash> openTrash(const Fd &trash, const QString &folder, const QString &topdir)
{
    if (!trash.isOpen())
        return std::nullopt;
    OpenTrash opened{
            folder, topdir, ownFolder(trash.get(), "files"), ownFolder(trash.get(), "info")};
    if (!opened.files.isOpen() || !opened.info.isOpen())
        return std::nullopt;
    return std::optional<OpenTrash>(std::move(opened));
}

// The user's data folder by the XDG base directory rules: $XDG_DATA_HOME when it is an
// absolute path, else ~/.local/share. A relative value is ignored, never read against the
// current folder, which would put the Trash wherever the application was started.
QString dataHome()
{
    const QString set = QFile::decodeName(qgetenv("XDG_DATA_HOME"));
    if (QDir::isAbsolutePath(set))
        return QDir::cleanPath(set);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

// The home Trash, made when missing. Without its data folder (~/.local/share) there is no
// Trash for the desktop to show, so that is made too.
std::optional<OpenTrash> openHomeTrash()
{
    const QString data = dataHome();
    if (!QDir().mkpath(data))
        return std::nullopt;
    const Fd dataFolder(::open(encoded(data).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!dataFolder.isOpen())
        return std::nullopt;
    return openTrash(ownFolder(dataFolder.get(), "Trash"), Trash::homeTrash(), QString());
}

// The Trash of the volume whose top folder is topdir: the user's folder in an
// administrator's shared .Trash, or the user's own .Trash-<uid>. A shared .Trash counts only
// as a real folder with the sticky bit, which keeps users from taking each other's folders.
std::optional<OpenTrash> openVolumeTrash(const QString &topdir)
{
    // Only reached through, never listed: a top the user may not list still has a Trash.
    const Fd top(::open(encoded(topdir).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!top.isOpen())
        return std::nullopt;
    const QByteArray uid = QByteArray::number(::getuid());

    const Fd shared(::openat(top.get(), ".Trash", O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (shared.isOpen() && ::fstat(shared.get(), &st) == 0 && (st.st_mode & S_ISVTX)) {
        std::optional<OpenTrash> trash =
                openTrash(ownFolder(shared.get(), uid),
                          joined(topdir, QStringLiteral(".Trash/") + QString::fromLatin1(uid)),
                          topdir);
        if (trash)
            return trash;
    }
    const QByteArray own = QByteArrayLiteral(".Trash-") + uid;
    return openTrash(ownFolder(top.get(), own), joined(topdir, QString::fromLatin1(own)), topdir);
}

// The name an item takes in files/ at its try number (1 for its own name), shortened when its
// record's name would be longer than the file system allows: the record keeps the whole path.
QByteArray nameInTrash(const QByteArray &name, int number, qsizetype longestName)
{
    return TrashAside::numberedName(name, number, longestName - kRecordEnding.size());
}

QByteArray recordText(const QString &recordedPath)
{
    return QByteArrayLiteral("[Trash Info]\nPath=") + encoded(recordedPath).toPercentEncoding("/") +
           QByteArrayLiteral("\nDeletionDate=") +
           Clock::now().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).toLatin1() + '\n';
}

// Whether an item is still as it was looked at (FileStamp), where the file system keeps a change
// time of its own (FAT and exFAT do not: there the watch below is what sees a write whose date
// was put back).
bool unchanged(const struct stat &now, const struct stat &before)
{
    return FileStamp::of(now) == FileStamp::of(before);
}

// The item a copy was made of, held open from before its first byte was read until it is
// removed, by which its removal knows it; a file with its watch and, where the system grants one,
// its read lease (TrashAside.h), a link (which is never rewritten in place) without.
struct HeldItem
{
    Fd file;
    std::optional<ChangeWatch> watch;
    // A file's copy, open and locked until it has its name.
    Fd copy;
    // Let go before the file is closed.
    std::optional<ReadLease> lease;

    // Whether a program asked to open the file for writing while its lease is held.
    bool openedForWriting() const { return lease && lease->broken(); }
    // Lets the lease go once the move is done with the file but for its clean-up, which needs
    // none: a program that waits on it goes on meanwhile.
    void letGo()
    {
        if (lease)
            lease->letGo();
    }
    // Whether anything came to the file since it was last looked at: what its watch saw, or a
    // program that asked to open it for writing.
    bool touched() { return (watch && watch->take().any()) || openedForWriting(); }
};

// Copies the item (a file, or a link as the link), as item describes it, to a new item to in
// toFd; never over anything (EEXIST). Runs off the window's thread. Returns the item itself,
// held open, watched and leased where it can be; nothing, with errno set, when a program holds
// the file open for writing (ETXTBSY: nothing is copied then), when the copy cannot be completed,
// is cancelled (ECANCELED) or its item changed meanwhile or asked for writing (ESTALE), or when
// the file cannot be watched (ENOTSUP): the copy is taken away again then. A file's copy is on
// the disk when this returns, and held open (locked) with it.
HeldItem copyItem(int fromFd,
                  const QByteArray &from,
                  const struct stat &item,
                  int toFd,
                  const QByteArray &to,
                  LongWork::Progress &progress)
{
    if (S_ISLNK(item.st_mode)) {
        // The link held is the one read.
        Fd link(::openat(fromFd, from.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat opened;
        if (!link.isOpen() || ::fstat(link.get(), &opened) != 0)
            return {};
        if (!S_ISLNK(opened.st_mode) || !unchanged(opened, item)) {
            errno = ESTALE; // not the link that was looked at
            return {};
        }
        QByteArray target(qsizetype(item.st_size) + 1, '\0');
        const ssize_t length = ::readlinkat(link.get(), "", target.data(), size_t(target.size()));
        if (length < 0)
            return {};
        if (length >= target.size()) {
            errno = ESTALE;
            return {};
        }
        target.truncate(length);
        if (::symlinkat(target.constData(), toFd, to.constData()) != 0)
            return {};
        return {std::move(link), std::nullopt};
    }

    observe(Trash::CopyStep::Opening, 0);
    // Without blocking, and the kind taken from what was opened: another user who may write
    // in the folder can put a FIFO in the file's place, whose opening would wait for a writer
    // for ever.
    Fd in(::openat(fromFd, from.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (!in.isOpen())
        return {};
    // Watched before its first byte is read: a file that cannot be watched is not taken, since
    // a write to it could then go unseen until it is removed.
    std::optional<ChangeWatch> watch(std::in_place, in.get());
    if (!watch->isSet()) {
        errno = ENOTSUP;
        return {};
    }
    std::optional<ReadLease> lease(std::in_place, in.get());
    if (lease->taken() == ReadLease::Taken::WrittenTo) {
        errno = ETXTBSY;
        return {};
    }
    struct stat opened;
    if (::fstat(in.get(), &opened) != 0)
        return {};
    if (!S_ISREG(opened.st_mode) || !unchanged(opened, item)) {
        errno = ESTALE; // not the item that was looked at
        return {};
    }
    progress.setTotal(opened.st_size);
    qint64 counted = 0;
    CopyChecks checks;
    checks.afterPart = [&](qint64 copied) {
        progress.advance(copied - counted);
        counted = copied;
        observe(Trash::CopyStep::Copied, copied);
        if (progress.cancelRequested()) {
            errno = ECANCELED;
            return false;
        }
        // A file written meanwhile is refused at the end anyway, and one asked for writing waits
        // on the lease until the move lets it go: its copy ends as soon as that is known, rather
        // than after the rest of a large file.
        if (watch->take().any() || lease->broken()) {
            errno = ESTALE;
            return false;
        }
        return true;
    };
    checks.whenRead = [&](qint64 copied) {
        // A file still being written (a movie being recorded) would lose what came after the
        // read: the copy counts only when the file is as it was when it was opened.
        struct stat after;
        if (::fstat(in.get(), &after) != 0 || !unchanged(after, opened) ||
            copied != opened.st_size || watch->take().any() || lease->broken()) {
            errno = ESTALE;
            return false;
        }
        return true;
    };
    // The copy's removal needs no lease.
    checks.givenUp = [&] {
        lease->letGo();
    };
    Fd out = copyOpenFile(in.get(), toFd, to, opened, checks);
    if (!out.isOpen())
        return {};
    return {std::move(in), std::move(watch), std::move(out), std::move(lease)};
}

// How the removal of an item that was copied ended.
enum class Removal {
    Removed, // gone from its folder
    Refused, // whole under its name, the very item held, or never moved by us (another item had
             // taken its name); errno says why
    // Written to as it was removed, and written back whole under its name from the open file. The
    // copy stays too: where no lease is held, a write-back made in a pause of a program that goes
    // on writing is no more whole than the removed file.
    WrittenBack,
    // Not removed by us, and not whole under its name: it may lie aside, with its note, for a
    // later put-back, or another moved it away while it lay aside.
    NotAtName,
    WriteLost, // written to as it was removed, or about to be, and not written back
    // Whole as last written (put back, or written back from its open file), but beside its name,
    // which another item took meanwhile: the copy stays too, the item as it was.
    KeptBeside,
};

// Removes the item that was copied, and only it, whatever another user who may write in its
// folder puts at its name (a FIFO, a link, a device node, another file), and only while nothing
// has changed it since it was opened and no program asked to open it for writing: it is first
// taken aside under its private name (AsideName), so that nothing can take its place between the
// last look and the removal, held locked meanwhile, and removed there only when it is the very
// item held open, and untouched. Anything else at its name is put back, never over what took the
// name meanwhile, and the removal is refused (ESTALE), as it is when the user cancels
// (ECANCELED): the item is where it was, under its name, with its times, and its lease, let go,
// lets a program that waits to write reach it there. Where another item took its name meanwhile,
// it goes beside it instead, under a free numbered name (*beside): never under a private name,
// where what that program writes would be hidden. Should a write come in the moment of the
// removal itself (where no lease is held), the file is written back under its name (or beside
// it) from the held file, as a copy that nothing wrote to while it was made.
Removal removeHeld(int folderFd,
                   const QByteArray &name,
                   HeldItem &held,
                   Fd notes,
                   const LongWork::Progress &progress,
                   QByteArray *beside)
{
    ChangeWatch *const watch = held.watch ? &*held.watch : nullptr;
    if (held.touched()) {
        errno = ESTALE;
        return Removal::Refused;
    }
    bool timesSet = false;
    const std::unique_ptr<AsideName> aside =
            AsideName::take(std::move(notes), folderFd, name, held.file.get(), &timesSet);
    if (!aside)
        return Removal::Refused;
    const int ownChanges = timesSet ? 1 : 0;
    // As it was once its times were put back: the system reports a change of attributes just
    // like ours that comes right after it as one with it, which this stamp still tells apart.
    struct stat taken;
    const bool stamped = ::fstat(held.file.get(), &taken) == 0;
    // Where the held item lies once it was put back, or written back.
    const auto backAt = [&](const QByteArray &at) {
        if (at == name)
            return Removal::Refused;
        *beside = at;
        return Removal::KeptBeside;
    };
    const auto putBack = [&](int error) {
        const QByteArray at = aside->putBack(held.file.get());
        errno = error;
        return at.isEmpty() ? Removal::NotAtName : backAt(at);
    };
    observe(Trash::CopyStep::SetAside, 0);
    struct stat st;
    struct stat heldNow;
    if (::fstatat(folderFd, aside->name().constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        ::fstat(held.file.get(), &heldNow) != 0)
        return putBack(ESTALE);
    // Another item had taken its name (a link is not watched, so that is seen only now): the
    // item held was never moved by us, and is as whoever moved it left it.
    if (!sameItem(st, heldNow)) {
        aside->putBack(held.file.get());
        errno = ESTALE;
        return Removal::Refused;
    }
    // Moved once, by the rename above, and its times put back by it: nothing else.
    if (watch) {
        const ChangeWatch::Seen seen = watch->take();
        if (seen.moves != 1 || seen.attributes > ownChanges || seen.written || seen.lost ||
            !stamped || !unchanged(heldNow, taken))
            return putBack(ESTALE);
    }
    if (held.openedForWriting())
        return putBack(ESTALE);
    if (progress.cancelRequested())
        return putBack(ECANCELED);
    observe(Trash::CopyStep::Deleting, 0);
    // A last look just before the deletion: a write seen now, or a program that asks to open the
    // file for writing, leaves the file whole where it is, with nothing to write back.
    if (held.touched())
        return putBack(ESTALE);
    if (::unlinkat(folderFd, aside->name().constData(), 0) != 0)
        return putBack(errno);
    // An open for writing that found the item at its name before it was taken aside, and reached
    // the lease only after that last look, goes on to the removed file once the lease is let go:
    // nothing can turn it away now, and what it writes cannot be kept.
    const bool openedMeanwhile = held.openedForWriting();
    if (held.lease)
        held.lease->letGo();
    observe(Trash::CopyStep::Deleted, 0);
    // The removal of a name changes the file's links, which its watch reports: that change of
    // its attributes is ours; a write is not, nor is a rename, which says that what was unlinked
    // under the private name may have been another's file put there once the item was moved away.
    const ChangeWatch::Seen seen = watch ? watch->take() : ChangeWatch::Seen();
    if (seen.moves > 0) {
        errno = ESTALE;
        return Removal::NotAtName;
    }
    if (openedMeanwhile)
        return Removal::WriteLost;
    if (!seen.written && !seen.lost)
        return Removal::Removed;
    const QByteArray writtenAt = aside->writeBack(held.file.get(), *watch, [](qint64 copied) {
        observe(Trash::CopyStep::WritingBack, copied);
    });
    errno = ESTALE;
    if (writtenAt.isEmpty())
        return Removal::WriteLost;
    return backAt(writtenAt) == Removal::KeptBeside ? Removal::KeptBeside : Removal::WrittenBack;
}

// Where a copy goes: its folder, the name it is written under and the name it then takes (the
// same when it is written under its own name), what is to be done once it is whole, before it
// takes that name, and the folders to flush once it has it.
struct CopyTarget
{
    int folder = -1;
    QByteArray part;
    QByteArray name;
    std::function<bool()> beforeNaming;
    std::vector<int> syncedFolders;
};

// How a copy, and the removal of its original, ended.
enum class CopyEnd {
    Moved,   // the copy whole under its name, the original removed
    Refused, // the original whole where it was, nothing of the copy left; errno says why
    // The original written to as it was removed, and written back whole under its name; the copy
    // stays too, as the one copy sure to be whole.
    WrittenBack,
    CopyKept, // the original not whole under its name (written to as it was removed, or not put
              // back there): the copy stays, as the one whole copy that is sure
    // The original whole as last written beside its name, which another item took meanwhile
    // (Removal::KeptBeside); the copy stays, the item as it was.
    KeptBeside,
};

// The copy, then the original removed; when the original stays whole, so does nothing else. The
// copy takes its name only once it is whole and on the disk, and its entry (and whatever else
// is in the target's folders to flush, a move's record) is on the disk before the original
// goes, so that a crash leaves at least one of them whole; and the original goes only while
// it is still the item copied, unchanged since it was opened, no program asked to open it for
// writing, and only that item. Once the original was taken aside, the copy is taken away again
// only while the original is the very item held, whole under its name. The copy runs on a thread
// of its own, with progress telling the waiting thread how far it got. *beside is the original's
// name with KeptBeside.
CopyEnd copyThenRemove(int fromFd,
                       const QByteArray &from,
                       const struct stat &item,
                       const CopyTarget &to,
                       LongWork::Progress &progress,
                       QByteArray *beside)
{
    CopyEnd end = CopyEnd::Refused;
    int error = 0;
    LongWork::run(progress, [&] {
        // Held before the item is leased: it may be held alone elsewhere for a while.
        Fd notes = TrashAside::holdNoteFolder();
        if (!notes.isOpen()) {
            error = ENOTSUP;
            return;
        }
        HeldItem held = copyItem(fromFd, from, item, to.folder, to.part, progress);
        if (!held.file.isOpen()) {
            error = errno;
            return;
        }
        // The copy given up: the lease goes first, so that a program that waits on it goes on
        // while the copy is removed.
        const auto giveUp = [&](const QByteArray &copy) {
            error = errno;
            held.letGo();
            ::unlinkat(to.folder, copy.constData(), 0);
        };
        // Looked at again at each step that may take a while (the record's flush, the folders'),
        // so that a program that asks to write the item does not wait on all of them.
        const auto stale = [&] {
            if (!held.touched())
                return false;
            errno = ESTALE;
            return true;
        };
        if (stale() || (to.beforeNaming && !to.beforeNaming()) || stale() ||
            (to.part != to.name && renameNoReplace(to.folder, to.part, to.folder, to.name) != 0)) {
            giveUp(to.part);
            return;
        }
        struct stat named;
        // The system may tell only at the close that what was written did not get through.
        if (::fstatat(to.folder, to.name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            !held.copy.close()) {
            giveUp(to.name);
            return;
        }
        for (const int folder : to.syncedFolders) {
            if (::fsync(folder) != 0 || stale()) {
                giveUp(to.name);
                return;
            }
        }
        observe(Trash::CopyStep::Whole, item.st_size);
        Removal removal = Removal::Refused;
        struct stat st;
        if (::fstatat(fromFd, from.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !unchanged(st, item) || held.touched()) {
            // Never moved by us: it is as whoever changed it left it.
            error = ESTALE;
        } else {
            observe(Trash::CopyStep::Removing, item.st_size);
            if (progress.cancelRequested()) {
                error = ECANCELED;
            } else {
                removal = removeHeld(fromFd, from, held, std::move(notes), progress, beside);
                error = errno;
            }
        }
        // The item is where the removal left it: what is left to do needs no lease.
        held.letGo();
        switch (removal) {
        case Removal::Removed:
            end = CopyEnd::Moved;
            return;
        case Removal::Refused:
            ::unlinkat(to.folder, to.name.constData(), 0);
            return;
        case Removal::WrittenBack:
            end = CopyEnd::WrittenBack;
            return;
        case Removal::KeptBeside:
            end = CopyEnd::KeptBeside;
            return;
        case Removal::WriteLost:
        case Removal::NotAtName:
            break;
        }
        end = CopyEnd::CopyKept;
    });
    errno = error;
    return end;
}

// Clears what a copy into this Trash left when it was cut short (the application killed, the
// machine down part-way): its part in files/ and the record it had reserved, only as the rule of
// the part name proves them ours (TrashAside.h). Whatever else lies there is left as it is.
void clearCutShortCopy(const OpenTrash &trash, const QByteArray &part)
{
    const QByteArray name = part.mid(qsizetype(sizeof(kPartPrefix) - 1));
    const QByteArray recordName = name + kRecordEnding;
    struct stat partFile;
    if (::fstatat(trash.files.get(), part.constData(), &partFile, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(partFile.st_mode) || partFile.st_uid != ::getuid() ||
        !nothingAt(trash.info.get(), part + kRecordEnding) || !nothingAt(trash.files.get(), name))
        return;
    const Fd record(::openat(trash.info.get(),
                             recordName.constData(),
                             O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    struct stat recordFile;
    if (!record.isOpen() || ::fstat(record.get(), &recordFile) != 0 ||
        !S_ISREG(recordFile.st_mode) || recordFile.st_uid != ::getuid() ||
        ::flock(record.get(), LOCK_EX | LOCK_NB) != 0)
        return;
    // Looked at again under the lock, which a copy takes before it makes its part.
    struct stat st;
    if (::fstatat(trash.info.get(), recordName.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !sameItem(st, recordFile) ||
        ::fstatat(trash.files.get(), part.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !sameItem(st, partFile) || !nothingAt(trash.files.get(), name))
        return;
    if (::unlinkat(trash.files.get(), part.constData(), 0) == 0)
        ::unlinkat(trash.info.get(), recordName.constData(), 0);
}

// Clears a record that a move cut short before its copy was begun left reserved and empty, only
// as the rule of the part name proves it ours (TrashAside.h): a regular file of the user's, empty,
// with neither an item of its name in files/ nor a part of one, that no copy under way holds
// locked, reserved long enough ago. Whatever else lies there is left as it is.
void clearEmptyReservation(const OpenTrash &trash, const QByteArray &recordName, time_t now)
{
    const QByteArray name = recordName.chopped(kRecordEnding.size());
    const auto reservedOnly = [&](const struct stat &record) {
        return S_ISREG(record.st_mode) && record.st_uid == ::getuid() && record.st_size == 0 &&
               now - record.st_mtim.tv_sec > kReservationLifetimeSeconds &&
               nothingAt(trash.files.get(), name) &&
               nothingAt(trash.files.get(), kPartPrefix + name);
    };
    struct stat looked;
    if (name.isEmpty() ||
        ::fstatat(trash.info.get(), recordName.constData(), &looked, AT_SYMLINK_NOFOLLOW) != 0 ||
        !reservedOnly(looked))
        return;
    const Fd record(::openat(trash.info.get(),
                             recordName.constData(),
                             O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    struct stat held;
    struct stat st;
    // Looked at again under the lock, which a copy takes before it makes its part.
    if (record.isOpen() && ::flock(record.get(), LOCK_EX | LOCK_NB) == 0 &&
        ::fstat(record.get(), &held) == 0 && reservedOnly(held) &&
        ::fstatat(trash.info.get(), recordName.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        sameItem(st, held))
        ::unlinkat(trash.info.get(), recordName.constData(), 0);
}

void clearCutShortMoves(const OpenTrash &trash)
{
    const time_t now = ::time(nullptr);
    for (const QByteArray &part : namesIn(trash.files.get(), QByteArray(kPartPrefix)))
        clearCutShortCopy(trash, part);
    for (const QByteArray &recordName : namesIn(trash.info.get(), QByteArray())) {
        if (recordName.endsWith(kRecordEnding))
            clearEmptyReservation(trash, recordName, now);
    }
}

// The item to trash: the folder it lies in, open, and its name and kind there.
struct Item
{
    Fd folder;
    QByteArray name;
    struct stat st = {};
};

// Where a move left the item: its path in the Trash, and the name it took in its folder where it
// could not be put back under its own (Landing::MovedKeptBeside).
struct Landed
{
    QString inTrash;
    QByteArray beside;
};

enum class Landing {
    Moved,
    MovedWriteLost,  // moved by copy, the original written to as it was removed (CopyKept)
    MovedKeptBeside, // moved by copy, the original whole as last written beside its name
    WrittenBack,     // the original written back whole at its place, its copy kept in the Trash
    TrashUnusable,   // this Trash could not take it; another may
    ItemRefused,     // the item could not be moved out of its folder
    Cancelled,       // the user stopped the copy: the item is where it was
};

// Copies the item into the Trash under name, whose record was just reserved (recordFile,
// still empty), then removes the original. The copy is written under its part name and takes
// its name only once it is whole and on the disk, its record written and on the disk just
// before: a copy cut short leaves no item under the name and no record the desktop would show,
// only its part and the empty reservation, which the next move into this Trash clears. The
// record is held locked until the move has ended: the mark of a copy under way, which is never
// cleared. Refused, with errno set, on a failure, and then no copy and no record is left; a copy
// kept stays with its record, written back or not. *beside as copyThenRemove says.
CopyEnd copyIntoTrash(const OpenTrash &trash,
                      const Item &item,
                      const QByteArray &name,
                      const QByteArray &recordName,
                      Fd recordFile,
                      const QByteArray &record,
                      QByteArray *beside)
{
    // Where the file system has no locks, no copy is ever taken for one cut short.
    ::flock(recordFile.get(), LOCK_EX);
    // A move that cleared what it took for a cut-short copy may have taken this record between
    // its making and its locking, for a part of this name that is none of ours: the name is
    // left alone then.
    struct stat reserved;
    struct stat st;
    if (::fstat(recordFile.get(), &reserved) != 0 ||
        ::fstatat(trash.info.get(), recordName.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !sameItem(st, reserved)) {
        errno = EEXIST;
        return CopyEnd::Refused;
    }
    CopyEnd end = CopyEnd::Refused;
    // An item of that name in files/ without a record, looked for before the copy rather than
    // found after it.
    if (::fstatat(trash.files.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
    } else if (errno == ENOENT) {
        LongWork::Progress progress(QStringLiteral("Moving \"") + QFile::decodeName(item.name) +
                                            QStringLiteral("\" to the Trash..."),
                                    true);
        // The record must outlive a crash that follows the original's removal.
        const auto writeRecord = [&] {
            return writeAll(recordFile.get(), record.constData(), size_t(record.size())) &&
                   ::fsync(recordFile.get()) == 0;
        };
        end = copyThenRemove(item.folder.get(),
                             item.name,
                             item.st,
                             {trash.files.get(),
                              kPartPrefix + name,
                              name,
                              writeRecord,
                              {trash.files.get(), trash.info.get()}},
                             progress,
                             beside);
    }
    if (end == CopyEnd::Refused) {
        const int error = errno;
        ::unlinkat(trash.info.get(), recordName.constData(), 0);
        errno = error;
    }
    return end;
}

Landing moveInto(const OpenTrash &trash,
                 const Item &item,
                 const QString &recordedPath,
                 bool byCopy,
                 Landed *landed)
{
    clearCutShortMoves(trash);
    const long limit = ::fpathconf(trash.info.get(), _PC_NAME_MAX);
    const qsizetype longestName = limit > 0 ? qsizetype(limit) : NAME_MAX;
    const QByteArray record = recordText(recordedPath);
    // A Trash that already holds this many items of one name is taken as one that takes no more.
    for (int number = 1; number <= TrashAside::kNumberedNames; ++number) {
        const QByteArray name = nameInTrash(item.name, number, longestName);
        if (name.isEmpty())
            return Landing::TrashUnusable;
        // The record is made first, only where there is none: it holds the name in files/
        // against every other program that trashes by the same rules.
        const QByteArray recordName = name + kRecordEnding;
        Fd recordFile(::openat(trash.info.get(),
                               recordName.constData(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                               0600));
        if (!recordFile.isOpen()) {
            if (errno == EEXIST)
                continue;
            return Landing::TrashUnusable;
        }
        CopyEnd end = CopyEnd::Refused;
        if (byCopy) {
            end = copyIntoTrash(
                    trash, item, name, recordName, std::move(recordFile), record, &landed->beside);
        } else if (!writeAll(recordFile.get(), record.constData(), size_t(record.size())) ||
                   !recordFile.close()) {
            ::unlinkat(trash.info.get(), recordName.constData(), 0);
            return Landing::TrashUnusable;
        } else if (renameNoReplace(item.folder.get(), item.name, trash.files.get(), name) == 0) {
            end = CopyEnd::Moved;
        } else {
            const int error = errno;
            ::unlinkat(trash.info.get(), recordName.constData(), 0);
            errno = error;
        }
        switch (end) {
        case CopyEnd::Refused:
            break;
        case CopyEnd::WrittenBack:
            return Landing::WrittenBack;
        case CopyEnd::Moved:
        case CopyEnd::CopyKept:
        case CopyEnd::KeptBeside:
            landed->inTrash =
                    joined(trash.folder, QStringLiteral("files/") + QFile::decodeName(name));
            return end == CopyEnd::Moved      ? Landing::Moved
                   : end == CopyEnd::CopyKept ? Landing::MovedWriteLost
                                              : Landing::MovedKeptBeside;
        }
        const int error = errno;
        // An item of that name in files/ without a record: the next name.
        if (error == EEXIST)
            continue;
        if (error == ECANCELED)
            return Landing::Cancelled;
        return error == EXDEV || error == ENOSPC || error == EDQUOT ? Landing::TrashUnusable
                                                                    : Landing::ItemRefused;
    }
    return Landing::TrashUnusable;
}

// Where a trashed item lies: its Trash, the top of that Trash's volume (empty for the home
// Trash) and its name in files/.
struct TrashSpot
{
    QString folder;
    QString topdir;
    QString name;
};

std::optional<TrashSpot> spotOf(const QString &path)
{
    struct stat st;
    if (!QDir::isAbsolutePath(path) || ::lstat(encoded(path).constData(), &st) != 0)
        return std::nullopt;
    const QString files = realFolderOf(path);
    if (files.isEmpty())
        return std::nullopt;
    const QString name = QFileInfo(path).fileName();
    const QString topdir = FSRef::volumeRoot(files).path();
    const QString uid = QString::number(::getuid());
    QList<TrashSpot> trashes{{Trash::homeTrash(), QString(), name}};
    if (!topdir.isEmpty())
        trashes << TrashSpot{joined(topdir, QStringLiteral(".Trash/") + uid), topdir, name}
                << TrashSpot{joined(topdir, QStringLiteral(".Trash-") + uid), topdir, name};
    for (const TrashSpot &trash : trashes) {
        if (QFileInfo(trash.folder + QStringLiteral("/files")).canonicalFilePath() != files)
            continue;
        const QByteArray record =
                encoded(trash.folder + QStringLiteral("/info/") + name) + kRecordEnding;
        if (::lstat(record.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            return std::nullopt;
        return trash;
    }
    return std::nullopt;
}

// The absolute path a trashed item's record names; empty when it names none.
QString recordedPath(const TrashSpot &spot)
{
    QFile record(spot.folder + QStringLiteral("/info/") + spot.name +
                 QString::fromLatin1(kRecordEnding));
    if (record.size() > kLargestRecord || !record.open(QIODevice::ReadOnly))
        return QString();
    for (const QByteArray &line : record.readAll().split('\n')) {
        if (!line.startsWith("Path="))
            continue;
        const QString path = QFile::decodeName(QByteArray::fromPercentEncoding(line.mid(5)));
        if (path.startsWith(QLatin1Char('/')))
            return path;
        return spot.topdir.isEmpty() || path.isEmpty() ? QString() : joined(spot.topdir, path);
    }
    return QString();
}

} // namespace

Trash::Result Trash::moveToTrash(const QString &path)
{
    Result result;
    if (!isPlainAbsolute(path))
        return result;
    const QFileInfo pathInfo(path);
    Item item;
    item.name = encoded(pathInfo.fileName());
    // A folder the user may write in but not list still lets the item go.
    item.folder =
            Fd(::open(encoded(pathInfo.path()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    // What an earlier move from this folder left aside when it was cut short goes back first: it
    // may be the very item.
    if (item.folder.isOpen())
        TrashAside::putBackIn(item.folder.get());
    if (!item.folder.isOpen() ||
        ::fstatat(item.folder.get(), item.name.constData(), &item.st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            result.status = Status::Missing;
        return result;
    }
    if (S_ISLNK(item.st.st_mode)) {
        struct stat target;
        if (::fstatat(item.folder.get(), item.name.constData(), &target, 0) != 0) {
            result.status = Status::Missing;
            return result;
        }
    } else if (!S_ISREG(item.st.st_mode)) {
        result.status = Status::NotAFile;
        return result;
    }

    const QString folder = realFolderOf(path);
    const QString topdir = FSRef::volumeRoot(folder).path();
    if (folder.isEmpty() || topdir.isEmpty())
        return result;
    const std::optional<OpenTrash> home = openHomeTrash();
    const QString homeVolume = FSRef::volumeRoot(home ? home->folder : QDir::homePath()).path();

    Landed landed;
    Landing landing = Landing::TrashUnusable;
    if (topdir == homeVolume) {
        if (home)
            landing = moveInto(*home, item, path, false, &landed);
    } else {
        // The volume's own Trash records the path from its top, so that the volume may be
        // mounted elsewhere.
        const std::optional<OpenTrash> own = openVolumeTrash(topdir);
        if (own) {
            const QString fromTop = joined(folder, pathInfo.fileName()).mid(topdir.size());
            landing = moveInto(*own,
                               item,
                               fromTop.startsWith(QLatin1Char('/')) ? fromTop.mid(1) : fromTop,
                               false,
                               &landed);
        }
        // A copy is made only when the original can then be removed.
        if (landing == Landing::TrashUnusable && home &&
            ::faccessat(item.folder.get(), ".", W_OK | X_OK, AT_EACCESS) == 0)
            landing = moveInto(*home, item, path, true, &landed);
    }
    switch (landing) {
    case Landing::Moved:
        result.status = Status::Moved;
        break;
    case Landing::MovedWriteLost:
        result.status = Status::MovedWriteLost;
        break;
    case Landing::MovedKeptBeside:
        result.status = Status::MovedKeptBeside;
        result.keptAt = joined(pathInfo.path(), QFile::decodeName(landed.beside));
        break;
    case Landing::Cancelled:
        result.status = Status::Cancelled;
        return result;
    case Landing::TrashUnusable:
    case Landing::ItemRefused:
    case Landing::WrittenBack:
        return result;
    }
    result.pathInTrash = landed.inTrash;
    return result;
}

bool Trash::restore(const QString &pathInTrash, const QString &originalPath)
{
    if (!isPlainAbsolute(originalPath))
        return false;
    const std::optional<TrashSpot> spot = spotOf(pathInTrash);
    if (!spot)
        return false;
    const QFileInfo original(originalPath);
    const QString recorded = recordedPath(*spot);
    if (recorded.isEmpty() || (recorded != originalPath &&
                               recorded != joined(realFolderOf(originalPath), original.fileName())))
        return false;

    const Fd files(::open(encoded(spot->folder + QStringLiteral("/files")).constData(),
                          O_PATH | O_DIRECTORY | O_CLOEXEC));
    const Fd place(::open(encoded(original.path()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    const QByteArray name = encoded(spot->name);
    struct stat st;
    if (!files.isOpen() || !place.isOpen() ||
        ::fstatat(files.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    const QByteArray originalName = encoded(original.fileName());
    if (renameNoReplace(files.get(), name, place.get(), originalName) != 0) {
        if (errno != EXDEV)
            return false;
        // Put back after a command failed part-way: never cancelled, which would leave the
        // command half done.
        LongWork::Progress progress(QStringLiteral("Putting \"") + original.fileName() +
                                            QStringLiteral("\" back..."),
                                    false);
        const Fd placeToSync(::openat(place.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        std::vector<int> synced;
        if (placeToSync.isOpen())
            synced.push_back(placeToSync.get());
        // Written under its own name, which it holds meanwhile against anything else taking it.
        // A copy kept at the place is the item, whatever became of it in the Trash.
        QByteArray beside;
        const CopyEnd end =
                copyThenRemove(files.get(),
                               name,
                               st,
                               {place.get(), originalName, originalName, nullptr, synced},
                               progress,
                               &beside);
        if (end == CopyEnd::Refused)
            return false;
        // What stays in the Trash beside its name, which another item took meanwhile, keeps the
        // record, under its new name.
        const Fd info(::open(encoded(spot->folder + QStringLiteral("/info")).constData(),
                             O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (end == CopyEnd::KeptBeside && info.isOpen())
            renameNoReplace(info.get(), name + kRecordEnding, info.get(), beside + kRecordEnding);
    }
    // An item that had to stay in the Trash as well (written to as it was put back) keeps its
    // record.
    if (nothingAt(files.get(), name))
        QFile::remove(spot->folder + QStringLiteral("/info/") + spot->name +
                      QString::fromLatin1(kRecordEnding));
    return true;
}

void Trash::putBackSetAside()
{
    TrashAside::putBackAll();
}

QString Trash::homeTrash()
{
    return dataHome() + QStringLiteral("/Trash");
}

bool Trash::isInTrash(const QString &path)
{
    return spotOf(path).has_value();
}

void Trash::setCopyObserver(CopyObserver observer)
{
    copyObserver() = std::move(observer);
}
