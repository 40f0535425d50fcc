#pragma once

#include <QString>
#include <QStringList>

// The "mediainfo" report of one movie file and the one way values are read from it.
//
// A value is found by its label: the field name, blanks up to LabelWidth columns, then
// ": ". The first row that contains the label wins, and the blanks after the name pick
// the field, so "Overall bit rate" is no "Bit rate" and "Frame rate mode" no "Frame rate".
// The tool pads its labels to a width of its own (41 columns in 23.04), so each row's
// leading label is brought to LabelWidth before it is compared; the report text and its
// rows are kept exactly as the tool printed them.
namespace MediaInfo {

constexpr int LabelWidth = 33;

struct Report
{
    bool ran = false; // false when the tool file is missing; nothing was started then
    QString text;     // the whole report as printed (the report field, the full-report panel)
    QStringList rows; // the report split into lines, in order (the report list)

    // The four values of an import; each is empty when this report does not give it.
    QString duration;  // "Duration", as printed without blanks and colons ("3s0ms")
    QString width;     // "Width" without "pixels" ("1280")
    QString height;    // "Height" without "pixels"
    QString frameRate; // "Frame rate" without "fps" ("25.000")
    QString rotation;  // "Rotation" without its degree sign ("90"), as a phone records it

    // Any other value of the same report, read by the same rule (e.g. "Bit rate").
    QString value(const QString &fieldName, const QString &unit = QString()) const;
};

// The size a player shows a picture of width x height at, when the movie says it is to be
// turned by rotation degrees: the two exchanged for a quarter turn (90 or 270, either way
// round), as given for any other rotation or none.
struct DisplayedSize
{
    QString width;
    QString height;
};
DisplayedSize displayedSize(const QString &width, const QString &height, const QString &rotation);
// Whether the tool file is in the resource folder.
bool toolAvailable();

// Runs the tool on the movie file (its one argument) and reads the report. A tool that
// runs but prints nothing, or only an error, gives a report with no values and ran true.
Report read(const QString &movieFile);

// The report of a text the tool printed.
Report parse(const QString &text);

// How many sections of a kind the report has: the tracks of that kind ("Video", "Audio",
// "Text"), each headed by the kind alone or, when there are several, by "Video #1" and so on.
int sectionCount(const QStringList &rows, const QString &kind);

// The label of a field: the name padded with blanks to LabelWidth, then ": ".
QString label(const QString &fieldName);

// The row with its leading label padded to LabelWidth; a row without one is returned as is.
QString normaliseRow(const QString &row);

// The value of the first row that contains the field's label: the row without every
// occurrence of the field name, every blank, every colon and, when given, every occurrence
// of the unit word in any letter case. Empty when no row has the label.
QString
scanLabel(const QStringList &rows, const QString &fieldName, const QString &unit = QString());

} // namespace MediaInfo
