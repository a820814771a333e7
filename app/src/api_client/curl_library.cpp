// libcurl is opened when the first request is made, not when the program
// starts: it and its TLS and directory libraries take a noticeable share of
// start-up, and no request is made before the user signs in. These are the
// curl functions the application calls, each forwarding to the library opened
// on first use; the application library is not linked against it.
#include <curl/curl.h>

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

struct CurlLibrary
{
    void *handle = nullptr;

    template<typename Function>
    Function *find(const char *name) const
    {
        return handle ? reinterpret_cast<Function *>(dlsym(handle, name)) : nullptr;
    }
};

const CurlLibrary &library()
{
    static CurlLibrary loaded;
    static std::once_flag once;
    std::call_once(once, [] {
        loaded.handle = dlopen(ORVEL_CURL_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (!loaded.handle)
            std::fprintf(stderr, "Cannot load %s: %s\n", ORVEL_CURL_SONAME, dlerror());
    });
    return loaded;
}

// The real function `name` of the type that follows, looked up once.
#define ORVEL_CURL_FUNCTION(name, ...) \
    static auto *const real = library().find<__VA_ARGS__>(name)

// The setopt functions take one value whose kind follows from the option's
// number range (curl.h: CURLOPTTYPE_*).
template<typename Function, typename Handle, typename Option, typename Code>
Code forwardOption(Function *real, Handle *handle, Option option, va_list values, Code failed)
{
    if (!real)
        return failed;
    const long kind = long(option) / 10000 * 10000;
    if (kind == CURLOPTTYPE_LONG)
        return real(handle, option, va_arg(values, long));
    if (kind == CURLOPTTYPE_FUNCTIONPOINT)
        return real(handle, option, va_arg(values, void (*)()));
    if (kind == CURLOPTTYPE_OFF_T)
        return real(handle, option, va_arg(values, curl_off_t));
    return real(handle, option, va_arg(values, void *));
}

const char unavailable[] = "libcurl could not be loaded";

} // namespace

