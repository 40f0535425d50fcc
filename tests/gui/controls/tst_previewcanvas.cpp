#include "core/platform/Resources.h"
#include "core/platform/ToolRunner.h"
#include "core/platform/WorkerThreads.h"
#include "gui/controls/FilePreviewer.h"
#include "gui/controls/PreviewCanvas.h"
#include "gui/controls/UpdatingThread.h"
#include "gui/platform/Pictures.h"
#include "support/HeldWorkerThreads.h"
#include "support/TestWindows.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>
#include <QVBoxLayout>

#include <numeric>

// The grid with its protected state readable.
class ProbeCanvas : public PreviewCanvas
{
public:
    using PreviewCanvas::gridAspectRatio;
    using PreviewCanvas::hcnt;
    using PreviewCanvas::hsep;
    using PreviewCanvas::lastUpdated;
    using PreviewCanvas::maxScrollVal;
    using PreviewCanvas::needsUpdate;
    using PreviewCanvas::PreviewCanvas;
    using PreviewCanvas::vcnt;
    using PreviewCanvas::visibleQueue;
    using PreviewCanvas::visibles;
    using PreviewCanvas::vsep;
    using PreviewCanvas::yScrollValue;
};

// What the picture work of probe items did, written from the renderer's threads.
struct WorkLog
{
    QMutex mutex;
    QList<int> started; // item ids, as their work began
    int ended = 0;
    int stopped = 0; // works that ended with their stop flag set
    QSet<QThread *> threads;

    QList<int> startedSoFar()
    {
        QMutexLocker locked(&mutex);
        return started;
    }
    int endedSoFar()
    {
        QMutexLocker locked(&mutex);
        return ended;
    }
};

// A real file item that records where it was drawn, when it took a new picture and on which
// thread. A gate, when set, holds its picture work, on whichever of the renderer's threads runs
// it, until the test opens it, whatever its stop flag says; with waitForStop, the work waits
// for its stop flag instead, as a decode inside a slow file does. A work log, when set, notes the
// work's start, end, thread and whether it saw its stop flag set. With learnsNothing, its work
// ends with nothing learnt of its picture, as that of a PDF page whose helper the system had no
// room to start does (tst_filepreviewer sees that page's own work give nothing).
class ProbeItem : public FilePreviewer
{
public:
    ProbeItem(const QString &path, int id, QList<int> *log)
        : FilePreviewer(QFileInfo(path))
        , id(id)
        , log(log)
    {}

    void setXY(int newX, int newY) override
    {
        FilePreviewer::setXY(newX, newY);
        place = QPoint(newX, newY);
        ++placed;
    }

    void adoptPicture(int width, int height, const QImage &picture) override
    {
        if (log && width != lastUpdatedRez)
            log->append(id);
        adoptedOn.insert(QThread::currentThread());
        FilePreviewer::adoptPicture(width, height, picture);
    }

    PictureTask
    pictureTask(int width, int height, const PictureReader::StopFlag &stop) const override
    {
        PictureTask task = FilePreviewer::pictureTask(width, height, stop);
        if (task && learnsNothing)
            task = [] {
                return std::optional<QImage>();
            };
        if (!task || (!gate && !work && !waitForStop))
            return task;
        return [task, held = gate, work = work, id = id, untilStopped = waitForStop, stop] {
            if (work) {
                QMutexLocker locked(&work->mutex);
                work->started.append(id);
                work->threads.insert(QThread::currentThread());
            }
            // Bounded, so that a renderer that waited for this work would show as slow
            // rather than hang the test.
            if (held)
                held->tryAcquire(1, 20000);
            QElapsedTimer waited;
            waited.start();
            while (untilStopped && !*stop && waited.elapsed() < 20000)
                QThread::msleep(1);
            std::optional<QImage> made = task();
            if (work) {
                QMutexLocker locked(&work->mutex);
                ++work->ended;
                if (*stop)
                    ++work->stopped;
            }
            return made;
        };
    }

    int pictureWidth() const { return currentImage().width(); }

    const int id;
    QList<int> *log;
    QSemaphore *gate = nullptr;
    bool waitForStop = false;
    bool learnsNothing = false;
    WorkLog *work = nullptr;
    QPoint place;
    int placed = 0;
    QSet<QThread *> adoptedOn;
};

using ItemList = std::vector<std::shared_ptr<ProbeItem>>;

