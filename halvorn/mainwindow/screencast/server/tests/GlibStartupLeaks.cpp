// The screencast's test programs load GStreamer, which makes GLib drop the
// block its constructor allocated at start-up (see the suppression file).

extern "C" __attribute__((visibility("default"))) const char* __lsan_default_options()
{
    return "suppressions=" HALVORN_GLIB_LEAK_SUPPRESSIONS;
}
