#pragma once

#include <QString>

// The extension of a file's name: what follows its last period, in its own letter case;
// empty for an empty path, a name without a period, or a name that ends in one
// ("shot.png" -> "png", "a.b.jpeg" -> "jpeg", ".hidden" -> "hidden", "name." -> ""). Only the
// name counts, never a period in a folder of the path. The one rule for the extension a
// screenshot keeps when it is exported, given at an import or replaced in the editor.
QString GetExtension(const QString &file);
