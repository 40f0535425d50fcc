#include "gui/platform/ListBox.h"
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

// Rows given by a source, row k made from k when asked; the pages asked for are noted.
class CountingSource : public ListBoxSource
{
public:
    explicit CountingSource(int count, QList<ListBoxRow> table = {}, QList<QVariant> tags = {})
        : m_count(count)
        , m_table(std::move(table))
        , m_tags(std::move(tags))
    {}

    int rowCount() const override { return m_count; }

    QList<ListBoxRow> rows(int first, int count) const override
    {
        reads.append({first, count});
        QList<ListBoxRow> given;
        for (int row = first; row < first + count; ++row) {
            given.append(row < m_table.size() ? m_table.at(row)
                                              : ListBoxRow{{QStringLiteral("row %1").arg(row),
                                                            QStringLiteral("second %1").arg(row)},
                                                           {},
                                                           {}});
        }
        return given;
    }

    QVariant tag(int row) const override
    {
        return row < m_tags.size() ? m_tags.at(row) : QVariant(qint64(row) * 10);
    }

    // How many rows were read, all pages together.
    int rowsRead() const
    {
        int read = 0;
        for (const QPair<int, int> &page : reads)
            read += page.second;
        return read;
    }

    mutable QList<QPair<int, int>> reads;

private:
    int m_count;
    QList<ListBoxRow> m_table;
    QList<QVariant> m_tags;
};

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

    // Rows from a source read through the list as the same rows held by it do: cells (none
    // beyond the data columns), tags, pictures, backgrounds, count and last index, and they
    // are drawn alike.
    void sourcedRowsEqualHeldRows_data() { oneStepFillEqualsRowByRowFill_data(); }

    void sourcedRowsEqualHeldRows()
    {
        QFETCH(QList<QStringList>, rows);
        const QPixmap folder = picture(QColor(0x33, 0x66, 0xcc));
        const QColor background(0xD6, 0xDD, 0xE5);
        QList<ListBoxRow> table;
        QList<QVariant> tags;
        for (int i = 0; i < rows.size(); ++i) {
            // Every other row without a picture or a background.
            table.append({rows.at(i), i % 2 ? QPixmap() : folder, i % 2 ? QColor() : background});
            tags.append(qint64(1000 + i));
        }

        ShownList held(2, 4);
        ListBox *a = held.list;
        a->setRows(rows);
        for (int i = 0; i < rows.size(); i += 2) {
            a->setRowPicture(i, folder);
            a->setRowBackground(i, background);
        }
        a->setRowTags(tags);

        ShownList sourced(2, 4);
        ListBox *b = sourced.list;
        addRows(b, 2);
        b->setRowTag(1, QStringLiteral("old"));
        b->setRowSource(std::make_shared<CountingSource>(int(rows.size()), table, tags));

        QCOMPARE(b->ListCount(), a->ListCount());
        QCOMPARE(b->LastIndex(), a->LastIndex());
        QCOMPARE(b->ListIndex(), -1);
        for (int row = -1; row < a->ListCount() + 1; ++row) {
            for (int c = 0; c < 6; ++c)
                QCOMPARE(b->Cell(row, c), a->Cell(row, c));
            QCOMPARE(b->RowTag(row), a->RowTag(row));
            QCOMPARE(b->RowPicture(row).toImage(), a->RowPicture(row).toImage());
            QCOMPARE(b->RowBackground(row), a->RowBackground(row));
        }
        QCOMPARE(viewImage(b), viewImage(a));
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(b->rowWithTag(tags.at(i)), a->rowWithTag(tags.at(i)));
    }

    // Selection on a list of a source behaves as on held rows: Change at once, clicks, and a
    // refill that lets the selected row go while the old rows are still there.
    void sourcedRowsSelectAsHeldRows()
    {
        ShownList shown(2);
        ListBox *list = shown.list;
        list->setRowSource(std::make_shared<CountingSource>(3));
        QList<QPair<int, int>> seen;
        connect(list, &ListBox::Change, this, [&] {
            seen.append({list->ListIndex(), list->ListCount()});
        });

        list->setListIndex(1);
        QCOMPARE(seen, (QList<QPair<int, int>>{{1, 3}}));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, pointOnRow(list, 2));
        QCOMPARE(list->ListIndex(), 2);
        QCOMPARE(seen.size(), 2);

        list->setRowSource(std::make_shared<CountingSource>(5));
        QCOMPARE(seen.last(), qMakePair(-1, 3));
        QCOMPARE(list->ListCount(), 5);
        QCOMPARE(list->LastIndex(), 4);
        list->setListIndex(4);
        QCOMPARE(list->Cell(list->ListIndex(), 0), QStringLiteral("row 4"));

        list->setRows({{QStringLiteral("held")}});
        QCOMPARE(seen.last(), qMakePair(-1, 5));
        QCOMPARE(list->ListCount(), 1);
        QCOMPARE(list->Cell(0, 0), QStringLiteral("held"));
        QVERIFY(!list->RowTag(0).isValid());
    }

    // A long list of a source reads the rows it shows and those asked for, a page at a time,
    // and keeps them; a tag is found without reading rows.
    void sourceIsReadAsTheListNeedsIt()
    {
        ShownList shown(2);
        ListBox *list = shown.list;
        auto source = std::make_shared<CountingSource>(100000);
        list->setRowSource(source);
        QCOMPARE(list->ListCount(), 100000);
        viewImage(list);
        QVERIFY(source->rowsRead() > 0);
        QVERIFY2(source->rowsRead() <= 256, qPrintable(QString::number(source->rowsRead())));

        source->reads.clear();
        QCOMPARE(list->Cell(99999, 1), QStringLiteral("second 99999"));
        QCOMPARE(list->Cell(99998, 0), QStringLiteral("row 99998"));
        QCOMPARE(source->reads.size(), 1);
        QCOMPARE(source->reads.first().first + source->reads.first().second, 100000);

        source->reads.clear();
        QCOMPARE(list->rowWithTag(qint64(877770)), 87777);
        QCOMPARE(list->RowTag(87777).toLongLong(), 877770);
        QCOMPARE(list->rowWithTag(qint64(5)), -1);
        QCOMPARE(list->rowWithTag(QVariant()), -1);
        QVERIFY(source->reads.isEmpty());

        list->setListIndex(50000);
        QCOMPARE(list->ListIndex(), 50000);
        viewImage(list);
        QVERIFY(source->rowsRead() <= 256);
    }

    // Changing a row of a list of a source first takes every row of the source: the other
    // rows stay as they were, and the source is not read again.
    void changingSourcedRowsKeepsTheRest_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("cell") << 0;
        QTest::newRow("row added") << 1;
        QTest::newRow("row removed") << 2;
        QTest::newRow("tag") << 3;
        QTest::newRow("pictures") << 4;
    }

    void changingSourcedRowsKeepsTheRest()
    {
        QFETCH(int, change);
        const QPixmap red = picture(Qt::red);
        QList<ListBoxRow> table;
        for (int i = 0; i < 150; ++i)
            table.append({{QStringLiteral("r%1").arg(i), QStringLiteral("s%1").arg(i), "x", "y"},
                          red,
                          QColor(i, 0, 0)});
        ListBox list(nullptr, 2, 3);
        auto source = std::make_shared<CountingSource>(150, table);
        list.setRowSource(source);

        switch (change) {
        case 0:
            list.setCell(70, 1, QStringLiteral("changed"));
            break;
        case 1:
            list.AddRow({QStringLiteral("added")});
            break;
        case 2:
            list.RemoveRow(0);
            table.removeFirst();
            break;
        case 3:
            list.setRowTag(3, QStringLiteral("new"));
            break;
        case 4:
            list.setRowPictures(QPixmap());
            break;
        }
        source->reads.clear();
        const int kept = change == 2 ? 149 : 150;
        QCOMPARE(list.ListCount(), change == 1 ? 151 : kept);
        for (int row = 0; row < kept; ++row) {
            const int i = change == 2 ? row + 1 : row;
            QCOMPARE(list.Cell(row, 0), table.at(row).cells.at(0));
            QCOMPARE(list.Cell(row, 1),
                     change == 0 && row == 70 ? QStringLiteral("changed")
                                              : table.at(row).cells.at(1));
            QCOMPARE(list.Cell(row, 2), QStringLiteral("x"));
            QCOMPARE(list.Cell(row, 3), QString());
            QCOMPARE(list.RowBackground(row), QColor(i, 0, 0));
            QCOMPARE(list.RowPicture(row).isNull(), change == 4);
            QCOMPARE(list.RowTag(row),
                     change == 3 && row == 3 ? QVariant(QStringLiteral("new"))
                                             : QVariant(qint64(i) * 10));
        }
        if (change == 1)
            QCOMPARE(list.Cell(150, 0), QStringLiteral("added"));
        QVERIFY(source->reads.isEmpty());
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
