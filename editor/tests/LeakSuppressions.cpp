// fontconfig keeps its configuration caches for the life of the process;
// the leak checker of the sanitizer builds is told so here.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
