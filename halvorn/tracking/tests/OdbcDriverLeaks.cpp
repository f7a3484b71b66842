// The ODBC drivers keep blocks from their connection set-up that they never
// free (the SQLite driver's connect, the MariaDB connector's one-time
// initialisation). They are kept out of the leak report by module; the
// libraries keep no frame pointers, so malloc stacks are unwound in full to
// reach their frames. Linked only into the test programs that load them.

extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    // The tracker's video goes through OpenCV's GStreamer writer, whose
    // plug-in registry and encoding profiles are kept for the process.
    return "leak:libsqlite3odbc.so\nleak:libmaodbc.so\nleak:libodbc.so\nleak:libodbcinst.so\n"
           "leak:libglib-2.0.so\nleak:libgobject-2.0.so\nleak:libgstreamer-1.0.so\nleak:libgstpbutils-1.0.so\n"
           "leak:libgstencoding.so\n";
}

extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
