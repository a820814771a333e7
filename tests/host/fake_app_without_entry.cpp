// An application library that lacks the entry the engine looks for.
extern "C" int orvel_app_main(int, const char *const *, void *)
{
    return 0;
}
