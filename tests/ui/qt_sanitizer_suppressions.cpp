// Leak reports the sanitizer build should not count against the widget
// tests: fontconfig keeps a few bytes of its configuration until the process
// ends, whichever program asks it for fonts. Read by LeakSanitizer at start;
// without the sanitizer nothing calls it.
extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
