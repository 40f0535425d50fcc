#pragma once

#include <QtGlobal>

#include <atomic>
#include <memory>

// The bytes that picture decodes hold at once, across every thread of the process (the grid's
// renderer, the drop zones, the hand-off thumbnail): each decode takes what its decoder will
// allocate before it starts, and gives it back when it ends. Decodes whose bytes would go beyond
// Budget wait, first come first served, so that a large decode is not passed over for ever by
// small ones.
//
// The budget is shared so that no read waits behind work it has nothing to do with:
// - A read for a window (a drop zone, the editor's thumbnail: any thread but the grid's,
//   WorkerThreads::Pool::Grid) never waits behind the grid's reads for its first WindowsShare
//   bytes: the grid's reads never take them. A window's read also goes before every read of the
//   grid that waits. The one exception is a picture of the grid whose decode alone needs more
//   than the grid's part (Budget - WindowsShare): it waits until the grid holds nothing else,
//   and may then take what the windows do not hold.
// - A PDF page helper of the grid (Hold::Helper) holds its share for as long as its page is
//   loaded and drawn, up to its time limit, while it uses a small part of it. Helpers of the
//   grid together hold at most HelpersShare, so that the grid's ordinary pictures always have
//   the rest of its part, and a helper that waits for that share is passed by the grid's other
//   reads: pictures in view are not held behind pages that never end.
//
//     DecodeGate::Pass pass(cost, stop);
//     if (pass.held())
//         decode();
class DecodeGate
{
public:
    // The most bytes decodes hold at once. With what the application itself holds (about 200 MB
    // with a grid of pictures), the process stays well under 1.5 GB while any number of
    // pictures are decoded at once; a single picture up to 100 million pixels in the usual
    // formats (4 to 6 bytes a pixel) still fits.
    static constexpr qint64 Budget = qint64(768) * 1024 * 1024;
    // What the grid's reads leave to the windows' reads: a thumbnail of any screenshot of a
    // movie, decoded whole (a frame of 3840 x 2160 takes 64 MB), or a PDF page's helper.
    static constexpr qint64 WindowsShare = qint64(128) * 1024 * 1024;
    // The most that the grid's PDF page helpers hold together: three helpers at once.
    static constexpr qint64 HelpersShare = qint64(384) * 1024 * 1024;

    enum class Hold {
        Decode, // a decode, for as long as it runs
        Helper, // a helper process, for as long as it lives (a PDF's page helper)
    };

    class Pass
    {
    public:
        // Waits until cost bytes (at most Budget) fit beside those held, by the rules above, for
        // the reads of the calling thread's pool; gives up, holding nothing, once stop is set.
        Pass(qint64 cost,
             const std::shared_ptr<const std::atomic_bool> &stop,
             Hold hold = Hold::Decode);
        ~Pass();
        Pass(const Pass &) = delete;
        Pass &operator=(const Pass &) = delete;

        bool held() const { return m_held; }

    private:
        qint64 m_cost;
        bool m_grid;
        Hold m_hold;
        bool m_held = false;
    };

    // The bytes the passes of every thread hold now, and how many passes wait; for tests and
    // benchmarks.
    static qint64 held();
    static int waiting();
};
