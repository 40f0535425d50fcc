#pragma once

#include "core/platform/FileCalls.h"

#include <QByteArray>

#include <memory>
#include <sys/stat.h>

// An item copied into the Trash is removed from its folder only as the very item that was
// copied, whatever another user who may write in that folder puts at its name meanwhile: it is
// first taken aside under a private name in its folder (".vx-removing-" and a random number; a
// rename within its folder, since a file system through FUSE (fusefat) loses what is written
// through an open file moved to another folder), and removed there.
//
// Before the item takes its private name, a note is written in the home Trash and on the disk: a
// link in its folder .vx-removing/, named as the private name, whose target holds the device and
// file number of the item's folder and the path the item had. The note goes once nothing lies
// under the private name any more. A removal cut short while the item lies aside (the
// application killed, the machine down) thus leaves it hidden in its folder, its whole copy
// already in the Trash, and its note. The next move from that folder, and the start, put such an
// item back under the name its note gives, and only what is provably ours: a regular file or a
// link of the user's under a private name, in the folder its note names, that no removal under
// way (in this or another process of the application) holds, renamed back only when nothing is
// at its name: never over anything, never through a link. It is never deleted: while its name is
// taken it stays aside, with its note. A note goes only once its item is back, or once the very
// folder it names (the same device and file number) opens and nothing lies under the private
// name; a folder that cannot be opened (missing, not mounted, not the user's to open) keeps its
// note, for a later start or a later move from that folder.
//
// A removal under way holds its item locked (flock) and the note folder shared from before the
// note is written until nothing of it lies aside; a link cannot be locked, so a link is put back
// only while no removal holds the note folder. Where the file system has no locks nothing is put
// back.
//
// Every rename of ours, the taking aside and each putting back, keeps the item's times
// (FileCalls::renameHeld).
class AsideName
{
public:
    // Takes the item at name in the folder aside, the item held open at heldFd; nothing, with
    // errno set, when it cannot (nothing is changed then). *timesSet as renameHeld says.
    static std::unique_ptr<AsideName>
    take(int folderFd, const QByteArray &name, int heldFd, bool *timesSet);

    // The note goes with the private name, once nothing lies under it.
    ~AsideName();
    AsideName(const AsideName &) = delete;
    AsideName &operator=(const AsideName &) = delete;

    const QByteArray &name() const { return m_name; }

    // Puts what lies under the private name back under the item's name, never over anything,
    // with its times. True when the held item is then at its name.
    bool putBack(int heldFd);

    enum class WrittenBack {
        AtName,    // whole under the item's name
        Elsewhere, // whole, but not under its name: under the private name while that is taken
        Failed,    // not whole anywhere: nothing of it is left
    };
    // The held file, removed by now, written back under its name from the open file, for a write
    // that came as it was removed: under the private name, then renamed as it was, never over
    // anything, with as's mode and times. Every read, write and flush is checked: a copy that
    // cannot be completed (no room on the volume for a second copy while the removed one is still
    // open) is taken away again, and never takes a name.
    WrittenBack writeBack(int heldFd, const struct stat &as);

private:
    AsideName(int folderFd,
              const QByteArray &name,
              const QByteArray &original,
              FileCalls::Fd notes);

    const int m_folderFd;
    const QByteArray m_name;
    const QByteArray m_original;
    FileCalls::Fd m_notes;
};

namespace TrashAside {

// Puts back, in the folder, whatever removals cut short left aside there.
void putBackIn(int folderFd);

// Puts back whatever removals cut short left aside anywhere, as the notes name them.
void putBackAll();

} // namespace TrashAside
