#pragma once

class QObject;

// How a thread hands work to the thread an object lives on (a worker to the window's thread): a
// call of one of the object's methods, made there once that thread takes its events, and never
// once the object has gone.
//
// The call is named, and Qt alone makes it: its event is made on the asking thread and run on the
// object's inside Qt's own library. A call made of our own code (a lambda, or a pointer to a
// member) would be an object we write on the asking thread and read on the other, ordered only
// by Qt's event queue, whose lock ThreadSanitizer cannot see in the system's Qt: it would report
// the call itself as a race. So what the called method reads of the asking thread's work, it
// reads under a lock of ours that the asking thread held as it wrote it.
//
//     QueuedCall::post(job->owner, "arrive"); // under job->mutex, which arrive() takes too
namespace QueuedCall {

// Queues a call of receiver's method named method: a slot or Q_INVOKABLE method without
// arguments. Any thread.
void post(QObject *receiver, const char *method);

} // namespace QueuedCall
