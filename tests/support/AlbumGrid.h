#pragma once

#include "gui/controls/FilePreviewer.h"
#include "gui/controls/PreviewCanvas.h"

#include <QString>

#include <memory>
#include <vector>

// The pictures of an album folder in a thumbnail grid of the main window's size (590 x 350),
// open and shown, as the tests and benchmarks of the grid over whole albums use it.
struct AlbumGrid
{
    // Fills folder with copies - 1 more names of the file first ("<n>-<name>", n from 1), as
    // names of that same file where the file system allows it, so that an album of large files
    // takes the room of one. False when one cannot be made.
    static bool fill(const QString &folder, const QString &first, const QString &name, int copies);

    // A grid of every file of folder, by name.
    explicit AlbumGrid(const QString &folder);

    // Sets the cell size to 160 and waits until every picture is made and the renderer is idle,
    // for at most timeoutMs; false when it is not done by then.
    bool render(int timeoutMs);

    PreviewCanvas grid;
    std::vector<std::shared_ptr<FilePreviewer>> items;
};
