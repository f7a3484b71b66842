// Libraries the test programs load that are not built with ThreadSanitizer:
// the sanitizer sees their threads touch memory but not the hand-overs they
// make with their own (uninstrumented) locks and atomics, so its reports from
// inside them are about them, not about our code.
// - OpenCV runs its parallel loops on a TBB pool; GDAL reads image files with
//   its own locks taken in orders the sanitizer cannot follow.
// - Qt's event dispatcher on a new thread makes its GLib wake-up descriptor
//   there; a thread posting an event to it reaches the descriptor through
//   Qt's own thread data, so the first wake-up write looks unordered with the
//   descriptor's creation.
// - Qt hands posted events, queued calls and a QThread's end across threads
//   under its own locks: what Qt itself allocates, copies and frees there
//   (an event made on one thread and deleted on another, a finished
//   thread's last wake-up before its object goes) looks unordered. Memory
//   accesses made inside Qt's core library are not tracked (its calls to
//   the standard locks still order threads); our own code that Qt calls
//   back stays checked. Data a queued call carries is constructed and read
//   by our code, so it crosses threads through app::QueuedHandOff instead.
// - GIO's D-Bus connection (libsecret's way to the secret service) hands a
//   message it built on the calling thread to its own worker thread, which
//   writes it to the socket, under GLib's locks.
// - The C library keeps its time-zone state under a lock of its own:
//   threads asking for local time at once (through Qt or directly) look as
//   if they raced on that state where it is read in or replaced.
// Only reports with a frame in those libraries are left out; the
// happens-before edges their calls give stay in place.
extern "C" __attribute__((used, visibility("default"))) const char* __tsan_default_suppressions()
{
    return "race:libtbb.so\n"
           "race:libopencv_core.so\n"
           "race:libopencv_imgproc.so\n"
           "race:libglib-2.0.so\n"
           "race:libgio-2.0.so\n"
           "called_from_lib:libQt5Core.so\n"
           "deadlock:libgdal.so\n"
           "race:tzset_internal\n";
}
