#pragma once

#include <QString>

// Hands the picture on the clipboard to the desktop's image viewer: the picture is written
// to a new file of its own in the temporary folder, never over an existing one, and that
// file goes to the desktop's default application for PNG pictures (through platform/Desktop,
// so tests see the hand-off). The file stays for the viewer; the temporary folder is the
// system's to clear.
namespace ImageViewer {

// The file handed over; empty when the clipboard holds no picture or no file could be
// written, and then nothing is handed over.
QString showClipboardPicture();

} // namespace ImageViewer
