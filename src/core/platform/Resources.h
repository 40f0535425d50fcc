#pragma once

#include <QString>

// The application's resource folder: the folder "Resources" beside the folder of the
// executable (<prefix>/bin/VidoriumX finds <prefix>/Resources). The tools and the
// picture files live there, in the build tree as in an installed tree.
namespace Resources {

QString folder();
QString path(const QString &fileName);

} // namespace Resources
