/*
 * Runs the mediainfo tool and reads values from its printed report by label. read() checks for the
 * tool file, runs the tool on an absolute path and hands the output to parse(). parse() fills the
 * five import values through scanLabel(), and Report::value() uses the same scan for any other
 * field. normaliseRow() first brings each row's label to LabelWidth, so the labels match whatever
 * width the tool pads to.
 */
#include "core/media/MediaInfo.h"

#include "core/platform/ToolRunner.h"
#include "core/text/NumberText.h"
#include "core/text/TextLines.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

namespace MediaInfo {

QString Report::value(const QString &fieldName, const QString &unit) const
{
    return scanLabel(rows, fieldName, unit);
}

bool toolAvailable()
{
    return QFileInfo::exists(ToolRunner::toolPath(QStringLiteral("mediainfo")));
}

Report read(const QString &movieFile)
{
    if (!toolAvailable())
        return Report();

    // An absolute path can never be taken for an option of the tool.
    const QString movie = QFileInfo(movieFile).absoluteFilePath();
    const ToolRunner::Result result = ToolRunner::runTool(
            QStringLiteral("mediainfo"), {movie}, ToolRunner::Output::StandardOutput);
    Report report = parse(result.output);
    report.ran = true;
    return report;
}

Report parse(const QString &text)
{
    Report report;
    report.ran = true;
    report.text = text;
    report.rows = textLines(text);
    report.duration = scanLabel(report.rows, QStringLiteral("Duration"));
    report.width = scanLabel(report.rows, QStringLiteral("Width"), QStringLiteral("pixels"));
    report.height = scanLabel(report.rows, QStringLiteral("Height"), QStringLiteral("pixels"));
    report.frameRate = scanLabel(report.rows, QStringLiteral("Frame rate"), QStringLiteral("fps"));
    report.rotation = scanLabel(report.rows, QStringLiteral("Rotation"), QStringLiteral("°"));
    return report;
}

DisplayedSize displayedSize(const QString &width, const QString &height, const QString &rotation)
{
    // A value beyond any real angle counts as no rotation.
    const double value = numberValue(rotation);
    // The negated test also sends NaN here, since every comparison with NaN is false.
    if (!(std::abs(value) <= 3600.0))
        return {width, height};
    // Wraps negative angles into 0..359 as well: -90 % 360 is -90, plus 360 gives 270, so the two
    // sides are exchanged.
    const qint64 turn = ((qRound64(value) % 360) + 360) % 360;
    if (turn == 90 || turn == 270)
        return {height, width};
    return {width, height};
}

int sectionCount(const QStringList &rows, const QString &kind)
{
    // The kind alone, or the kind followed by " #" and digits, with only blanks after it: "Audio
    // #2" counts, "Audio stream" does not.
    const QRegularExpression heading(QStringLiteral("^") + QRegularExpression::escape(kind) +
                                     QStringLiteral("(?: #\\d+)?\\s*$"));
    int count = 0;
    for (const QString &row : rows) {
        if (heading.match(row).hasMatch())
            ++count;
    }
    return count;
}

QString label(const QString &fieldName)
{
    return fieldName.leftJustified(LabelWidth, QLatin1Char(' ')) + QStringLiteral(": ");
}

QString normaliseRow(const QString &row)
{
    // The name is the shortest text from the row's start that blanks and a colon follow,
    // so names with blanks inside ("Overall bit rate") stay whole.
    static const QRegularExpression leadingLabel(QStringLiteral("^(\\S.*?) +:(?= |$)"));
    const QRegularExpressionMatch match = leadingLabel.match(row);
    if (!match.hasMatch())
        return row;
    // With the tool's width of 41, "Width" and its blanks become "Width" padded to 33 columns,
    // then ':', then the rest as printed (" 1 280 pixels"). A name longer than LabelWidth is kept
    // whole, not cut.
    return match.captured(1).leftJustified(LabelWidth, QLatin1Char(' ')) + QLatin1Char(':') +
           row.mid(match.capturedEnd(0));
}

QString scanLabel(const QStringList &rows, const QString &fieldName, const QString &unit)
{
    const QString wanted = label(fieldName);
    for (const QString &raw : rows) {
        QString row = normaliseRow(raw);
        if (!row.contains(wanted))
            continue;
        // Takes out every occurrence of the name, then every blank and colon: "Width ... : 1 280
        // pixels" with the unit "pixels" gives "1280".
        row.remove(fieldName);
        row.remove(QLatin1Char(' '));
        row.remove(QLatin1Char(':'));
        if (!unit.isEmpty())
            row.remove(unit, Qt::CaseInsensitive);
        return row;
    }
    // Empty, not null: the catalogue stores every value as text.
    return QStringLiteral("");
}

} // namespace MediaInfo
