// The real question dialog, shown without the test seam and answered by keys and clicks
// from a timer, so that nothing waits on it.

#include "gui/platform/Dialogs.h"
#include "support/TestWindows.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

// Walks the box's buttons in order and returns the first whose text equals the caption exactly. It
// gives nullptr when no caption matches, or when the match is not a QPushButton, since
// qobject_cast then yields null.
QPushButton *buttonCaptioned(QMessageBox *box, const QString &caption)
{
    for (QAbstractButton *button : box->buttons()) {
        if (button->text() == caption)
            return qobject_cast<QPushButton *>(button);
    }
    return nullptr;
}

} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT

    // Runs answer on the question once it shows; what it saw goes into the members.
    Dialogs::Answer ask(const std::function<void(QMessageBox *)> &answer)
    {
        // Reset on each call, so a run whose timer never found a visible box fails the
        // QVERIFY(m_seen) that follows.
        m_seen = false;
        // The timer lives on this stack frame and the lambda captures it and the answer by
        // reference. It ticks only from an event loop, so it acts while question is still running,
        // and ask returns only after that.
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // On early ticks there may be no modal widget yet, or it may not be visible. The tick
            // just waits for the next one, 20 ms later.
            if (!box || !box->isVisible())
                return;
            // Stopped before answering, so that no later tick answers a second time.
            poll.stop();
            m_seen = true;
            m_text = box->text();
            m_explanation = box->informativeText();
            // Read before answer runs, while the box is still open. An empty string stands for no
            // default or escape button.
            m_default = box->defaultButton() ? box->defaultButton()->text() : QString();
            m_escape = box->escapeButton() ? box->escapeButton()->text() : QString();
            answer(box);
        });
        poll.start();
        return Dialogs::question(QStringLiteral("Are you sure?"),
                                 QStringLiteral("It cannot be undone."),
                                 QStringLiteral("Delete"),
                                 QStringLiteral("Cancel"));
    }

    bool m_seen = false;
    QString m_text;
    QString m_explanation;
    QString m_default;
    QString m_escape;

private Q_SLOTS:
    // Turns test mode off so that question shows the real box, and cleanupTestCase turns it back
    // on.
    void initTestCase() { Dialogs::setTestMode(false); }
    void cleanupTestCase() { Dialogs::setTestMode(true); }

    // Return and Escape both answer with "Cancel"; only the action button acts.
    void keysAnswerCancel_data()
    {
        QTest::addColumn<int>("key");
        // The key is kept as an int in the data column and turned back into a Qt::Key in the
        // lambda.
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
    }

    void keysAnswerCancel()
    {
        QFETCH(int, key);
        const Dialogs::Answer answer =
                ask([key](QMessageBox *box) { QTest::keyClick(box, Qt::Key(key)); });
        QVERIFY(m_seen);
        QCOMPARE(m_text, QStringLiteral("Are you sure?"));
        QCOMPARE(m_explanation, QStringLiteral("It cannot be undone."));
        // Return presses the default button, so checking that it is Cancel explains why both keys
        // answer Cancel.
        QCOMPARE(m_default, QStringLiteral("Cancel"));
        QCOMPARE(m_escape, QStringLiteral("Cancel"));
        QCOMPARE(answer, Dialogs::Answer::Cancel);
    }

    void buttonsAnswerThemselves_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<Dialogs::Answer>("expected");
        QTest::newRow("action") << "Delete" << Dialogs::Answer::Action;
        QTest::newRow("cancel") << "Cancel" << Dialogs::Answer::Cancel;
    }

    void buttonsAnswerThemselves()
    {
        QFETCH(QString, caption);
        QFETCH(Dialogs::Answer, expected);
        const Dialogs::Answer answer = ask([caption](QMessageBox *box) {
            QPushButton *button = buttonCaptioned(box, caption);
            QVERIFY(button);
            button->click();
        });
        QVERIFY(m_seen);
        QCOMPARE(answer, expected);
    }
};

VX_TEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
