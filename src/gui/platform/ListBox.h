#pragma once

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QStringList>
#include <QTreeView>
#include <QVariant>

#include <memory>

class ListBoxRows;

// A row as a row source gives it: its cells, and the picture (none when null) and the
// background (none when invalid) it is drawn with.
struct ListBoxRow
{
    QStringList cells;
    QPixmap picture;
    QColor background;
};

// Rows that a list reads when it needs them instead of holding them. The list asks for the
// row count once, when it takes the source; for a row's tag whenever the tag is asked; and
// for rows a page at a time when their cells are drawn or asked, keeping the last pages it
// read until it is filled again.
class ListBoxSource
{
public:
    virtual ~ListBoxSource() = default;

    virtual int rowCount() const = 0;
    // Rows first to first + count - 1 in order, count of them; a row that cannot be read is
    // given without cells.
    virtual QList<ListBoxRow> rows(int first, int count) const = 0;
    // The value kept with a row and never shown; none unless the source says.
    virtual QVariant tag(int row) const;
};

// A list box: rows of text cells, optionally with a heading row and a picture at the
// start of each row. It may hold more data columns than it shows. Setting the selected
// row from code raises Change at once, as a click does.
//
// The rows are plain texts in a table model of the list's own; the view draws only the rows
// in sight. A list filled in one step (setRows and the all-row setters) costs little more
// than its texts, whatever its length.
class ListBox : public QTreeView
{
    Q_OBJECT

public:
    // columnCount columns are shown; dataColumns (at least columnCount) are kept.
    explicit ListBox(QWidget *parent, int columnCount, int dataColumns = 0);
    ~ListBox() override;

    int ListCount() const;
    int ListIndex() const; // the selected row, -1 when none
    void setListIndex(int row);
    int LastIndex() const { return m_lastIndex; }

    void AddRow(const QStringList &cells);
    void RemoveRow(int row);
    void DeleteAllRows();

    // Replaces every row with these, as DeleteAllRows() and then AddRow() for each would, in
    // one step: the selection is cleared first (raising Change when a row was selected).
    void setRows(const QList<QStringList> &rows);
    // Replaces every row with the source's, as setRows does: the selection is cleared first
    // (raising Change when a row was selected). Cells, tags, pictures and backgrounds read
    // through the list are the source's. A change of a row (AddRow, RemoveRow, setCell or
    // another setter) first reads every row of the source into the list, which then holds
    // them as setRows would have.
    void setRowSource(std::shared_ptr<const ListBoxSource> source);
    // Row k's tag becomes tags[k], for the rows there are; the other rows keep theirs.
    void setRowTags(const QList<QVariant> &tags);
    // The same picture, or background, on every row there is.
    void setRowPictures(const QPixmap &picture);
    void setRowBackgrounds(const QColor &colour);

    QString Cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    void setRowPicture(int row, const QPixmap &picture);
    QPixmap RowPicture(int row) const; // null when the row has none
    // A value kept with a row and never shown (a catalogue row's ID).
    void setRowTag(int row, const QVariant &tag);
    QVariant RowTag(int row) const;
    // The first row whose tag equals tag; -1 when there is none.
    int rowWithTag(const QVariant &tag) const;
    void setRowBackground(int row, const QColor &colour);
    QColor RowBackground(int row) const; // invalid when the row has none

    // The columns kept, shown or not.
    int columnCount() const;
    void setHeadings(const QStringList &headings);
    QString Heading(int column) const;
    // Widths as the form gives them: "22%,25%,9%,," (an empty width takes what is left).
    void setColumnWidths(const QString &widths);
    // A row stays selected: a click beside the rows does not clear the selection.
    void setRequiresSelection(bool on) { m_requiresSelection = on; }
    void setRowHeight(int height);
    // Whether the last press in the list was a contextual click (the secondary button).
    bool lastPressIsContextual() const { return m_contextualPress; }
    // The alignment of a column's cells, for the rows there are and those to come.
    void setColumnAlignment(int column, Qt::Alignment alignment);

Q_SIGNALS:
    void Change();
    void DoubleClick();
    // A press in the list; the handler may take it (it then goes no further).
    void MouseDown(int x, int y, bool *handled);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyColumnWidths();

    ListBoxRows *m_rows;
    int m_lastIndex = -1;
    bool m_requiresSelection = false;
    bool m_contextualPress = false;
    QStringList m_widths;
};
