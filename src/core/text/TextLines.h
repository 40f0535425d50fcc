#pragma once

#include <QString>
#include <QStringList>

// The lines of a text, as the settings files and the tools' reports are read: "\n", "\r\n"
// and a lone "\r" each end a line, blank lines are kept, and a line end at the very end
// opens no further line.
QStringList textLines(const QString &text);
