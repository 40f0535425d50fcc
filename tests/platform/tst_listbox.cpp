#include "platform/ListBox.h"
#include "support/TestWindows.h"

#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include <memory>

namespace {

// A small picture of one colour, as a row picture.
QPixmap picture(const QColor &colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return pixmap;
}

// A list on a shown window of its own.
struct ShownList
{
    ShownList(int columns, int dataColumns = 0)
    {
        window = std::make_unique<QWidget>();
        window->resize(400, 300);
        list = new ListBox(window.get(), columns, dataColumns);
        list->setGeometry(0, 0, 400, 300);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    std::unique_ptr<QWidget> window;
    ListBox *list = nullptr;
};

void addRows(ListBox *list, int count)
{
    for (int i = 0; i < count; ++i)
        list->AddRow({QStringLiteral("row %1").arg(i), QStringLiteral("second %1").arg(i)});
}

// A point in the middle of a row's first cell, in the viewport.
QPoint pointOnRow(const ListBox *list, int row)
{
    return list->visualRect(list->model()->index(row, 0)).center();
}

QImage viewImage(ListBox *list)
{
    return list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestListBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Code that sets the row sees Change before the call returns, with the new row already
    // selected; the same row again changes nothing.
    void settingTheRowRaisesChangeAtOnce()
    {
        ListBox list(nullptr, 2);
        addRows(&list, 3);
        QList<int> seen;
        connect(&list, &ListBox::Change, this, [&] { seen.append(list.ListIndex()); });

        QCOMPARE(list.ListIndex(), -1);
        list.setListIndex(1);
        QCOMPARE(seen, QList<int>{1});
        QCOMPARE(list.ListIndex(), 1);

        list.setListIndex(1);
        QCOMPARE(seen, QList<int>{1});

        list.setListIndex(2);
        QCOMPARE(seen, (QList<int>{1, 2}));

        // A row that is not there leaves no row selected.
        list.setListIndex(7);
        QCOMPARE(seen, (QList<int>{1, 2, -1}));
        QCOMPARE(list.ListIndex(), -1);
        list.setListIndex(-1);
        QCOMPARE(seen, (QList<int>{1, 2, -1}));
    }

    void clicksSelectRows()
    {
        ShownList shown(2);
        ListBox *list = shown.list;
        addRows(list, 3);
        QSignalSpy changes(list, &ListBox::Change);

        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, pointOnRow(list, 2));
        QCOMPARE(list->ListIndex(), 2);
        QCOMPARE(changes.count(), 1);
        QVERIFY(!list->lastPressIsContextual());

        // Below the last row: a list that requires a selection keeps it.
        list->setRequiresSelection(true);
        const QPoint beside(20, list->viewport()->height() - 5);
        QVERIFY(!list->indexAt(beside).isValid());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, beside);
        QCOMPARE(list->ListIndex(), 2);
        QCOMPARE(changes.count(), 1);

