#include "core/platform/QueuedCall.h"

#include <QMetaObject>
#include <QObject>

namespace QueuedCall {

void post(QObject *receiver, const char *method)
{
    // A name that is not one of the receiver's methods is a mistake of ours, which Qt tells on
    // the error output as it refuses the call.
    const bool queued = QMetaObject::invokeMethod(receiver, method, Qt::QueuedConnection);
    Q_ASSERT_X(queued, "QueuedCall::post", method);
    Q_UNUSED(queued);
}

} // namespace QueuedCall
