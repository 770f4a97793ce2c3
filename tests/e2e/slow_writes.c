/* Makes writes to any file in a folder named slow-folder slow, as on a
 * network share or a USB stick that stalls: each write() waits
 * SLOW_FOLDER_MS milliseconds (200 by default) first. A Linux library that
 * ctest preloads (LD_PRELOAD) into the Wine processes of the slow-save
 * tests; Wine's file writes are write() calls of the writing process. Built
 * by scripts/test.sh with the system's C compiler. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static int slow(int fd)
{
    char link[64], path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0) return 0;
    path[n] = 0;
    if (!strstr(path, "/slow-folder/")) return 0;
    const char* ms = getenv("SLOW_FOLDER_MS");
    long wait = ms ? atol(ms) : 200;
    struct timespec t = {wait / 1000, (wait % 1000) * 1000000L};
    nanosleep(&t, NULL);
    return 1;
}

ssize_t write(int fd, const void* b, size_t n)
{
    static ssize_t (*real)(int, const void*, size_t);
    if (!real) real = (ssize_t (*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    slow(fd);
    return real(fd, b, n);
}

ssize_t pwrite(int fd, const void* b, size_t n, off_t o)
{
    static ssize_t (*real)(int, const void*, size_t, off_t);
    if (!real) real = (ssize_t (*)(int, const void*, size_t, off_t))dlsym(RTLD_NEXT, "pwrite");
    slow(fd);
    return real(fd, b, n, o);
}

ssize_t pwrite64(int fd, const void* b, size_t n, off64_t o)
{
    static ssize_t (*real)(int, const void*, size_t, off64_t);
    if (!real) real = (ssize_t (*)(int, const void*, size_t, off64_t))dlsym(RTLD_NEXT, "pwrite64");
    slow(fd);
    return real(fd, b, n, o);
}
