#pragma once

#include "core/media/DecodeGate.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>
#include <memory>

class PictureFile;

// The one way a screenshot file is opened as a picture, by every window and thread that shows
// one. It takes JPEG, PNG, TIFF, BMP, GIF, PBM/PGM/PPM and ICO through Qt's image plugins,
// JPEG 2000 through OpenJPEG, and a PDF's first page through Poppler in a helper process; the
// file's content decides which, never its name. Other formats are not taken: which files open as
// pictures is decided here, and a format is taken only when what its decoder allocates can be
// told from its header.
//
// A picture is first measured from its header alone (our own reading of it, see
// PictureHeaders), and only then decoded, straight to the size it is wanted at: a large picture
// never exists at full size in memory when its format can be decoded scaled (JPEG, JPEG 2000 at a
// lower resolution level, PDF). Before a decode starts, what its decoder will allocate is known,
// and the decode holds that many bytes of the process's DecodeGate while it runs, so that the
// decodes of all threads at once stay within MemoryBudget. A picture of more than PixelBudget
// pixels, or whose decode alone would cost more than MemoryBudget, is not decoded at all, so that
// a small file that unpacks to gigabytes (a decompression bomb) costs no more than its header.
// The decoders never see what a picture does not need: a JPEG's comments and application
// segments, a PNG's text and other chunks that do not change its pixels are left out of what they
// read, so no decode keeps or inflates text. Whatever fails inside a decode, an allocation
// included, makes a picture that cannot be decoded, never the end of the process.
//
// Every decoder in the process reads the file through a device that ends its reads once the stop
// flag is set, so a read no longer wanted ends at the decoder's next read, and a wait for the
// gate ends too. A picture decoded whole is scaled here, not by its decoder, a band of rows at a
// time with a look at the stop flag before each, and the gate's bytes go back as the read ends.
// What still runs after a stop is one band's scaling and the decoder's work since its last read:
// for Qt's plugins little (a run-length bitmap of 100 million pixels, whose 20 KB are read at
// once, decodes in some 60 ms), but OpenJPEG decodes a tile whole once its bytes are read, so a
// JPEG 2000 of one tile and one resolution level runs on for its whole decode (measured: 5 s for
// one of 6000 x 6000 pixels, near the largest the budget lets in). Poppler can be stopped neither
// inside one drawing operator nor by a budget (its JBIG2 and JPX decoders allocate what a
// stream's header asks), so a PDF is loaded and drawn in the PDF page helper (PdfPageTalk,
// HelperProcess): a process of the application's own, under an address-space limit of
// PdfHelperBytes, which it holds of the gate (as a helper: DecodeGate::Hold::Helper) from its
// start until it is reaped, killed once the stop flag is set, and ended by the system once it
// has used PdfLimitMs of processor time: a page that never ends drawing is Damaged on a busy
// machine as on a quiet one, whether its reader was stopped meanwhile or not, and one that draws
// within that time is drawn on both, however long the busy machine takes to give it its time.
// Only a helper that still runs PdfBackstopMs after its start on the clock, having had too little
// of the processor to end either way (a machine far too busy, a stopped helper), is killed for the
// clock's sake: its page is Stalled, which says nothing of the file. So is the page of a helper
// ended from outside before its processor time was up (a kill by the system or a user, the end of
// the session, which may come while it is stopped): neither its own work nor its time ended it.
// On a thread whose work takes its items up again later (the grid's renderer), a PDF whose helper
// would wait for its share of the gate, or whose thread could not wait away from its pool, is not
// read there and then: it is PutOff at once, holding nothing, and asked for again.
// When that helper is missing from the resource folder, or cannot be run, no PDF can be read:
// the reader says so once on the error output, and fails with ReaderMissing. When the system has
// no process, memory or descriptor to spare for it at that moment, or cannot run its program
// while it is being replaced, the page is NotStarted, which says nothing of the file either, and
// is read again when next asked; so is any picture whose file the system had no descriptor or
// memory to open (isShortage()).
//
// One reader serves one file on one thread; different readers may work at once on any threads.
//
//     PictureReader reader(path);
//     if (reader.failure() == PictureReader::Failure::None)
//         thumbnail = reader.read(QSize(64, 36));
class PictureReader
{
public:
    // The most pixels (width x height, a PDF page at 72 dpi) a picture may have to be decoded.
    static constexpr qint64 PixelBudget = 100'000'000;
    // The most bytes the decodes in flight hold at once, across all threads.
    static constexpr qint64 MemoryBudget = DecodeGate::Budget;
    // The processor time a PDF's helper has to load and draw its page, as the system counts it
    // for the helper alone: a one-page screenshot loads and draws at a thumbnail's size in well
    // under a second of it; five seconds leave room for a busy page, and give up a file that
    // never ends loading (a large sparse one) or a page that never ends drawing after as much
    // work on any machine. A busy machine gives those seconds more slowly than the clock: there
    // a renderer thread is held longer, up to PdfBackstopMs.
    static constexpr qint64 PdfLimitMs = 5000;
    // The processor time a PDF's helper is given now: PdfLimitMs, unless a test gives less, so
    // that a page that never ends drawing reaches it well before any clock, the backstop's or its
    // helper's own, however busy the machine. Any thread; a read takes it as its helper starts.
    static qint64 pdfLimitMs();
    static void setPdfLimitMs(qint64 ms);
    // The most time on the clock a PDF's helper has from its start, whatever processor time it
    // has used: far beyond what PdfLimitMs takes on a busy machine (at a tenth of a core), it
    // ends a helper that gets no processor at all, or is stopped, without holding a renderer
    // thread for ever.
    static constexpr qint64 PdfBackstopMs = 60000;
    // What a PDF's helper may take beside its program, out of MemoryBudget, to load and draw a
    // page, the picture it sends back included. Measured: a page of text and vector drawing, or
    // of JPEG images of any size (which Poppler decodes a row at a time), takes a megabyte or
    // two; a JPX image takes 14 bytes a pixel, so one of up to some 8 million pixels is drawn.
    // An image that would decode to more (a JBIG2 or JPX stream announcing gigabytes) is left
    // out of the page.
    static constexpr qint64 PdfHelperBytes = qint64(128) * 1024 * 1024;

