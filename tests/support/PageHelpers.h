#pragma once

#include <QCoreApplication>
#include <QList>

// The PDF page helpers (Resources/pdfpage, in which the picture reader loads and draws a PDF)
// that the process parent runs now, by process id: a read of a PDF under way. One that has ended
// and waits to be reaped runs no more.
QList<qint64> pdfPageHelpers(qint64 parent = QCoreApplication::applicationPid());