class TestPreviewCanvas : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProbeCanvas> m_canvas;
    ItemList m_items;
    QList<int> m_log;
    QList<std::tuple<int, int, PreviewableObject *>> m_hits;
    QSemaphore m_gate;
    WorkLog m_work;

    static QString cellPicture(int i)
    {
        return TestEnv::scratch() + QStringLiteral("/cell/%1.png").arg(i);
    }
    static QString screenshot(int i)
    {
        return TestEnv::scratch() + QStringLiteral("/shots/%1.jpg").arg(i);
    }

    // A shown grid of the given size, opened with the main window's ratio (or none).
    ProbeCanvas *makeCanvas(const QSize &size, bool withRatio = true)
    {
        m_canvas = std::make_unique<ProbeCanvas>();
        m_canvas->setObjectName(QStringLiteral("PreviewCanvas1"));
        if (withRatio)
            m_canvas->setOriginalGridRatio = [] {
                return 0.75f;
            };
        m_canvas->ObjectHit = [this](int x, int y, const std::shared_ptr<PreviewableObject> &item) {
            m_hits.append({x, y, item.get()});
            return false;
        };
        m_canvas->resize(size);
        m_canvas->Event_Open();
        m_canvas->show();
        if (!QTest::qWaitForWindowExposed(m_canvas.get()))
            return nullptr;
        return m_canvas.get();
    }

    // Items over pictures of the given kind, added without refresh, then the whole view drawn;
    // and, unless told not to, the pictures of the cells in view made. False when they are not
    // there within 20 s.
    bool fill(int count, bool screenshots = false, bool waitForPictures = true)
    {
        m_canvas->clear();
        m_items.clear();
        for (int i = 0; i < count; ++i) {
            auto item = std::make_shared<ProbeItem>(
                    screenshots ? screenshot(i % 60) : cellPicture(i % 40), i, &m_log);
            m_items.push_back(item);
            m_canvas->addObject(item, false);
        }
        m_canvas->repaint(-1);
        return !waitForPictures || picturesShown();
    }

    // Fills the grid with count items whose pictures are each made only once m_gate lets one go,
    // their work noted in m_work; the grid is not drawn.
    void fillHeld(int count)
    {
        m_canvas->clear();
        m_items.clear();
        for (int i = 0; i < count; ++i) {
            auto item = std::make_shared<ProbeItem>(cellPicture(i), i, &m_log);
            item->gate = &m_gate;
            item->work = &m_work;
            m_items.push_back(item);
            m_canvas->addObject(item, false);
        }
    }

    // Waits until the pictures the grid asked for have reached their items and been drawn, and
    // the running pass, which makes the cells in view without their being asked for, has ended.
    bool picturesShown()
    {
        const UpdatingThread *renderer = m_canvas->renderer();
        return QTest::qWaitFor(
                [renderer] { return renderer->picturesAskedFor() == 0 && !renderer->isRunning(); },
                20000);
    }

    QImage shown() { return m_canvas->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // Waits for the renderer's pass to end.
    bool waitForPass(QSignalSpy &finished, int count = 1)
    {
        return QTest::qWaitFor([&] { return finished.count() >= count; }, 20000);
    }

    // Waits for what the renderer's threads bring about, handling no events on the GUI thread
    // meanwhile.
    static bool waitWithoutEvents(const std::function<bool()> &condition)
    {
        QElapsedTimer clock;
        clock.start();
        while (!condition()) {
            if (clock.elapsed() > 20000)
                return false;
            QThread::msleep(1);
        }
        return true;
    }

    // Waits until no picture work is left on the renderer's threads, then hands the GUI thread
    // what that work posted: a picture the work made has arrived by then, if it ever does.
    static bool noWorkLeft()
    {
        if (!QTest::qWaitFor([] { return WorkerThreads::working() == 0; }, 20000))
            return false;
        QCoreApplication::sendPostedEvents();
        return true;
    }

    // Starts from every item made at 160 x 120 by a finished pass, with an empty log.
    bool renderAllAt160()
    {
        QSignalSpy finished(m_canvas->renderer(), &UpdatingThread::passFinished);
        m_canvas->setGridSize(160);
        m_canvas->update();
        if (!waitForPass(finished))
            return false;
        m_log.clear();
        return true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QDir().mkpath(TestEnv::scratch() + QStringLiteral("/cell"));
        QDir().mkpath(TestEnv::scratch() + QStringLiteral("/shots"));
        // Thumbnails already made for 160 x 120 cells (156 x 116), in distinct colours.
        for (int i = 0; i < 40; ++i) {
            const unsigned colour = 0xff000000u | (unsigned(40 + i * 5) << 16) | 0x3060u;
            QVERIFY(TestEnv::makeImage(cellPicture(i), QSize(156, 116), colour));
        }
        for (int i = 0; i < 60; ++i)
            QVERIFY(TestEnv::makeImage(screenshot(i), QSize(320, 180), 0xff206040u + unsigned(i)));
    }

    void init()
    {
        m_log.clear();
        m_hits.clear();
        m_work.started.clear();
        m_work.ended = 0;
        m_work.stopped = 0;
        m_work.threads.clear();
    }

    void cleanup()
    {
        // Let any held picture work go, and wait for it to end, so that the next test starts
        // with idle worker threads and no work that writes to its logs.
        m_gate.release(100);
        m_canvas.reset();
        QVERIFY(QTest::qWaitFor([] { return WorkerThreads::working() == 0; }, 30000));
        m_items.clear();
        m_gate.acquire(m_gate.available());
    }

    void opening_data()
    {
        QTest::addColumn<bool>("withRatio");
        QTest::addColumn<QSize>("cell");
        QTest::newRow("no ratio handler") << false << QSize(160, 160);
        QTest::newRow("the main window's 0.75") << true << QSize(160, 120);
    }

    void opening()
    {
        QFETCH(bool, withRatio);
        QFETCH(QSize, cell);
        auto canvas = std::make_unique<ProbeCanvas>();
        if (withRatio)
            canvas->setOriginalGridRatio = [] {
                return 0.75f;
            };
        QSignalSpy range(canvas.get(), &PreviewCanvas::maxScrollValue);
        QSignalSpy opened(canvas.get(), &PreviewCanvas::Open);
        QSignalSpy maxSize(canvas.get(), &PreviewCanvas::maxSizeChanged);
        canvas->resize(590, 350);
        canvas->show();
        QVERIFY(QTest::qWaitForWindowExposed(canvas.get()));
        QCOMPARE(QSize(canvas->previewWidth(), canvas->previewHeight()), cell);
        QCOMPARE(opened.count(), 1);
        QCOMPARE(range.count(), 1);
        QCOMPARE(canvas->selectedIndex(), -1);
        QVERIFY(!canvas->needsUpdate);
        // Opening records the size: the first paint at that size raises nothing.
        QCOMPARE(maxSize.count(), 0);
    }

    void geometry_data()
    {
        QTest::addColumn<QSize>("control");
        QTest::addColumn<int>("cell");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("scroll");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<float>("hgap");
        QTest::addColumn<float>("vgap");
        QTest::addColumn<QList<int>>("range"); // maximum, page step, line step
        QTest::addColumn<QList<int>>("visible");
        QTest::addColumn<QList<int>>("placedIndices");
        QTest::addColumn<QList<QPoint>>("places");

        const QSize wide(600, 300);
        const QSize window(590, 350);
        QTest::newRow("600x300 at 160, 9 items")
                << wide << 160 << 9 << 0 << 3 << 2 << 30.0f << 20.0f << QList<int>{150, 300, 150}
                << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8} << QList<int>{0, 1, 2, 3}
                << QList<QPoint>{{32, 22}, {222, 22}, {412, 22}, {32, 162}};
        QTest::newRow("590x350 at 160, 7 items")
                << window << 160 << 7 << 0 << 3 << 2 << 27.5f << 36.666668f
                << QList<int>{175, 350, 175} << QList<int>{0, 1, 2, 3, 4, 5, 6} << QList<int>{0, 4}
                << QList<QPoint>{{29, 38}, {217, 195}};
        QTest::newRow("590x350 at 160, 6 items")
                << window << 160 << 6 << 0 << 3 << 2 << 27.5f << 36.666668f
                << QList<int>{0, 350, 175} << QList<int>{0, 1, 2, 3, 4, 5} << QList<int>{}
                << QList<QPoint>{};
        QTest::newRow("590x350 at 160, empty")
                << window << 160 << 0 << 0 << 3 << 2 << 27.5f << 36.666668f
                << QList<int>{0, 350, 175} << QList<int>{} << QList<int>{} << QList<QPoint>{};
        QTest::newRow("600x300 at 160, 12 items scrolled to 200")
                << wide << 160 << 12 << 200 << 3 << 2 << 30.0f << 20.0f << QList<int>{300, 300, 150}
                << QList<int>{3, 4, 5, 6, 7, 8, 9, 10, 11} << QList<int>{3, 6, 9}
                << QList<QPoint>{{32, -28}, {32, 112}, {32, 252}};
        QTest::newRow("590x350 at 240, 7 items")
                << window << 240 << 7 << 0 << 2 << 1 << 36.666668f << 85.0f
                << QList<int>{1050, 350, 350} << QList<int>{0, 1, 2, 3} << QList<int>{0, 1}
                << QList<QPoint>{{39, 87}, {315, 87}};
        QTest::newRow("narrow grid at 320: no column")
                << QSize(200, 350) << 320 << 7 << 0 << 0 << 1 << 200.0f << 55.0f
                << QList<int>{0, 350, 350} << QList<int>{} << QList<int>{} << QList<QPoint>{};
        QTest::newRow("low grid at 160: no whole row")
                << QSize(590, 100) << 160 << 7 << 0 << 3 << 0 << 27.5f << 100.0f
                << QList<int>{0, 100, 0} << QList<int>{0, 1, 2} << QList<int>{0}
                << QList<QPoint>{{29, 102}};
        QTest::newRow("cell size 0")
                << window << 0 << 7 << 0 << 0 << 0 << 590.0f << 350.0f << QList<int>{0, 350, 0}
                << QList<int>{} << QList<int>{} << QList<QPoint>{};
        QTest::newRow("scrolled above the first row")
                << wide << 160 << 9 << -200 << 3 << 2 << 30.0f << 20.0f << QList<int>{150, 300, 150}
                << QList<int>{0, 1, 2, 3, 4, 5} << QList<int>{0, 3}
                << QList<QPoint>{{32, 212}, {32, 352}};
    }

    void geometry()
    {
        QFETCH(QSize, control);
        QFETCH(int, cell);
        QFETCH(int, count);
        QFETCH(int, scroll);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(float, hgap);
        QFETCH(float, vgap);
        QFETCH(QList<int>, range);
        QFETCH(QList<int>, visible);
        QFETCH(QList<int>, placedIndices);
        QFETCH(QList<QPoint>, places);

        ProbeCanvas *canvas = makeCanvas(control);
        QVERIFY(canvas);
        QSignalSpy rangeSpy(canvas, &PreviewCanvas::maxScrollValue);
        canvas->setGridSize(cell);
        QSignalSpy scrolled(canvas, &PreviewCanvas::scrollValueChanged);
        QVERIFY(fill(count));
        canvas->setScrollValue(scroll);
        QVERIFY(picturesShown());

        QCOMPARE(canvas->hcnt, columns);
        QCOMPARE(canvas->vcnt, rows);
        QCOMPARE(canvas->hsep, hgap);
        QCOMPARE(canvas->vsep, vgap);
        QVERIFY(!rangeSpy.isEmpty());
        const QList<QVariant> last = rangeSpy.constLast();
        QCOMPARE((QList<int>{last.at(0).toInt(), last.at(1).toInt(), last.at(2).toInt()}), range);
        QCOMPARE(canvas->visibles, visible);
        QCOMPARE(canvas->visibleQueue, visible);
        QCOMPARE(scrolled.count(), 0);
        QCOMPARE(canvas->yScrollValue, scroll);
        for (int k = 0; k < placedIndices.size(); ++k)
            QCOMPARE(m_items.at(size_t(placedIndices.at(k)))->place, places.at(k));
        for (const int index : visible)
            QVERIFY(m_items.at(size_t(index))->placed > 0);
        if (visible.isEmpty()) {
            for (const auto &item : m_items)
                QVERIFY(item->currentImage().isNull());
        }

        // The view draws in every case: ground in the gap left of the first column.
        const QImage picture = shown();
        QCOMPARE(picture.size(), control);
        QCOMPARE(QColor(picture.pixel(3, control.height() / 2)).name(), QStringLiteral("#d5d5d5"));
        QCOMPARE(QColor(picture.pixel(0, control.height() / 2)).name(), QStringLiteral("#bbbbbb"));
    }

    void drawing()
    {
        ProbeCanvas *canvas = makeCanvas(QSize(600, 300));
        QVERIFY(canvas);
        QSignalSpy background(canvas, &PreviewCanvas::PaintInBackground);
        QVERIFY(fill(9, false, false));
        QCOMPARE(background.count(), 2); // clear, then the whole view
        QVERIFY(picturesShown());
        QCOMPARE(m_items.at(0)->place, QPoint(32, 22));
        canvas->setSelectedIndex(0);
        canvas->repaint(-1);

        const QImage picture = shown();
        auto colour = [&](int x, int y) {
            return QColor(picture.pixel(x, y)).name();
        };
        // The thumbnail at its own size.
        QCOMPARE(picture.pixel(32 + 78, 22 + 58), QImage(cellPicture(0)).pixel(78, 58));
        // The selection frame, 2 pixels inside the rectangle (29, 19) 162 x 122.
        QCOMPARE(colour(29, 80), QStringLiteral("#418ce5"));
        QCOMPARE(colour(30, 80), QStringLiteral("#418ce5"));
        QCOMPARE(colour(190, 80), QStringLiteral("#418ce5"));
        QCOMPARE(colour(28, 80), QStringLiteral("#d5d5d5"));
        // Shadows along the right edge (at 188) and the lower edge (at 138) of item 1, darker
        // than the ground; they fade out.
        const int ground = QColor(0xD5, 0xD5, 0xD5).lightness();
        QVERIFY(QColor(picture.pixel(222 + 156, 80)).lightness() < ground);
        QVERIFY(QColor(picture.pixel(222 + 80, 22 + 116)).lightness() < ground);
        QVERIFY(QColor(picture.pixel(222 + 156, 22 + 116)).lightness() < ground);
        QCOMPARE(colour(222 + 156 + 6, 80), QStringLiteral("#d5d5d5"));
        // The edge of the control, and the shadow along its top.
        QCOMPARE(colour(0, 150), QStringLiteral("#bbbbbb"));
        QCOMPARE(colour(599, 150), QStringLiteral("#bbbbbb"));
        QCOMPARE(colour(300, 299), QStringLiteral("#bbbbbb"));
        QVERIFY(QColor(picture.pixel(300, 1)).lightness() < ground);
        QCOMPARE(colour(300, 10), QStringLiteral("#d5d5d5"));

        // A cell pass draws one cell over what is there; it reaches the whole rows in view and
        // the first cell of the row below them.
        const int placed6 = m_items.at(6)->placed;
        const int placed7 = m_items.at(7)->placed;
        background.clear();
        canvas->repaint(6);
        canvas->repaint(7);
        canvas->repaint(8);
        QCOMPARE(m_items.at(6)->placed, placed6 + 1);
        QCOMPARE(m_items.at(7)->placed, placed7);
        QCOMPARE(background.count(), 0);
    }

    void staleThumbnailScaledToTheCell_data()
    {
        QTest::addColumn<int>("cell");
        QTest::addColumn<QSize>("drawn");
        QTest::newRow("316 x 237") << 316 << QSize(312, 232);
        // The single-precision scale 236 / 156 lands just below 236.
        QTest::newRow("240 x 180") << 240 << QSize(235, 175);
    }

    void staleThumbnailScaledToTheCell()
    {
        QFETCH(int, cell);
        QFETCH(QSize, drawn);
        ProbeCanvas *canvas = makeCanvas(QSize(700, 500));
        QVERIFY(canvas);
        QVERIFY(fill(1));
        QCOMPARE(m_items.at(0)->currentImage().size(), QSize(156, 116));
        canvas->setGridSize(cell);
        // No file is read again: the item keeps its picture, drawn scaled.
        QCOMPARE(m_items.at(0)->currentImage().size(), QSize(156, 116));
        const QPoint at = m_items.at(0)->place;
        const QImage picture = shown();
        QCOMPARE(QColor(picture.pixel(at.x() + drawn.width() - 2, at.y() + drawn.height() / 2)),
                 QColor(QImage(cellPicture(0)).pixel(150, 58)));
        QVERIFY(picture.pixel(at.x() + drawn.width() + 1, at.y() + drawn.height() / 2) !=
                QImage(cellPicture(0)).pixel(150, 58));
    }

    void cellSizeAndRatio()
    {
        ProbeCanvas *canvas = makeCanvas(QSize(590, 350));
        QVERIFY(canvas);
        QVERIFY(fill(3));
        QSignalSpy background(canvas, &PreviewCanvas::PaintInBackground);
        canvas->setGridSize(240);
        QCOMPARE(QSize(canvas->previewWidth(), canvas->previewHeight()), QSize(240, 180));
        QCOMPARE(canvas->hcnt, 2);
        QCOMPARE(canvas->vcnt, 1);
        QVERIFY(canvas->needsUpdate);
        QCOMPARE(background.count(), 1);

        canvas->setGridSize(160);
        canvas->setAspectRatio(0.5f);
        QCOMPARE(QSize(canvas->previewWidth(), canvas->previewHeight()), QSize(160, 80));
        QCOMPARE(background.count(), 3);
    }

    void sizeChangeRaisesMaxSizeOnTheNextDrawing()
    {
        ProbeCanvas *canvas = makeCanvas(QSize(590, 350));
        QVERIFY(canvas);
        QVERIFY(fill(3));
        QSignalSpy maxSize(canvas, &PreviewCanvas::maxSizeChanged);
        QSignalSpy range(canvas, &PreviewCanvas::maxScrollValue);
        canvas->resize(600, 300);
        QTRY_COMPARE(maxSize.count(), 1);
        QCOMPARE(maxSize.at(0).at(0).toInt(), 400);
        QCOMPARE(range.count(), 1);
        QVERIFY(canvas->needsUpdate);
        canvas->repaint(-1);
        QCOMPARE(maxSize.count(), 1);
    }

    void addWithRefresh()
    {
        ProbeCanvas *canvas = makeCanvas(QSize(590, 350));
        QVERIFY(canvas);
        QVERIFY(fill(6));
        QSignalSpy scrolled(canvas, &PreviewCanvas::scrollValueChanged);
        QSignalSpy background(canvas, &PreviewCanvas::PaintInBackground);

        // The seventh item needs a third row: the view scrolls to the new maximum.
        auto seventh = std::make_shared<ProbeItem>(cellPicture(6), 6, &m_log);
        canvas->addObject(seventh, true);
        QCOMPARE(scrolled.count(), 1);
        QCOMPARE(scrolled.at(0).at(0).toInt(), 175);
        QCOMPARE(canvas->yScrollValue, 175);

        // Already at the maximum: no scroll event, but the new cell is still drawn, alone: its
        // placeholder at once, and its picture, with the whole view, once it is made.
        auto eighth = std::make_shared<ProbeItem>(cellPicture(7), 7, &m_log);
        canvas->addObject(eighth, true);
        QCOMPARE(scrolled.count(), 1);
        QCOMPARE(background.count(), 0);
        QVERIFY(canvas->renderer()->picturesAskedFor() >= 1);
        QVERIFY(picturesShown());
        QVERIFY(eighth->placed >= 1);
        QCOMPARE(scrolled.count(), 1);

        // Without refresh nothing is drawn.
        auto ninth = std::make_shared<ProbeItem>(cellPicture(8), 8, &m_log);
        canvas->addObject(ninth, false);
        QCOMPARE(ninth->placed, 0);
        QCOMPARE(canvas->ObjectCount(), 9);
    }

    void scrollValueIsTakenAsItIs_data()
    {
        QTest::addColumn<int>("value");
        QTest::newRow("below 0") << -10;
        QTest::newRow("above the maximum") << 100000;
    }

    void scrollValueIsTakenAsItIs()
    {
        QFETCH(int, value);
        ProbeCanvas *canvas = makeCanvas(QSize(590, 350));
        QVERIFY(canvas);
        QVERIFY(fill(7));
        QSignalSpy scrolled(canvas, &PreviewCanvas::scrollValueChanged);
        canvas->setScrollValue(value);
        QCOMPARE(canvas->yScrollValue, value);
        QCOMPARE(scrolled.count(), 0);
        for (const int index : std::as_const(canvas->visibles))
            QVERIFY(index >= 0 && index < 7);
    }

    void clickSelects()
    {
        ProbeCanvas *canvas = makeCanvas(QSize(590, 350));
        QVERIFY(canvas);
        QVERIFY(fill(7));
        const QPoint on4 = m_items.at(4)->place + QPoint(20, 20);
        QSignalSpy background(canvas, &PreviewCanvas::PaintInBackground);
        QTest::mouseClick(canvas, Qt::LeftButton, {}, on4);
        QCOMPARE(canvas->selectedIndex(), 4);
        QCOMPARE(canvas->selectedItem().get(), m_items.at(4).get());
        QCOMPARE(m_hits.size(), 1);
        QCOMPARE(m_hits.at(0),
                 std::make_tuple(on4.x(), on4.y(), (PreviewableObject *)m_items.at(4).get()));
        QCOMPARE(background.count(), 1);
        QVERIFY(canvas->hasFocus());
        const QPoint frame = m_items.at(4)->place - QPoint(3, -20);
        QCOMPARE(QColor(shown().pixel(frame)).name(), QStringLiteral("#418ce5"));

        // Empty space: the selection goes, the view is drawn, no event.
        QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(canvas->selectedIndex(), -1);
        QVERIFY(!canvas->selectedItem());
        QCOMPARE(m_hits.size(), 1);
        QCOMPARE(background.count(), 2);
        QCOMPARE(QColor(shown().pixel(frame)).name(), QStringLiteral("#d5d5d5"));
    }

    void pressAnswer()
    {
        ProbeCanvas *canvas = makeCanvas(QSize(590, 350));
        QVERIFY(canvas);
        QVERIFY(fill(3));
        canvas->ObjectHit = [](int, int, const std::shared_ptr<PreviewableObject> &) {
            return true;
        };
        // The press stays with the grid whatever the answer, so a drag still follows it.
        QMouseEvent press(QEvent::MouseButtonPress,
                          QPointF(m_items.at(0)->place + QPoint(5, 5)),
                          QPointF(),
                          Qt::LeftButton,
                          Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(canvas, &press);
        QVERIFY(press.isAccepted());
        QMouseEvent release(QEvent::MouseButtonRelease,
                            QPointF(5, 5),
                            QPointF(),
                            Qt::LeftButton,
                            Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(canvas, &release);
    }

    // A cell whose picture has not arrived yet (its work held) is selected by a press on its
    // placeholder, with the bounds a press on a picture has; the gaps between cells select
    // nothing. The selection stays when the picture comes.
    void pressOnAPlaceholder_data()
    {
        QTest::addColumn<int>("scroll");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("selected");
        // In a 600 x 300 grid of 160 x 120 cells, item 4's placeholder is 156 x 116 at (222, 162).
        QTest::newRow("its middle") << 0 << QPoint(300, 220) << 4;
        QTest::newRow("its top-left corner") << 0 << QPoint(222, 162) << 4;
        QTest::newRow("its far corner, inclusive") << 0 << QPoint(378, 278) << 4;
        QTest::newRow("the gap left of it") << 0 << QPoint(221, 220) << -1;
        QTest::newRow("the gap above it") << 0 << QPoint(300, 161) << -1;
        // Rows are 150 pixels apart: scrolled by 60, the placeholders are 60 pixels higher,
        // item 4's at (222, 102).
        QTest::newRow("scrolled by part of a row: its middle") << 60 << QPoint(300, 160) << 4;
        QTest::newRow("scrolled by part of a row: its top-left corner")
                << 60 << QPoint(222, 102) << 4;
        QTest::newRow("scrolled by part of a row: the gap above it")
                << 60 << QPoint(300, 101) << -1;
        // Scrolled by a row and 60 pixels, the second row in view is items 6 to 8.
        QTest::newRow("scrolled by a row and a part: the middle of item 7")
                << 210 << QPoint(300, 160) << 7;
    }

    void pressOnAPlaceholder()
    {
        QFETCH(int, scroll);
        QFETCH(QPoint, at);
        QFETCH(int, selected);
        ProbeCanvas *canvas = makeCanvas(QSize(600, 300));
        QVERIFY(canvas);
        fillHeld(12);
        canvas->setScrollValue(scroll);
        QVERIFY(m_items.at(size_t(std::max(selected, 4)))->currentImage().isNull());

        QTest::mouseClick(canvas, Qt::LeftButton, {}, at);
        QCOMPARE(canvas->selectedIndex(), selected);
        QCOMPARE(m_hits.size(), selected < 0 ? 0 : 1);
        if (selected >= 0) {
            QCOMPARE(m_hits.at(0),
                     std::make_tuple(at.x(),
                                     at.y(),
                                     (PreviewableObject *)m_items.at(size_t(selected)).get()));
        }

        m_gate.release(12);
        QVERIFY(picturesShown());
        QVERIFY(!m_items.at(size_t(std::max(selected, 4)))->currentImage().isNull());
        QCOMPARE(canvas->selectedIndex(), selected);
    }

    void dragThreshold_data()
    {
        QTest::addColumn<bool>("onItem");
        QTest::addColumn<QPoint>("move");
        QTest::addColumn<bool>("drags");
        QTest::newRow("5 right and 5 down") << true << QPoint(5, 5) << false;
        QTest::newRow("5 left and 5 up") << true << QPoint(-5, -5) << false;
        QTest::newRow("6 right") << true << QPoint(6, 0) << true;
        QTest::newRow("6 down") << true << QPoint(0, 6) << true;
        QTest::newRow("6 left") << true << QPoint(-6, 0) << true;
        QTest::newRow("from empty space, 10 right") << false << QPoint(10, 0) << true;
    }

    void dragThreshold()
    {
        QFETCH(bool, onItem);
        QFETCH(QPoint, move);
        QFETCH(bool, drags);
        ProbeCanvas *canvas = makeCanvas(QSize(590, 350));
        QVERIFY(canvas);
        QVERIFY(fill(3));
        QSignalSpy dragged(canvas, &PreviewCanvas::MouseDrag);
        const QPoint start = onItem ? m_items.at(1)->place + QPoint(30, 30) : QPoint(8, 8);
        QTest::mousePress(canvas, Qt::LeftButton, {}, start);
        QTest::mouseMove(canvas, start + move);
        QTest::mouseMove(canvas, start + move);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, start + move);
        if (!drags) {
            QCOMPARE(dragged.count(), 0);
            return;
        }
        // The press point stays, so every move beyond the threshold drags again.
        QCOMPARE(dragged.count(), 2);
        QCOMPARE(dragged.at(0).at(0).toInt(), start.x() + move.x());
        QCOMPARE(dragged.at(0).at(1).toInt(), start.y() + move.y());
        const auto item = dragged.at(0).at(2).value<std::shared_ptr<PreviewableObject>>();
        QCOMPARE(item.get(), onItem ? m_items.at(1).get() : nullptr);
    }

    void arrowKeys_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("selected");
        QTest::newRow("right with no selection") << 9 << -1 << int(Qt::Key_Right) << 0;
        QTest::newRow("right") << 9 << 4 << int(Qt::Key_Right) << 5;
        QTest::newRow("left") << 9 << 4 << int(Qt::Key_Left) << 3;
        QTest::newRow("down") << 9 << 4 << int(Qt::Key_Down) << 7;
        QTest::newRow("up") << 9 << 4 << int(Qt::Key_Up) << 1;
        QTest::newRow("down on 7 clamps to the last") << 9 << 7 << int(Qt::Key_Down) << 8;
        QTest::newRow("up on 1 clamps to the first") << 9 << 1 << int(Qt::Key_Up) << 0;
        QTest::newRow("left on 0 stays") << 9 << 0 << int(Qt::Key_Left) << 0;
        QTest::newRow("right on the last stays") << 9 << 8 << int(Qt::Key_Right) << 8;
        QTest::newRow("empty grid") << 0 << -1 << int(Qt::Key_Right) << -1;
    }

    void arrowKeys()
    {
        QFETCH(int, count);
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(int, selected);
        ProbeCanvas *canvas = makeCanvas(QSize(590, 350));
        QVERIFY(canvas);
        QVERIFY(fill(count));
        canvas->setSelectedIndex(start);
        QSignalSpy background(canvas, &PreviewCanvas::PaintInBackground);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(canvas, &press);
        QVERIFY(press.isAccepted());
        QCOMPARE(canvas->selectedIndex(), selected);
        QVERIFY(background.count() >= 1);
        if (selected < 0) {
            QVERIFY(m_hits.isEmpty());
            return;
        }
        QCOMPARE(m_hits.size(), 1);
        QCOMPARE(m_hits.at(0),
                 std::make_tuple(0, 0, (PreviewableObject *)m_items.at(size_t(selected)).get()));
    }

    void arrowKeyScrollsTheSelectionIntoView()
    {
        ProbeCanvas *canvas = makeCanvas(QSize(590, 350));
        QVERIFY(canvas);
        QVERIFY(fill(30));
        QSignalSpy scrolled(canvas, &PreviewCanvas::scrollValueChanged);
        canvas->setSelectedIndex(4);
        // Row 2 starts at 350, below the view: it becomes the view's top row.
        QTest::keyClick(canvas, Qt::Key_Down);
        QCOMPARE(canvas->selectedIndex(), 7);
        QCOMPARE(scrolled.count(), 1);
        QCOMPARE(scrolled.at(0).at(0).toInt(), 350);
        QCOMPARE(canvas->yScrollValue, 350);
        QVERIFY(canvas->visibles.contains(7));
        // Back up by one row: above the view, so the view goes up to it.
        QTest::keyClick(canvas, Qt::Key_Up);
        QCOMPARE(scrolled.count(), 2);
        QCOMPARE(scrolled.at(1).at(0).toInt(), 175);
        // The last row: as far as the maximum allows.
        canvas->setSelectedIndex(28);
        QTest::keyClick(canvas, Qt::Key_Right);
        QCOMPARE(scrolled.constLast().at(0).toInt(), canvas->maxScrollVal);
        QCOMPARE(canvas->maxScrollVal, 10 * 175 - 350);
    }

    void otherKeys_data()
    {
        QTest::addColumn<bool>("handler");
        QTest::addColumn<bool>("reachesParent");
        QTest::newRow("no KeyDown handler") << false << true;
        QTest::newRow("a handler that takes it") << true << false;
    }

    void otherKeys()
    {
        QFETCH(bool, handler);
        QFETCH(bool, reachesParent);
        ProbeCanvas *canvas = makeCanvas(QSize(590, 350));
        QVERIFY(canvas);
        QVERIFY(fill(3));
        QStringList keys;
        if (handler) {
            canvas->KeyDown = [&keys](const QString &key) {
                keys.append(key);
                return true;
            };
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(canvas, &press);
        QCOMPARE(press.isAccepted(), !reachesParent);
        QCOMPARE(keys, handler ? QStringList{QStringLiteral("a")} : QStringList{});
        QVERIFY(m_hits.isEmpty());
    }

    void clearDropsTheSelection()
    {
        ProbeCanvas *canvas = makeCanvas(QSize(590, 350));
        QVERIFY(canvas);
        QVERIFY(fill(7));
        QTest::mouseClick(canvas, Qt::LeftButton, {}, m_items.at(4)->place + QPoint(10, 10));
        QCOMPARE(canvas->selectedIndex(), 4);
        QVERIFY(fill(7)); // clear, then a new album
        QCOMPARE(canvas->selectedIndex(), -1);
        QVERIFY(!canvas->selectedItem());
        const QImage picture = shown();
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x)
                QVERIFY(QColor(picture.pixel(x, y)).name() != QStringLiteral("#418ce5"));
        }
    }

    void clearOneItem_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("selected");
        QTest::newRow("-1 does nothing") << -1 << 7 << 4;
        QTest::newRow("the count does nothing") << 7 << 7 << 4;
        QTest::newRow("before the selection") << 1 << 6 << 3;
        QTest::newRow("the selection") << 4 << 6 << -1;
        QTest::newRow("after the selection") << 5 << 6 << 4;
    }

    void clearOneItem()
    {
        QFETCH(int, index);
        QFETCH(int, count);
        QFETCH(int, selected);
        ProbeCanvas *canvas = makeCanvas(QSize(590, 350));
        QVERIFY(canvas);
        QVERIFY(fill(7));
        canvas->setSelectedIndex(4);
        QSignalSpy background(canvas, &PreviewCanvas::PaintInBackground);
        PreviewableObject *selectedBefore = canvas->selectedItem().get();
        canvas->clear(index);
        QCOMPARE(canvas->ObjectCount(), count);
        QCOMPARE(canvas->selectedIndex(), selected);
        QCOMPARE(background.count(), count == 7 ? 0 : 1);
        if (selected >= 0)
            QCOMPARE(canvas->selectedItem().get(), selectedBefore);
    }

    // Painting never decodes: with every picture's work held on the renderer's threads, the
    // grid is drawn and shown at once, its cells in view as placeholders; once the work goes on,
    // the pictures arrive and the whole view is drawn with them.
    void paintingNeverDecodes()
    {
        ProbeCanvas *canvas = makeCanvas(QSize(600, 300));
        QVERIFY(canvas);
        fillHeld(12);
        QSignalSpy background(canvas, &PreviewCanvas::PaintInBackground);
        canvas->repaint(-1);
        canvas->QWidget::repaint(); // the paint event, at once
        // Every picture's work is held until the gate opens: a drawing that waited for one would
        // be back only once that work had ended.
        QCOMPARE(m_work.endedSoFar(), 0);
        QCOMPARE(background.count(), 1);
        for (const auto &item : m_items)
            QVERIFY(item->currentImage().isNull());
        QCOMPARE(canvas->renderer()->picturesAskedFor(), 9); // the cells in view
        QVERIFY(!canvas->renderer()->isRunning());
        // The placeholder: the cell's size less 4 pixels, centred in the cell.
        QImage picture = shown();
        QCOMPARE(QColor(picture.pixel(32 + 78, 22 + 58)).name(), QStringLiteral("#c8c8c8"));
        QCOMPARE(QColor(picture.pixel(32, 22)).name(), QStringLiteral("#c8c8c8"));
        QCOMPARE(QColor(picture.pixel(32 + 155, 22 + 115)).name(), QStringLiteral("#c8c8c8"));
        QCOMPARE(QColor(picture.pixel(31, 22)).name(), QStringLiteral("#d5d5d5"));
        QTRY_VERIFY(!m_work.startedSoFar().isEmpty());
        {
            QMutexLocker locked(&m_work.mutex);
            QVERIFY(!m_work.threads.contains(QThread::currentThread()));
        }

        m_gate.release(12);
        QVERIFY(picturesShown());
        picture = shown();
        QCOMPARE(picture.pixel(32 + 78, 22 + 58), QImage(cellPicture(0)).pixel(78, 58));
        QCOMPARE(m_items.at(0)->place, QPoint(32, 22));
        // Its shadow is drawn with it, and nothing of the placeholder is left.
        QVERIFY(QColor(picture.pixel(32 + 156, 80)).lightness() <
                QColor(0xD5, 0xD5, 0xD5).lightness());
        QCOMPARE(picture.pixel(32 + 155, 22 + 115), QImage(cellPicture(0)).pixel(155, 115));
        QCOMPARE(m_work.startedSoFar().size(), 9);
        for (int i = 0; i < 9; ++i)
            QVERIFY(canvas->lastUpdated.contains(i));
        // Out of view, nothing was asked for.
        for (int i = 9; i < 12; ++i)
            QVERIFY(m_items.at(size_t(i))->currentImage().isNull());
    }

    // The pictures the grid's drawing asked for are still in the making when a pass starts at
    // the same cell size: the pass leaves them to those requests and makes only the others, so
    // that no file is read twice for one picture.
    void passLeavesThePicturesAskedForToTheirRequests()
    {
        ProbeCanvas *canvas = makeCanvas(QSize(600, 300));
        QVERIFY(canvas);
        fillHeld(12);
        canvas->repaint(-1);
        QCOMPARE(canvas->renderer()->picturesAskedFor(), 9); // the cells in view
        QSignalSpy finished(canvas->renderer(), &UpdatingThread::passFinished);
        canvas->setGridSize(160);
        canvas->update();

        m_gate.release(24);
        QVERIFY(waitForPass(finished));
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        QVERIFY(picturesShown());
        QList<int> started = m_work.startedSoFar();
        std::sort(started.begin(), started.end());
        QList<int> all(12);
        std::iota(all.begin(), all.end(), 0);
        QCOMPARE(started, all);
        for (const auto &item : m_items)
            QCOMPARE(item->pictureWidth(), 156);
        QCOMPARE(canvas->lastUpdated.size(), 12);
    }

    // An item of whose picture its work learns nothing keeps what it shows, as an item whose
    // picture has not come yet: a placeholder when the grid's drawing asked for it, the picture
    // of the old cell size when a pass at a new one made it, and a pass ends all the same. It is
    // not recorded as made: the next drawing asks for it again, and the next pass makes it.
    void itemOfWhosePictureNothingIsLearntShowsWhatItShowed()
    {
        ProbeCanvas *canvas = makeCanvas(QSize(590, 350));
        QVERIFY(canvas);
        canvas->clear();
        m_items.clear();
        for (int i = 0; i < 4; ++i) {
            m_items.push_back(std::make_shared<ProbeItem>(cellPicture(i), i, &m_log));
            canvas->addObject(m_items.back(), false);
        }
        const std::shared_ptr<ProbeItem> item = m_items.at(1);
        // The items that took a new picture so far, by id.
        const auto adopted = [this] {
            QList<int> ids = m_log;
            std::sort(ids.begin(), ids.end());
            return ids;
        };
        item->learnsNothing = true;
        canvas->repaint(-1);
        QVERIFY(picturesShown());
        QCOMPARE(adopted(), (QList<int>{0, 2, 3}));
        QVERIFY(item->currentImage().isNull());
        QVERIFY(!canvas->lastUpdated.contains(1));

        item->learnsNothing = false;
        canvas->repaint(-1);
        QVERIFY(picturesShown());
        QCOMPARE(item->pictureWidth(), 156);

        m_log.clear();
        item->learnsNothing = true;
        QSignalSpy finished(canvas->renderer(), &UpdatingThread::passFinished);
        canvas->setGridSize(240);
        canvas->update();
        QVERIFY(waitForPass(finished));
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        QVERIFY(picturesShown());
        QCOMPARE(adopted(), (QList<int>{0, 2, 3}));
        QCOMPARE(item->pictureWidth(), 156);
        QVERIFY(!canvas->lastUpdated.contains(1));

        item->learnsNothing = false;
        canvas->needsUpdate = true;
        canvas->update();
        QVERIFY(waitForPass(finished, 2));
        QCOMPARE(adopted(), (QList<int>{0, 1, 2, 3}));
        QCOMPARE(item->currentImage().size(),
                 FilePreviewer::thumbnailSize(QSize(156, 116), 240, canvas->previewHeight()));
    }

    void askedAgainWhereverTheListPutsIt_data()
    {
        QTest::addColumn<bool>("emptied");
        QTest::addColumn<bool>("removedBefore");
        QTest::newRow("the list emptied and filled again") << true << false;
        QTest::newRow("an item before it removed") << false << true;
    }

    // An item of whose picture nothing was learnt is asked for again by itself after the list
    // changed, in whichever cell it then is: the grid's memory of the cells whose picture was
    // made goes with the items it was made for, not to the items that take their cells.
    void askedAgainWhereverTheListPutsIt()
    {
        QFETCH(bool, emptied);
        QFETCH(bool, removedBefore);
        ProbeCanvas *canvas = makeCanvas(QSize(590, 350));
        QVERIFY(canvas);
        if (emptied)
            QVERIFY(fill(4));
        canvas->clear();
        m_items.clear();
        for (int i = 0; i < 4; ++i) {
            m_items.push_back(std::make_shared<ProbeItem>(cellPicture(10 + i), i, &m_log));
            canvas->addObject(m_items.back(), false);
        }
        const std::shared_ptr<ProbeItem> item = m_items.at(2);
        item->learnsNothing = true;
        canvas->repaint(-1);
        QVERIFY(picturesShown());
        QVERIFY(item->currentImage().isNull());
        if (removedBefore) {
            canvas->clear(0);
            QCOMPARE(canvas->objectAt(1), item);
        }

        item->learnsNothing = false;
        QTRY_VERIFY_WITH_TIMEOUT(!item->currentImage().isNull(), TestEnv::untilCTestEndsMs());
        QCOMPARE(item->pictureWidth(), 156);
    }

    // A picture that arrives on its own for a cell of the row the lower edge cuts is drawn at
    // once: that row is in view, though the drawing of a single cell does not reach it.
    void pictureOfTheCutRowIsDrawn()
    {
        ProbeCanvas *canvas = makeCanvas(QSize(600, 300));
        QVERIFY(canvas);
        QVERIFY(fill(12));
        m_items.at(11)->gate = &m_gate;
        // From item 3 on; items 9 to 11 stand in the row cut by the lower edge.
        canvas->setScrollValue(200);
        QTRY_VERIFY(m_items.at(9)->placed > 0 && m_items.at(10)->placed > 0);
        QCOMPARE(m_items.at(11)->placed, 0);

        m_gate.release();
        QVERIFY(picturesShown());
        QCOMPARE(m_items.at(11)->place, QPoint(412, 252));
        QCOMPARE(shown().pixel(412 + 78, 252 + 20), QImage(cellPicture(11)).pixel(78, 20));
    }

    // A change of cell size draws at once with the old pictures; update() makes them again, the
    // cells in view first, and ends with every item at the new size. With one thread, the
    // pictures come back in the order they are made.
    void reRenderAfterCellSizeChange()
    {
        ProbeCanvas *canvas = makeCanvas(QSize(590, 350));
        QVERIFY(canvas);
        canvas->renderer()->setMaxThreadCount(1);
        QVERIFY(fill(30, true));
        QCOMPARE(m_log, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
        m_log.clear();

        QSignalSpy finished(canvas->renderer(), &UpdatingThread::passFinished);
        canvas->setGridSize(240);
        QVERIFY(m_log.isEmpty());
        QCOMPARE(canvas->visibleQueue, (QList<int>{0, 1, 2, 3}));
        const int placedBefore = m_items.at(0)->placed;
        canvas->update();
        QVERIFY(canvas->renderer()->isRunning());
        QVERIFY(!canvas->needsUpdate);
        QVERIFY(waitForPass(finished));
        QCOMPARE(finished.at(0).at(0).toBool(), false);

        QCOMPARE(m_log.mid(0, 4), (QList<int>{0, 1, 2, 3}));
        QList<int> sorted = m_log;
        std::sort(sorted.begin(), sorted.end());
        QList<int> all(30);
        std::iota(all.begin(), all.end(), 0);
        QCOMPARE(sorted, all);
        for (const auto &item : m_items)
            QCOMPARE(item->currentImage().size(), QSize(236, 132));
        QCOMPARE(canvas->lastUpdated.size(), 30);
        // The cells in view were drawn again as they were made.
        QVERIFY(m_items.at(0)->placed > placedBefore);
        QVERIFY(!canvas->renderer()->isRunning());

        // Nothing has changed since: a second update() starts nothing.
        canvas->update();
        QVERIFY(!canvas->renderer()->isRunning());
        QVERIFY(noWorkLeft());
        QCOMPARE(finished.count(), 1);
    }

    // A pass with nothing to make, as one after a resize once every picture is made, ends as
    // soon as the window's thread looks, with no picture made and nothing left on the renderer's
    // threads.
    void passWithNothingToMakeEnds()
    {
        ProbeCanvas *canvas = makeCanvas(QSize(590, 350));
        QVERIFY(canvas);
        QVERIFY(fill(12, true));
        QVERIFY(renderAllAt160());
        canvas->resize(600, 360);
        QTRY_VERIFY(canvas->needsUpdate);
        QSignalSpy finished(canvas->renderer(), &UpdatingThread::passFinished);
        canvas->update();
        QVERIFY(waitForPass(finished));
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        QVERIFY(!canvas->renderer()->isRunning());
        QVERIFY(noWorkLeft());
        QVERIFY(m_log.isEmpty());
    }

    void scrollingDuringAPassSendsTheNewCellsFirst()
    {
        ProbeCanvas *canvas = makeCanvas(QSize(590, 350));
        QVERIFY(canvas);
        // One thread: holding one item's work holds the whole pass.
        canvas->renderer()->setMaxThreadCount(1);
        QVERIFY(fill(40, true));
        QVERIFY(renderAllAt160());
        QSignalSpy finished(canvas->renderer(), &UpdatingThread::passFinished);
        canvas->setGridSize(240);
        m_items.at(0)->gate = &m_gate;
        canvas->update();
        // Held on item 0 (or not yet begun): the view moves to the end.
        canvas->setScrollValue(canvas->maxScrollVal);
        const QList<int> inView = canvas->visibleQueue;
        QCOMPARE(inView, (QList<int>{38, 39}));
        m_gate.release();
        QVERIFY(waitForPass(finished));
        QList<int> order = m_log;
        order.removeAll(0);
        QCOMPARE(order.mid(0, inView.size()), inView);
        for (const auto &item : m_items)
            QCOMPARE(item->pictureWidth(), 236);
    }

    void abortDuringAPass()
    {
        ProbeCanvas *canvas = makeCanvas(QSize(590, 350));
        QVERIFY(canvas);
        // One thread: holding one item's work holds the whole pass.
        canvas->renderer()->setMaxThreadCount(1);
        QVERIFY(fill(40, true));
        QVERIFY(renderAllAt160());
        QSignalSpy finished(canvas->renderer(), &UpdatingThread::passFinished);
        canvas->setGridSize(240);
        m_items.at(6)->gate = &m_gate;
        m_items.at(6)->work = &m_work;
        canvas->update();
        QTRY_COMPARE(m_log, (QList<int>{0, 1, 2, 3, 4, 5}));
        QTRY_COMPARE(m_work.startedSoFar(), QList<int>{6});

        // The renderer's thread is held inside item 6 until the gate opens: stopping the pass
        // does not wait for it.
        QSignalSpy background(canvas, &PreviewCanvas::PaintInBackground);
        canvas->setGridSize(200);
        QCOMPARE(m_work.endedSoFar(), 0);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        QVERIFY(!canvas->renderer()->isRunning());
        QVERIFY(background.count() >= 1); // the whole grid drawn again
        m_gate.release();
        QVERIFY(noWorkLeft());
        QCOMPARE(m_work.endedSoFar(), 1);
        QCOMPARE(m_log, (QList<int>{0, 1, 2, 3, 4, 5}));
        QCOMPARE(m_items.at(6)->pictureWidth(), 156);
        QCOMPARE(m_items.at(39)->pictureWidth(), 156);

        // The next update() makes everything at the size now set.
        m_log.clear();
        m_items.at(6)->gate = nullptr;
        m_items.at(6)->work = nullptr;
        canvas->update();
        QVERIFY(waitForPass(finished, 2));
        QCOMPARE(finished.at(1).at(0).toBool(), false);
        for (const auto &item : m_items)
            QCOMPARE(item->pictureWidth(), 196);
    }

    // Pictures a pass made that the GUI thread has not yet handed out when the pass stops go to
    // their items all the same: what was made is not made again.
    void abortKeepsThePicturesMade()
    {
        ProbeCanvas *canvas = makeCanvas(QSize(590, 350));
        QVERIFY(canvas);
        // One thread: holding one item's work holds the whole pass.
        canvas->renderer()->setMaxThreadCount(1);
        QVERIFY(fill(40, true));
        QVERIFY(renderAllAt160());
        canvas->setGridSize(240);
        for (const auto &item : m_items)
            item->work = &m_work;
        m_items.at(6)->gate = &m_gate;
        canvas->update();
        // Items 0 to 5 are made, and their pictures posted to the GUI thread, which has not
        // looked yet.
        QVERIFY(waitWithoutEvents([this] { return m_work.startedSoFar().contains(6); }));
        QCOMPARE(m_work.startedSoFar(), (QList<int>{0, 1, 2, 3, 4, 5, 6}));
        QVERIFY(m_log.isEmpty());

        canvas->setGridSize(200);
        QCOMPARE(m_log, (QList<int>{0, 1, 2, 3, 4, 5}));
        for (int i = 0; i < 6; ++i)
            QCOMPARE(m_items.at(size_t(i))->pictureWidth(), 236);
        m_gate.release();
        QVERIFY(noWorkLeft());
        QCOMPARE(m_items.at(6)->pictureWidth(), 156);
    }

    void abortBeforeThePassBegins()
    {
        ProbeCanvas *canvas = makeCanvas(QSize(590, 350));
        QVERIFY(canvas);
        // One thread, held by the first item: the pass makes nothing before it is stopped, and
        // no picture made by then is there to be handed out.
        canvas->renderer()->setMaxThreadCount(1);
        QVERIFY(fill(20, true));
        QVERIFY(renderAllAt160());
        QSignalSpy finished(canvas->renderer(), &UpdatingThread::passFinished);
        canvas->setGridSize(240);
        m_items.at(0)->gate = &m_gate;
        canvas->update();
        canvas->setGridSize(200);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        m_gate.release();
        QVERIFY(noWorkLeft());
        QVERIFY(m_log.isEmpty());
        QCOMPARE(finished.count(), 1);
    }

    void clearDuringAPass()
    {
        ProbeCanvas *canvas = makeCanvas(QSize(590, 350));
        QVERIFY(canvas);
        // One thread: holding one item's work holds the whole pass.
        canvas->renderer()->setMaxThreadCount(1);
        QVERIFY(fill(40, true));
        QVERIFY(renderAllAt160());
        QSignalSpy finished(canvas->renderer(), &UpdatingThread::passFinished);
        canvas->setGridSize(240);
        QTest::mouseClick(canvas, Qt::LeftButton, {}, m_items.at(1)->place + QPoint(10, 10));
        QCOMPARE(canvas->selectedIndex(), 1);
        m_items.at(6)->gate = &m_gate;
        canvas->update();
        QTRY_COMPARE(m_log.size(), 6);

        // The list goes while the renderer is inside item 6, then a shorter album comes.
        const QSet<int> recorded = canvas->lastUpdated;
        const ItemList old = m_items;
        QVERIFY(fill(3, true, false));
        m_gate.release();
        QVERIFY(waitForPass(finished));
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        QVERIFY(picturesShown());
        QVERIFY(noWorkLeft());
        // Nothing was recorded or drawn for the old album past the new list.
        for (const int index : canvas->lastUpdated)
            QVERIFY(index < 3 || recorded.contains(index));
        QCOMPARE(canvas->ObjectCount(), 3);
        for (const auto &item : m_items)
            QCOMPARE(item->pictureWidth(), 236);
        QCOMPARE(canvas->selectedIndex(), -1);
        for (size_t i = 7; i < old.size(); ++i)
            QVERIFY2(old.at(i)->pictureWidth() == 156, qPrintable(QString::number(i)));
    }

    // The pool's threads take the cells in view first, then the rest by index. With every
    // item's work held, the pictures in the making are the first of that order, one on each of
    // the renderer's own threads (none of the application's global pool). A thread set free
    // takes the cells that have since scrolled into view.
    void poolTakesTheCellsInViewFirst()
    {
        ProbeCanvas *canvas = makeCanvas(QSize(590, 350));
        QVERIFY(canvas);
        QVERIFY(fill(40, true));
        QVERIFY(renderAllAt160());
        const int threads = canvas->renderer()->maxThreadCount();
        QVERIFY(threads >= 1);
        QVERIFY(threads <= std::max(1, QThread::idealThreadCount()));
        if (threads > 30)
            QSKIP("more threads than this album has items to hold");
        QSignalSpy finished(canvas->renderer(), &UpdatingThread::passFinished);
        canvas->setGridSize(240);
        // Rows of two cells, 350 pixels apart: the view shows items 10 to 13.
        canvas->setScrollValue(5 * 350);
        QCOMPARE(canvas->visibleQueue, (QList<int>{10, 11, 12, 13}));
        for (const auto &item : m_items) {
            item->gate = &m_gate;
            item->work = &m_work;
        }
        canvas->update();

        QList<int> order{10, 11, 12, 13};
        for (int i = 0; i < 40; ++i) {
            if (!order.contains(i))
                order.append(i);
        }
        QTRY_COMPARE(m_work.startedSoFar().size(), threads);
        const QList<int> started = m_work.startedSoFar();
        QCOMPARE(QSet<int>(started.cbegin(), started.cend()),
                 QSet<int>(order.cbegin(), order.cbegin() + threads));
        {
            QMutexLocker locked(&m_work.mutex);
            QCOMPARE(m_work.threads.size(), threads);
            QVERIFY(!m_work.threads.contains(QThread::currentThread()));
            for (const QThread *thread : std::as_const(m_work.threads))
                QVERIFY(!QThreadPool::globalInstance()->contains(thread));
        }

        canvas->setScrollValue(canvas->maxScrollVal);
        QCOMPARE(canvas->visibleQueue, (QList<int>{38, 39}));
        m_gate.release();
        QTRY_COMPARE(m_work.startedSoFar().size(), threads + 1);
        QCOMPARE(m_work.startedSoFar().constLast(), 38);
        m_gate.release();
        QTRY_COMPARE(m_work.startedSoFar().size(), threads + 2);
        QCOMPARE(m_work.startedSoFar().constLast(), 39);

        m_gate.release(40);
        QVERIFY(waitForPass(finished));
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        QCOMPARE(m_work.startedSoFar().size(), 40);
        for (const auto &item : m_items)
            QCOMPARE(item->pictureWidth(), 236);
    }

    // The pictures the grid asked for are taken cells in view first, then the rest by index,
    // however long ago and in whatever order they were asked for: 20 asked of one thread, whose
    // work is held on the first, the view moved a column of five cells at a time, down from the
    // top to the last five or up from the bottom to the first five (the cells then asked for in
    // the reverse of their order).
    void requestsTakeTheCellsInViewFirst_data()
    {
        QTest::addColumn<bool>("up");
        QTest::newRow("view moved down") << false;
        QTest::newRow("view moved up") << true;
    }

    void requestsTakeTheCellsInViewFirst()
    {
        QFETCH(bool, up);
        // One column of four whole rows and the row the lower edge cuts, 125 pixels apart.
        ProbeCanvas *canvas = makeCanvas(QSize(170, 500));
        QVERIFY(canvas);
        canvas->renderer()->setMaxThreadCount(1);
        fillHeld(20);
        const QList<int> firsts = up ? QList<int>{15, 10, 5, 0} : QList<int>{0, 5, 10, 15};
        canvas->setScrollValue(firsts.first() * 125);
        QTRY_COMPARE(m_work.startedSoFar(), QList<int>{firsts.first()});
        for (const int first : firsts.mid(1))
            canvas->setScrollValue(first * 125);
        const int last = firsts.last();
        QCOMPARE(canvas->visibleQueue, (QList<int>{last, last + 1, last + 2, last + 3, last + 4}));
        QCOMPARE(canvas->renderer()->picturesAskedFor(), 20);

        m_gate.release(20);
        QVERIFY(picturesShown());
        QList<int> order{firsts.first()};
        order += canvas->visibleQueue;
        for (int i = 0; i < 20; ++i) {
            if (!order.contains(i))
                order.append(i);
        }
        QCOMPARE(m_work.startedSoFar(), order);
    }

    // A page put off for its turn at a helper, out of view once the view has moved, goes after
    // the pictures in view though its turn has come: with the grid's helpers' share held, the
    // page at the top is put off; the view moves to the bottom, whose pictures one thread takes
    // up, held on the first; a thread comes back to its pool, which gives the page its turn;
    // the pictures in view are all begun before the page is taken up again.
    void pagePutOffOutOfViewAfterThePicturesInView()
    {
        const QString page = TestEnv::scratch() + QStringLiteral("/putoff.pdf");
        QVERIFY(TestEnv::makePdf(page, QSizeF(200, 150)));
        ProbeCanvas *canvas = makeCanvas(QSize(590, 350));
        QVERIFY(canvas);
        canvas->renderer()->setMaxThreadCount(1);
        canvas->clear();
        m_items.clear();
        for (int i = 0; i < 40; ++i) {
            auto item = std::make_shared<ProbeItem>(i == 0 ? page : cellPicture(i), i, &m_log);
            item->work = &m_work;
            m_items.push_back(item);
            canvas->addObject(item, false);
        }
        QVERIFY(idleWorkerThreads());
        HeldHelpersShare share;
        QVERIFY(share.holding());
        canvas->repaint(-1);
        // Every picture in view made but the page's, which waits for its turn.
        QTRY_VERIFY(canvas->renderer()->picturesAskedFor() == 1 &&
                    m_work.startedSoFar().contains(0) && WorkerThreads::working() == 1);

        for (const auto &item : m_items)
            item->gate = &m_gate;
        canvas->setScrollValue(canvas->maxScrollVal);
        const QList<int> inView = canvas->visibleQueue;
        QVERIFY(!inView.contains(0));
        QTRY_VERIFY(m_work.startedSoFar().constLast() == inView.first());
        const qsizetype before = m_work.startedSoFar().size();
        {
            HeldAwayPlaces turn(WorkerThreads::Pool::Windows);
            QVERIFY(turn.holding());
        }

        m_gate.release(100);
        QTRY_VERIFY(std::all_of(inView.cbegin(), inView.cend(), [this](int cell) {
            return m_items.at(size_t(cell))->pictureWidth() == 156;
        }));
        const QList<int> taken = m_work.startedSoFar().mid(before - 1, inView.size());
        QCOMPARE(QSet<int>(taken.cbegin(), taken.cend()),
                 QSet<int>(inView.cbegin(), inView.cend()));
        share.release();
        QVERIFY(picturesShown());
        QVERIFY(!m_items.at(0)->currentImage().isNull());
    }

    // Pictures are made on the renderer's threads, never on the GUI thread, and handed to their
    // items on the GUI thread, the cells in view and the rest alike.
    void picturesReachTheItemsOnTheGuiThread()
    {
        ProbeCanvas *canvas = makeCanvas(QSize(590, 350));
        QVERIFY(canvas);
        QVERIFY(fill(40, true));
        QVERIFY(renderAllAt160());
        for (const auto &item : m_items) {
            item->work = &m_work;
            item->adoptedOn.clear();
        }
        QSignalSpy finished(canvas->renderer(), &UpdatingThread::passFinished);
        canvas->setGridSize(240);
        canvas->update();
        QVERIFY(waitForPass(finished));
        QCOMPARE(m_work.endedSoFar(), 40);
        {
            QMutexLocker locked(&m_work.mutex);
            QVERIFY(!m_work.threads.isEmpty());
            QVERIFY(!m_work.threads.contains(QThread::currentThread()));
            QVERIFY(m_work.threads.size() <= canvas->renderer()->maxThreadCount());
        }
        for (const auto &item : m_items) {
            QCOMPARE(item->pictureWidth(), 236);
            QVERIFY(item->adoptedOn == QSet<QThread *>{QThread::currentThread()});
        }
    }

    // The album changes while pictures of the old one are made but not yet handed over and
    // every thread holds another; then the pass runs to its end, or a change of cell size stops
    // it. Either way no picture reaches an item that has left the list, nothing is recorded past
    // the new list, and the next pass makes the new album.
    void itemsThatLeftTheListGetNothing_data()
    {
        QTest::addColumn<bool>("stopped");
        QTest::newRow("the pass runs to its end") << false;
        QTest::newRow("the pass is stopped") << true;
    }

    void itemsThatLeftTheListGetNothing()
    {
        QFETCH(bool, stopped);
        ProbeCanvas *canvas = makeCanvas(QSize(590, 350));
        QVERIFY(canvas);
        QVERIFY(fill(40, true));
        QVERIFY(renderAllAt160());
        const int held = std::min(canvas->renderer()->maxThreadCount(), 40);
        QSignalSpy finished(canvas->renderer(), &UpdatingThread::passFinished);
        canvas->setGridSize(240);
        for (const auto &item : m_items) {
            item->gate = &m_gate;
            item->work = &m_work;
        }
        canvas->update();
        QTRY_COMPARE(m_work.startedSoFar().size(), held);
        // Each thread finishes its picture and holds the next one. The finished pictures wait
        // for the GUI thread, which does not look before the album has changed.
        m_gate.release(held);
        QVERIFY(waitWithoutEvents(
                [&] { return m_work.startedSoFar().size() == std::min(2 * held, 40); }));

        const ItemList old = m_items;
        QVERIFY(fill(3, true, false));
        if (stopped) {
            canvas->setGridSize(200);
            QCOMPARE(finished.count(), 1);
            QCOMPARE(finished.at(0).at(0).toBool(), true);
            QVERIFY(!canvas->renderer()->isRunning());
        }
        m_gate.release(40);
        QTRY_COMPARE(m_work.endedSoFar(), std::min(2 * held, 40));
        QVERIFY(waitForPass(finished));
        QCOMPARE(finished.at(0).at(0).toBool(), stopped);
        QVERIFY(picturesShown());
        QVERIFY(noWorkLeft());

        for (size_t i = 0; i < old.size(); ++i)
            QVERIFY2(old.at(i)->pictureWidth() == 156, qPrintable(QString::number(i)));
        for (const int index : std::as_const(canvas->lastUpdated))
            QVERIFY(index < 3);
        QCOMPARE(canvas->ObjectCount(), 3);
        // The new album's cells were asked for when first drawn, and made at 240.
        for (const auto &item : m_items)
            QCOMPARE(item->pictureWidth(), 236);

        canvas->setGridSize(160);
        canvas->update();
        QVERIFY(waitForPass(finished, 2));
        QCOMPARE(finished.at(1).at(0).toBool(), false);
        for (const auto &item : m_items)
            QCOMPARE(item->pictureWidth(), 156);
    }

    // The grid goes, as at Quit, while a picture is in the making: its renderer neither waits
    // for it nor leaves it anything to touch. The picture's stop flag is set, so a decode that
    // heeds it ends by itself; one that goes on regardless ends later, and its picture goes
    // nowhere.
    void goingWhileAPictureIsMade_data()
    {
        QTest::addColumn<bool>("heedsStop");
        QTest::newRow("a decode that ends when told to stop") << true;
        QTest::newRow("a decode that goes on regardless") << false;
    }

    void goingWhileAPictureIsMade()
    {
        QFETCH(bool, heedsStop);
        ProbeCanvas *canvas = makeCanvas(QSize(600, 300));
        QVERIFY(canvas);
        canvas->clear();
        auto item = std::make_shared<ProbeItem>(cellPicture(0), 0, &m_log);
        item->work = &m_work;
        item->waitForStop = heedsStop;
        item->gate = heedsStop ? nullptr : &m_gate;
        m_items.push_back(item);
        canvas->addObject(item, false);
        canvas->repaint(-1);
        QTRY_COMPARE(m_work.startedSoFar().size(), 1);

        m_canvas.reset();
        if (!heedsStop) {
            // Back from the destructor while the picture is still held in the making.
            QCOMPARE(m_work.endedSoFar(), 0);
            m_gate.release();
        }
        QTRY_COMPARE(m_work.endedSoFar(), 1);
        {
            QMutexLocker locked(&m_work.mutex);
            QCOMPARE(m_work.stopped, 1);
        }
        QVERIFY(noWorkLeft());
        QVERIFY(item->currentImage().isNull());
        QVERIFY(m_log.isEmpty());
    }

    void busyMark()
    {
        ProbeCanvas *canvas = makeCanvas(QSize(590, 350));
        QVERIFY(canvas);
        QVERIFY(fill(20, true));
        QVERIFY(renderAllAt160());
        canvas->setGridSize(240);
        m_items.at(0)->gate = &m_gate;
        canvas->update();
        // Dots around (W - 5, H - 6): right, below, left and above it. The darkest one turns
        // that way round from frame to frame.
        const QList<QPoint> dots{{587, 344}, {585, 346}, {583, 344}, {585, 342}};
        auto darkest = [&] {
            const QImage picture = shown();
            int best = 0;
            for (int k = 1; k < 4; ++k) {
                if (QColor(picture.pixel(dots.at(k))).name() == QStringLiteral("#777777"))
                    best = k;
            }
            return QColor(picture.pixel(dots.at(best))).name() == QStringLiteral("#777777") ? best
                                                                                            : -1;
        };
        QTRY_VERIFY_WITH_TIMEOUT(darkest() >= 0, 20000);
        const int first = darkest();
        QTRY_VERIFY_WITH_TIMEOUT(darkest() != first, 20000);
        QCOMPARE(darkest(), (first + 1) % 4);
        m_gate.release();
    }

    // The busy mark goes with its pass: once a pass has ended by itself, the corner shows what
    // a full drawing of the grid shows there.
    void busyMarkGoesWhenThePassEnds()
    {
        ProbeCanvas *canvas = makeCanvas(QSize(590, 350));
        QVERIFY(canvas);
        QVERIFY(fill(20, true));
        QVERIFY(renderAllAt160());
        QSignalSpy finished(canvas->renderer(), &UpdatingThread::passFinished);
        canvas->setGridSize(240);
        m_items.at(0)->gate = &m_gate;
        canvas->update();
        const QPoint dot(587, 344); // one of the mark's four dots
        const QColor ground(0xD5, 0xD5, 0xD5);
        QTRY_VERIFY_WITH_TIMEOUT(QColor(shown().pixel(dot)) != ground, 20000);
        m_gate.release();
        QVERIFY(waitForPass(finished));
        QCOMPARE(finished.at(0).at(0).toBool(), false);

        const QImage afterThePass = shown();
        QCOMPARE(QColor(afterThePass.pixel(dot)), ground);
        canvas->repaint(-1);
        QCOMPARE(afterThePass, shown());
    }

    void emptyGridRendersNothing()
    {
        ProbeCanvas *canvas = makeCanvas(QSize(590, 350));
        QVERIFY(canvas);
        QVERIFY(fill(0));
        QSignalSpy finished(canvas->renderer(), &UpdatingThread::passFinished);
        QSignalSpy background(canvas, &PreviewCanvas::PaintInBackground);
        canvas->setGridSize(240);
        background.clear();
        canvas->update();
        QVERIFY(!canvas->renderer()->isRunning());
        QVERIFY(noWorkLeft());
        QCOMPARE(finished.count(), 0);
        QCOMPARE(background.count(), 0);
    }

    // Run in a copy of this program beside an empty resource folder (see below).
    void missingShadowPictures()
    {
        if (!Pictures::image(QStringLiteral("rightPrevShadow.pct")).isNull()) {
            const QString prefix = TestEnv::scratch() + QStringLiteral("/noshadows");
            QDir().mkpath(prefix + QStringLiteral("/bin"));
            QDir().mkpath(prefix + QStringLiteral("/Resources"));
            const QString copy = prefix + QStringLiteral("/bin/tst_previewcanvas");
            QFile::remove(copy);
            QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
            const ToolRunner::Result result =
                    ToolRunner::run(copy, {QStringLiteral("missingShadowPictures")});
            QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.output));
            QVERIFY(result.output.contains(
                    QStringLiteral("PASS   : TestPreviewCanvas::missingShadowPictures()")));
            return;
        }
        ProbeCanvas *canvas = makeCanvas(QSize(600, 300));
        QVERIFY(canvas);
        QVERIFY(fill(3));
        const QImage picture = shown();
        QCOMPARE(QColor(picture.pixel(32 + 156, 80)).name(), QStringLiteral("#d5d5d5"));
        QCOMPARE(QColor(picture.pixel(100, 22 + 116)).name(), QStringLiteral("#d5d5d5"));
        QCOMPARE(QColor(picture.pixel(300, 1)).name(), QStringLiteral("#d5d5d5"));
        QCOMPARE(QColor(picture.pixel(300, 0)).name(), QStringLiteral("#bbbbbb"));
        QCOMPARE(picture.pixel(32 + 78, 22 + 58), QImage(cellPicture(0)).pixel(78, 58));
    }
};

VX_TEST_MAIN(TestPreviewCanvas)
#include "tst_previewcanvas.moc"
