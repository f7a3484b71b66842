// The ODBC drivers and the secret store's GIO client keep blocks of their
// one-time set-up that they never free; kept out of the leak report by
// module, with malloc stacks unwound in full to reach the drivers' frames.
// Linked only into the test programs that reach both.

extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libsqlite3odbc.so\nleak:libmaodbc.so\nleak:libodbc.so\nleak:libodbcinst.so\n"
           "leak:libglib-2.0.so\nleak:libgio-2.0.so\nleak:libgobject-2.0.so\nleak:libsecret-1.so\n";
}

extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