        // A press the MouseDown handler takes goes no further.
        bool take = true;
        connect(list, &ListBox::MouseDown, this, [&](int, int, bool *handled) { *handled = take; });
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, pointOnRow(list, 0));
        QVERIFY(list->lastPressIsContextual());
        QCOMPARE(list->ListIndex(), 2);
        take = false;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, pointOnRow(list, 0));
        QCOMPARE(list->ListIndex(), 0);
        QCOMPARE(changes.count(), 2);

        QSignalSpy doubleClicks(list, &ListBox::DoubleClick);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, pointOnRow(list, 1));
        QCOMPARE(doubleClicks.count(), 1);
    }

    void refillLetsTheSelectedRowGo_data()
    {
        QTest::addColumn<bool>("inOneStep");
        QTest::newRow("all rows deleted") << false;
        QTest::newRow("rows set in one step") << true;
    }

    // The selected row is let go while the rows are still there: the handler of Change finds
    // no row selected, and the old rows still listed.
    void refillLetsTheSelectedRowGo()
    {
        QFETCH(bool, inOneStep);
        ListBox list(nullptr, 2);
        addRows(&list, 3);
        list.setListIndex(1);
        QList<QPair<int, int>> seen;
        connect(&list, &ListBox::Change, this, [&] {
            seen.append({list.ListIndex(), list.ListCount()});
        });

        if (inOneStep)
            list.setRows({{QStringLiteral("new")}});
        else
            list.DeleteAllRows();
        QCOMPARE(seen, (QList<QPair<int, int>>{{-1, 3}}));
        QCOMPARE(list.ListIndex(), -1);
        QCOMPARE(list.ListCount(), inOneStep ? 1 : 0);
        QCOMPARE(list.LastIndex(), inOneStep ? 0 : -1);

        // Without a selected row a refill raises nothing.
        list.DeleteAllRows();
        list.setRows({{QStringLiteral("again")}});
        QCOMPARE(seen.size(), 1);
    }

    // Pictures, backgrounds and tags belong to their rows: they are drawn there, and stay
    // with their rows when a row before them goes.
    void rowsKeepPicturesBackgroundsAndTags()
    {
        ShownList shown(2);
        ListBox *list = shown.list;
        addRows(list, 3);
        const QPixmap red = picture(Qt::red);
        const QColor background(0xD6, 0xDD, 0xE5);
        list->setRowPicture(1, red);
        list->setRowPicture(2, red);
        list->setRowBackground(1, background);
        list->setRowTag(1, qint64(41));
        list->setRowTag(2, qint64(42));

        QVERIFY(list->RowPicture(0).isNull());
        QCOMPARE(list->RowPicture(1).toImage(), red.toImage());
        QCOMPARE(list->RowBackground(1), background);
        QVERIFY(!list->RowBackground(0).isValid());
        QVERIFY(!list->RowBackground(2).isValid());
        QCOMPARE(list->RowTag(1).toLongLong(), 41);
        QVERIFY(!list->RowTag(0).isValid());
        QVERIFY(!list->RowTag(9).isValid());

        // Drawn: the background across the whole row, the picture before the first text.
        const QImage drawn = viewImage(list);
        const QRect second = list->visualRect(list->model()->index(1, 1));
        const QRect first = list->visualRect(list->model()->index(0, 1));
        QCOMPARE(QColor(drawn.pixel(second.right() - 2, second.center().y())), background);
        QVERIFY(QColor(drawn.pixel(first.right() - 2, first.center().y())) != background);
        bool redShown = false;
        const QRect pictureCell = list->visualRect(list->model()->index(1, 0));
        for (int x = pictureCell.left(); x < pictureCell.left() + 30 && !redShown; ++x)
            redShown = QColor(drawn.pixel(x, pictureCell.center().y())) == QColor(Qt::red);
        QVERIFY(redShown);

        list->RemoveRow(0);
        QCOMPARE(list->ListCount(), 2);
        QCOMPARE(list->Cell(0, 0), QStringLiteral("row 1"));
        QCOMPARE(list->RowTag(0).toLongLong(), 41);
        QCOMPARE(list->RowTag(1).toLongLong(), 42);
        QCOMPARE(list->RowBackground(0), background);
        QCOMPARE(list->RowPicture(1).toImage(), red.toImage());
    }

    // Data columns beyond the shown ones are kept and read like any other, never drawn;
    // cells beyond the data columns are not kept.
    void hiddenDataColumns()
    {
        ShownList shown(2, 5);
        ListBox *list = shown.list;
        QCOMPARE(list->columnCount(), 5);
        for (int c = 0; c < 5; ++c)
            QCOMPARE(list->isColumnHidden(c), c >= 2);

        list->AddRow({"a", "b", "c", "d", "e", "f"});
        QCOMPARE(list->Cell(0, 2), QStringLiteral("c"));
        QCOMPARE(list->Cell(0, 4), QStringLiteral("e"));
        QCOMPARE(list->Cell(0, 5), QString());
        list->AddRow({QStringLiteral("only one")});
        QCOMPARE(list->Cell(1, 3), QString());
        list->setCell(1, 3, QStringLiteral("/a/path"));
        QCOMPARE(list->Cell(1, 3), QStringLiteral("/a/path"));
        QCOMPARE(list->Cell(2, 0), QString());
        QCOMPARE(list->Cell(-1, 0), QString());
        list->setCell(5, 0, QStringLiteral("no such row"));
        QCOMPARE(list->ListCount(), 2);

        QVERIFY(list->visualRect(list->model()->index(0, 1)).isValid());
        QVERIFY(!list->visualRect(list->model()->index(0, 3)).isValid());
    }

    void headingsWidthsAndAlignment()
    {
        ShownList shown(7);
        ListBox *list = shown.list;
        QVERIFY(list->isHeaderHidden());
        const QStringList headings{"Album", "Movie", "Width", "Height", "Duration", "FPS", "Size"};
        list->setHeadings(headings);
        QVERIFY(!list->isHeaderHidden());
        for (int c = 0; c < 7; ++c)
            QCOMPARE(list->Heading(c), headings.at(c));
        QCOMPARE(list->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Size"));

        list->setColumnWidths(QStringLiteral("22%,25%,9%,9%,13%,9%,"));
        const int total = list->viewport()->width();
        QCOMPARE(list->columnWidth(0), total * 22 / 100);
        QCOMPARE(list->columnWidth(1), total * 25 / 100);
        int used = 0;
        for (int c = 0; c < 6; ++c)
            used += list->columnWidth(c);
        QCOMPARE(list->columnWidth(6), total - used);

        list->AddRow({"A", "m", "320"});
        list->setColumnAlignment(2, Qt::AlignCenter);
        list->AddRow({"B", "n", "640"});
        for (int row = 0; row < 2; ++row) {
            const QModelIndex cell = list->model()->index(row, 2);
            QCOMPARE(cell.data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
            QVERIFY(!list->model()->index(row, 1).data(Qt::TextAlignmentRole).isValid());
        }
    }

    void oneStepFillEqualsRowByRowFill_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::newRow("no rows") << QList<QStringList>{};
        QTest::newRow("one row") << QList<QStringList>{{"Holidays", "/store/Holidays"}};
        QTest::newRow("rows of every length")
                << QList<QStringList>{{"a", "b", "c", "d"},
                                      {"only"},
                                      {},
                                      {"x", "y", "z", "kept", "not kept", "nor this"},
                                      {"", "", "", "last"}};
    }

    // What the one-step setters make is what a fill row by row makes: the same cells (none
    // beyond the data columns), tags, pictures, backgrounds, count and last index, drawn alike.
    void oneStepFillEqualsRowByRowFill()
    {
        QFETCH(QList<QStringList>, rows);
        const QPixmap folder = picture(QColor(0x33, 0x66, 0xcc));
        const QColor background(0xD6, 0xDD, 0xE5);
        QList<QVariant> tags;
        for (int i = 0; i < rows.size(); ++i)
            tags.append(qint64(1000 + i));

        ShownList byRow(2, 4);
        ListBox *a = byRow.list;
        addRows(a, 2);
        a->setListIndex(0);
        a->DeleteAllRows();
        for (const QStringList &cells : rows) {
            a->AddRow(cells);
            a->setRowPicture(a->LastIndex(), folder);
            a->setRowBackground(a->LastIndex(), background);
        }
        for (int i = 0; i < tags.size(); ++i)
            a->setRowTag(i, tags.at(i));

        ShownList inOneStep(2, 4);
        ListBox *b = inOneStep.list;
        addRows(b, 2);
        b->setRowTag(1, QStringLiteral("old"));
        b->setListIndex(0);
        b->setRows(rows);
        b->setRowPictures(folder);
        b->setRowBackgrounds(background);
        b->setRowTags(tags);

        QCOMPARE(b->ListCount(), a->ListCount());
        QCOMPARE(b->LastIndex(), a->LastIndex());
        QCOMPARE(b->ListIndex(), a->ListIndex());
        for (int row = 0; row < a->ListCount() + 1; ++row) {
            for (int c = 0; c < 6; ++c)
                QCOMPARE(b->Cell(row, c), a->Cell(row, c));
            QCOMPARE(b->RowTag(row), a->RowTag(row));
            QCOMPARE(b->RowPicture(row).toImage(), a->RowPicture(row).toImage());
            QCOMPARE(b->RowBackground(row), a->RowBackground(row));
        }
        QCOMPARE(viewImage(b), viewImage(a));
    }

    // Tags given for fewer rows than there are leave the other rows' tags; tags beyond the
    // rows are dropped.
    void rowTagsInOneStep()
    {
        ListBox list(nullptr, 1);
        addRows(&list, 3);
        list.setRowTag(2, QStringLiteral("kept"));
        list.setRowTags({1, 2});
        QCOMPARE(list.RowTag(0).toInt(), 1);
        QCOMPARE(list.RowTag(1).toInt(), 2);
        QCOMPARE(list.RowTag(2).toString(), QStringLiteral("kept"));
        list.setRowTags({7, 8, 9, 10});
        QCOMPARE(list.RowTag(2).toInt(), 9);
        QVERIFY(!list.RowTag(3).isValid());
    }
};

VX_TEST_MAIN(TestListBox)
#include "tst_listbox.moc"
