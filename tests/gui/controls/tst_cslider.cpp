#include "gui/controls/MouseUpTimer.h"
#include "gui/controls/cSlider.h"
#include "support/TestWindows.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QThread>
#include <QTimer>

namespace {

// Whether nothing more can come from the slider by itself: none of its timers (the settling
// of steps, the poll of the button during a drag) runs, and what their last tick posted is
// handled.
bool idle(const QObject *slider)
{
    for (const QTimer *timer : slider->findChildren<QTimer *>()) {
        if (timer->isActive())
            return false;
    }
    QCoreApplication::processEvents();
    return true;
}

} // namespace

// The slider with its protected state readable.
class ProbeSlider : public cSlider
{
public:
    using cSlider::Changed;
    using cSlider::cSlider;
    using cSlider::EndTimer;
    using cSlider::initStyleOption;
    using cSlider::IsDown;

    QPoint handleCentre()
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()
                ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this)
                .center();
    }
};

class TestCSlider : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProbeSlider> m_slider;
    std::unique_ptr<QSignalSpy> m_valueChanged;
    std::unique_ptr<QSignalSpy> m_mouseUp;
    QList<int> m_valuesAtValueChanged;

    // The main window's cell-size slider: 60 to 320, at 160, live, AllowAbort.
    ProbeSlider *makeSlider(bool tracking = true, bool allowAbort = true)
    {
        m_slider = std::make_unique<ProbeSlider>(Qt::Horizontal);
        m_slider->setObjectName(QStringLiteral("cSlider1"));
        m_slider->setRange(60, 320);
        m_slider->setValue(160);
        m_slider->setTracking(tracking);
        m_slider->AllowAbort = allowAbort;
        m_slider->resize(300, 30);
        m_valueChanged = std::make_unique<QSignalSpy>(m_slider.get(), &cSlider::ValueChanged);
        m_mouseUp = std::make_unique<QSignalSpy>(m_slider.get(), &cSlider::MouseUp);
        m_valuesAtValueChanged.clear();
        connect(m_slider.get(), &cSlider::ValueChanged, this, [this] {
            m_valuesAtValueChanged.append(m_slider->value());
        });
        m_slider->show();
        if (!QTest::qWaitForWindowExposed(m_slider.get()))
            return nullptr;
        return m_slider.get();
    }

    // Presses on the handle, moves through the given offsets and releases at the last point
    // plus releaseShift.
    void drag(const QList<QPoint> &moves, const QPoint &releaseAt)
    {
        const QPoint start = m_slider->handleCentre();
        QTest::mousePress(m_slider.get(), Qt::LeftButton, {}, start);
        for (const QPoint &move : moves)
            QTest::mouseMove(m_slider.get(), start + move);
        QTest::mouseRelease(m_slider.get(), Qt::LeftButton, {}, releaseAt);
    }

    // A press and drag moves that never go through the window system: the application's button
    // state stays up, as after a release that never reached the control.
    void pressAndDragWithoutTheSystem(const QPoint &start, const QList<QPoint> &moves)
    {
        QMouseEvent press(QEvent::MouseButtonPress,
                          start,
                          m_slider->mapToGlobal(start),
                          Qt::LeftButton,
                          Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(m_slider.get(), &press);
        for (const QPoint &to : moves) {
            QMouseEvent move(QEvent::MouseMove,
                             to,
                             m_slider->mapToGlobal(to),
                             Qt::NoButton,
                             Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(m_slider.get(), &move);
        }
    }

private Q_SLOTS:
    void cleanup()
    {
        m_valueChanged.reset();
        m_mouseUp.reset();
        m_slider.reset();
    }

    void opening()
    {
        auto slider = std::make_unique<cSlider>(Qt::Horizontal);
        slider->setRange(60, 320);
        slider->setValue(160);
        QSignalSpy opened(slider.get(), &cSlider::Open);
        slider->show();
        QVERIFY(QTest::qWaitForWindowExposed(slider.get()));
        QCOMPARE(opened.count(), 1);
        QCOMPARE(slider->InitialValue, 160);
        QVERIFY(!slider->HandleDrag && !slider->isRemoteUpdate && !slider->inControlRect);
    }

    void pressAndReleaseWithoutChange()
    {
        ProbeSlider *slider = makeSlider();
        QVERIFY(slider);
        const QPoint at = slider->handleCentre();
        QTest::mouseClick(slider, Qt::LeftButton, {}, at);
        QCOMPARE(slider->value(), 160);
        QCOMPARE(m_valueChanged->count(), 0);
        QCOMPARE(m_mouseUp->count(), 1);
        QCOMPARE(m_mouseUp->at(0), (QList<QVariant>{at.x(), at.y(), false}));
        QVERIFY(slider->inControlRect);
        QVERIFY(!slider->IsDown);
        QVERIFY(!slider->EndTimer->isActive());
    }

    void liveDragInside()
    {
        ProbeSlider *slider = makeSlider();
        QVERIFY(slider);
        const QPoint start = slider->handleCentre();
        drag({{20, 0}, {40, 0}}, start + QPoint(40, 0));
        const int value = slider->value();
        QVERIFY(value > 160);
        QCOMPARE(m_valueChanged->count(), 2);
        QCOMPARE(m_valuesAtValueChanged.constLast(), value);
        QCOMPARE(m_mouseUp->count(), 1);
        QCOMPARE(m_mouseUp->at(0), (QList<QVariant>{start.x() + 40, start.y(), true}));
        QVERIFY(!slider->EndTimer->isActive());
    }

    void awayAndBack_data()
    {
        QTest::addColumn<QPoint>("releaseShift");
        QTest::addColumn<bool>("inside");
        QTest::newRow("released inside") << QPoint(0, 0) << true;
        QTest::newRow("released outside: not abandoned, the value is back")
                << QPoint(0, -40) << false;
    }

    // With live scrolling a drag counts as a change from its first change on, even when the
    // thumb comes back to where it started.
    void awayAndBack()
    {
        QFETCH(QPoint, releaseShift);
        QFETCH(bool, inside);
        ProbeSlider *slider = makeSlider();
        QVERIFY(slider);
        const QPoint start = slider->handleCentre();
        drag({{30, 0}, {0, 0}}, start + releaseShift);
        QCOMPARE(slider->value(), 160);
        QCOMPARE(m_valueChanged->count(), 2);
        QCOMPARE(m_mouseUp->count(), 1);
        QCOMPARE(m_mouseUp->at(0),
                 (QList<QVariant>{
                         start.x() + releaseShift.x(), start.y() + releaseShift.y(), true}));
        QCOMPARE(slider->inControlRect, inside);
    }

    void releasedOutside_data()
    {
        QTest::addColumn<bool>("tracking");
        QTest::addColumn<bool>("allowAbort");
        QTest::addColumn<bool>("abandoned");
        QTest::newRow("live, AllowAbort: abandoned") << true << true << true;
        QTest::newRow("live, no AllowAbort") << true << false << false;
        QTest::newRow("not live, AllowAbort") << false << true << false;
    }

    void releasedOutside()
    {
        QFETCH(bool, tracking);
        QFETCH(bool, allowAbort);
        QFETCH(bool, abandoned);
        ProbeSlider *slider = makeSlider(tracking, allowAbort);
        QVERIFY(slider);
        const QPoint start = slider->handleCentre();
        // Dragged along the slider, then down out of it, where the button is released.
        drag({{40, 0}, {40, 60}}, start + QPoint(40, 60));
        if (abandoned) {
            QCOMPARE(slider->value(), 160);
            QCOMPARE(m_mouseUp->count(), 0);
            // One for the drag's change, then exactly one for the restored value.
            QCOMPARE(m_valuesAtValueChanged.constLast(), 160);
            QCOMPARE(m_valuesAtValueChanged.count(160), 1);
            QVERIFY(!slider->Changed);
        } else {
            QVERIFY(slider->value() > 160);
            QCOMPARE(m_mouseUp->count(), 1);
            QCOMPARE(m_mouseUp->at(0), (QList<QVariant>{start.x() + 40, start.y() + 60, true}));
            // Live, at the one move that changed it; otherwise once, at the release.
            QCOMPARE(m_valueChanged->count(), 1);
        }
        QVERIFY(!slider->inControlRect);
        QVERIFY(!slider->IsDown);
    }

    void edgesOfTheControl_data()
    {
        QTest::addColumn<QPoint>("releaseAt");
        QTest::addColumn<bool>("inside");
        QTest::newRow("x = 0") << QPoint(0, 15) << true;
        QTest::newRow("x = width - 1") << QPoint(299, 15) << true;
        QTest::newRow("x = width") << QPoint(300, 15) << false;
        QTest::newRow("x = -1") << QPoint(-1, 15) << false;
        QTest::newRow("y = 0") << QPoint(250, 0) << true;
        QTest::newRow("y = height") << QPoint(250, 30) << false;
    }

    void edgesOfTheControl()
    {
        QFETCH(QPoint, releaseAt);
        QFETCH(bool, inside);
        ProbeSlider *slider = makeSlider();
        QVERIFY(slider);
        const QPoint start = slider->handleCentre();
        // Far enough from the start that the value differs wherever the release lands.
        drag({{60, 0}, releaseAt - start}, releaseAt);
        QCOMPARE(slider->inControlRect, inside);
        if (inside) {
            QCOMPARE(m_mouseUp->count(), 1);
            QCOMPARE(m_mouseUp->at(0).at(0).toInt(), releaseAt.x());
        } else {
            QCOMPARE(m_mouseUp->count(), 0);
            QCOMPARE(slider->value(), 160);
        }
    }

    void releaseThatNeverArrives_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("the timer") << QStringLiteral("timer");
        QTest::newRow("a mouse move") << QStringLiteral("move");
        QTest::newRow("the mouse leaving") << QStringLiteral("leave");
    }

    // The release is judged where the control last saw the button down, not where the
    // pointer is when the drag is found to have ended.
    void releaseThatNeverArrives()
    {
        QFETCH(QString, ending);
        ProbeSlider *slider = makeSlider();
        QVERIFY(slider);
        const QPoint start = slider->handleCentre();
        pressAndDragWithoutTheSystem(start, {start + QPoint(40, 0)});
        QVERIFY(slider->IsDown);
        QVERIFY(slider->EndTimer->isActive());
        const int dragged = slider->value();
        QVERIFY(dragged > 160);

        if (ending == QLatin1String("move")) {
            const QPoint away(5, 5);
            QMouseEvent hover(QEvent::MouseMove,
                              away,
                              slider->mapToGlobal(away),
                              Qt::NoButton,
                              Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(slider, &hover);
        } else if (ending == QLatin1String("leave")) {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(slider, &leave);
        }
        QTRY_VERIFY(!slider->IsDown);
        QCOMPARE(m_mouseUp->count(), 1);
        QCOMPARE(m_mouseUp->at(0), (QList<QVariant>{start.x() + 40, start.y(), true}));
        QCOMPARE(slider->value(), dragged);
        QVERIFY(!slider->EndTimer->isActive());
        QVERIFY(!slider->EndTimer->Owner);
        QTRY_VERIFY(idle(slider));
        QCOMPARE(m_mouseUp->count(), 1);
    }

    void releaseThatNeverArrivesOutside()
    {
        ProbeSlider *slider = makeSlider();
        QVERIFY(slider);
        const QPoint start = slider->handleCentre();
        pressAndDragWithoutTheSystem(start, {start + QPoint(40, 0), start + QPoint(40, 50)});
        QTRY_VERIFY(!slider->IsDown);
        QCOMPARE(m_mouseUp->count(), 0);
        QCOMPARE(slider->value(), 160);
        QCOMPARE(m_valuesAtValueChanged.constLast(), 160);
    }

    void hostHandlesTheDrag()
    {
        ProbeSlider *slider = makeSlider();
        QVERIFY(slider);
        QList<QPoint> presses;
        slider->MouseDown = [&presses](int x, int y) {
            presses.append(QPoint(x, y));
            return true;
        };
        const QPoint start = slider->handleCentre();
        QTest::mousePress(slider, Qt::LeftButton, {}, start);
        QVERIFY(slider->HandleDrag);
        QVERIFY(!slider->EndTimer->isActive());
        QTest::mouseMove(slider, start + QPoint(60, 50));
        QCOMPARE(slider->value(), 160);
        // The host moved the value while it tracked the drag; released outside, it is kept.
        slider->setValue(200);
        QTest::mouseRelease(slider, Qt::LeftButton, {}, start + QPoint(60, 50));
        QCOMPARE(presses, (QList<QPoint>{start}));
        QCOMPARE(slider->value(), 200);
        QCOMPARE(m_mouseUp->count(), 1);
        QCOMPARE(m_mouseUp->at(0), (QList<QVariant>{start.x() + 60, start.y() + 50, true}));
        QVERIFY(!slider->HandleDrag);
        QVERIFY(!slider->IsDown);
    }

    void hoverEvents()
    {
        ProbeSlider *slider = makeSlider();
        QVERIFY(slider);
        QSignalSpy moved(slider, &cSlider::MouseMove);
        QSignalSpy exited(slider, &cSlider::MouseExit);
        QTest::mouseMove(slider, QPoint(10, 12));
        QTRY_VERIFY(!moved.isEmpty());
        QCOMPARE(moved.constLast(), (QList<QVariant>{10, 12}));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(slider, &leave);
        QCOMPARE(exited.count(), 1);
        QCOMPARE(m_mouseUp->count(), 0);
    }

    void set()
    {
        ProbeSlider *slider = makeSlider();
        QVERIFY(slider);
        slider->Set(160);
        slider->Set(100);
        QCOMPARE(slider->value(), 100);
        QCOMPARE(slider->InitialValue, 100);
        QCOMPARE(m_valueChanged->count(), 0);
        QCOMPARE(m_mouseUp->count(), 0);

        // Set during a drag: an abandoned drag goes back to the value set.
        const QPoint start = slider->handleCentre();
        QTest::mousePress(slider, Qt::LeftButton, {}, start);
        QTest::mouseMove(slider, start + QPoint(40, 0));
        slider->Set(150);
        QTest::mouseMove(slider, start + QPoint(60, 0));
        QTest::mouseRelease(slider, Qt::LeftButton, {}, start + QPoint(60, 60));
        QCOMPARE(slider->value(), 150);
        QCOMPARE(m_valuesAtValueChanged.constLast(), 150);
        QCOMPARE(m_mouseUp->count(), 0);
    }

    void abandonedToAValueNoLongerInRange()
    {
        ProbeSlider *slider = makeSlider();
        QVERIFY(slider);
        const QPoint start = slider->handleCentre();
        QTest::mousePress(slider, Qt::LeftButton, {}, start);
        QTest::mouseMove(slider, start + QPoint(-60, 0));
        const int dragged = slider->value();
        QVERIFY(dragged < 160);
        // The grid's maximum shrank below the start value during the drag.
        slider->setMaximum(dragged);
        QTest::mouseRelease(slider, Qt::LeftButton, {}, start + QPoint(-60, 60));
        QCOMPARE(slider->value(), dragged);
        QCOMPARE(m_mouseUp->count(), 0);
        // The next change is reported, not swallowed.
        const int before = m_valueChanged->count();
        slider->setValue(dragged - 5);
        QCOMPARE(m_valueChanged->count(), before + 1);
    }

    void remoteUpdate_data()
    {
        QTest::addColumn<int>("initial");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("valueChanged");
        QTest::addColumn<int>("mouseUp");
        QTest::newRow("another value") << 160 << 160 << 240 << 1 << 1;
        QTest::newRow("the current value") << 160 << 160 << 160 << 0 << 0;
        QTest::newRow("back to the initial value") << 160 << 200 << 160 << 0 << 1;
    }

    void remoteUpdate()
    {
        QFETCH(int, initial);
        QFETCH(int, current);
        QFETCH(int, target);
        QFETCH(int, valueChanged);
        QFETCH(int, mouseUp);
        ProbeSlider *slider = makeSlider();
        QVERIFY(slider);
        slider->Set(current);
        slider->InitialValue = initial;
        slider->RemoteUpdate(target);
        QCOMPARE(slider->value(), target);
        QCOMPARE(m_valueChanged->count(), valueChanged);
        QCOMPARE(m_mouseUp->count(), mouseUp);
        if (mouseUp)
            QCOMPARE(m_mouseUp->at(0), (QList<QVariant>{-99999, -99999, true}));
        QCOMPARE(slider->InitialValue, initial);
        QVERIFY(!slider->isRemoteUpdate);
    }

    // The wheel and the keys move the value with no press and no release: each step is a
    // ValueChanged at once, and once the steps settle one MouseUp ends the change, as a
    // drag's release does.
    void changeWithoutAPress_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("changes");
        // A wheel notch moves three lines, a page ten.
        QTest::newRow("wheel up") << "wheel" << 3 << 160 << 169 << 3;
        QTest::newRow("wheel down") << "wheel back" << 2 << 160 << 154 << 2;
        QTest::newRow("right arrow") << "Right" << 4 << 160 << 164 << 4;
        QTest::newRow("page up") << "PageUp" << 1 << 160 << 170 << 1;
        QTest::newRow("end") << "End" << 1 << 160 << 320 << 1;
        QTest::newRow("right arrow at the maximum") << "Right" << 2 << 320 << 320 << 0;
    }

    void changeWithoutAPress()
    {
        QFETCH(QString, input);
        QFETCH(int, steps);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, changes);
        ProbeSlider *slider = makeSlider();
        QVERIFY(slider);
        slider->Set(start);
        const QPoint at = slider->handleCentre();
        for (int i = 0; i < steps; ++i) {
            if (input.startsWith(QLatin1String("wheel"))) {
                const int delta = input == QLatin1String("wheel") ? 120 : -120;
                QWheelEvent wheel(at,
                                  slider->mapToGlobal(at),
                                  QPoint(),
                                  QPoint(0, delta),
                                  Qt::NoButton,
                                  Qt::NoModifier,
                                  Qt::NoScrollPhase,
                                  false);
                QCoreApplication::sendEvent(slider, &wheel);
            } else {
                const Qt::Key key = input == QLatin1String("Right")    ? Qt::Key_Right
                                    : input == QLatin1String("PageUp") ? Qt::Key_PageUp
                                                                       : Qt::Key_End;
                QTest::keyClick(slider, key);
            }
        }
        QCOMPARE(slider->value(), end);
        QCOMPARE(m_valueChanged->count(), changes);
        QCOMPARE(m_mouseUp->count(), 0);
        if (changes == 0) {
            QTRY_VERIFY(idle(slider));
            QCOMPARE(m_mouseUp->count(), 0);
            return;
        }
        QTRY_COMPARE(m_mouseUp->count(), 1);
        QCOMPARE(m_mouseUp->at(0), (QList<QVariant>{-99999, -99999, true}));
        QTRY_VERIFY(idle(slider));
        QCOMPARE(m_mouseUp->count(), 1);
        QCOMPARE(m_valueChanged->count(), changes);
    }

    // Steps spaced closer than the settling time are one change with one ending, which comes
    // the settling time after the last step. No event is handled between the steps, so a busy
    // machine cannot space them further apart than that; their spaces still add up to more
    // than the settling time, so a wait counted from the first step would end the change at
    // once after the last.
    void stepsInARowEndOnce()
    {
        ProbeSlider *slider = makeSlider();
        QVERIFY(slider);
        QElapsedTimer sinceLastStep;
        for (int i = 0; i < 4; ++i) {
            if (i > 0)
                QThread::msleep(cSlider::SettleTime / 2);
            QTest::keyClick(slider, Qt::Key_Right);
            sinceLastStep.start();
        }
        QCOMPARE(m_mouseUp->count(), 0);
        QTRY_COMPARE(m_mouseUp->count(), 1);
        // A coarse timer may end its wait up to a twentieth early.
        QVERIFY2(sinceLastStep.elapsed() >= cSlider::SettleTime * 19 / 20,
                 qPrintable(QString::number(sinceLastStep.elapsed())));
        QCOMPARE(slider->value(), 164);
        QTRY_VERIFY(idle(slider));
        QCOMPARE(m_mouseUp->count(), 1);
    }

    // A drag begun before the steps settle ends them with its own release, once.
    void pressBeforeTheStepsSettle()
    {
        ProbeSlider *slider = makeSlider();
        QVERIFY(slider);
        QTest::keyClick(slider, Qt::Key_Right);
        drag({QPoint(30, 0)}, slider->handleCentre());
        QCOMPARE(m_mouseUp->count(), 1);
        QCOMPARE(m_mouseUp->at(0).at(2).toBool(), true);
        QTRY_VERIFY(idle(slider));
        QCOMPARE(m_mouseUp->count(), 1);
    }

    void timerAlone()
    {
        // An idle timer that fires switches itself off.
        MouseUpTimer timer;
        QCOMPARE(timer.interval(), 200);
        QVERIFY(!timer.isActive());
        timer.start();
        QTRY_VERIFY(!timer.isActive());
    }
};

VX_TEST_MAIN(TestCSlider)
#include "tst_cslider.moc"
