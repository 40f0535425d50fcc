#pragma once

#include <QString>

// The maker of VidoriumX and its web addresses: each address is one value, shown and
// opened the same.
namespace Maker {

inline QString name()
{
    return QStringLiteral("Quillsby");
}

// The maker's web server and its support-forum server (standard HTTP port).
inline QString host()
{
    return QStringLiteral("www.quillsby.com");
}

inline QString forumHost()
{
    return QStringLiteral("forum.quillsby.com");
}

// The address of a page on the maker's web server or on its forum: "http://", the server,
// then the path (which starts with "/"; empty for the server itself).
inline QString page(const QString &path)
{
    return QStringLiteral("http://") + host() + path;
}

inline QString forumPage(const QString &path)
{
    return QStringLiteral("http://") + forumHost() + path;
}

inline QString homePage()
{
    return page(QStringLiteral("/"));
}

} // namespace Maker