extern "C" {

CURLcode(curl_global_init)(long flags)
{
    ORVEL_CURL_FUNCTION("curl_global_init", CURLcode(long));
    return real ? real(flags) : CURLE_FAILED_INIT;
}

CURL *(curl_easy_init)(void)
{
    ORVEL_CURL_FUNCTION("curl_easy_init", CURL *());
    return real ? real() : nullptr;
}

CURLcode(curl_easy_setopt)(CURL *curl, CURLoption option, ...)
{
    ORVEL_CURL_FUNCTION("curl_easy_setopt", CURLcode(CURL *, CURLoption, ...));
    va_list values;
    va_start(values, option);
    const CURLcode result = forwardOption(real, curl, option, values, CURLE_FAILED_INIT);
    va_end(values);
    return result;
}

CURLcode(curl_easy_getinfo)(CURL *curl, CURLINFO info, ...)
{
    ORVEL_CURL_FUNCTION("curl_easy_getinfo", CURLcode(CURL *, CURLINFO, ...));
    va_list values;
    va_start(values, info);
    void *answer = va_arg(values, void *); // every query writes through one pointer
    va_end(values);
    return real ? real(curl, info, answer) : CURLE_FAILED_INIT;
}

CURLcode(curl_easy_pause)(CURL *curl, int bitmask)
{
    ORVEL_CURL_FUNCTION("curl_easy_pause", CURLcode(CURL *, int));
    return real ? real(curl, bitmask) : CURLE_FAILED_INIT;
}

void(curl_easy_cleanup)(CURL *curl)
{
    ORVEL_CURL_FUNCTION("curl_easy_cleanup", void(CURL *));
    if (real)
        real(curl);
}

const char *(curl_easy_strerror)(CURLcode code)
{
    ORVEL_CURL_FUNCTION("curl_easy_strerror", const char *(CURLcode));
    return real ? real(code) : unavailable;
}

CURLM *(curl_multi_init)(void)
{
    ORVEL_CURL_FUNCTION("curl_multi_init", CURLM *());
    return real ? real() : nullptr;
}

CURLMcode(curl_multi_setopt)(CURLM *multi, CURLMoption option, ...)
{
    ORVEL_CURL_FUNCTION("curl_multi_setopt", CURLMcode(CURLM *, CURLMoption, ...));
    va_list values;
    va_start(values, option);
    const CURLMcode result = forwardOption(real, multi, option, values, CURLM_INTERNAL_ERROR);
    va_end(values);
    return result;
}

CURLMcode(curl_multi_add_handle)(CURLM *multi, CURL *curl)
{
    ORVEL_CURL_FUNCTION("curl_multi_add_handle", CURLMcode(CURLM *, CURL *));
    return real ? real(multi, curl) : CURLM_INTERNAL_ERROR;
}

CURLMcode(curl_multi_remove_handle)(CURLM *multi, CURL *curl)
{
    ORVEL_CURL_FUNCTION("curl_multi_remove_handle", CURLMcode(CURLM *, CURL *));
    return real ? real(multi, curl) : CURLM_INTERNAL_ERROR;
}

CURLMcode(curl_multi_socket_action)(CURLM *multi, curl_socket_t socket, int events, int *running)
{
    ORVEL_CURL_FUNCTION("curl_multi_socket_action", CURLMcode(CURLM *, curl_socket_t, int, int *));
    return real ? real(multi, socket, events, running) : CURLM_INTERNAL_ERROR;
}

CURLMsg *(curl_multi_info_read)(CURLM *multi, int *queued)
{
    ORVEL_CURL_FUNCTION("curl_multi_info_read", CURLMsg *(CURLM *, int *));
    if (!real) {
        *queued = 0;
        return nullptr;
    }
    return real(multi, queued);
}

CURLMcode(curl_multi_cleanup)(CURLM *multi)
{
    ORVEL_CURL_FUNCTION("curl_multi_cleanup", CURLMcode(CURLM *));
    return real ? real(multi) : CURLM_INTERNAL_ERROR;
}

const char *(curl_multi_strerror)(CURLMcode code)
{
    ORVEL_CURL_FUNCTION("curl_multi_strerror", const char *(CURLMcode));
    return real ? real(code) : unavailable;
}

CURLSH *(curl_share_init)(void)
{
    ORVEL_CURL_FUNCTION("curl_share_init", CURLSH *());
    return real ? real() : nullptr;
}

CURLSHcode(curl_share_setopt)(CURLSH *share, CURLSHoption option, ...)
{
    ORVEL_CURL_FUNCTION("curl_share_setopt", CURLSHcode(CURLSH *, CURLSHoption, ...));
    if (!real)
        return CURLSHE_NOT_BUILT_IN;
    va_list values;
    va_start(values, option);
    CURLSHcode result = CURLSHE_BAD_OPTION;
    switch (option) {
    case CURLSHOPT_SHARE:
    case CURLSHOPT_UNSHARE:
        result = real(share, option, va_arg(values, int));
        break;
    case CURLSHOPT_LOCKFUNC:
    case CURLSHOPT_UNLOCKFUNC:
        result = real(share, option, va_arg(values, void (*)()));
        break;
    default:
        result = real(share, option, va_arg(values, void *));
        break;
    }
    va_end(values);
    return result;
}

CURLSHcode(curl_share_cleanup)(CURLSH *share)
{
    ORVEL_CURL_FUNCTION("curl_share_cleanup", CURLSHcode(CURLSH *));
    return real ? real(share) : CURLSHE_INVALID;
}

struct curl_slist *(curl_slist_append)(struct curl_slist *list, const char *text)
{
    ORVEL_CURL_FUNCTION("curl_slist_append", curl_slist *(curl_slist *, const char *));
    return real ? real(list, text) : nullptr;
}

void(curl_slist_free_all)(struct curl_slist *list)
{
    ORVEL_CURL_FUNCTION("curl_slist_free_all", void(curl_slist *));
    if (real)
        real(list);
}

CURLU *(curl_url)(void)
{
    ORVEL_CURL_FUNCTION("curl_url", CURLU *());
    return real ? real() : nullptr;
}

void(curl_url_cleanup)(CURLU *url)
{
    ORVEL_CURL_FUNCTION("curl_url_cleanup", void(CURLU *));
    if (real)
        real(url);
}

CURLUcode(curl_url_set)(CURLU *url, CURLUPart part, const char *text, unsigned int flags)
{
    ORVEL_CURL_FUNCTION("curl_url_set", CURLUcode(CURLU *, CURLUPart, const char *, unsigned int));
    return real ? real(url, part, text, flags) : CURLUE_OUT_OF_MEMORY;
}

CURLUcode(curl_url_get)(CURLU *url, CURLUPart part, char **text, unsigned int flags)
{
    ORVEL_CURL_FUNCTION("curl_url_get", CURLUcode(CURLU *, CURLUPart, char **, unsigned int));
    return real ? real(url, part, text, flags) : CURLUE_OUT_OF_MEMORY;
}

void(curl_free)(void *pointer)
{
    ORVEL_CURL_FUNCTION("curl_free", void(void *));
    if (real)
        real(pointer);
}

} // extern "C"
