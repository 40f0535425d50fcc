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

inline QString homePage()
{
    return QStringLiteral("http://") + host() + QLatin1Char('/');
}

} // namespace Maker