    enum class Failure {
        None,
        NoFile,      // no regular file at the path, or one that cannot be opened (no right to
                     // read it, or gone), not for want of the system's room
        NotAPicture, // not a format the reader takes
        Damaged,     // a known format whose header or pixels do not decode, a PDF over its
                     // processor time or its memory, or a decode whose memory ran out
        Stalled,     // a PDF whose helper had neither ended nor used its processor time once
                     // PdfBackstopMs had passed (a machine too busy, a stopped helper), or was
                     // ended from outside before its processor time was up: nothing is known
                     // of the file, which may well be read another time
        TooLarge,    // more than PixelBudget pixels, or a decode that alone costs over MemoryBudget
        Stopped,     // its owner set the stop flag before the picture was read
        ReaderMissing, // a PDF, whose helper is missing from the resource folder or cannot be run
        NotStarted,    // a picture whose file the system had no room to open, or a PDF whose
                       // helper it had no room to start (no process, memory or descriptor to
                       // spare, or the helper's program being replaced): nothing was read,
                       // nothing is known of the file
        PutOff, // a PDF whose read would have waited for its turn at a helper, on a thread whose
                // work takes it up again later (WorkerThreads::allowPuttingOff): nothing was read
    };

    // Set by the owner of a read that is no longer wanted (a window that closes, a grid that goes
    // away); the reads that share the flag end soon after, and fail with Failure::Stopped.
    using StopFlag = std::shared_ptr<const std::atomic_bool>;

    // The PDF page helper's program, in the resource folder.
    static QString pdfHelper();

    // Reads the file's header, and nothing more (a PDF: the document, to find its first page).
    explicit PictureReader(const QString &path, StopFlag stop = {});
    ~PictureReader();
    PictureReader(const PictureReader &) = delete;
    PictureReader &operator=(const PictureReader &) = delete;

    // The size in pixels of the picture the decoder makes, as the header states it (a PDF: its
    // first page at 72 dpi, at least one pixel a side); invalid when the header could not be
    // read. Known for a picture that is too large too, each side at most INT_MAX.
    QSize size() const;
    // The same sides however large (a PDF page may state more pixels a side than a QSize holds),
    // for a message that names them; 0 x 0 when the header could not be read.
    struct Sides
    {
        qint64 width = 0;
        qint64 height = 0;
    };
    Sides sides() const;
    // Why the picture cannot be (or could not be) read; None while it can.
    Failure failure() const;
    // Whether it could not be read now, and nothing was learnt of the file, which a read at
    // another moment may well read: the system had no room for the read (NotStarted), or its PDF
    // page's helper was given up by the clock or ended from outside (Stalled).
    bool notReadNow() const;

    // What a read at target would hold of the gate, all the decoder allocates told, known before
    // it starts; 0 once the picture cannot be read (or was read).
    qint64 cost(const QSize &target) const;

    // The whole picture scaled to exactly target (each side at least one pixel), without its
    // proportions being kept: the caller chooses them. Waits until the decode's bytes fit within
    // MemoryBudget beside the decodes of other threads. Null when it cannot be decoded;
    // failure() then says why (TooLarge when a decode at that size alone would cost more than
    // MemoryBudget, or a PDF's picture more than half of PdfHelperBytes). Each reader decodes
    // once: a second read gives a null picture.
    QImage read(const QSize &target);

    class Format;

private:
    // Reads the header with the decoder its first bytes call for.
    void open();
    bool stopped() const;

    Failure m_failure = Failure::None;
    StopFlag m_stop;
    QSize m_size;
    Sides m_sides;
    // Declared before the format, which reads through it until it is gone.
    std::unique_ptr<PictureFile> m_file;
    std::unique_ptr<Format> m_format;
};
