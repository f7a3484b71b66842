/* OpenCASCADE makes its STEP controllers, their parameter tables and the CAF
 * application once per process and never frees them. The sanitizer flavour
 * keeps exactly those one-time blocks out of the leak report, by the
 * toolkit's functions that make them; they keep no frame pointers, so malloc
 * stacks are unwound in full to reach them. The STEP writer that the test
 * fixtures use drops the directions of its default axis. */

__attribute__((visibility("default"))) const char* __lsan_default_suppressions(void)
{
    return "leak:STEPControl_Controller::Init\n"
           "leak:STEPCAFControl_Controller::Init\n"
           "leak:XCAFApp_Application::GetApplication\n"
           "leak:XSAlgo::Init\n"
           "leak:TPrsStd_DriverTable::Get\n"
           "leak:STEPConstruct_ContextTool::GetDefaultAxis\n";
}

__attribute__((visibility("default"))) const char* __asan_default_options(void)
{
    return "fast_unwind_on_malloc=0";
}

__attribute__((visibility("default"))) const char* __lsan_default_options(void)
{
    return "print_suppressions=0";
}
