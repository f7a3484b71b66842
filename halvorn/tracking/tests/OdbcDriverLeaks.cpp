// The ODBC drivers keep blocks from their connection set-up that they never
// free (the SQLite driver's connect, the MariaDB connector's one-time
// initialisation). They are kept out of the leak report by module; the
// drivers keep no frame pointers, so malloc stacks are unwound in full to
// reach their frames. Linked only into the test programs that load them.

extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libsqlite3odbc.so\nleak:libmaodbc.so\nleak:libodbc.so\nleak:libodbcinst.so\n";
}

extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
