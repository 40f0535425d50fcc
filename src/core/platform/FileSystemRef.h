#pragma once

#include <QString>

// A reference to a file or folder as the icon lookup takes it: the item's absolute, clean
// path, a link taken as the link itself. The null reference is the empty path and names
// nothing; it is what a lookup gives when no reference can be made.
class FSRef
{
public:
    FSRef() = default;
    // The reference of the item at path, made absolute and clean; nothing is checked.
    explicit FSRef(const QString &path);

    // The root folder of the volume that holds path, as the mounted file systems give it.
    // The null reference when no mounted volume answers for path.
    static FSRef volumeRoot(const QString &path);

    bool isNull() const { return m_path.isEmpty(); }
    QString path() const { return m_path; }
    // Whether the item is an entry of its folder; a link counts, whether or not its target
    // is there. False for the null reference.
    bool exists() const;

    bool operator==(const FSRef &other) const = default;

private:
    QString m_path;
};

// The text of a reference: its path, every character as the file system names it. Empty
// for the null reference.
QString StringValue(const FSRef &ref);
