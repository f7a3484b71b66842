// OpenCV runs its parallel loops on a TBB pool and reads image files through
// GDAL. Neither library is built with ThreadSanitizer, so the sanitizer sees
// the pool's workers touch memory but not the hand-over between them, nor
// GDAL's own locks in order: its reports from inside those libraries are
// about them, not about the trackers, and are left out of the tracker tests.
extern "C" __attribute__((used, visibility("default"))) const char* __tsan_default_suppressions()
{
    return "race:libtbb.so\n"
           "race:libopencv_core.so\n"
           "race:libopencv_imgproc.so\n"
           "deadlock:libgdal.so\n";
}
